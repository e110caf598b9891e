// The income and expense overview: the month sums against the cash journal's
// own lines for three months with every kind of movement, the window's table
// and collection rate, a click opening the journal of that month, and the
// printed page of charts and table.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/Money.h"
#include "data/Session.h"
#include "finance/CashJournal.h"
#include "finance/CashJournalWindow.h"
#include "finance/OverviewWindow.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportDocument.h"
#include "report/engine/ReportEngine.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

namespace {

// Every kind of movement in January to March 2024, and one on each side.
void fillQuarter() {
    for (const QString& m : {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}) {
        const QString day = QStringLiteral("2024-%1-").arg(m);
        execSql("INSERT INTO [借贷登记]([日期],[借贷类型],[金额]) VALUES(?,'借入',1000),(?,'收回',0.1),"
                "(?,'借出',300),(?,'归还',0.2)",
                {day + "01", day + "02", day + "03", day + "28"});
        execSql("INSERT INTO [其他收支]([日期],[收支项目],[类型],[金额]) VALUES(?,'捐赠','收入',500.5),"
                "(?,'房租','支出',1250)",
                {day + "10", day + "11"});
        execSql(
            "INSERT INTO [幼儿收退费]([日期],[合计金额],[学号],[学生姓名],[退费]) VALUES(?,1000,'1','甲',0),"
            "(?,-200,'1','甲',200)",
            {day + "05", day + "20 10:30:00"});
        execSql("INSERT INTO [支付工资]([日期],[合计金额],[教师姓名]) VALUES(?,3000.33,'李')", {day + "25"});
        execSql("INSERT INTO [支付佣金]([日期],[介绍人姓名],[支付金额]) VALUES(?,'王',88)", {day + "15"});
    }
    execSql("INSERT INTO [其他收支]([日期],[收支项目],[类型],[金额]) VALUES('2023-12-31','x','收入',1),"
            "('2024-04-01','x','支出',1)");
    execSql("INSERT INTO [收费标准]([标准名称],[费用总计]) VALUES('全托',1250)");
    execSql("INSERT INTO [幼儿档案]([学号],[姓名],[班级名称],[收费标准],[入学年月]) VALUES"
            "(1,'甲','大一班','全托','2023-09-01'),(2,'乙','小一班','全托','2024-02-10')");
}

// Income 1000 + 0.1 + 500.5 + 1000 - 200; expense 300 + 0.2 + 1250 + 3000.33 + 88.
constexpr qint64 monthIncome = 230060;
constexpr qint64 monthExpense = 463853;

qint64 journalCents(const QList<QStringList>& lines) {
    qint64 sum = 0;
    for (const QStringList& l : lines)
        sum += Money::cents(QVariant(l.at(1)));
    return sum;
}
} // namespace

class TestOverview : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<ScriptedMessages> m_msgs;

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
        Session::当前用户() = QStringLiteral("超级管理员");
        fillQuarter();
    }
    void cleanup() {
        m_msgs.reset();
        m_dir.reset();
    }

    void monthSumsEqualTheJournal() {
        const auto sums = CashJournal::monthSums(QDate(2023, 12, 15), 5);
        QCOMPARE(sums.size(), 5);
        QCOMPARE(sums.first().month, QDate(2023, 12, 1));
        QCOMPARE(sums.first().income, qint64(100));
        QCOMPARE(sums.last().expense, qint64(100));
        for (int i = 1; i <= 3; ++i) {
            const CashJournal::MonthSums& s = sums.at(i);
            QCOMPARE(s.income, monthIncome);
            QCOMPARE(s.expense, monthExpense);
            QCOMPARE(s.net(), monthIncome - monthExpense);
            const QList<QStringList> lines = CashJournal::lines(s.month, s.month.addMonths(1).addDays(-1));
            QCOMPARE(lines.size(), 10);
            QCOMPARE(journalCents(lines), s.income + s.expense);
        }
    }

    void windowTableRateAndJournal() {
        OverviewWindow w;
        w.列出收支概览(2024);
        auto* table = w.findChild<QTreeWidget*>("lvGaiLan");
        QCOMPARE(table->topLevelItemCount(), 12);
        QCOMPARE(w.periodText(), QStringLiteral("2024年01月 至 2024年12月"));
        QStringList march;
        for (int c = 0; c < table->columnCount(); ++c)
            march << table->topLevelItem(2)->text(c);
        // 应收 2 × 1250; 已收 800 (甲's fee and refund): 32.0%.
        QCOMPARE(march, (QStringList{"2024年03月", "￥2,300.60", "￥4,638.53", "￥-2,337.93", "￥2,500.00",
                                     "￥800.00", "32.0%"}));
        QCOMPARE(table->topLevelItem(0)->text(4), QStringLiteral("￥1,250.00")); // 乙 not yet on roll
        QCOMPARE(table->topLevelItem(5)->text(6), QStringLiteral("0.0%"));

        // A click on February opens the journal of February.
        QList<QStringList> shown;
        QDate first, last;
        onModal([&](QDialog* d) {
            auto* journal = qobject_cast<CashJournalWindow*>(d);
            QVERIFY(journal);
            shown = journal->日记账行();
            first = journal->firstDay();
            last = journal->lastDay();
            d->reject();
        });
        w.show();
        const QRect r = table->visualItemRect(table->topLevelItem(1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(first, QDate(2024, 2, 1));
        QCOMPARE(last, QDate(2024, 2, 29));
        QCOMPARE(journalCents(shown), w.months().at(1).sums.income + w.months().at(1).sums.expense);
    }

    void printedPage() {
        OverviewWindow w;
        w.resize(1000, 680);
        w.show();
        w.列出收支概览(2024);
        ReportBuilders::PictureSheet sheet;
        sheet.title = QStringLiteral("收支概览");
        sheet.subtitle = w.periodText();
        sheet.pictures = w.chartImages();
        sheet.headers = {"月份", "收入"};
        sheet.rows = {{"2024年01月", "￥2,300.60"}};
        QCOMPARE(sheet.pictures.size(), 3);
        QVERIFY(!sheet.pictures.first().isNull());
        ReportEngine e;
        QVERIFY(ReportBuilders::buildPictureSheet(e, sheet, nullptr));
        QCOMPARE(e.GetPages(), 1);
        QCOMPARE(e.Orientation(), 2);
        QStringList texts;
        for (const ReportCommand& c : ReportCommands::parse(e.pageText(1)))
            if (c.word == u"t") texts << c.field(0);
        QVERIFY(texts.contains("收支概览"));
        QVERIFY(texts.contains("2024年01月 至 2024年12月"));
        QVERIFY(texts.contains("￥2,300.60"));
    }
};

QTEST_MAIN(TestOverview)
#include "test_overview.moc"
