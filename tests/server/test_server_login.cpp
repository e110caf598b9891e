// The sign-in window on a server: it says which database it is on, and when
// the server cannot be reached it says so and offers 连接设置….
#include "TestSupport.h"
#include "app/LoginDialog.h"
#include "data/IniFile.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The dialogs are built but never shown, so the tests ask isVisibleTo(&d), whether a button would
// appear with its window; isVisible() would be false in any case.
class TestServerLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // Set before the TestAppDir is made, whose constructor reads it and then puts the
        // installation on a new server database.
        qputenv("KG_DB_ENGINE", "postgres");
        m_dir = std::make_unique<TestAppDir>();
        m_msg = std::make_unique<ScriptedMessages>();
        Settings::write(QStringLiteral("窗口设置"), QStringLiteral("不再进行更新提示"), QStringLiteral("1"));
    }
    // Taken down in the reverse order of init; the installation's destructor drops its server
    // database.
    void cleanup() {
        m_msg.reset();
        m_dir.reset();
    }

    void showsTheServerDatabase() {
        LoginDialog d;
        const auto* label = d.findChild<QLabel*>(QStringLiteral("lbShuJuKu"));
        // The name goes on with the process number and a counter, so just its fixed beginning is
        // compared.
        QVERIFY(label->text().startsWith(QStringLiteral("数据库：服务器 本机 上的数据库 kg_")));
        QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("cmdLianJie"))->isVisibleTo(&d));
        QVERIFY(d.findChild<QComboBox*>(QStringLiteral("cmbUser"))->findText(QStringLiteral("超级管理员")) >= 0);
        // An empty connection puts the desk back on its own file, and reload() makes the open
        // window notice.
        db::ServerMode::setConnection(QString());
        d.reload();
        QCOMPARE(label->text(), QStringLiteral("数据库：本机数据文件"));
    }

    void unreachableServerOffersConnectionSettings() {
        const QString good = m_dir->serverConnection();
        // Nothing is expected to listen on port 1, and the timeout limits the wait to about two
        // seconds.
        db::ServerMode::setConnection(
            db::ServerSetup::withDatabase(QStringLiteral("host=127.0.0.1 port=1 connect_timeout=2"), QStringLiteral("kg")));
        LoginDialog d;
        const auto* label = d.findChild<QLabel*>(QStringLiteral("lbShuJuKu"));
        auto* settings = d.findChild<QPushButton*>(QStringLiteral("cmdLianJie"));
        QCOMPARE(label->text(), QStringLiteral("无法连接服务器 127.0.0.1 上的数据库 kg"));
        QVERIFY(settings->isVisibleTo(&d));
        QCOMPARE(settings->text(), QStringLiteral("连接设置…"));
        QCOMPARE(d.findChild<QComboBox*>(QStringLiteral("cmbUser"))->count(), 0);

        // 测试连接 on the right string, then 确定: the operators are there.
        m_msg->answers.clear();
        // Arranged before the click, because the click runs the settings dialog and returns once
        // it has closed.
        onModal([&](QDialog* c) {
            auto* text = c->findChild<QLineEdit*>(QStringLiteral("txtLianJie"));
            text->setText(good);
            c->findChild<QPushButton*>(QStringLiteral("cmdCeShi"))->click();
            c->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        settings->click();
        QVERIFY2(m_msg->last().text.startsWith(QStringLiteral("连接成功")), qPrintable(m_msg->last().text));
        // 确定 stored the typed string, not merely tested it.
        QCOMPARE(db::ServerMode::connection(), good);
        QVERIFY(!settings->isVisibleTo(&d));
        QVERIFY(d.findChild<QComboBox*>(QStringLiteral("cmbUser"))->findText(QStringLiteral("超级管理员")) >= 0);
    }

private:
    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<ScriptedMessages> m_msg;
};

// The dialogs are widgets, so a full QApplication is needed.
QTEST_MAIN(TestServerLogin)
#include "test_server_login.moc"
