/*
 * Checks the child archive search twice, first as SQL text with its bound values and then by
 * running it against stored children, and goes on to the numbering, insertion, update and reading
 * back of records. In the two data-driven tests, the _data function fills a table and QtTest runs
 * the body once per row, so each QFETCH must use the name and type of a declared column. Tests
 * that touch the database create a TestAppDir before they open a connection, and they write and
 * read through the same record and query code as the program.
 */
#include "TestSupport.h"
#include "records/ChildArchiveQuery.h"
#include "records/ChildRecord.h"

#include <QtTest>

namespace {
// Both dates are fixed because the searches here do not filter on them. The photo and the number
// keep their defaults, so a test that needs them sets them afterwards.
ChildRecord child(const QString& name, const QString& sex, const QString& className) {
    ChildRecord r;
    r.texts.insert(QStringLiteral("姓名"), name);
    r.texts.insert(QStringLiteral("性别"), sex);
    r.texts.insert(QStringLiteral("班级名称"), className);
    r.出生年月 = QDate(2019, 5, 20);
    r.入学年月 = QDate(2022, 9, 1);
    return r;
}

// Opens a connection of its own, so it finds only rows that the caller's connection has already
// made visible to others. The names keep the order of the result, and no rows give an empty list.
QStringList namesFor(const db::Statement& statement) {
    db::Connection c = db::Connection::open();
    db::Result r = c.query(statement);
    QStringList names;
    for (; !r.atEnd(); r.next())
        names << r.text(QStringLiteral("姓名"));
    return names;
}
} // namespace

class ChildRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statement_data();
    void statement();
    void filtersSelectTheRightChildren_data();
    void filtersSelectTheRightChildren();
    void numbersInsertAndUpdate();
};

void ChildRecordsTest::statement_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    const QString all = QStringLiteral("SELECT * FROM [幼儿档案]");
    // The entries 所有班级 and 不限 stand for no restriction, so neither may turn up as a bound value.
    QTest::newRow("no condition") << "所有班级"
                                  << ""
                                  << "不限" << all << QVariantList{};
    // A class or name made only of spaces counts as not given and adds no WHERE.
    QTest::newRow("empty class") << "  "
                                 << "  "
                                 << "不限" << all << QVariantList{};
    // The name is trimmed before it is bound: " 张 " arrives as "张".
    QTest::newRow("name only") << "所有班级"
                               << " 张 "
                               << "不限" << all + " WHERE pinyin_match([姓名], ?)" << QVariantList{"张"};
    QTest::newRow("class and sex") << "大一班"
                                   << ""
                                   << "女" << all + " WHERE [班级名称]=? AND [性别]=?"
                                   << QVariantList{"大一班", "女"};
    // Values are bound by position, so their order must follow the placeholders: class, name, sex.
    // Swapping two conditions in the SQL without swapping the values would search the wrong
    // columns.
    QTest::newRow("all three in order")
        << "大一班"
        << "王"
        << "男" << all + " WHERE [班级名称]=? AND pinyin_match([姓名], ?) AND [性别]=?"
        << QVariantList{"大一班", "王", "男"};
    // The apostrophe is neither doubled nor escaped, since the value never becomes part of the SQL
    // text.
    QTest::newRow("apostrophe bound as is")
        << "所有班级"
        << "O'Neil"
        << "不限" << all + " WHERE pinyin_match([姓名], ?)" << QVariantList{"O'Neil"};
}

void ChildRecordsTest::statement() {
    QFETCH(QString, className);
    QFETCH(QString, name);
    QFETCH(QString, sex);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    const db::Statement s = ChildArchiveQuery::statement(className, name, sex);
    QCOMPARE(s.sql(), sql);
    QCOMPARE(s.values(), values);
}

void ChildRecordsTest::filtersSelectTheRightChildren_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QStringList>("expected");
    // 小张 also contains 张, but not at the start, so it must stay out of the result.
    QTest::newRow("prefix in all classes") << "所有班级"
                                           << "张"
                                           << "不限" << QStringList{"张三", "张丽"};
    QTest::newRow("girls of one class") << "大一班"
                                        << ""
                                        << "女" << QStringList{"李梅"};
    QTest::newRow("apostrophe") << "所有班级"
                                << "O'N"
                                << "不限" << QStringList{"O'Neil"};
    QTest::newRow("nothing") << "小班"
                             << "张"
                             << "男" << QStringList{};
}

void ChildRecordsTest::filtersSelectTheRightChildren() {
    QFETCH(QString, className);
    QFETCH(QString, name);
    QFETCH(QString, sex);
    QFETCH(QStringList, expected);
    // Each data row gets a new TestAppDir, so the five children below are inserted again for every
    // search.
    TestAppDir app;
    db::Connection c = db::Connection::open();
    for (const ChildRecord& r :
         {child("张三", "男", "大一班"), child("小张", "男", "大一班"), child("李梅", "女", "大一班"),
          child("张丽", "女", "大二班"), child("O'Neil", "男", "大二班")})
        ChildRecords::insert(c, r);
    // The comparison includes the order, so the expected lists name the children in the order of
    // insertion, 张三 before 张丽.
    QCOMPARE(namesFor(ChildArchiveQuery::statement(className, name, sex)), expected);
}

void ChildRecordsTest::numbersInsertAndUpdate() {
    TestAppDir app;
    db::Connection c = db::Connection::open();
    // With no children stored there is no next number at all, rather than 1; the first insert
    // below still receives 1.
    QCOMPARE(ChildRecords::nextNumber(c), std::nullopt);

    // Outer spaces are there to be trimmed on insert, while the apostrophes in name and class must
    // survive unchanged.
    ChildRecord r = child(QStringLiteral("  O'Brien  "), QStringLiteral("男"), QStringLiteral("大'班"));
    // Trimming touches only the ends: the final space goes, the line break in the middle stays.
    r.texts.insert(QStringLiteral("备注"), QStringLiteral("第一行\n第二行 "));
    r.出生年月 = QDate(2016, 2, 29);
    r.照片 = QStringLiteral(" /app/Photo/abc.jpg ");
    QCOMPARE(ChildRecords::insert(c, r), 1);
    QCOMPARE(ChildRecords::nextNumber(c), std::optional<qint64>(2));
    // The same record goes in twice and becomes a second row with number 2; equal contents are not
    // treated as a duplicate.
    QCOMPARE(ChildRecords::insert(c, r), 2);

    db::Result row = c.query(ChildRecords::recordStatement(1));
    QCOMPARE(row.rowCount(), 1);
    QCOMPARE(row.text(QStringLiteral("姓名")), QStringLiteral("O'Brien"));
    QCOMPARE(row.text(QStringLiteral("班级名称")), QStringLiteral("大'班"));
    QCOMPARE(row.text(QStringLiteral("出生年月")), QStringLiteral("2016-02-29"));
    QCOMPARE(row.text(QStringLiteral("入学年月")), QStringLiteral("2022-09-01"));
    QCOMPARE(row.text(QStringLiteral("备注")), QStringLiteral("第一行\n第二行"));
    QCOMPARE(row.text(QStringLiteral("照片")), QStringLiteral("/app/Photo/abc.jpg"));
    // This column was never filled. QString() compares equal to an empty string, so the check does
    // not tell null from empty.
    QCOMPARE(row.text(QStringLiteral("介绍人")), QString());

    // The class is set to an empty string on purpose. Its key is present, so the loop below leaves
    // it alone and the update has to clear the old class.
    ChildRecord changed = child(QStringLiteral("王'五"), QStringLiteral("女"), QString());
    // The number picks the row to update; child() does not set it.
    changed.学号 = 1;
    // Every remaining column gets its own name plus an apostrophe and a suffix, so a value written
    // to the wrong column shows up in the comparison.
    for (const QString& column : ChildRecords::textColumns())
        if (!changed.texts.contains(column)) changed.texts.insert(column, column + QStringLiteral("'值"));
    changed.出生年月 = QDate(2030, 1, 1);
    ChildRecords::update(c, changed);
    row = c.query(ChildRecords::recordStatement(1));
    for (const QString& column : ChildRecords::textColumns())
        QCOMPARE(row.text(column), changed.text(column));
    QCOMPARE(row.text(QStringLiteral("出生年月")), QStringLiteral("2030-01-01"));
    // The changed record carries no photo, and the update clears the stored path instead of
    // keeping it.
    QCOMPARE(row.text(QStringLiteral("照片")), QString());
    // The other child is untouched.
    QCOMPARE(c.query(ChildRecords::recordStatement(2)).text(QStringLiteral("姓名")),
             QStringLiteral("O'Brien"));

    QCOMPARE(ChildRecords::namesOf(db::Statement("SELECT * FROM [幼儿档案]"), QStringLiteral("姓名")),
             QStringList({"王'五", "O'Brien"}));
    // A query on a table that does not exist yields an empty list here, not an exception that
    // reaches the caller.
    QCOMPARE(ChildRecords::namesOf(db::Statement("SELECT * FROM [没有这个表]"), QStringLiteral("姓名")),
             QStringList());
}

QTEST_MAIN(ChildRecordsTest)
#include "test_child_records.moc"
