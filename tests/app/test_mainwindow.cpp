/*
 * Exercises the main window together with what hangs on it: the permission gate, background
 * picture, status bar, help pages, exit question, operator switch and daily reminders. A typical
 * test writes settings or permissions, builds the window, triggers a named action and then checks
 * the stored settings, the recorded messages or m_opened. Modal windows would block a test, so
 * replies are queued and closing timers are set before the call that opens them. The window
 * registry and the help browser command live outside the main window, so tests that need them set
 * them up themselves.
 */
#include "TestSupport.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/ShellDialogs.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/Digest.h"
#include "data/IniFile.h"
#include "data/RandomName.h"
#include "data/Session.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<ScriptedMessages> m_msg;
    int m_opened = 0;

    // A column name cannot be a bound parameter, so it is put into the statement text between
    // brackets, while the value is bound. Callers must pass the name of an existing column.
    void setPermission(const QString& p, int v) {
        auto c = db::Connection::open();
        c.execute(db::Statement(QStringLiteral("UPDATE [用户] SET [%1]=? WHERE [用户名]='超级管理员'").arg(p), {v}));
    }
    // A stand-in module window that counts its openings and closes at once.
    void registerStandIn(const QString& name) {
        Windows::add(name, [this](QWidget* parent) {
            ++m_opened;
            auto* d = new QDialog(parent);
            // The zero timer fires once an event loop runs, including the dialog's own modal loop,
            // so the triggering call returns without a user.
            QTimer::singleShot(0, d, &QDialog::reject);
            return d;
        });
    }
    // The picture is 8 by 8 so that a width of 8 later proves that this file is the one in use.
    QString picture(const QString& relative) {
        const QString path = m_dir->file(relative);
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(path);
        return path;
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        m_msg = std::make_unique<ScriptedMessages>();
        // Signed in before a test builds its window, because permissions and the status bar depend
        // on the current operator.
        Session::当前用户() = QStringLiteral("超级管理员");
        m_opened = 0;
    }
    void cleanup() {
        m_msg.reset();
        m_dir.reset();
    }

    void gate_data() {
        QTest::addColumn<QString>("permission");
        for (const QString& p : Permissions::names()) QTest::newRow(qPrintable(p)) << p;
    }
    void gate() {
        QFETCH(QString, permission);
        QVERIFY(Permissions::granted(permission));
        // One permission is withdrawn per row, and the loop below then shows that the gate reads
        // that permission's own column and no neighbouring one.
        setPermission(permission, 0);
        QVERIFY(!Permissions::granted(permission));
        // The other permissions are untouched.
        for (const QString& other : Permissions::names())
            if (other != permission) QVERIFY(Permissions::granted(other));
    }

    void gateRefusesUnknownNamesAndFailures() {
        // 用户名 is a real column of the operator table but not a permission, so being able to read
        // it must not count as a grant.
        QVERIFY(!Permissions::granted(QStringLiteral("用户名")));
        // Set between brackets this would read [打印]=1 OR [ID], a valid condition of its own. It
        // has to be refused as an unknown name.
        QVERIFY(!Permissions::granted(QStringLiteral("打印]=1 OR [ID")));
        // Pasted between quotes this would give '' style text followed by a condition that holds
        // for any row. Taken as a plain name it matches no operator, so nothing is granted.
        Session::当前用户() = QStringLiteral("x' OR '1'='1");
        QVERIFY(!Permissions::granted(QStringLiteral("打印")));
        Session::当前用户() = QStringLiteral("超级管理员");
        // With the database gone the gate has to answer no, although this operator held the
        // permission a moment ago.
        QFile::remove(AppPaths::databaseFile());
        QVERIFY(!Permissions::granted(QStringLiteral("打印")));
    }

    void refusedEntriesOpenNothing() {
        registerStandIn(QStringLiteral("frm班级设置"));
        registerStandIn(QStringLiteral("frm幼儿园信息设置"));
        MainWindow w;
        w.findChild<QAction*>(QStringLiteral("mnu班级设置"))->trigger();
        QCOMPARE(m_opened, 1);
        QVERIFY(m_msg->shown.isEmpty());

        setPermission(QStringLiteral("班级设置"), 0);
        setPermission(QStringLiteral("幼儿园设置"), 0);
        w.findChild<QAction*>(QStringLiteral("mnu班级设置"))->trigger();
        // The toolbar entry is tried beside the menu entry because both ways in must pass the
        // gate.
        w.findChild<QAction*>(QStringLiteral("tb幼儿园设置"))->trigger();
        QCOMPARE(m_opened, 1);
        QCOMPARE(m_msg->shown.size(), 2);
        for (const auto& s : m_msg->shown) {
            QCOMPARE(s.text, QStringLiteral("您无权浏览或进行此项操作，请联系管理员！"));
            QCOMPARE(s.title, QStringLiteral("警告"));
            QCOMPARE(s.icon, QMessageBox::Warning);
        }
        // Withdrawn and granted again: the gate reads the database every time.
        setPermission(QStringLiteral("班级设置"), 1);
        w.findChild<QAction*>(QStringLiteral("mnu班级设置"))->trigger();
        QCOMPARE(m_opened, 2);
    }

    void backgroundFallsBackAndSettingIsRewritten() {
        // The setting names a file that does not exist. Building the window must both show the
        // default picture and store its path, so the dead path is not met again.
        Settings::write(QStringLiteral("其他"), QStringLiteral("背景图"), m_dir->file(QStringLiteral("gone.jpg")));
        MainWindow w;
        QCOMPARE(Settings::read(QStringLiteral("其他"), QStringLiteral("背景图")), AppPaths::defaultBackground());
        QVERIFY(!w.background()->picture().isNull());

        const QString mine = picture(QStringLiteral("mine.png"));
        Settings::write(QStringLiteral("其他"), QStringLiteral("背景图"), mine);
        // A second window is built because the setting was changed directly, without telling the
        // first one.
        MainWindow w2;
        QCOMPARE(w2.background()->picture().width(), 8);
    }

    void statusBarPanels() {
        Settings::write(QStringLiteral("幼儿园信息"), QStringLiteral("幼儿园名称"), QStringLiteral("阳光幼儿园"));
        MainWindow w;
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("本软件使用单位：阳光幼儿园"));
        QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("操作人员："));
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("超级管理员"));
        QCOMPARE(Session::本园名称(), QStringLiteral("阳光幼儿园"));
    }

    void kindergartenNameTrimmedIntoStatusBar() {
        MainWindow w;
        KindergartenInfoDialog d(&w);
        d.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("  小太阳幼儿园  "));
        d.findChild<QLineEdit*>(QStringLiteral("txtTel"))->setText(QStringLiteral(" 0571 "));
        d.save();
        QCOMPARE(Settings::read(QStringLiteral("幼儿园信息"), QStringLiteral("幼儿园名称")), QStringLiteral("小太阳幼儿园"));
        QCOMPARE(Settings::read(QStringLiteral("幼儿园信息"), QStringLiteral("联系电话")), QStringLiteral("0571"));
        // save() must reach the window that is already open: the status bar and the session change
        // without a restart.
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("本软件使用单位：小太阳幼儿园"));
        QCOMPARE(Session::本园名称(), QStringLiteral("小太阳幼儿园"));
        KindergartenInfoDialog again(&w);
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("txtName"))->text(), QStringLiteral("小太阳幼儿园"));
    }

    // Without a browser on the desktop the help pages open in a window of
    // the program: when there is no program to hand them to, or it gives up;
    // one that answers, or keeps running after the moment (a browser in its
    // place), opens no window. A missing updater asked for by the user says so.
    void helpAndUpdaterGiveASign() {
        QVERIFY(QDir().mkpath(m_dir->file(QStringLiteral("help"))));
        QFile page(m_dir->file(QStringLiteral("help/index.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>使用帮助</h1></body></html>");
        page.close();
        MainWindow w;
        // Searches again on each call, since help windows come and go during the test.
        auto helpWindows = [&w] { return w.findChildren<HelpWindow*>(QStringLiteral("frm帮助")); };
        QAction* help = w.findChild<QAction*>(QStringLiteral("mnu帮助内容"));

        const QString shell = QStringLiteral("/bin/sh");
        const QString marker = m_dir->file(QStringLiteral("handed.txt"));
        // With -c, sh takes the argument after the script as $0, here "open", so an argument added
        // behind it arrives as $1. The marker shows that the command was really run.
        Help::setBrowserCommand(shell, {QStringLiteral("-c"), QStringLiteral("echo \"$1\" > '") + marker + "'",
                                        QStringLiteral("open")});
        help->trigger();
        QTRY_VERIFY(QFile::exists(marker));
        // The wait gives a help window time to appear by mistake, after the command has already
        // answered.
        QTest::qWait(300);
        QVERIFY(helpWindows().isEmpty());

        Help::setBrowserCommand(shell, {QStringLiteral("-c"), QStringLiteral("sleep 5"), QStringLiteral("open")});
        help->trigger();
        // Waiting beyond answerTime while the command still sleeps covers the case of a browser
        // that simply keeps running.
        QTest::qWait(Help::answerTime + 500);
        QVERIFY(helpWindows().isEmpty());

        // A nonzero exit code stands for a program that gives up, so the fallback window must
        // open.
        Help::setBrowserCommand(shell, {QStringLiteral("-c"), QStringLiteral("exit 3"), QStringLiteral("open")});
        help->trigger();
        QTRY_COMPARE(helpWindows().size(), 1);
        QVERIFY(helpWindows().first()->browser()->toPlainText().contains(QStringLiteral("使用帮助")));
        helpWindows().first()->close();
        // Polled because a closed window may be deleted only later, from the event loop.
        QTRY_VERIFY(helpWindows().isEmpty());

        Help::setBrowserCommand(m_dir->file(QStringLiteral("no-such-program")));
        help->trigger();
        QTRY_COMPARE(helpWindows().size(), 1);
        // Falling back to the program's own window is a normal outcome and must not raise a
        // message.
        QVERIFY(m_msg->shown.isEmpty());
        // The command is held by Help and not by the window, so it would otherwise stay in force
        // for later tests.
        Help::setBrowserCommand(QString());

        w.findChild<QAction*>(QStringLiteral("mnu更新检测"))->trigger();
        QVERIFY(m_msg->last().text.contains(QStringLiteral("UpSoft")));
    }

    void exitQuestion() {
        MainWindow w;
        w.show();
        QSignalSpy attempts(&w, &MainWindow::closeAttempted);
        // An empty temporary page is put in place so that its removal can be observed, even when
        // the user decides to stay.
        QFile tmp(AppPaths::tempHtml());
        QVERIFY(tmp.open(QIODevice::WriteOnly));
        tmp.close();
        m_msg->answer(QMessageBox::No);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(m_msg->last().text, QStringLiteral("您确定退出本系统吗？"));
        QCOMPARE(m_msg->last().title, QStringLiteral("询问"));
        QCOMPARE(attempts.count(), 1);
        QVERIFY(!QFile::exists(AppPaths::tempHtml()));
        m_msg->answer(QMessageBox::Yes);
        QVERIFY(w.close());
        // The signal counts attempts, refused and accepted alike, so two calls of close() give
        // two.
        QCOMPARE(attempts.count(), 2);
    }

    void backgroundWindow() {
        MainWindow w;
        BackgroundDialog d(&w);
        d.save(); // nothing chosen in this opening
        QCOMPARE(m_msg->last().text, QStringLiteral("图片地址读取错误，无法保存！"));
        QCOMPARE(m_msg->last().title, QStringLiteral("错误"));
        QVERIFY(d.result() != QDialog::Accepted);

        // Chosen from elsewhere: copied under an 18-character name, same extension.
        const QString outside = picture(QStringLiteral("outside.png"));
        // The queued text serves as the reply of the file chooser, so it has to be there before
        // choose() runs.
        m_msg->answer(outside);
        d.choose();
        d.save();
        const QString stored = Settings::read(QStringLiteral("其他"), QStringLiteral("背景图"));
        // The source file must survive: the picture is copied, not moved.
        QVERIFY(QFile::exists(outside));
        QVERIFY(stored.startsWith(AppPaths::backgroundDir() + QLatin1Char('/')));
        // Expects a slash, 18 lower-case letters or digits and then .png at the very end;
        // outside.png itself would not match.
        QVERIFY(QRegularExpression(QStringLiteral("/[a-z0-9]{18}\\.png$")).match(stored).hasMatch());
        QCOMPARE(w.background()->picture().width(), 8);

        // Already inside the background directory: not copied.
        BackgroundDialog d2(&w);
        const int before = QDir(AppPaths::backgroundDir()).count();
        m_msg->answer(stored);
        d2.choose();
        d2.save();
        QCOMPARE(Settings::read(QStringLiteral("其他"), QStringLiteral("背景图")), stored);
        // A new QDir is made for the second count because a QDir object caches its entries and
        // could report the old number.
        QCOMPARE(int(QDir(AppPaths::backgroundDir()).count()), before);
    }

    void unreadablePictureIsNotTaken() {
        MainWindow w;
        const QString bad = m_dir->file(QStringLiteral("bad.jpg"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The extension promises a picture and the content is plain text, so only an attempt to
        // decode the file can reject it.
        f.write("not a picture");
        f.close();
        BackgroundDialog d(&w);
        m_msg->answer(bad);
        d.choose();
        QVERIFY(d.chosen().isEmpty());
        QCOMPARE(m_msg->last().title, QStringLiteral("错误"));
    }

    void switchingOperator() {
        MainWindow w;
        // Must be called before switchOperator(), which does not return until its dialog is
        // closed. The zero timer fires inside that dialog's event loop, where the dialog is the
        // active modal widget.
        auto signInWith = [](const QString& password, bool cancel) {
            QTimer::singleShot(0, [=] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(d);
                if (cancel) return d->reject();
                d->findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(password);
                // Called by name because only a QDialog pointer is at hand. This needs login to
                // stay a slot or an invokable method.
                QMetaObject::invokeMethod(d, "login");
            });
        };
        auto c = db::Connection::open();
        c.execute(db::Statement(QStringLiteral("INSERT INTO [用户]([用户名],[密码]) VALUES('张三',?)"),
                                {passwordDigest(QString())}));
        // Makes the dialog preselect 张三, so the helper only has to fill in the password, which is
        // empty for this operator.
        Settings::write(QStringLiteral("登录"), QStringLiteral("上次登录用户"), QStringLiteral("张三"));
        signInWith(QString(), true);
        w.switchOperator();
        // Cancelling must leave both the session and the status bar with the previous operator.
        QCOMPARE(Session::当前用户(), QStringLiteral("超级管理员"));
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("超级管理员"));
        signInWith(QString(), false);
        w.switchOperator();
        QCOMPARE(Session::当前用户(), QStringLiteral("张三"));
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("张三"));
    }

    void remindersOnFirstActivationOnly_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("opened");
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("absent") << "" << 0;
    }
    void remindersOnFirstActivationOnly() {
        QFETCH(QString, setting);
        QFETCH(int, opened);
        QVariant byUser;
        Windows::add(QStringLiteral("frm每日提醒"), [&](QWidget* parent) {
            ++m_opened;
            auto* d = new QDialog(parent);
            QTimer::singleShot(0, d, [d, &byUser] {
                // Read in the timer and not in the factory: whoever asked for the dialog can set
                // the property only after the factory has returned it.
                byUser = d->property("openedByUser");
                d->reject();
            });
            return d;
        });
        Settings::write(QStringLiteral("提醒"), QStringLiteral("系统运行时显示每日提示"), setting);
        MainWindow w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Lets work that follows the activation run before the openings are counted.
        QTest::qWait(50);
        QCOMPARE(m_opened, opened);
        if (opened) QCOMPARE(byUser, QVariant(false));
        // A second window takes the activation away, so that activating the main window again is a
        // real second activation. The count must not move.
        QWidget other;
        other.show();
        other.activateWindow();
        QTest::qWait(20);
        w.activateWindow();
        QTest::qWait(50);
        QCOMPARE(m_opened, opened);
        // The toolbar entry opens the reminders whatever the setting says, hence opened + 1, and
        // marks them as asked for by the user.
        w.findChild<QAction*>(QStringLiteral("tb每日提醒"))->trigger();
        QCOMPARE(m_opened, opened + 1);
        QCOMPARE(byUser, QVariant(true));
    }

    void randomNameShape() {
        const QRegularExpression re(QStringLiteral("^[a-z0-9]{18}$"));
        QSet<QString> seen;
        // With 36 possible characters in 18 places, a repeat within 200 names would point to a
        // broken generator and not to chance.
        for (int i = 0; i < 200; ++i) {
            const QString n = 随机名(18);
            QVERIFY2(re.match(n).hasMatch(), qPrintable(n));
            seen.insert(n);
        }
        QCOMPARE(seen.size(), 200);
        QCOMPARE(随机名(0), QString());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
