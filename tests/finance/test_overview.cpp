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

#include "WorkbookReader.h"
#include "finance/Overview.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QSet>
#include <QFontMetricsF>
#include <algorithm>
#include <QTest>
#include <QTreeWidget>

namespace {

// Every kind of movement in January to March 2024, and one on each side.
void fillQuarter() {
    // Each month gets the same ten lines: four loans, two other receipts or payments, a fee and
    // its refund, one salary and one commission. The tests count on the months being alike.
    for (const QString& m : {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}) {
        const QString day = QStringLiteral("2024-%1-").arg(m);
        execSql("INSERT INTO [借贷登记]([日期],[借贷类型],[金额]) VALUES(?,'借入',1000),(?,'收回',0.1),"
                "(?,'借出',300),(?,'归还',0.2)",
                {day + "01", day + "02", day + "03", day + "28"});
        execSql("INSERT INTO [其他收支]([日期],[收支项目],[类型],[金额]) VALUES(?,'捐赠','收入',500.5),"
                "(?,'房租','支出',1250)",
                {day + "10", day + "11"});
        // A refund is a row of its own with a negative total, so it lowers income instead of
        // raising expense. Its date carries a time of day, which must not push it out of its month
        // or its day.
        execSql(
            "INSERT INTO [幼儿收退费]([日期],[合计金额],[学号],[学生姓名],[退费]) VALUES(?,1000,'1','甲',0),"
            "(?,-200,'1','甲',200)",
            {day + "05", day + "20 10:30:00"});
        execSql("INSERT INTO [支付工资]([日期],[合计金额],[教师姓名]) VALUES(?,3000.33,'李')", {day + "25"});
        execSql("INSERT INTO [支付佣金]([日期],[介绍人姓名],[支付金额]) VALUES(?,'王',88)", {day + "15"});
    }
    // One yuan just before and one just after the quarter. If a month's bounds slipped by a day,
    // the sums of January or March would change by 100 cents.
    execSql("INSERT INTO [其他收支]([日期],[收支项目],[类型],[金额]) VALUES('2023-12-31','x','收入',1),"
            "('2024-04-01','x','支出',1)");
    execSql("INSERT INTO [收费标准]([标准名称],[费用总计]) VALUES('全托',1250)");
    // 甲 is on roll for the whole quarter, 乙 from February. At 1250 each, that makes 1250 due in
    // January and 2500 in each of the two months after.
    execSql("INSERT INTO [幼儿档案]([学号],[姓名],[班级名称],[收费标准],[入学年月]) VALUES"
            "(1,'甲','大一班','全托','2023-09-01'),(2,'乙','小一班','全托','2024-02-10')");
}

// Operating income 500.5 + 1000 - 200; expense 1250 + 3000.33 + 88. Loans
// apart: 借入 1000 and 收回 0.1 in, 借出 300 and 归还 0.2 out.
constexpr qint64 monthIncome = 130050;
// In cents, as are the other sums: 125000 + 300033 + 8800 = 433833.
constexpr qint64 monthExpense = 433833;
// 100000 + 10 cents. The odd tenths here and below show up any rounding in floating point.
constexpr qint64 monthBorrowed = 100010;
constexpr qint64 monthRepaid = 30020;

// The texts of a chart as it lays them out (axis labels, titles, legend).
QStringList chartTexts(QChart* chart) {
    QStringList out;
    // The items can be reached through the scene alone, so a chart that has not been put in a view
    // or a scene yields an empty list.
    if (!chart->scene()) return out;
    for (QGraphicsItem* item : chart->scene()->items()) {
        // Texts may be rich or simple text items, two classes without a common text() method, so
        // both are tried. Hidden items are left out because a reader of the chart does not see
        // them.
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible())
            out << t->toPlainText();
        else if (auto* st = dynamic_cast<QGraphicsSimpleTextItem*>(item); st && st->isVisible())
            out << st->text();
    }
    return out;
}

// Adds up the amount column, the second of a journal line, in whole cents. Payments stand there as
// positive amounts and a refund as a negative one, so the result is income + expense + borrowed +
// repaid and not a balance.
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
    // Declared after the directory and released before it, in cleanup() as well as in the
    // destructor.
    std::unique_ptr<ScriptedMessages> m_msgs;

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    // Every test gets its own directory and a freshly filled quarter, so rows added by one test do
    // not alter the figures of the next.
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

    // Asks for five months from a day in the middle of December. The start is taken back to the
    // first of its month, so the list runs from December 2023 to April 2024 and the two outer
    // months hold one yuan each.
    void monthSumsEqualTheJournal() {
        const auto sums = CashJournal::monthSums(QDate(2023, 12, 15), 5);
        QCOMPARE(sums.size(), 5);
        QCOMPARE(sums.first().month, QDate(2023, 12, 1));
        QCOMPARE(sums.first().income, qint64(100));
        QCOMPARE(sums.last().expense, qint64(100));
        // Indexes 1 to 3 are January to March, the filled months.
        for (int i = 1; i <= 3; ++i) {
            const CashJournal::MonthSums& s = sums.at(i);
            QCOMPARE(s.income, monthIncome);
            QCOMPARE(s.expense, monthExpense);
            QCOMPARE(s.borrowed, monthBorrowed);
            QCOMPARE(s.repaid, monthRepaid);
            // Loans stay out of the net: 130050 - 433833 = -303783 cents, whatever was borrowed or
            // repaid.
            QCOMPARE(s.net(), monthIncome - monthExpense);
            // The last day is the day before the next month's first, which gives 29 February in
            // 2024 without a table of month lengths.
            const QList<QStringList> lines = CashJournal::lines(s.month, s.month.addMonths(1).addDays(-1));
            QCOMPARE(lines.size(), 10);
            // The sums and the journal are separate calls, so this catches a movement that one of
            // them counts and the other leaves out.
            QCOMPARE(journalCents(lines), s.income + s.expense + s.borrowed + s.repaid);
        }
    }

    void windowTableRateAndJournal() {
        OverviewWindow w;
        w.列出收支概览(2024);
        auto* table = w.findChild<QTreeWidget*>("lvGaiLan");
        QCOMPARE(table->topLevelItemCount(), 12);
        QCOMPARE(w.periodText(), QStringLiteral("2024年01月 至 2024年12月"));
        // Row 2 is March. All nine columns are compared at once, so a column that moves or changes
        // its format fails here.
        QStringList march;
        for (int c = 0; c < table->columnCount(); ++c)
            march << table->topLevelItem(2)->text(c);
        // 应收 2 × 1250; 已收 800 (甲's fee and refund): 32.0%.
        QCOMPARE(march, (QStringList{"2024年03月", "￥1,300.50", "￥4,338.33", "￥-3,037.83", "￥1,000.10",
                                     "￥300.20", "￥2,500.00", "￥800.00", "32.0%"}));
        QCOMPARE(table->topLevelItem(0)->text(6), QStringLiteral("￥1,250.00")); // 乙 not yet on roll
        // Row 5 is June: there are fees due but nothing paid, which is a rate of 0.0% and not an
        // empty cell.
        QCOMPARE(table->topLevelItem(5)->text(8), QStringLiteral("0.0%"));

        // A click on February opens the journal of February.
        QList<QStringList> shown;
        // Copied out of the dialog while it is open, since the checks on them run after it has
        // closed.
        QDate first, last;
        // Set up before the click, because the journal opens as a modal dialog and the click does
        // not return until it is closed. The reject() at the end closes it.
        onModal([&](QDialog* d) {
            auto* journal = qobject_cast<CashJournalWindow*>(d);
            QVERIFY(journal);
            shown = journal->日记账行();
            first = journal->firstDay();
            last = journal->lastDay();
            d->reject();
        });
        // The window has to be shown before the row's rectangle is asked for, so that the table
        // has its real layout.
        w.show();
        const QRect r = table->visualItemRect(table->topLevelItem(1));
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not
        // to the tree widget itself.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(first, QDate(2024, 2, 1));
        QCOMPARE(last, QDate(2024, 2, 29));
        const CashJournal::MonthSums& feb = w.months().at(1).sums;
        // The lines the user sees in the journal must add up to the month that was clicked, loans
        // included.
        QCOMPARE(journalCents(shown), feb.income + feb.expense + feb.borrowed + feb.repaid);
    }

    // Months after this one have nothing due and no rate yet.
    void monthsToComeHaveNoDue() {
        // The second date stands for today. March, though not over on the 15th, still counts as
        // due; April is the first month to come.
        const QList<Overview::Month> months = Overview::months(QDate(2024, 1, 1), QDate(2024, 3, 15));
        QCOMPARE(months.size(), 12);
        // mid(6) leaves the last three columns: due, paid and rate. March shows 800 of 2500, which
        // is 32.0%.
        QCOMPARE(Overview::rowTexts(months.at(2)).mid(6), (QStringList{"￥2,500.00", "￥800.00", "32.0%"}));
        for (int i = 3; i < 12; ++i) {
            QVERIFY(months.at(i).future);
            QCOMPARE(Overview::rowTexts(months.at(i)).mid(6), (QStringList{"", "", ""}));
        }
        QCOMPARE(Overview::rowTexts(months.at(3)).at(2), QStringLiteral("￥1.00")); // April's expense still shows
        // The rate chart has a point for the months with a rate only.
        const QList<QChart*> charts = OverviewWindow::makeCharts(months, {}, false);
        auto* rate = qobject_cast<QLineSeries*>(charts.at(2)->series().first());
        // January to March have a rate. Drawing the nine months to come as 0% would look like fees
        // nobody had paid.
        QCOMPARE(rate->count(), 3);
        // The charts were put in no view or scene that would delete them, so the test does it.
        qDeleteAll(charts);
    }

    // Axis texts as the charts lay them out: money with "￥" and thousands,
    // months that fit, whole counts, and one colour for every series.
    void chartsCanBeRead() {
        // With these two the classes hold 1, 2 and 1 children, small counts for which an axis
        // easily falls on fractional steps.
        execSql("INSERT INTO [幼儿档案]([学号],[姓名],[班级名称],[入学年月]) VALUES"
                "(3,'丙','小一班','2023-09-01'),(4,'丁','中一班','2023-09-01')");
        OverviewWindow w;
        w.resize(1100, 700);
        w.show();
        w.列出收支概览(2024);
        // Lets the pending layout events run; the label texts are read from the laid out items.
        QCoreApplication::processEvents();
        const QStringList money = chartTexts(w.findChild<QChartView*>("chtShouZhi")->chart());
        const QStringList classes = chartTexts(w.findChild<QChartView*>("chtBanJi")->chart());
        const QStringList rate = chartTexts(w.findChild<QChartView*>("chtShouFeiLv")->chart());
        // Either label will do, as the step between ticks depends on the range the axis picks.
        QVERIFY2(money.contains("￥1,000") || money.contains("￥2,000"), qPrintable(money.join('|')));
        for (const char* m : {"1月", "6月", "12月"}) {
            QVERIFY2(money.contains(m), qPrintable(money.join('|')));
            QVERIFY2(rate.contains(m), qPrintable(rate.join('|')));
        }
        for (const QString& t : money + classes + rate) {
            // An ellipsis, as three dots or as one character, means a label was cut for lack of
            // room.
            QVERIFY2(!t.contains('?') && !t.contains("...") && !t.contains(QChar(0x2026)), qPrintable(t));
        }
        QStringList counts;
        for (const QString& t : classes) {
            bool number = false;
            // Class names fail the conversion and drop out, which leaves the labels of the count
            // axis.
            t.toInt(&number);
            if (number) counts << t;
        }
        QVERIFY2(counts.size() >= 2, qPrintable(classes.join('|')));
        // Fractional ticks printed as whole numbers would repeat: 0.8 and 1.2 would both read 1. A
        // set as large as the list shows that no count occurs twice.
        QCOMPARE(QSet<QString>(counts.begin(), counts.end()).size(), counts.size());

        // Every series its own colour, the legend's marker in that colour.
        QChart* chart = w.findChild<QChartView*>("chtShouZhi")->chart();
        // Keyed by label, so two markers with the same name would fall together and miss the count
        // of three below.
        QHash<QString, QColor> colours;
        for (QLegendMarker* marker : chart->legend()->markers())
            colours.insert(marker->label(), marker->brush().color());
        QCOMPARE(colours.size(), 3);
        auto* bars = qobject_cast<QBarSeries*>(chart->series().at(0));
        auto* net = qobject_cast<QLineSeries*>(chart->series().at(1));
        QCOMPARE(colours.value("收入"), bars->barSets().at(0)->color());
        QCOMPARE(colours.value("支出"), bars->barSets().at(1)->color());
        QCOMPARE(colours.value("结余"), net->pen().color());
        // The checks above would also pass if all three series shared one colour; the set of three
        // rules that out.
        QCOMPARE(QSet<QRgb>({colours.value("收入").rgb(), colours.value("支出").rgb(), colours.value("结余").rgb()}).size(), 3);
    }

    // The printed charts: drawn at their size on paper with their texts at
    // 8 points or more, so that the page reads at 100 %.
    void printedChartsAreDrawnAtPaperSize() {
        const QList<Overview::Month> months = Overview::months(QDate(2024, 1, 1), QDate(2024, 12, 31));
        const ReportBuilders::PictureSheet sheet = OverviewWindow::printSheet(months, {{"大一班", 1}, {"小一班", 1}});
        QCOMPARE(sheet.pictures.size(), 3);
        const double paperWidth = 277.0;
        for (int i = 0; i < 3; ++i) {
            const QImage& image = sheet.pictures.at(i);
            const QSizeF points = image.deviceIndependentSize();
            // Millimetres to points: / 25.4 * 72. A share of 2 fifths would be 110.8 mm, or 314
            // points. The device independent size is compared, as the image itself may hold more
            // pixels for a sharp print.
            QCOMPARE(qRound(points.width()), qRound(paperWidth * sheet.pictureShares.at(i) / 5 / 25.4 * 72));
            QCOMPARE(qRound(points.height()), qRound(sheet.pictureHeightMm / 25.4 * 72));
        }
        // Laid out at that size, every label whole.
        const QList<QChart*> charts = OverviewWindow::makeCharts(months, {{"大一班", 1}}, true);
        for (int i = 0; i < 3; ++i) {
            QChart* chart = charts.at(i);
            for (QAbstractAxis* axis : chart->axes())
                QVERIFY(axis->labelsFont().pixelSize() >= 8);
            // Each chart gets a scene of its own, so scene.items() holds the labels of that chart
            // alone.
            QGraphicsScene scene;
            scene.addItem(chart);
            chart->setGeometry(QRectF(QPointF(0, 0), sheet.pictures.at(i).deviceIndependentSize()));
            QCoreApplication::processEvents();
            const QStringList texts = chartTexts(chart);
            for (const QString& t : texts)
                QVERIFY2(!t.contains('?') && !t.contains("...") && !t.contains(QChar(0x2026)), qPrintable(t));
            // Chart 1 shows the classes and has no month labels.
            if (i != 1) {
                QVERIFY2(texts.contains("12月"), qPrintable(texts.join('|')));
                // Side by side without overlapping.
                QList<double> centres;
                for (QGraphicsItem* item : scene.items())
                    if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->toPlainText().endsWith("月"))
                        centres << t->sceneBoundingRect().center().x();
                // items() returns stacking order, not left to right, so the centres are sorted
                // before neighbours are compared.
                std::sort(centres.begin(), centres.end());
                QCOMPARE(centres.size(), 12);
                // "12月" is the longest label. If neighbouring centres lie further apart than its
                // width, no two month labels can touch.
                const double widest = QFontMetricsF(chart->axes(Qt::Horizontal).first()->labelsFont())
                                          .horizontalAdvance(QStringLiteral("12月"));
                for (int k = 1; k < centres.size(); ++k)
                    QVERIFY2(centres.at(k) - centres.at(k - 1) > widest, qPrintable(QString::number(widest)));
            }
            // addItem() gave the scene ownership. Taking the chart out hands it back, so that it
            // is not destroyed with the scene and then again by qDeleteAll().
            scene.removeItem(chart);
        }
        qDeleteAll(charts);

        ReportEngine e;
        QVERIFY(ReportBuilders::buildPictureSheet(e, sheet, nullptr));
        QCOMPARE(e.GetPages(), 1); // twelve months, charts and footer on one page
    }

    void commandLineWritesTheOverview() {
        const QString xlsx = m_dir->file("概览.xlsx");
        ProgramRun r = runProgram(*m_dir, {"report", "overview", "--year", "2024", "--xlsx", xlsx});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const auto cells = sheetCells(xlsx);
        // The title is in row 1 and the months start in row 3, which puts March in row 5.
        QCOMPARE(cells.value("A1"), QStringLiteral("收支概览 2024年01月 至 2024年12月"));
        QCOMPARE(cells.value("A5"), QStringLiteral("2024年03月"));
        // mid(1) drops the mark in front of the figure, so the number is compared and not its
        // format.
        QCOMPARE(cells.value("B5").mid(1).toDouble(), 1300.5);
        QCOMPARE(cells.value("E5").mid(1).toDouble(), 1000.1);
        QCOMPARE(cells.value("I5"), QStringLiteral("32.0%"));
        const QString pdf = m_dir->file("概览.pdf");
        // The last twelve months depend on the day of the run, so the test looks at the file's
        // signature and not at figures.
        r = runProgram(*m_dir, {"report", "overview", "--last12", "--pdf", pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-");
        // A year and the last twelve months exclude each other, so the command must refuse the
        // pair.
        r = runProgram(*m_dir, {"report", "overview", "--year", "2024", "--last12", "--pdf", pdf});
        QCOMPARE(r.exitCode, 1);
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
        // One made-up row is enough: the test is about the text reaching the page, and this amount
        // occurs nowhere in the fixture.
        sheet.rows = {{"2024年01月", "￥2,300.60"}};
        QCOMPARE(sheet.pictures.size(), 3);
        QVERIFY(!sheet.pictures.first().isNull());
        ReportEngine e;
        QVERIFY(ReportBuilders::buildPictureSheet(e, sheet, nullptr));
        QCOMPARE(e.GetPages(), 1);
        QCOMPARE(e.Orientation(), 2);
        QStringList texts;
        // The page is a list of drawing commands; the "t" commands carry their text in field 0.
        for (const ReportCommand& c : ReportCommands::parse(e.pageText(1)))
            if (c.word == u"t") texts << c.field(0);
        QVERIFY(texts.contains("收支概览"));
        QVERIFY(texts.contains("2024年01月 至 2024年12月"));
        QVERIFY(texts.contains("￥2,300.60"));
    }
};

// Supplies main() with a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestOverview)
#include "test_overview.moc"
