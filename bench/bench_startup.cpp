// Start-up time: from process start until the sign-in window is on screen,
// beside the same for a bare Qt Widgets window. Each run is a fresh process
// (this program started again with "bare" or "login"); prints the medians
// of the wall time and of the processor time the children used.
//   bench_startup [runs]            run under a display (xvfb-run -a) or offscreen
#include "BenchSupport.h"
#include "app/LoginDialog.h"
#include "app/Registry.h"
#include "data/AppPaths.h"
#include "data/IniFile.h"
#include "ui/AppSetup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

// User and system time of the finished children, in seconds.
static double seconds(const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

static int child(int argc, char** argv, bool login) {
    QApplication app(argc, argv);
    QWidget* w;
    if (login) {
        setupApplication(app);
        registerAllWindows();
        w = new LoginDialog;
    } else {
        w = new QWidget;
        w->resize(360, 240);
    }
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) return 1;
    delete w;
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 3 && QByteArray(argv[1]) == "--child") {
        const bool login = QByteArray(argv[2]) == "login";
        if (argc >= 4) AppPaths::setAppDir(QString::fromLocal8Bit(argv[3]));
        return child(argc, argv, login);
    }
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 15;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    QFile::copy(QStringLiteral(KG_INSTALLED_DB), dir.filePath(QStringLiteral("Data/Data.db")));
    IniFile::write(dir.filePath(QStringLiteral("Setting.ini")), QStringLiteral("窗口设置"),
                   QStringLiteral("不再进行更新提示"), QStringLiteral("1"));

    // Medians of the wall time and of the processor time (user and system,
    // which a loaded machine does not inflate) of the children.
    auto median = [&](const char* mode) {
        std::vector<bench::Timing> runs;
        for (int i = 0; i < count; ++i) {
            rusage before{}, after{};
            getrusage(RUSAGE_CHILDREN, &before);
            QElapsedTimer t;
            t.start();
            const int rc =
                QProcess::execute(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--child"), QString::fromLatin1(mode), dir.path()});
            if (rc != 0) std::fprintf(stderr, "child %s failed\n", mode);
            const double wall = t.nsecsElapsed() / 1e9;
            getrusage(RUSAGE_CHILDREN, &after);
            runs.push_back({wall, seconds(after) - seconds(before)});
        }
        return bench::median(runs);
    };
    const bench::Timing bare = median("bare");
    const bench::Timing login = median("login");
    std::printf("bare Qt window: %.1f ms (processor %.1f ms)\nsign-in window: %.1f ms (processor %.1f ms)\n"
                "ratio: %.2f (processor %.2f)\n",
                bare.wall * 1e3, bare.cpu * 1e3, login.wall * 1e3, login.cpu * 1e3, login.wall / bare.wall,
                login.cpu / bare.cpu);
    return 0;
}
