// The fee row: what the entry form stores, the refusal of a date that is
// not a date, and the statements of the fee list and the receipts.
#include "TestSupport.h"
#include "data/Database.h"
#include "finance/FeeEntry.h"

#include <QTest>

// Checks the fee functions without a window: amounts go in as the texts a form would hold, and the
// tests read back the stored row, the rows a filter selects or the SQL itself. A test that touches
// the database creates its own TestAppDir, so its data rows do not see each other's fees; the
// other tests need none.
class TestFeeEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readingDates_data();
    void readingDates();
    void totalWithRefund();
    void storing_data();
    void storing();
    void badDateStoresNothing_data();
    void badDateStoresNothing();
    void listFilter_data();
    void listFilter();
    void receipts();

private:
    // The class, number and name carry blanks and the remark ends in a line break, so that
    // storing() can see them trimmed: " 7 " has to be stored as 7.
    static Fees::FeeForm form(const QStringList& items, const QString& refund, const QString& total) {
        Fees::FeeForm f;
        f.日期 = "2024-03-05";
        f.合计金额 = total;
        f.班级名称 = " 大班 ";
        f.学号 = " 7 ";
        f.学生姓名 = " O'Neil ";
        f.项目 = items;
        f.退费 = refund;
        f.备注 = "幼儿收退费\n";
        return f;
    }
    // One zero amount for each of the ten fee items, in the form an untouched box shows.
    static QStringList zeros() { return QStringList(10, "￥0.00"); }
    static int feeRows() {
        return db::Connection::open().query(db::Statement("SELECT * FROM [幼儿收退费]")).rowCount();
    }
};

// A null date as the expected value means that the text has to be refused.
void TestFeeEntry::readingDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::newRow("stored form") << "2024-03-05" << QDate(2024, 3, 5);
    QTest::newRow("short month and day") << " 2024-3-5 " << QDate(2024, 3, 5);
    QTest::newRow("slashes") << "2024/12/31" << QDate(2024, 12, 31);
    QTest::newRow("chinese") << "2024年2月29日" << QDate(2024, 2, 29);
    // 2023 is not a leap year, so this day does not exist, while 29 February 2024 in the row above
    // does.
    QTest::newRow("no such day") << "2023-02-29" << QDate();
    QTest::newRow("words") << "昨天" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("trailing text") << "2024-03-05x" << QDate();
}

void TestFeeEntry::readingDates() {
    QFETCH(QString, text);
    QFETCH(QDate, day);
    // A refused text gives no value, which value_or() turns into a null date so that both outcomes
    // fit one comparison.
    QCOMPARE(Fees::readDate(text).value_or(QDate()), day);
}

// 1200 + 300.5 + 0 - 100 gives 1400.5. Amounts may come with or without the currency sign, and a
// refund without fees gives a negative total, here -200.
void TestFeeEntry::totalWithRefund() {
    QStringList items = zeros();
    items[0] = "￥1200.00";
    items[1] = "300.5";
    items[2] = ""; // an emptied box counts as 0
    QCOMPARE(Fees::total(items, "￥100.00"), 1400.5);
    QCOMPARE(Fees::total(zeros(), "￥200.00"), -200.0);
}

// Columns read back as text: 日期|合计金额|typeof(合计金额)|管理费|保教费|退费|班级名称|学号|学生姓名|备注
void TestFeeEntry::storing_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("stored");

    QStringList fees = zeros();
    fees[0] = "￥1200.00";
    fees[1] = "￥50.50";
    QTest::newRow("fee from a standard") << fees << "￥0.00"
                                         << "￥1250.50"
                                         << "2024-03-05|1250.5|real|1200|50.5|0|大班|7|O'Neil|幼儿收退费";
    QTest::newRow("pure refund") << zeros() << "￥200.00"
                                 << "￥-200.00"
                                 << "2024-03-05|-200|real|0|0|200|大班|7|O'Neil|幼儿收退费";
    // An emptied item, an emptied refund and a total of "." are stored as null, which shows as
    // nothing between the bars. The item 管理费 still reads ￥0.00 and is stored as 0, so zero and no
    // value stay distinct.
    QStringList emptied = zeros();
    emptied[1] = "";
    QTest::newRow("emptied boxes store no value") << emptied << ""
                                                  << "."
                                                  << "2024-03-05||null|0|||大班|7|O'Neil|幼儿收退费";
}

void TestFeeEntry::storing() {
    QFETCH(QStringList, items);
    QFETCH(QString, refund);
    QFETCH(QString, total);
    QFETCH(QString, stored);
    // Declared before the connection and the result, so it is destroyed after them and the
    // directory outlives their use.
    TestAppDir app;
    const qint64 id = Fees::insert(form(items, refund, total));
    auto conn = db::Connection::open();
    // typeof() tells how SQLite stored the total: real for a number, null for an emptied box. The
    // text alone would not show a number that had been stored as text.
    db::Result r =
        conn.query(db::Statement("SELECT [日期],[合计金额],typeof([合计金额]) AS t,[管理费],[保教费],[退费],"
                                 "[班级名称],[学号],[学生姓名],[备注] FROM [幼儿收退费] WHERE [ID]=?",
                                 {id}));
    QCOMPARE(r.rowCount(), 1);
    QStringList got;
    for (int c = 0; c < r.columnCount(); ++c) {
        const QVariant v = r.at(0, c);
        // Numbers are written in short form, so 1250.5 and 0 match the expected text. A null
        // becomes an empty string.
        got << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
    }
    QCOMPARE(got.join('|'), stored);
}

// The first text has the shape of a date but names month 13; the second is what an untouched date
// field leaves.
void TestFeeEntry::badDateStoresNothing_data() {
    QTest::addColumn<QString>("date");
    QTest::newRow("not a date") << "2024-13-01";
    QTest::newRow("empty") << "";
}

void TestFeeEntry::badDateStoresNothing() {
    QFETCH(QString, date);
    TestAppDir app;
    // The other fields are valid, which leaves the date as the one reason to refuse the row.
    Fees::FeeForm f = form(zeros(), "￥0.00", "￥0.00");
    f.日期 = date;
    try {
        Fees::insert(f);
        // Ends the test if insert() returns normally, so the count of rows below is reached after
        // the exception has been caught.
        QFAIL("a fee without a date was stored");
    } catch (const db::Error& e) {
        QCOMPARE(e.message(), Fees::badDateMessage());
    }
    QCOMPARE(feeRows(), 0);
}

// The dates are the first and last day of the period, and 所有班级 as the class means no restriction
// by class.
void TestFeeEntry::listFilter_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("names");

    const QDate d1(2024, 3, 1), d31(2024, 3, 31);
    QTest::newRow("both end days included") << d1 << d31 << ""
                                            << "所有班级" << QStringList{"张三", "张三丰", "李四", "O'Neil"};
    QTest::newRow("one day") << d31 << d31 << ""
                             << "所有班级" << QStringList{"O'Neil"};
    // The blanks around the keyword are dropped before it is matched against the start of the
    // name.
    QTest::newRow("keyword is a prefix") << d1 << d31 << " 张三 "
                                         << "所有班级" << QStringList{"张三", "张三丰"};
    QTest::newRow("not a contained word") << d1 << d31 << "三"
                                          << "所有班级" << QStringList{};
    QTest::newRow("apostrophe in keyword") << d1 << d31 << "O'"
                                           << "所有班级" << QStringList{"O'Neil"};
    QTest::newRow("class") << d1 << d31 << ""
                           << "大班" << QStringList{"张三", "李四"};
    QTest::newRow("apostrophe in class") << d1 << d31 << ""
                                         << "小'班" << QStringList{"张三丰", "O'Neil"};
    // Both conditions have to hold: 张三 also starts with 张 but is in 大班, so 张三丰 is left.
    QTest::newRow("class and keyword") << d1 << d31 << "张"
                                       << "小'班" << QStringList{"张三丰"};
}

void TestFeeEntry::listFilter() {
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, keyword);
    QFETCH(QString, className);
    QFETCH(QStringList, names);
    TestAppDir app;
    auto conn = db::Connection::open();
    // The first and last rows are one day outside March and belong to 大班, so the class filter has
    // to keep the period as well.
    const QList<QStringList> rows{{"2024-02-29", "前一天", "大班"},  {"2024-03-01", "张三", "大班"},
                                  {"2024-03-15", "张三丰", "小'班"}, {"2024-03-20", "李四", "大班"},
                                  {"2024-03-31", "O'Neil", "小'班"}, {"2024-04-01", "后一天", "大班"}};
    for (const QStringList& r : rows)
        conn.execute(db::Statement("INSERT INTO [幼儿收退费]([日期],[学生姓名],[班级名称]) VALUES(?,?,?)",
                                   {r[0], r[1], r[2]}));
    db::Result result = conn.query(Fees::listStatement(first, last, keyword, className));
    QStringList got;
    for (; !result.atEnd(); result.next())
        got << result.text("学生姓名");
    // The names are compared as a list, so the order of the rows counts too.
    QCOMPARE(got, names);
}

// Compares the SQL text and needs no database. The IDs are written into the statement in the order
// given, 12,3,7, without sorting.
void TestFeeEntry::receipts() {
    QCOMPARE(Fees::receiptsStatement({12, 3, 7}).sql(),
             QString("SELECT * From [幼儿收退费] WHERE [ID] IN (12,3,7)"));
    QCOMPARE(Fees::receiptStatement(42).sql(), QString("SELECT * From [幼儿收退费] WHERE [ID]=42"));
}

QTEST_MAIN(TestFeeEntry)
#include "test_fee_entry.moc"
