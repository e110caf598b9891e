#include "CommandLine.h"

#include "app/Registry.h"
#include "data/SafeFile.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportEngine.h"
#include "report/properties/EngineProperties.h"
#include "ui/AppSetup.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QMap>
#include <cstdio>

namespace cli {

namespace {

QMap<QString, Command>& commands() {
    static QMap<QString, Command> all;
    return all;
}

bool isHelp(const QString& a) {
    return a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("help");
}

void printHelp() {
    out(QStringLiteral("用法：kindergarten [命令 [参数…]]"));
    out(QStringLiteral("不带命令时启动窗口程序；带命令时不打开窗口，完成后退出（成功 0，失败 1）。"));
    out(QString());
    out(QStringLiteral("命令："));
    for (const Command& c : std::as_const(commands())) {
        out(QStringLiteral("  kindergarten %1").arg(c.usage));
        out(QStringLiteral("      %1").arg(c.summary));
    }
}

void writeLine(FILE* f, const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fflush(f);
}

} // namespace

void add(const Command& command) {
    commands().insert(command.name, command);
}

bool isCommandLine(int argc, char** argv) {
    if (argc < 2) return false;
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (isHelp(first) || commands().contains(first)) return true;
    for (const QString& name : commands().keys())
        if (name.section(QLatin1Char(' '), 0, 0) == first) return true;
    return false;
}

int run(int argc, char** argv) {
    // Commands never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("澄林幼儿园管理系统"));
    setupApplication(app);
    registerAllWindows();
    Msg::useStandardError();

    const QStringList args = app.arguments().mid(1);
    const QString name = args.value(0);
    if (isHelp(name)) {
        printHelp();
        return 0;
    }
    QString chosen = name;
    QStringList rest = args.mid(1);
    if (const QString two = name + QLatin1Char(' ') + args.value(1); args.size() > 1 && commands().contains(two)) {
        chosen = two;
        rest = args.mid(2);
    }
    if (!commands().contains(chosen)) {
        err(QStringLiteral("不认识的命令：%1（kindergarten --help 列出全部命令）").arg(args.mid(0, 2).join(QLatin1Char(' '))));
        return 1;
    }
    const Command& command = commands()[chosen];
    if (rest.contains(QStringLiteral("--help"))) {
        out(QStringLiteral("用法：kindergarten %1").arg(command.usage));
        out(command.summary);
        return 0;
    }
    return command.run(rest) == 0 ? 0 : 1;
}

Options parse(const QStringList& args, const QStringList& valued, const QStringList& flags) {
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--")) {
            o.positional << a;
            continue;
        }
        const QString name = a.mid(2);
        if (valued.contains(name)) {
            if (i + 1 >= args.size()) {
                o.error = QStringLiteral("参数 %1 缺少取值。").arg(a);
                return o;
            }
            o.values.insert(name, args[++i]);
        } else if (flags.contains(name)) {
            o.flags.insert(name);
        } else {
            o.error = QStringLiteral("不认识的参数：%1").arg(a);
            return o;
        }
    }
    return o;
}

int writeReportPdf(const QString& path, const std::function<bool(ReportEngine&)>& build) {
    ReportEngine engine;
    EngineSettings::load().applyTo(engine);
    ReportBuilders::installPageNumbers(engine);
    if (!build(engine)) return 1;
    const QString file = QFileInfo(path).absoluteFilePath();
    SafeFile::clearLastFailure();
    if (!engine.exportPdf(file)) {
        const QString why = SafeFile::lastFailure();
        err(QStringLiteral("PDF 文件写不出来：%1").arg(file) + (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
        return 1;
    }
    out(file);
    return 0;
}

void out(const QString& line) {
    writeLine(stdout, line);
}
void err(const QString& line) {
    writeLine(stderr, line);
}

} // namespace cli
