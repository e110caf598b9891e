#include "CommandLine.h"

#include "app/Registry.h"
#include "ui/AppSetup.h"
#include "ui/Messages.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

namespace cli {

namespace {

bool isHelp(const QString& a) {
    return a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("help");
}

void printHelp(void (*say)(const QString&)) {
    say(QStringLiteral("用法：kindergarten [命令 [参数…]]"));
    say(QStringLiteral("不带命令时启动窗口程序；带命令时不打开窗口，完成后退出（成功 0，失败 1）。"));
    say(QString());
    say(QStringLiteral("命令："));
    for (const Command& c : all()) {
        say(QStringLiteral("  kindergarten %1").arg(c.usage));
        say(QStringLiteral("      %1").arg(c.summary));
    }
}

// Qt's font database, when the application goes, frees fontconfig's current
// configuration, and asking for it loads it first: every configuration file
// and font cache, in a command that may never have drawn a letter (an
// import, a spreadsheet). An empty configuration takes its place (the one in
// use, if a command drew text, is freed as Qt would have freed it), so that
// a command's end costs nothing.
void releaseFontConfiguration() {
    FcConfig* empty = FcConfigCreate();
    if (!empty) return;
    FcConfigSetCurrent(empty); // holds its own reference: freed by Qt
    FcConfigDestroy(empty);
}

int runCommand(const QStringList& args) {
    const QString name = args.value(0);
    if (isHelp(name)) {
        printHelp(out);
        return 0;
    }
    QString chosen = name;
    QStringList rest = args.mid(1);
    if (const QString two = name + QLatin1Char(' ') + args.value(1); args.size() > 1 && find(two)) {
        chosen = two;
        rest = args.mid(2);
    }
    const Command* command = find(chosen);
    if (!command) {
        err(QStringLiteral("不认识的命令：%1（kindergarten --help 列出全部命令）").arg(args.mid(0, 2).join(QLatin1Char(' '))));
        err(QString());
        printHelp(err);
        return 1;
    }
    if (rest.contains(QStringLiteral("--help"))) {
        out(QStringLiteral("用法：kindergarten %1").arg(command->usage));
        out(command->summary);
        return 0;
    }
    return command->run(rest) == 0 ? 0 : 1;
}

} // namespace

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
    app.setApplicationName(applicationName());
    setupApplication(app);
    registerAllWindows();
    Msg::useStandardError();

    const int code = runCommand(app.arguments().mid(1));
    releaseFontConfiguration();
    return code;
}

} // namespace cli
