#include "admin/BackupFiles.h"
#include "app/CommandLine.h"
#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "app/Registry.h"
#include "data/AppPaths.h"
#include "data/ServerMode.h"
#include "ui/AppSetup.h"
#include "ui/Failure.h"

#include <QApplication>
#include <QLockFile>
#include <QPointer>
#include <QScreen>
#include <QTimer>

// The program: the windows and every command. The launcher (main.cpp) loads
// this module and calls here, unless it runs the command itself.
extern "C" Q_DECL_EXPORT int kg_program_main(int argc, char** argv) {
    registerAllCommands();
    if (cli::isCommandLine(argc, argv)) return cli::run(argc, argv);

    QApplication app(argc, argv);
    app.setApplicationName(cli::applicationName());

    // One running instance per installation: a second start ends at once, silently.
    QLockFile lock(AppPaths::instanceLockFile());
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) return 0;
    // The server's connection is made meanwhile (a few dozen milliseconds).
    db::ServerMode::connectAhead();

    setupApplication(app);
    registerAllWindows();

    QPointer<MainWindow> main;
    auto* login = new LoginDialog;
    login->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(login, &LoginDialog::signedIn, [&main] {
        main = new MainWindow;
        main->setAttribute(Qt::WA_DeleteOnClose);
        // Without a window manager "maximised" means nothing: fill the screen.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            main->setGeometry(screen->availableGeometry());
        main->showMaximized();
        // Today's automatic backup, once the office is at work.
        QTimer::singleShot(0, main, [main] {
            QString file, error;
            if (!BackupFiles::autoBackupIfDue(QDateTime::currentDateTime(), &file, &error))
                Msg::failure(main, QStringLiteral("今天的自动备份"), error);
        });
    });
    login->show();
    return app.exec();
}
