// 数据压缩 and 初始化系统 with the data on the server: the same tables emptied
// as on the file, all or nothing, and the server's own compaction.
#include "TestSupport.h"
#include "admin/Maintenance.h"
#include "data/Database.h"
#include "data/DatabaseFile.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"
#include "data/Session.h"

#include <QTest>

using namespace db;

namespace {
// A row in every table (an operator besides the built-in one), on whichever
// database the installation uses.
void fillEveryTable() {
    auto c = Connection::open();
    for (const QString& table : ServerSetup::programTables()) {
        if (table == QStringLiteral("列表菜单")) continue;
        if (table == QStringLiteral("用户"))
            c.execute(Statement("INSERT INTO [用户]([用户名],[班级设置]) VALUES(?,?)", {QStringLiteral("园长"), 1}));
        else if (table.endsWith(QStringLiteral("标准"))) // named by a text key
            c.execute(Statement(QStringLiteral("INSERT INTO [%1]([标准名称]) VALUES('全托')").arg(table)));
        else
            c.execute(Statement(QStringLiteral("INSERT INTO [%1] DEFAULT VALUES").arg(table)));
    }
    c.execute(Statement("UPDATE [收支项目] SET [项目名称]=?", {QStringLiteral("房租")}));
}
void answerYesTwice(ScriptedMessages& msg) {
    msg.answer(QMessageBox::Yes);
    msg.answer(QMessageBox::Yes);
}
} // namespace

class TestServerMaintenance : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<ScriptedMessages> m_msg;

private Q_SLOTS:
    void init() {
        qputenv("KG_DB_ENGINE", "postgres");
        m_dir = std::make_unique<TestAppDir>();
        m_msg = std::make_unique<ScriptedMessages>();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    void cleanup() {
        m_msg.reset();
        m_dir.reset();
    }

    // The same rows on the file and on the server, initialised each: the
    // server keeps exactly what the file keeps (the operators and the list
    // menu), value for value.
    void initialisationKeepsWhatTheFileKeeps() {
        fillEveryTable();
        ServerMode::setConnection(QString());
        fillEveryTable();
        {
            auto server = Connection::openServer(m_dir->serverConnection());
            auto file = Connection::open();
            QCOMPARE(ServerSetup::checksums(server), ServerSetup::checksums(file));
        }
        answerYesTwice(*m_msg);
        Maintenance::initialiseSystem(nullptr);
        QVERIFY2(m_msg->last().text.startsWith(QStringLiteral("系统初始化完成！")), qPrintable(m_msg->last().text));
        ServerMode::setConnection(m_dir->serverConnection());
        answerYesTwice(*m_msg);
        Maintenance::initialiseSystem(nullptr);
        QVERIFY2(m_msg->last().text.startsWith(QStringLiteral("系统初始化完成！")), qPrintable(m_msg->last().text));

        auto server = Connection::openServer(m_dir->serverConnection());
        auto file = Connection::open(m_dir->databaseFile());
        QCOMPARE(ServerSetup::checksums(server), ServerSetup::checksums(file));
        for (const ServerSetup::TableSum& sum : ServerSetup::checksums(server)) {
            if (sum.table == QStringLiteral("用户")) QCOMPARE(sum.rows, 2);
            else if (sum.table == QStringLiteral("列表菜单")) QVERIFY(sum.rows > 0);
            else QVERIFY2(sum.rows == 0, qPrintable(sum.table));
        }
        // Numbering starts again at 1, as on the file.
        server.execute(Statement("INSERT INTO [班级]([班级名称]) VALUES('小班')"));
        QCOMPARE(server.lastInsertId(), 1);
    }

    // A failure anywhere leaves every table as it was: another desk in the
    // middle of changing a table (given up after the busy time, before
    // anything is emptied), or the last table refusing after the others were
    // emptied in the same transaction.
    void failedInitialisationChangesNothing_data() {
        QTest::addColumn<bool>("deskHoldsARow");
        QTest::addColumn<QString>("said");
        QTest::newRow("another desk changing a row") << true << DatabaseFile::busyText();
        QTest::newRow("the last table refuses") << false << QStringLiteral("不许清空");
    }
    void failedInitialisationChangesNothing() {
        QFETCH(bool, deskHoldsARow);
        QFETCH(QString, said);
        fillEveryTable();
        auto desk = Connection::openServer(m_dir->serverConnection());
        if (deskHoldsARow) {
            desk.begin();
            desk.execute(Statement("UPDATE [收支项目] SET [项目名称]=?", {QStringLiteral("水电")}));
        } else {
            refuseEmptying(desk);
        }
        auto c = Connection::open();
        const QList<ServerSetup::TableSum> before = ServerSetup::checksums(c);
        answerYesTwice(*m_msg);
        Maintenance::initialiseSystem(nullptr);
        QCOMPARE(m_msg->last().title, QStringLiteral("错误"));
        QVERIFY2(m_msg->last().text.contains(said), qPrintable(m_msg->last().text));
        QCOMPARE(ServerSetup::checksums(c), before);
        if (deskHoldsARow) {
            // The desk's own change is unharmed.
            desk.commit();
            QCOMPARE(c.query(Statement("SELECT [项目名称] FROM [收支项目]")).textAt(0, 0), QStringLiteral("水电"));
        }
    }

    // 数据压缩 on a server: VACUUM ANALYZE of the database.
    void compactionVacuumsAndAnalyses() {
        fillEveryTable();
        const QString counts = QStringLiteral(
            "SELECT vacuum_count, analyze_count FROM pg_stat_user_tables WHERE relname = '班级'");
        QCOMPARE(querySql(Statement(counts)).at(0, 0).toInt(), 0);
        m_msg->answer(QMessageBox::Yes);
        Maintenance::compactDatabase(nullptr);
        QCOMPARE(m_msg->last().text, QStringLiteral("数据库压缩完成！"));
        QTRY_VERIFY(querySql(Statement(counts)).at(0, 0).toInt() == 1 && querySql(Statement(counts)).at(0, 1).toInt() == 1);
        QCOMPARE(countSql(QStringLiteral("SELECT count(*) FROM [班级]")), 1);
    }

private:
    // The last of the tables refuses to be emptied.
    static void refuseEmptying(Connection& c) {
        c.execute(Statement("CREATE FUNCTION kg_test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                            "$f$ BEGIN RAISE EXCEPTION '不许清空'; END $f$"));
        c.execute(Statement("CREATE TRIGGER kg_test_refuse BEFORE DELETE ON [收支项目] "
                            "FOR EACH STATEMENT EXECUTE FUNCTION kg_test_refuse()"));
    }
};

QTEST_MAIN(TestServerMaintenance)
#include "test_server_maintenance.moc"
