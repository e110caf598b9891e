#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "app/Registry.h"
#include "data/AppPaths.h"
#include "ui/AppSetup.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QPointer>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("澄林幼儿园管理系统"));

    // One running instance per installation: a second start ends at once, silently.
    const QByteArray key =
        QCryptographicHash::hash(AppPaths::appDir().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QLockFile lock(
        QDir::temp().filePath(QStringLiteral("kindergarten-%1.lock").arg(QString::fromLatin1(key))));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) return 0;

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
    });
    login->show();
    return app.exec();
}
