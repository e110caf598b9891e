/*
 * Runs the data layer against a real database: bound and quoted values, prepared inserts, result
 * cells, date ranges, error texts, rollback and the password digest. Each test opens its
 * connection after init() has made a new application directory, and cleanup() drops that directory
 * once the test's local connections are gone. The tests are written to pass on either engine, and
 * testsOnServer() picks the expectation where the two differ.
 */
#include "TestSupport.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/Digest.h"

#include <QFile>
#include <QTest>

#include <dlfcn.h>

using namespace db;

class TestDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and each data row, so no row sees what an
    // earlier one stored.
    void init() { m_dir = std::make_unique<TestAppDir>(); }
    void cleanup() { m_dir.reset(); }

    // Finds the same row twice, by bound value and by literal. The name holds an apostrophe,
    // double quotes and Chinese text, so a mistake in escaping or encoding loses the row.
    void apostropheRoundTrip() {
        auto c = Connection::open();
        const QString name = QStringLiteral("O'Neil \"大\" 班");
        {
            // The last argument is the number of values. Positions count from 1, and position 1,
            // the key, stays unbound so that it is assigned on insert. The block destroys the
            // insert before the table is read.
            PreparedInsert ins(c, QStringLiteral("班级"), 4);
            ins.bindText(2, name);
            ins.bindText(3, QStringLiteral("李'老师"));
            ins.run();
        }
        auto r = c.query(Statement(QStringLiteral("SELECT * FROM [班级] WHERE [班级名称]=?"), {name}));
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.text(QStringLiteral("班级名称")), name);
        QVERIFY(!r.value(QStringLiteral("描述")).isValid()); // unbound position stays NULL
        QCOMPARE(r.value(QStringLiteral("id")).toLongLong(), 1); // key assigned, name found without case
        // Here the name is part of the SQL text, where its apostrophe would end the literal after
        // the O unless quoted() escapes it.
        r = c.query(Statement("SELECT * FROM [班级] WHERE [班级名称]=" + quoted(name)));
        QCOMPARE(r.rowCount(), 1);
        // execute() returns the number of rows changed, so 1 means that the bound name matched
        // exactly the inserted row.
        QCOMPARE(c.execute(Statement(QStringLiteral("DELETE FROM [班级] WHERE [班级名称]=?"), {name})), 1);
    }

    void serverClientLibraryLoadedOnlyForAServer() {
        // A desk on the file never loads libpq and what it pulls in; a desk
        // on a server loads it with its first connection.
        auto c = Connection::open();
        QCOMPARE(c.query(Statement("SELECT count(*) AS n FROM [班级]")).rowCount(), 1);
        // RTLD_NOLOAD returns a handle only if the library is already in the process, so the check
        // does not itself load it. A handle obtained this way still counts as a reference and has
        // to be closed.
        void* pq = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        QCOMPARE(pq != nullptr, testsOnServer());
        if (pq) ::dlclose(pq);
    }

    // The padding is repeated in each of 3000 rows: 400 characters make 1,200,000, just past 1 MiB
    // (1,048,576), and 12000 make 36,000,000, past 33 MiB (34,603,008). Changing the row count
    // moves these sizes.
    void everyCellOfALargeResultKeepsItsValue_data() {
        QTest::addColumn<int>("pad");
        QTest::newRow("texts in the first buffer") << 0;
        QTest::newRow("texts past 1 MiB") << 400;
        QTest::newRow("texts past 33 MiB") << 12000;
    }

    void everyCellOfALargeResultKeepsItsValue() {
        // Several thousand rows of each kind of value, more cells than one
        // block of the result holds, the texts padded so that their buffer
        // grows through each of its steps: each cell is read back as stored.
        QFETCH(int, pad);
        const QString padding(pad, QLatin1Char('x'));
        auto c = Connection::open();
        // The five columns are an integer, a real, a padded text, a blob or NULL, and an empty
        // text, which gives 15000 cells.
        const Result r = c.query(Statement(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "SELECT i, i + 0.5, '幼儿' || i || ' é' || ?, "
            "CASE WHEN i % 2 = 1 THEN NULL ELSE x'00ff' END, '' FROM n",
            {padding}));
        QCOMPARE(r.rowCount(), 3000);
        for (int row = 0; row < r.rowCount(); ++row) {
            const int i = row + 1;
            // Row 0 has i = 1 and expects 1, 1.5, the text with 1 in it, NULL because 1 is odd,
            // and an empty text; row 1 expects the blob instead. The explicit length 2 keeps the
            // leading zero byte from ending the QByteArray. The failure message cuts the text to
            // 40 characters because of the padding.
            if (r.at(row, 0) != QVariant(qint64(i)) || r.at(row, 1) != QVariant(i + 0.5) ||
                r.at(row, 2) != QVariant(QStringLiteral("幼儿%1 é").arg(i) + padding) ||
                r.at(row, 3) != (i % 2 ? QVariant() : QVariant(QByteArray("\x00\xff", 2))) ||
                r.at(row, 4) != QVariant(QString()))
                QFAIL(qPrintable(
                    QStringLiteral("row %1: %2 %3").arg(row).arg(r.textAt(row, 0), r.textAt(row, 2).left(40))));
        }
        // Row 3000 and column 5 are each one past the end and must give an invalid value.
        QVERIFY(!r.at(3000, 0).isValid());
        QVERIFY(!r.at(0, 5).isValid());
    }

    void emptyResultAndMaxOnEmptyTable() {
        auto c = Connection::open();
        auto r = c.query(Statement("SELECT * FROM [幼儿档案]"));
        QCOMPARE(r.rowCount(), 0);
        QVERIFY(r.atEnd());
        QVERIFY(r.text(QStringLiteral("姓名")).isEmpty());
        // An aggregate without GROUP BY returns one row even from an empty table, so here the
        // value is NULL where the query above had no row at all.
        r = c.query(Statement("SELECT Max([学号]) FROM [幼儿档案]"));
        QCOMPARE(r.rowCount(), 1);
        // The column is looked up as MAX although the statement says Max, because column names are
        // matched without regard to case.
        QCOMPARE(r.columnIndex(QStringLiteral("MAX([学号])")), 0);
        QVERIFY(r.value(QStringLiteral("MAX([学号])")).isNull());
        QCOMPARE(r.text(QStringLiteral("MAX([学号])")), QString());
    }

    void dateRangeIncludesBothEndDays() {
        auto c = Connection::open();
        // The days lie just outside, on and inside April's limits: the single day April 1 matches
        // one row, and April 1 to 30 matches three, leaving out March 31 and May 1.
        for (const char* d : {"2026-03-31", "2026-04-01", "2026-04-02", "2026-04-30", "2026-05-01"}) {
            PreparedInsert ins(c, QStringLiteral("借贷登记"), 6);
            ins.bindDate(2, QDate::fromString(QString::fromLatin1(d), Qt::ISODate));
            ins.bindText(3, QStringLiteral("借入"));
            ins.bindReal(4, 10.5);
            ins.run();
        }
        auto count = [&](QDate a, QDate b) {
            Statement s("SELECT * FROM [借贷登记] WHERE ");
            s.append(dateRange(QStringLiteral("日期"), a, b));
            return c.query(s).rowCount();
        };
        QCOMPARE(count(QDate(2026, 4, 1), QDate(2026, 4, 1)), 1);
        QCOMPARE(count(QDate(2026, 4, 1), QDate(2026, 4, 30)), 3);
        QCOMPARE(count(QDate(2026, 5, 2), QDate(2026, 5, 9)), 0);
        auto r = c.query(Statement("SELECT [日期],[金额] FROM [借贷登记] ORDER BY [ID]"));
        QCOMPARE(r.text(QStringLiteral("日期")), QStringLiteral("2026-03-31"));
        QCOMPARE(r.value(QStringLiteral("金额")).toDouble(), 10.5);
    }

    void failuresCarrySqliteText_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("serverFragment");
        QTest::newRow("missing table") << "SELECT * FROM [没有的表]" << "no such table: 没有的表"
                                       << "relation \"没有的表\" does not exist";
        QTest::newRow("syntax") << "SELEC 1" << "syntax error" << "syntax error";
    }
    void failuresCarrySqliteText() {
        QFETCH(QString, sql);
        QFETCH(QString, fragment);
        QFETCH(QString, serverFragment);
        auto c = Connection::open();
        try {
            c.query(Statement(sql));
            // Reached only if the query did not throw. QFAIL records the failure and returns from
            // the test.
            QFAIL("no error");
        } catch (const Error& e) {
            // The engine's own text, either engine's.
            QVERIFY2(e.message().contains(testsOnServer() ? serverFragment : fragment), qPrintable(e.message()));
        }
    }

    // The first insert succeeds inside the transaction and the second, with three values for a
    // table of four columns, throws. The exception skips the commit, and leaving the try block
    // destroys the transaction, which must take the first row back.
    void wrongPlaceholderCountFailsAndRollsBack() {
        auto c = Connection::open();
        try {
            Transaction t(c);
            PreparedInsert ok(c, QStringLiteral("班级"), 4);
            ok.bindText(2, QStringLiteral("小一班"));
            ok.run();
            PreparedInsert bad(c, QStringLiteral("班级"), 3);
            t.commit();
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("has 4 columns but 3 values")), qPrintable(e.message()));
        }
        QCOMPARE(c.query(Statement("SELECT * FROM [班级]")).rowCount(), 0);
    }

    void releasedConnectionRollsBackOpenTransaction() {
        {
            auto c = Connection::open();
            // begin() is called directly, with no Transaction object to undo it, so releasing the
            // connection is the only thing that can end the transaction.
            c.begin();
            PreparedInsert ins(c, QStringLiteral("部门"), 2);
            ins.bindText(2, QStringLiteral("后勤"));
            ins.run();
        }
        auto c = Connection::open();
        QCOMPARE(c.query(Statement("SELECT * FROM [部门]")).rowCount(), 0);
    }

    void missingFileIsAnErrorAndNothingIsCreated() {
        // SQLite by default creates a missing file when it is opened, which would present an empty
        // database as the user's data; hence the check that the file still does not exist.
        const QString path = m_dir->file(QStringLiteral("Data/none.db"));
        QVERIFY_THROWS_EXCEPTION(Error, Connection::open(path));
        QVERIFY(!QFile::exists(path));
        if (testsOnServer()) return; // the installation's database is on the server
        QFile::remove(AppPaths::databaseFile());
        QVERIFY_THROWS_EXCEPTION(Error, Connection::open());
        QVERIFY(!QFile::exists(AppPaths::databaseFile()));
    }

    // The expected digests are fixed texts, so a change in the trimming or in the text encoding
    // fails here.
    void digest_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("factory") << "637" << "a532400ed62e772b9dc0b86f46e583ff";
        QTest::newRow("blanks trimmed") << "  637 " << "a532400ed62e772b9dc0b86f46e583ff";
        // MD5 of the GBK bytes c3 dc c2 eb, not of the UTF-8 ones.
        QTest::newRow("chinese") << "密码" << "d2293e30f0c964c5f6242486aa8a483c";
    }
    void digest() {
        QFETCH(QString, password);
        QFETCH(QString, digest);
        QCOMPARE(passwordDigest(password), digest);
    }

private:
    std::unique_ptr<TestAppDir> m_dir;
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
