// What only a server makes possible, and must stay safe: several desks on one
// database, connections lost midway, setting an installation up on a server.
#include "TestSupport.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"
#include "records/ChildRecord.h"

#include <QTest>
#include <atomic>
#include <libpq-fe.h>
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
        const QVariantList asLoaded = ChildRecords::rowValues(desk.query(ChildRecords::recordStatement(1)));
        ChildRecord mine;
        mine.学号 = 1;
        mine.texts.insert(QStringLiteral("姓名"), QStringLiteral("张三丰"));
        Connection::openServer(m_dir->serverConnection())
            .execute(Statement("UPDATE [幼儿档案] SET [联系电话]=? WHERE [学号]=1", {QStringLiteral("123")}));
        try {
            ChildRecords::update(desk, mine, asLoaded);
            QFAIL("a changed record was overwritten");
        } catch (const Error& e) {
            QCOMPARE(e.message(), ChildRecords::staleRecordText());
        }
        Result r = desk.query(ChildRecords::recordStatement(1));
        QCOMPARE(r.text(QStringLiteral("姓名")), QStringLiteral("张三"));
        QCOMPARE(r.text(QStringLiteral("联系电话")), QStringLiteral("123"));
        // Read again, the save goes through; a deleted record is said too.
        ChildRecords::update(desk, mine, ChildRecords::rowValues(r));
        QCOMPARE(desk.query(ChildRecords::recordStatement(1)).text(QStringLiteral("姓名")), QStringLiteral("张三丰"));
        const QVariantList fresh = ChildRecords::rowValues(desk.query(ChildRecords::recordStatement(1)));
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

    void aKeptConnectionComesBackOnlyIdleAndAlive() {
        auto pidOf = [](Connection& c) { return c.query(Statement("SELECT pg_backend_pid()")).at(0, 0).toLongLong(); };
        auto admin = Connection::openServer(m_dir->serverConnection());
        qint64 kept = 0;
        {
            auto c = Connection::open();
            kept = pidOf(c);
            addFee(c, QStringLiteral("2026-03-01"), 100);
        }
        {
            // Handed out again, its prepared insert with it.
            auto c = Connection::open();
            QCOMPARE(pidOf(c), kept);
            addFee(c, QStringLiteral("2026-03-02"), 200);
            // Left inside a transaction: closed, and its row is gone with it.
            c.begin();
            addFee(c, QStringLiteral("2026-03-03"), 300);
        }
        {
            auto c = Connection::open();
            QVERIFY(pidOf(c) != kept);
            QCOMPARE(c.query(Statement("SELECT count(*) FROM [幼儿收退费]")).at(0, 0).toInt(), 2);
            kept = pidOf(c);
        }
        // The server ends the kept session while the desk is idle: the next
        // operation gets a fresh connection and no error.
        admin.execute(Statement("SELECT pg_terminate_backend(?)", {kept}));
        QTRY_VERIFY_WITH_TIMEOUT(
            admin.query(Statement("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {kept})).at(0, 0).toInt() == 0,
            10000);
        {
            auto c = Connection::open();
            QVERIFY(pidOf(c) != kept);
            addFee(c, QStringLiteral("2026-03-04"), 400);
            kept = pidOf(c);
        }
        // This program's own connections are no other desk; another program's are.
        QVERIFY(ServerSetup::otherDesks(admin).isEmpty());
        pg_conn* other = PQconnectdb(m_dir->serverConnection().toUtf8().constData());
        QCOMPARE(ServerSetup::otherDesks(admin), QStringList{QStringLiteral("本机")});
        PQfinish(other);
        // New connection settings: the kept connection is not used again.
        ServerMode::setConnection(m_dir->serverConnection());
        auto c = Connection::open();
        QVERIFY(pidOf(c) != kept);
        QCOMPARE(c.query(Statement("SELECT count(*) FROM [幼儿收退费]")).at(0, 0).toInt(), 3);
    }

    void theConnectionMadeAheadIsHandedOutOrItsFailureSaid() {
        auto admin = Connection::openServer(m_dir->serverConnection());
        const Statement others(
            "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
        ServerMode::connectAhead();
        QTRY_VERIFY_WITH_TIMEOUT(admin.query(others).rowCount() == 1, 10000);
        const qint64 ahead = admin.query(others).at(0, 0).toLongLong();
        QCOMPARE(Connection::open().query(Statement("SELECT pg_backend_pid()")).at(0, 0).toLongLong(), ahead);
        // An unreachable server: the first operation says so, as without it,
        // and so does the next one.
        ServerMode::setConnection(QStringLiteral("host=127.0.0.1 port=1 dbname=away connect_timeout=2"));
        ServerMode::connectAhead();
        for (int i = 0; i < 2; ++i) {
            try {
                Connection::open();
                QFAIL("connected to nothing");
            } catch (const Error& e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("无法连接服务器 127.0.0.1 上的数据库 away")),
                         qPrintable(e.message()));
            }
        }
    }

    void immediateTransactionsTakeTurns() {
        // Two desks each add a class unless it is there already, as an import
        // does: the second one waits for the first one's commit, then sees it.
        auto addClassOnce = [](Connection& c) {
            c.execute(Statement("BEGIN IMMEDIATE"));
            if (c.query(Statement("SELECT count(*) FROM [班级] WHERE [班级名称]='新班'")).at(0, 0).toInt() == 0)
                c.execute(Statement("INSERT INTO [班级]([班级名称]) VALUES ('新班')"));
        };
        auto first = Connection::open();
        addClassOnce(first);
        QString error;
        std::atomic<qint64> secondPid = 0;
        std::thread second([&] {
            try {
                auto c = Connection::openServer(m_dir->serverConnection());
                secondPid = c.query(Statement("SELECT pg_backend_pid()")).at(0, 0).toLongLong();
                addClassOnce(c);
                c.commit();
            } catch (const Error& e) {
                error = e.message();
            }
        });
        auto admin = Connection::openServer(m_dir->serverConnection());
        const auto waiting = [&] {
            return secondPid != 0 &&
                   admin.query(Statement("SELECT count(*) FROM pg_locks WHERE pid = ? AND NOT granted", {secondPid.load()}))
                           .at(0, 0)
                           .toInt() == 1;
        };
        bool waited = false;
        for (int i = 0; i < 500 && !(waited = waiting()); ++i)
            QTest::qWait(20);
        first.commit();
        second.join();
        QVERIFY2(waited, "the second desk did not wait for the first one's commit");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(first.query(Statement("SELECT count(*) FROM [班级] WHERE [班级名称]='新班'")).at(0, 0).toInt(), 1);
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
