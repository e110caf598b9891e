/*
 * Checks the age calculation between two dates, as text and as whole years, months or days, and
 * the date arithmetic beneath it. Each _data function supplies rows to the test of the same name.
 * The month-end rows follow from the overflow rule that carryOver() pins down for Age::make: a day
 * beyond the end of its month runs on into the next month. The last test starts from a stored
 * birth date in text form and measures to a fixed day, so the results do not depend on the
 * calendar.
 */
#include "records/Age.h"

#include <QtTest>

class AgeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void table_data();
    void table();
    void carryOver_data();
    void carryOver();
    void otherModeIsText();
    void fromStoredBirthDate_data();
    void fromStoredBirthDate();
};

void AgeTest::table_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("d");
    // The last three texts are totals over the whole span, not the parts of the age text: 4 years
    // and 9 months give 57 months.
    const auto row = [](const char* s, const char* e, const char* text, const char* y, const char* m,
                        const char* d) {
        QTest::addRow("%s..%s", s, e)
            << QDate::fromString(s, Qt::ISODate) << QDate::fromString(e, Qt::ISODate)
            << QString::fromUtf8(text) << y << m << d;
    };
    // Four years lead to 2023-05-20, nine months to 2024-02-20, and 19 days remain, as February
    // 2024 has 29 days.
    row("2019-05-20", "2024-03-10", "4岁9个月19天", "4", "57", "1756");
    // Swapped dates give the same age; no sign is shown.
    row("2024-03-10", "2019-05-20", "4岁9个月19天", "4", "57", "1756");
    row("2020-03-10", "2020-03-10", "", "0", "0", "0");
    row("2018-03-10", "2020-03-10", "2岁", "2", "24", "731");
    row("2018-03-10", "2020-04-09", "2岁30天", "2", "24", "761");
    // One month after 31 January would be 31 February, which runs on to 2 March in 2020. On 1
    // March the month is therefore not complete, and the next row completes it.
    row("2020-01-31", "2020-03-01", "30天", "0", "0", "30");
    row("2020-01-31", "2020-03-02", "1个月", "0", "1", "31");
    row("2019-08-31", "2019-10-01", "1个月", "0", "1", "31");
    row("2019-01-31", "2019-02-28", "28天", "0", "0", "28");
    // The first birthday, 29 February 2017, falls on 1 March, so the day before still counts 11
    // months and 30 days.
    row("2016-02-29", "2017-02-28", "11个月30天", "0", "11", "365");
    row("2016-02-29", "2017-03-01", "1岁", "1", "12", "366");
    row("2016-02-29", "2020-02-29", "4岁", "4", "48", "1461");
    // Month ends across a year boundary and a birthday not reached yet.
    row("2019-12-31", "2020-03-02", "2个月", "0", "2", "62");
    row("2019-06-15", "2024-06-14", "4岁11个月30天", "4", "59", "1826");
}

void AgeTest::table() {
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, text);
    QFETCH(QString, y);
    QFETCH(QString, m);
    QFETCH(QString, d);
    QCOMPARE(计算年龄(start, end, QString()), text);
    QCOMPARE(计算年龄(start, end, QStringLiteral("y")), y);
    QCOMPARE(计算年龄(start, end, QStringLiteral("m")), m);
    QCOMPARE(计算年龄(start, end, QStringLiteral("d")), d);
}

void AgeTest::carryOver_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("month 13") << 2023 << 13 << 1 << QDate(2024, 1, 1);
    QTest::newRow("month 24") << 2023 << 24 << 5 << QDate(2024, 12, 5);
    // February 2021 has 28 days, so day 31 lies three days past its end: 3 March.
    QTest::newRow("Feb 31 common year") << 2021 << 2 << 31 << QDate(2021, 3, 3);
    QTest::newRow("Feb 31 leap year") << 2020 << 2 << 31 << QDate(2020, 3, 2);
    // Both overflows at once: month 14 of 2016 is February 2017, and its day 29 becomes 1 March.
    QTest::newRow("month 14 day 29") << 2016 << 14 << 29 << QDate(2017, 3, 1);
}

void AgeTest::carryOver() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QDate, expected);
    QCOMPARE(Age::make(year, month, day), expected);
}

// The mode letter is case-sensitive, and an unknown one falls back to the age text.
void AgeTest::otherModeIsText() {
    QCOMPARE(计算年龄(QDate(2019, 5, 20), QDate(2024, 3, 10), QStringLiteral("x")),
             QStringLiteral("4岁9个月19天"));
    QCOMPARE(计算年龄(QDate(2019, 5, 20), QDate(2024, 3, 10), QStringLiteral("Y")),
             QStringLiteral("4岁9个月19天"));
}

void AgeTest::fromStoredBirthDate_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << "2019-05-20"
                          << "4岁9个月19天";
    QTest::newRow("date and time") << "2019-05-20 00:00:00"
                                   << "4岁9个月19天";
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("today") << "2024-03-10"
                           << "";
    // A birth date after the reference day is measured backwards, as in the swapped row above.
    QTest::newRow("future") << "2025-03-10"
                            << "1岁";
    QTest::newRow("unreadable") << "someday"
                                << "";
}

void AgeTest::fromStoredBirthDate() {
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(ageTextFrom(stored, QDate(2024, 3, 10)), expected);
}

// Needs no application object, since nothing here uses widgets or an event loop.
QTEST_APPLESS_MAIN(AgeTest)
#include "test_age.moc"
