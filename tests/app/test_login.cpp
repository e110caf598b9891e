/*
 * Drives the sign-in dialog against a fresh installation directory and scripted message boxes,
 * both rebuilt around each test. Operators and settings are written before the dialog is
 * constructed, since a dialog that was never shown already has its operator list, its preselection
 * and its password hint. Attempts then go in by key, by click or straight through login(), and are
 * judged by the signedIn signal, the session's operator and the messages recorded. The session's
 * operator outlives a dialog, so init() clears it and also suppresses the updater before each
 * test.
 */
#include "TestSupport.h"
#include "app/LoginDialog.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/Digest.h"
#include "data/IniFile.h"
#include "data/Session.h"
#include "ui/LoginBanner.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<ScriptedMessages> m_msg;

    // Columns are bound by position: 2 is the name, 3 the password digest and 4 to 25 are flags,
    // set to false here. Column 1 stays unbound. The password is stored as its digest, because
    // that is what a later sign-in has to match.
    void addOperator(const QString& name, const QString& password) {
        auto c = db::Connection::open();
        db::PreparedInsert ins(c, QStringLiteral("用户"), 25);
        ins.bindText(2, name);
        ins.bindText(3, passwordDigest(password));
        for (int i = 4; i <= 25; ++i) ins.bindFlag(i, false);
        ins.run();
    }
    static QComboBox* users(LoginDialog& d) { return d.findChild<QComboBox*>(QStringLiteral("cmbUser")); }
    static QLineEdit* pass(LoginDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("txtPass")); }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        m_msg = std::make_unique<ScriptedMessages>();
        // The operator is held outside the dialog, so without this a successful sign-in in one
        // test would still be there for the checks in the next.
        Session::当前用户().clear();
        // No updater during tests unless a test asks for one.
        Settings::write(QStringLiteral("窗口设置"), QStringLiteral("不再进行更新提示"), QStringLiteral("1"));
    }
    void cleanup() {
        // The messages go before the directory, the reverse of the order in init().
        m_msg.reset();
        m_dir.reset();
    }

    void bannerAsPaintedNow() {
        // The build paints the banner once; the window must show exactly what
        // painting it now with the installed fonts gives.
        LoginDialog d;
        const QImage painted = LoginBanner::paint();
        QImage shown;
        // The banner's label is found by its having a pixmap, not by name; with several such
        // labels the last would win. Converting to the painted image's format matters because
        // QImage's comparison also fails on differing formats.
        for (QLabel* label : d.findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                shown = label->pixmap().toImage().convertToFormat(painted.format());
        QCOMPARE(shown.size(), QSize(360, 64));
        QVERIFY(shown == painted);
        QVERIFY(LoginBanner::unpack(QByteArray("not a picture")).isNull());
    }

    void hintShownWhileFactoryPasswordInUse() {
        LoginDialog d;
        QVERIFY(d.factoryPasswordInUse());
        QLabel* hint = d.findChild<QLabel*>(QStringLiteral("lbTiShi"));
        // isVisibleTo() tells whether the label would show if the dialog were shown. Plain
        // isVisible() would be false here, as the dialog never is.
        QVERIFY(hint->isVisibleTo(&d));
        QCOMPARE(hint->text(), QStringLiteral("默认密码为 637 ,请尽快修改以防盗用"));
        // Height and button position are noted while the hint is there. Without it the dialog must
        // be shorter, and the button higher, by exactly the hint's height, so no gap is left.
        const int tall = d.height();
        const int buttonTop = d.findChild<QPushButton*>(QStringLiteral("cmdLogin"))->y();

        auto c = db::Connection::open();
        c.execute(db::Statement(QStringLiteral("UPDATE [用户] SET [密码]=? WHERE [用户名]='超级管理员'"),
                                {passwordDigest(QStringLiteral("new"))}));
        LoginDialog d2;
        QVERIFY(!d2.factoryPasswordInUse());
        QVERIFY(!d2.findChild<QLabel*>(QStringLiteral("lbTiShi"))->isVisibleTo(&d2));
        QCOMPARE(d2.height(), tall - hint->height());
        QCOMPARE(d2.findChild<QPushButton*>(QStringLiteral("cmdLogin"))->y(), buttonTop - hint->height());
    }

    void trimmedPasswordSignsIn() {
        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QSignalSpy spy(&d, &LoginDialog::signedIn);
        QCOMPARE(users(d)->currentText(), QStringLiteral("超级管理员"));
        pass(d)->setText(QStringLiteral("  637  "));
        // Return in the password field must sign in by itself; the button is not touched.
        QTest::keyClick(pass(d), Qt::Key_Return);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(Session::当前用户(), QStringLiteral("超级管理员"));
        QCOMPARE(Settings::read(QStringLiteral("登录"), QStringLiteral("上次登录用户")), QStringLiteral("超级管理员"));
        QVERIFY(m_msg->shown.isEmpty());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void wrongPasswordKeepsWindowOpen() {
        LoginDialog d;
        QSignalSpy spy(&d, &LoginDialog::signedIn);
        pass(d)->setText(QStringLiteral("638"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdLogin")), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m_msg->shown.size(), 1);
        QCOMPARE(m_msg->last().text, QStringLiteral("用户名与密码不匹配,请重新输入！"));
        QCOMPARE(m_msg->last().title, QStringLiteral("警告"));
        QCOMPARE(m_msg->last().icon, QMessageBox::Warning);
        QVERIFY(Session::当前用户().isEmpty());
    }

    // One Enter is one attempt: at start-up and on "重新登录" (the window over
    // the main window), a wrong password gives one message.
    void oneEnterOneAttempt_data() {
        QTest::addColumn<bool>("overMainWindow");
        QTest::newRow("start-up") << false;
        QTest::newRow("sign in again") << true;
    }
    void oneEnterOneAttempt() {
        QFETCH(bool, overMainWindow);
        // Declared before the dialog that may become its child, so the dialog is destroyed first
        // and is never deleted by its parent while on the stack.
        QWidget main;
        if (overMainWindow) {
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
        }
        LoginDialog d(overMainWindow ? &main : nullptr);
        d.show();
        d.activateWindow();
        // Typed keys depend on focus, so the test waits for the window to become active before it
        // sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        pass(d)->setFocus();
        QSignalSpy spy(&d, &LoginDialog::signedIn);
        typeText(pass(d), QStringLiteral("638"));
        QTest::keyClick(pass(d), Qt::Key_Return);
        // The whole list is compared, so a second message from the same Enter would fail here.
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("用户名与密码不匹配,请重新输入！")});
        QCOMPARE(spy.count(), 0);
        QVERIFY(d.isVisible());
        // Selecting everything lets 637 replace whatever is left of 638 instead of being added to
        // it.
        pass(d)->selectAll();
        typeText(pass(d), QStringLiteral("637"));
        QTest::keyClick(pass(d), Qt::Key_Return);
        QCOMPARE(spy.count(), 1);
        // Still the one message from the first attempt: success adds none.
        QCOMPARE(m_msg->shown.size(), 1);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void apostropheAndChineseOperator() {
        // An apostrophe would end a quoted SQL text early, so this name works only if it travels
        // as a bound value. The password adds a character outside ASCII to the digest.
        addOperator(QStringLiteral("O'Neil"), QStringLiteral("密'码"));
        Settings::write(QStringLiteral("登录"), QStringLiteral("上次登录用户"), QStringLiteral("O'Neil"));
        LoginDialog d;
        QCOMPARE(users(d)->currentText(), QStringLiteral("O'Neil"));
        pass(d)->setText(QStringLiteral("密'码"));
        d.login();
        QCOMPARE(Session::当前用户(), QStringLiteral("O'Neil"));
    }

    void preselection_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("index");
        QTest::newRow("none recorded: first") << "" << 0;
        QTest::newRow("recorded") << "张三" << 1;
        // 李四 is never added to the table, so the recorded name matches no entry and the list must
        // stay at -1 instead of falling back to the first operator.
        QTest::newRow("deleted operator: nothing") << "李四" << -1;
    }
    void preselection() {
        QFETCH(QString, last);
        QFETCH(int, index);
        // Together with the operator already in the test database this makes two entries: the
        // existing one at index 0 and 张三 at index 1.
        addOperator(QStringLiteral("张三"), QString());
        Settings::write(QStringLiteral("登录"), QStringLiteral("上次登录用户"), last);
        LoginDialog d;
        QCOMPARE(users(d)->count(), 2);
        QCOMPARE(users(d)->currentIndex(), index);
    }

    void missingDatabase() {
        QFile::remove(AppPaths::databaseFile());
        LoginDialog d;
        QCOMPARE(users(d)->count(), 0);
        QVERIFY(!d.findChild<QLabel*>(QStringLiteral("lbTiShi"))->isVisibleTo(&d));
        pass(d)->setText(QStringLiteral("637"));
        // Even the factory password is refused when there is no operator to check it against.
        d.login();
        QCOMPARE(m_msg->last().text, QStringLiteral("用户名与密码不匹配,请重新输入！"));
        // Neither filling the list nor the attempt may leave a newly created database file behind.
        QVERIFY(!QFile::exists(AppPaths::databaseFile()));
    }

    void updaterStartedUnlessSuppressed_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("started");
        QTest::newRow("absent") << "" << true;
        QTest::newRow("1") << "1" << false;
        // 1abc suppresses the updater just as 1 does, so the setting is not simply compared with
        // the text 1; yes does not suppress it.
        QTest::newRow("1abc") << "1abc" << false;
        QTest::newRow("yes") << "yes" << true;
    }
    void updaterStartedUnlessSuppressed() {
        QFETCH(QString, setting);
        QFETCH(bool, started);
        // A stand-in updater that leaves a trace of its argument.
        const QString marker = m_dir->file(QStringLiteral("updater-ran"));
        const QString script = m_dir->file(QStringLiteral("UpSoft"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(marker).toUtf8());
        f.close();
        // Without the execute right the script could not be started and the marker would never
        // appear.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Replaces the 1 that init() wrote, which would suppress the updater in every row.
        Settings::write(QStringLiteral("窗口设置"), QStringLiteral("不再进行更新提示"), setting);
        LoginDialog d;
        if (started) {
            // Gives an empty array while the marker is missing or not yet written, so the
            // comparison below keeps polling. trimmed() removes the newline that echo adds.
            auto content = [&] {
                QFile m(marker);
                return m.open(QIODevice::ReadOnly) ? m.readAll().trimmed() : QByteArray();
            };
            QTRY_COMPARE(content(), QByteArray("True"));
        } else {
            // That nothing happens can only be seen after a wait; this gives a wrongly started
            // script time to leave its marker.
            QTest::qWait(300);
            QVERIFY(!QFile::exists(marker));
        }
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
