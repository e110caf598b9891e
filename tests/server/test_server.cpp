// What only a server makes possible, and must stay safe: several desks on one
// database, connections lost midway, setting an installation up on a server.
#include "TestSupport.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/LoadedRow.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"
#include "records/ChildRecord.h"

#include <QTest>
#include <thread>

using namespace db;

namespace {
void addChild(Connection& c, const QString& name) {
    PreparedInsert insert(c, QStringLiteral("幼儿档案"), 20);
    insert.bindText(2, name);
    insert.run();
}
void addFee(Connection& c, const QString& day, double amount) {
    PreparedInsert insert(c, QStringLiteral("幼儿收退费"), 18);
    insert.bindText(2, day);
    insert.bindReal(3, amount);
    insert.bindText(6, QStringLiteral("王小明"));
    insert.run();
}
} // namespace

class TestServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        qputenv("KG_DB_ENGINE", "postgres");
        m_dir = std::make_unique<TestAppDir>();
    }
    void cleanup() { m_dir.reset(); }

    void twoDesksAddingAtOnceGetDifferentNumbers() {
        // The first desk's row is numbered inside its open transaction; the
        // second desk's insert waits for it and takes the next number.
        auto first = Connection::open();
        Transaction t(first);
        addChild(first, QStringLiteral("甲"));
        const qint64 a = first.lastInsertId();
        qint64 b = 0;
        QString error;
        std::thread second([&] {
            try {
                auto c = Connection::openServer(m_dir->serverConnection());
                Transaction t2(c);
                addChild(c, QStringLiteral("乙"));
                b = c.lastInsertId();
                t2.commit();
            } catch (const Error& e) {
                error = e.message();
            }
        });
        QTest::qWait(300);
        t.commit();
        second.join();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(a, 1);
        QCOMPARE(b, 2);
        const Result r = Connection::open().query(Statement("SELECT [学号],[姓名] FROM [幼儿档案] ORDER BY [学号]"));
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.textAt(1, 1), QStringLiteral("乙"));
    }

    void aStaleEditorOverwritesNothing() {
        {
            auto c = Connection::open();
            addChild(c, QStringLiteral("张三"));
        }
        // This desk reads the record; another desk changes it, then deletes it.
        auto desk = Connection::open();
        const LoadedRow asLoaded(desk.query(ChildRecords::recordStatement(1)));
        ChildRecord mine;
        mine.学号 = 1;
        mine.texts.insert(QStringLiteral("姓名"), QStringLiteral("张三丰"));
        Connection::openServer(m_dir->serverConnection())
            .execute(Statement("UPDATE [幼儿档案] SET [联系电话]=? WHERE [学号]=1", {QStringLiteral("123")}));
        try {
            ChildRecords::update(desk, mine, asLoaded);
            QFAIL("a changed record was overwritten");
        } catch (const Error& e) {
            QCOMPARE(e.message(), staleRecordText());
        }
        Result r = desk.query(ChildRecords::recordStatement(1));
        QCOMPARE(r.text(QStringLiteral("姓名")), QStringLiteral("张三"));
        QCOMPARE(r.text(QStringLiteral("联系电话")), QStringLiteral("123"));
        // Read again, the save goes through; a deleted record is said too.
        ChildRecords::update(desk, mine, LoadedRow(r));
        QCOMPARE(desk.query(ChildRecords::recordStatement(1)).text(QStringLiteral("姓名")), QStringLiteral("张三丰"));
        const LoadedRow fresh(desk.query(ChildRecords::recordStatement(1)));
        desk.execute(Statement("DELETE FROM [幼儿档案]"));
        QVERIFY_THROWS_EXCEPTION(Error, ChildRecords::update(desk, mine, fresh));
    }

    void aConnectionLostMidSaveLeavesNothingAndSaysWhatToDo() {
        auto desk = Connection::open();
        const qint64 pid = desk.query(Statement("SELECT pg_backend_pid()")).at(0, 0).toLongLong();
        try {
            Transaction t(desk);
            addFee(desk, QStringLiteral("2026-03-01"), 300);
            // The network goes: the server ends the desk's session.
            Connection::openServer(testClusterConnection())
                .execute(Statement("SELECT pg_terminate_backend(?)", {pid}));
            addFee(desk, QStringLiteral("2026-03-01"), 200);
            t.commit();
            QFAIL("saved over a lost connection");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("与数据库服务器的连接已断开")), qPrintable(e.message()));
        }
        QCOMPARE(countSql(QStringLiteral("SELECT count(*) FROM [幼儿收退费]")), 0);
    }

    void copiedDatabaseHasTheSameValuesAndInitRefusesOneWithTables() {
        // Values of every kind, copied from the file to an empty server
        // database, compare equal table by table.
        {
            auto c = Connection::open(m_dir->databaseFile());
            Transaction t(c);
            addChild(c, QStringLiteral("O'Neil 张"));
            addFee(c, QStringLiteral("2026-03-01"), 1234.56);
            c.execute(Statement("UPDATE [幼儿档案] SET [备注]=? WHERE [学号]=1", {QStringLiteral("第一行\n第二行 é ☺")}));
            t.commit();
        }
        ServerTestDatabase empty;
        auto file = Connection::open(m_dir->databaseFile());
        auto server = Connection::openServer(empty.connection());
        ServerSetup::installSchema(server);
        ServerSetup::copyRows(file, server);
        QCOMPARE(ServerSetup::checksums(server), ServerSetup::checksums(file));
        QVERIFY_THROWS_EXCEPTION(Error, ServerSetup::installSchema(server));
    }

private:
    std::unique_ptr<TestAppDir> m_dir;
};

QTEST_GUILESS_MAIN(TestServer)
#include "test_server.moc"
