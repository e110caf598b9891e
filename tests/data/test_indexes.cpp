// The date indexes: made for an earlier version's database when the program
// opens it, read by every period filter, and never changing which rows a
// list shows or their order.
#include "TestSupport.h"
#include "daily/DailyWork.h"
#include "daily/HealthChecks.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/Indexes.h"
#include "finance/CashJournal.h"
#include "finance/Commission.h"
#include "finance/FeeEntry.h"
#include "finance/Loans.h"
#include "finance/OtherIncome.h"
#include "finance/SalaryPayments.h"

#include <QFile>
#include <QTest>
#include <functional>
#include <sqlite3.h>

using namespace db;

namespace {
// Sorted, because comparing string lists depends on their order and the result is compared with
// indexNames().
QStringList expectedNames() {
    QStringList names;
    for (const DateIndex& index : dateIndexes())
        names << index.name;
    names.sort();
    return names;
}

// The CREATE TABLE texts of a database as one string, ordered by name so that two files can be
// compared. Indexes are left out by the type filter, so adding one does not change the result.
QString tablesSql(Connection& c) {
    const Result r = c.query(Statement("SELECT sql FROM sqlite_master WHERE type='table' ORDER BY name"));
    QStringList all;
    for (int row = 0; row < r.rowCount(); ++row)
        all << r.textAt(row, 0);
    return all.join(QLatin1Char('\n'));
}

using Maker = std::function<Statement(const QDate&, const QDate&)>;
// One list with a period filter: its table name, used in failure messages, the index its query
// plan must mention, and a function that builds its statement for a first and last day.
struct DatedList {
    const char* name;
    QString index;
    Maker statement;
};
// The order matters: the first five entries are the sources of the cash journal, which a test
// below takes with mid(0, 5). The arguments besides the two dates let all rows through, so the
// period alone decides what a list returns.
const QList<DatedList>& lists() {
    static const QList<DatedList> all{
        {"幼儿收退费", QStringLiteral("幼儿收退费_日期"),
         [](const QDate& a, const QDate& b) {
             return Fees::listStatement(a, b, QString(), Fees::allClasses());
         }},
        {"支付工资", QStringLiteral("支付工资_日期"),
         [](const QDate& a, const QDate& b) { return Salaries::listStatement(a, b, QString()); }},
        {"支付佣金", QStringLiteral("支付佣金_日期"),
         [](const QDate& a, const QDate& b) { return Commissions::listStatement(a, b, QString()); }},
        {"其他收支", QStringLiteral("其他收支_日期"),
         [](const QDate& a, const QDate& b) {
             return OtherIncome::listStatement(a, b, OtherIncome::allItems(), OtherIncome::allTypes());
         }},
        {"借贷登记", QStringLiteral("借贷登记_日期"),
         [](const QDate& a, const QDate& b) { return Loans::listStatement(a, b, Loans::allTypes()); }},
        {"幼儿体检", QStringLiteral("幼儿体检_体检时间"),
         [](const QDate& a, const QDate& b) {
             return HealthChecks::listStatement(a, b, QString(), HealthChecks::allClasses());
         }},
        {"日常工作", QStringLiteral("日常工作_办理日期"),
         [](const QDate& a, const QDate& b) {
             return DailyWork::listStatement(a, b, QString(), DailyWork::allTypes());
         }},
    };
    return all;
}

// Stored out of date order, so that a list read through its index in index
// order would show them differently from table order.
const QStringList days{"2024-03-01", "2024-02-29", "2024-03-31", "2024-04-01", "2024-03-15", "2024-03-01"};

// Gives each of the seven tables the same six rows. In a new database the keys run from 1, so key
// 2 holds 2024-02-29, the number 101 and the remark r2, whichever table is read.
void addRows(Connection& c) {
    const QList<std::pair<const char*, const char*>> tables{
        {"幼儿收退费", "[日期],[合计金额],[备注]"},
        {"支付工资", "[日期],[合计金额],[备注]"},
        {"支付佣金", "[日期],[支付金额],[备注]"},
        {"其他收支", "[日期],[金额],[备注]"},
        {"借贷登记", "[日期],[金额],[备注]"},
        {"幼儿体检", "[体检时间],[身高],[备注]"},
        {"日常工作", "[办理日期],[是否已办理],[工作主题]"}};
    // Table and column names cannot be bound as parameters, so they are put into the text; the
    // three values are bound. Each column list above must therefore name a date, a number and a
    // text, in this order.
    for (const auto& [table, columns] : tables)
        for (int i = 0; i < days.size(); ++i)
            c.execute(Statement(QStringLiteral("INSERT INTO [%1] (%2) VALUES (?,?,?)")
                                    .arg(QString::fromUtf8(table), QString::fromUtf8(columns)),
                                {days[i], 100 + i, QStringLiteral("r%1").arg(i + 1)}));
}

// The keys of a statement's rows in the order they are returned, so a comparison checks both which
// rows come back and their order.
QStringList keysOf(Connection& c, const Statement& s) {
    const Result r = c.query(s);
    QStringList keys;
    for (int row = 0; row < r.rowCount(); ++row)
        keys << r.textAt(row, r.columnIndex(QStringLiteral("ID")));
    return keys;
}
} // namespace

// A test that needs a database of its own declares its TestAppDir before any connection, so that
// the connections are destroyed first and the directory last.
class TestIndexes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void installedDatabaseHasThem() {
        // Reads the installed file directly; it is not opened through Connection first, which
        // could add missing indexes and hide their absence.
        QCOMPARE(indexNames(QStringLiteral(KG_INSTALLED_DB)), expectedNames());
    }

    void openingAnEarlierDatabaseAddsThem() {
        TestAppDir dir;
        dropDateIndexes(dir.databaseFile());
        QVERIFY(indexNames(dir.databaseFile()).isEmpty());
        QString before;
        {
            // Seen through a connection that does not add them.
            auto c = Connection::open(QStringLiteral(KG_INSTALLED_DB));
            // The table definitions are taken from the installed database, since opening the
            // test's own file would already add the indexes.
            before = tablesSql(c);
        }
        auto c = Connection::open();
        QCOMPARE(indexNames(dir.databaseFile()), expectedNames());
        QCOMPARE(tablesSql(c), before); // no table, no column changed

        // The same path holding another file (as after a restore) is checked again.
        const QString copy = dir.file(QStringLiteral("Data/copy.db"));
        QVERIFY(QFile::copy(QStringLiteral(KG_INSTALLED_DB), copy));
        // QFile::copy also copies the permissions, so a read-only installed file would give a copy
        // whose indexes cannot be dropped.
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dropDateIndexes(copy);
        // QFile::rename does not overwrite, so the old file is removed first. The path is now the
        // same but the file is another one, and remembering only the path as already checked would
        // leave it without indexes.
        QVERIFY(QFile::remove(dir.databaseFile()) && QFile::rename(copy, dir.databaseFile()));
        // The connection is released at once; the indexes it made stay in the file.
        Connection::open();
        QCOMPARE(indexNames(dir.databaseFile()), expectedNames());
    }

    void busyEarlierDatabaseStillLists() {
        TestAppDir dir;
        const QString file = dir.file(QStringLiteral("Data/other.db"));
        QVERIFY(QFile::copy(dir.databaseFile(), file));
        dropDateIndexes(file);
        // Another program is writing: no index can be made now, and the
        // lists work without them.
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, without writing anything. Readers can
        // still work, but an index cannot be created until the COMMIT below.
        QCOMPARE(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        auto c = Connection::open(file);
        QVERIFY(indexNames(file).isEmpty());
        // The table is empty, so no keys are expected; what counts is that opening and reading
        // succeed while the lock is held.
        QCOMPARE(keysOf(c, lists().first().statement(QDate(2024, 3, 1), QDate(2024, 3, 31))), QStringList());
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }

    void everyPeriodFilterReadsThroughItsIndex() {
        TestAppDir dir;
        auto c = Connection::open();
        // Asks SQLite how it would run a statement, with the same bound values, and joins the
        // detail lines of the plan into one text to search.
        auto plan = [&c](const Statement& s) {
            const Result r = c.query(Statement(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql(), s.values()));
            QStringList details;
            for (int row = 0; row < r.rowCount(); ++row)
                details << r.textAt(row, r.columnIndex(QStringLiteral("detail")));
            return details.join(QLatin1Char('\n'));
        };
        const QDate first(2024, 3, 1), last(2024, 3, 31);
        for (const DatedList& list : lists()) {
            // The index finds the rows, which are then read in table order
            // without being sorted.
            const QString p = plan(list.statement(first, last));
            QVERIFY2(p.contains(QStringLiteral("INDEX ") + list.index), qPrintable(list.name + (":\n" + p)));
            // SQLite reports a separate sorting step as TEMP B-TREE, so its absence shows that the
            // rows already come in the wanted order.
            QVERIFY2(!p.contains(QStringLiteral("TEMP B-TREE")), qPrintable(list.name + (":\n" + p)));
        }
        const QString journal = plan(CashJournal::statement(first, last));
        // The journal joins the first five lists, and each of them must be read through its own
        // index.
        for (const DatedList& list : lists().mid(0, 5))
            QVERIFY2(journal.contains(QStringLiteral("INDEX ") + list.index), qPrintable(journal));
        QVERIFY2(!journal.contains(QStringLiteral("TEMP B-TREE")), qPrintable(journal));
        // A long period reads whole tables rather than most of each through its index.
        const QDate yearsAgo = last.addYears(-2);
        // The period now runs from 2022-03-31 to 2024-03-31, and the same statement makers must
        // yield plans that use no index.
        for (const DatedList& list : lists())
            QVERIFY(!plan(list.statement(yearsAgo, last)).contains(QStringLiteral("INDEX")));
        QVERIFY(!plan(CashJournal::statement(yearsAgo, last)).contains(QStringLiteral("INDEX")));
    }

    void sameRowsInTableOrder_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("keys");
        // March takes in rows 1, 3, 5 and 6, while row 2 is February 29 and row 4 is April 1. In
        // date order the keys would be 1, 6, 5, 3, so the expected list also proves the table
        // order.
        QTest::newRow("a month, both end days")
            << QDate(2024, 3, 1) << QDate(2024, 3, 31) << QStringList{"1", "3", "5", "6"};
        QTest::newRow("one day") << QDate(2024, 3, 1) << QDate(2024, 3, 1) << QStringList{"1", "6"};
        QTest::newRow("leap day to the next")
            << QDate(2024, 2, 29) << QDate(2024, 3, 1) << QStringList{"1", "2", "6"};
        QTest::newRow("across a month end")
            << QDate(2024, 3, 31) << QDate(2024, 4, 1) << QStringList{"3", "4"};
        // May 1 is 62 days after February 29. Only the rows are compared here, not the query plan.
        QTest::newRow("sixty-two days, still through the index")
            << QDate(2024, 2, 29) << QDate(2024, 5, 1) << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("everything") << QDate(2000, 1, 1) << QDate(2099, 12, 31)
                                    << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("no day stored") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << QStringList{};
    }
    void sameRowsInTableOrder() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, keys);
        TestAppDir dir;
        auto c = Connection::open();
        addRows(c);
        // The journal: sources in their order, each source's rows in table order.
        QStringList journal;
        // With the keys 1 and 6 this expects r1, r6 five times over, ten remarks in all.
        for (int source = 0; source < 5; ++source)
            for (const QString& k : keys)
                journal << QStringLiteral("r") + k;
        // The first pass runs with the indexes in place and the second without them, so both ways
        // of reading must give the same keys and the same journal.
        for (bool indexed : {true, false}) {
            QCOMPARE(indexNames(dir.databaseFile()).isEmpty(), !indexed);
            for (const DatedList& list : lists())
                QCOMPARE(keysOf(c, list.statement(first, last)), keys);
            QStringList remarks;
            // The last field of a journal line ends in the remark, and two characters are enough
            // for r1 to r6. With ten or more rows per table this would cut r10 to 10.
            for (const QStringList& line : CashJournal::lines(first, last))
                remarks << line.last().right(2);
            QCOMPARE(remarks, journal);
            dropDateIndexes(dir.databaseFile()); // and again as an earlier database reads them
        }
    }
};

QTEST_GUILESS_MAIN(TestIndexes)
#include "test_indexes.moc"
