// Start-up time: from process start until the sign-in window is on screen,
// beside the same for a bare Qt Widgets window. Each run is a fresh process
// (this program started again with "bare" or "login"); prints the medians.
//   bench_startup [runs]            run under a display (xvfb-run -a) or offscreen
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
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 15;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    QFile::copy(QStringLiteral(KG_INSTALLED_DB), dir.filePath(QStringLiteral("Data/Data.db")));
    IniFile::write(dir.filePath(QStringLiteral("Setting.ini")), QStringLiteral("窗口设置"),
                   QStringLiteral("不再进行更新提示"), QStringLiteral("1"));

    auto median = [&](const char* mode) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            const int rc = QProcess::execute(QCoreApplication::applicationFilePath(),
                                             {QStringLiteral("--child"), QString::fromLatin1(mode), dir.path()});
            if (rc != 0) std::fprintf(stderr, "child %s failed\n", mode);
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    const double bare = median("bare");
    const double login = median("login");
    std::printf("bare Qt window: %.1f ms\nsign-in window: %.1f ms\nratio: %.2f\n", bare, login, login / bare);
    return 0;
}
