#include "CommandLine.h"

#include "app/Registry.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "data/SafeFile.h"
#include "data/Session.h"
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

void printHelp(void (*say)(const QString&)) {
    say(QStringLiteral("用法：kindergarten [命令 [参数…]]"));
    say(QStringLiteral("不带命令时启动窗口程序；带命令时不打开窗口，完成后退出（成功 0，失败 1）。"));
    say(QString());
    say(QStringLiteral("命令："));
    for (const Command& c : std::as_const(commands())) {
        say(QStringLiteral("  kindergarten %1").arg(c.usage));
        say(QStringLiteral("      %1").arg(c.summary));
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
    // The windowed program takes only Qt's own options ("-platform xcb",
    // "-style fusion", …), each with a single dash. Anything else is a
    // command, known or not: an unknown one is refused rather than starting
    // a window nobody asked for.
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (isHelp(first)) return true;
    return !(first.startsWith(QLatin1Char('-')) && !first.startsWith(QLatin1String("--")) && first.size() > 1);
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
        printHelp(out);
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
        err(QString());
        printHelp(err);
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

int writeReportPdf(const QString& path, const std::function<bool(ReportEngine&)>& build,
                   const QString& operatorName) {
    // The footer line names the kindergarten and who made the table.
    Session::当前用户() =
        operatorName.trimmed().isEmpty() ? QStringLiteral("超级管理员") : operatorName.trimmed();
    Session::本园名称() = Settings::read(QStringLiteral("幼儿园信息"), QStringLiteral("幼儿园名称"));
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

bool classExists(const QString& className) {
    try {
        const db::Result r = db::Connection::open().query(db::Statement(
            QStringLiteral("SELECT 1 WHERE EXISTS(SELECT 1 FROM [班级] WHERE trim([班级名称])=?) "
                           "OR EXISTS(SELECT 1 FROM [幼儿档案] WHERE trim([班级名称])=?) "
                           "OR EXISTS(SELECT 1 FROM [幼儿收退费] WHERE trim([班级名称])=?) "
                           "OR EXISTS(SELECT 1 FROM [幼儿体检] WHERE trim([班级名称])=?)"),
            QVariantList(4, className.trimmed())));
        if (r.rowCount() > 0) return true;
        err(QStringLiteral("没有这个班级：%1").arg(className.trimmed()));
    } catch (const db::Error& e) {
        err(QStringLiteral("读取数据失败：%1").arg(e.message()));
    }
    return false;
}

void out(const QString& line) {
    writeLine(stdout, line);
}
void err(const QString& line) {
    writeLine(stderr, line);
}

} // namespace cli
