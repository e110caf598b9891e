// Start-up time: from process start until the sign-in window is on screen,
// beside the same for a bare Qt Widgets window. Each run is a fresh process
// (this program started again with "bare" or "login"); prints the medians
// of the wall time and of the processor time the children used.
//   bench_startup [runs]            run under a display (xvfb-run -a) or offscreen
// With KG_PG_CONNINFO set (a server where it may make and drop a database of
// its own, as for bench_server), the sign-in window is timed a second time
// with the installation's data on that server: as the program starts
// ("server"), and without connecting ahead ("server-late").
#include "BenchSupport.h"
#include "app/LoginDialog.h"
#include "app/Registry.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/HugePages.h"
#include "data/IniFile.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"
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

static int child(int argc, char** argv, bool login, bool ahead) {
    if (login) HugePages::useForHeap(); // as the program's main() does
    QApplication app(argc, argv);
    QWidget* w;
    if (login) {
        // As the program's main() does.
        if (ahead) db::ServerMode::connectAhead();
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
        const QByteArray mode(argv[2]);
        if (argc >= 4) AppPaths::setAppDir(QString::fromLocal8Bit(argv[3]));
        return child(argc, argv, mode != "bare", mode != "server-late");
    }
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 15;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    QFile::copy(QStringLiteral(KG_INSTALLED_DB), dir.filePath(QStringLiteral("Data/Data.db")));
    IniFile::write(dir.filePath(QStringLiteral("Setting.ini")), QStringLiteral("窗口设置"),
                   QStringLiteral("不再进行更新提示"), QStringLiteral("1"));

    // The same installation with its data on a server.
    QTemporaryDir serverDir;
    const QString admin = qEnvironmentVariable("KG_PG_CONNINFO");
    const QString database = QStringLiteral("kg_startup_%1").arg(QCoreApplication::applicationPid());
    if (!admin.isEmpty()) {
        db::Connection::openServer(admin).execute(db::Statement(
            QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                .arg(database)));
        const QString conninfo = db::ServerSetup::withDatabase(admin, database);
        {
            db::Connection server = db::Connection::openServer(conninfo);
            db::ServerSetup::installSchema(server);
            db::Connection file = db::Connection::open(dir.filePath(QStringLiteral("Data/Data.db")));
            db::ServerSetup::copyRows(file, server);
        }
        QDir().mkpath(serverDir.filePath(QStringLiteral("Data")));
        QFile::copy(dir.filePath(QStringLiteral("Data/Data.db")), serverDir.filePath(QStringLiteral("Data/Data.db")));
        const QString ini = serverDir.filePath(QStringLiteral("Setting.ini"));
        IniFile::write(ini, QStringLiteral("窗口设置"), QStringLiteral("不再进行更新提示"), QStringLiteral("1"));
        IniFile::write(ini, QStringLiteral("数据库"), QStringLiteral("服务器连接"), conninfo);
    }

    // Medians of the wall time and of the processor time (user and system,
    // which a loaded machine does not inflate) of the children.
    auto median = [&](const char* mode, const QString& appDir) {
        std::vector<bench::Timing> runs;
        for (int i = 0; i < count; ++i) {
            rusage before{}, after{};
            getrusage(RUSAGE_CHILDREN, &before);
            QElapsedTimer t;
            t.start();
            const int rc =
                QProcess::execute(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--child"), QString::fromLatin1(mode), appDir});
            if (rc != 0) std::fprintf(stderr, "child %s failed\n", mode);
            const double wall = t.nsecsElapsed() / 1e9;
            getrusage(RUSAGE_CHILDREN, &after);
            runs.push_back({wall, seconds(after) - seconds(before)});
        }
        return bench::median(runs);
    };
    const bench::Timing bare = median("bare", dir.path());
    const bench::Timing login = median("login", dir.path());
    std::printf("bare Qt window: %.1f ms (processor %.1f ms)\nsign-in window: %.1f ms (processor %.1f ms)\n"
                "ratio: %.2f (processor %.2f)\n",
                bare.wall * 1e3, bare.cpu * 1e3, login.wall * 1e3, login.cpu * 1e3, login.wall / bare.wall,
                login.cpu / bare.cpu);
    if (!admin.isEmpty()) {
        // Interleaved with the file's sign-in again, for a fair comparison.
        std::vector<bench::Timing> file, server, late;
        for (int i = 0; i < 3; ++i) {
            file.push_back(median("login", dir.path()));
            server.push_back(median("server", serverDir.path()));
            late.push_back(median("server-late", serverDir.path()));
        }
        const bench::Timing f = bench::median(file), s = bench::median(server), l = bench::median(late);
        std::printf("sign-in, data in the file: %.1f ms (processor %.1f ms)\n"
                    "sign-in, data on the server: %.1f ms (processor %.1f ms): %.2f× the file\n"
                    "  the same connecting only when the window reads the users: %.1f ms (processor %.1f ms): %.2f×\n",
                    f.wall * 1e3, f.cpu * 1e3, s.wall * 1e3, s.cpu * 1e3, s.wall / f.wall, l.wall * 1e3, l.cpu * 1e3,
                    l.wall / f.wall);
        db::Connection::openServer(admin).execute(
            db::Statement(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(database)));
    }
    return 0;
}
