/*
 * Checks which ways of typing a date are accepted and that each gives the same day, and that
 * anything else gives no date. Each row pairs the typed text with the day in yyyy-MM-dd form.
 */
#include "data/TypedDate.h"

#include <QtTest>

class TestTypedDate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("dashes") << "2022-03-05" << "2022-03-05";
        QTest::newRow("short") << "2022-3-5" << "2022-03-05";
        QTest::newRow("slashes") << "2022/3/5" << "2022-03-05";
        QTest::newRow("dots") << "2022.3.5" << "2022-03-05";
        QTest::newRow("compact") << "20220305" << "2022-03-05";
        QTest::newRow("chinese") << "2022年3月5日" << "2022-03-05";
        QTest::newRow("blanks") << " 2022 - 3 - 5 " << "2022-03-05";
        QTest::newRow("month 13") << "2022-13-01" << "";
        QTest::newRow("30 February") << "2022-02-30" << "";
        // Eight digits are split as 2022, 13 and 05, and the month is checked as in the forms with
        // separators.
        QTest::newRow("compact bad") << "20221305" << "";
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("empty") << "" << "";
        // A short year is refused rather than completed with a guessed century.
        QTest::newRow("two-digit year") << "22-3-5" << "";
    }
    void typedDates() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const auto d = parseTypedDate(typed);
        // A refused date becomes an empty string, so one comparison serves accepted and refused
        // rows.
        QCOMPARE(d ? d->toString(QStringLiteral("yyyy-MM-dd")) : QString(), stored);
    }
};

QTEST_MAIN(TestTypedDate)
#include "test_typeddate.moc"
