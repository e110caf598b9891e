#include "Launcher.h"

#include "data/AppPaths.h"
#include "finance/PeriodCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cstring>
#include <dlfcn.h>

namespace Launcher {

namespace {

bool is(const char* arg, const char* text) {
    return std::strcmp(arg, text) == 0;
}

} // namespace

bool runsItself(int argc, char** argv) {
    // "report owed … --xlsx 文件": a PDF, help, or anything else goes to the
    // program. Without "--pdf" among the arguments the command can only
    // write a workbook or refuse, both of which need nothing more.
    if (argc < 3 || !is(argv[1], "report") || !is(argv[2], "owed")) return false;
    bool sheet = false;
    for (int i = 3; i < argc; ++i) {
        if (is(argv[i], "--pdf") || is(argv[i], "--help")) return false;
        sheet = sheet || is(argv[i], "--xlsx");
    }
    return sheet;
}

int runItself(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    app.setApplicationName(cli::applicationName());
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    return PeriodCommands::owedReport(app.arguments().mid(3), {}) == 0 ? 0 : 1;
}

ProgramEntry loadProgram(const QStringList& folders, QString* error) {
    QStringList tried;
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(QStringLiteral("kgprogram.so"));
        if (!QFile::exists(file)) {
            tried << QDir::toNativeSeparators(file);
            continue;
        }
        // Kept loaded for the life of the process; its symbols stay its own.
        void* module = dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            tried << QStringLiteral("%1（%2）").arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(dlerror()));
            continue;
        }
        if (void* entry = dlsym(module, "kg_program_main")) return reinterpret_cast<ProgramEntry>(entry);
        tried << QStringLiteral("%1（%2）").arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(dlerror()));
        dlclose(module);
    }
    if (error) *error = QStringLiteral("缺少程序组件 kgprogram.so，或它不能载入（查找过：%1）").arg(tried.join(QStringLiteral("、")));
    return nullptr;
}

int runProgram(int argc, char** argv) {
    QString error;
    if (const ProgramEntry entry = loadProgram(AppPaths::componentFolders(), &error)) return entry(argc, argv);
    cli::err(error);
    return 1;
}

} // namespace Launcher
