// Fees owed: the rows and totals of a fixture month (paid fully, partly,
// twice in tenths, with a refund, never, joined mid-month, overpaid, without
// a standard), the period's end days, the filters, the owed report and its
// export, the window with its fee entry, the reminder line and the command.
#include "TestSupport.h"
#include "WorkbookReader.h"
#include "app/Registry.h"
#include "app/Reminders.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "data/Money.h"
#include "data/Session.h"
#include "finance/FeeWindows.h"
#include "finance/FeeNotices.h"
#include "finance/OwedFees.h"
#include "finance/OwedWindow.h"
#include "report/Export.h"
#include "report/builders/Capitals.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportDocument.h"
#include "report/engine/ReportEngine.h"
#include "ui/DateBox.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {
// The whole total is booked as 管理费, so a standard made here has a single item. Tests that need
// several items use fillItems().
void standard(const QString& name, double total) {
    execSql("INSERT INTO [收费标准]([标准名称],[管理费],[费用总计]) VALUES(?,?,?)", {name, total, total});
}
// The phone number ends in the child's number, so child 5 gets 13900005 and a test can tell whose
// number was printed.
void child(int no, const QString& name, const QString& cls, const QString& std, const QString& entry) {
    execSql("INSERT INTO [幼儿档案]([学号],[姓名],[班级名称],[收费标准],[入学年月],[联系电话]) "
            "VALUES(?,?,?,?,?,?)",
            {no, name, cls, std, entry, QStringLiteral("1390000%1").arg(no)});
}
// Writes the total as text, with 15 digits so that 0.1 stays "0.1". A negative total is a refund:
// -200 is stored as the total -200 with 200 in 退费.
void fee(int no, const QString& name, const QString& day, double total) {
    execSql("INSERT INTO [幼儿收退费]([日期],[合计金额],[学号],[学生姓名],[退费]) VALUES(?,?,?,?,?)",
            {day, QString::number(total, 'g', 15), QString::number(no), name, total < 0 ? -total : 0});
}

// The fixture month is March 2024.
void fillMarch() {
    standard("全托", 1000);
    // Paid below as 0.1 + 0.2, which in binary floating point is slightly more than 0.3. Unless
    // amounts are compared in cents, this child would seem to have overpaid.
    standard("零头", 0.3);
    child(1, "全额", "大一班", "全托", "2023-09-01");
    fee(1, "全额", "2024-03-05", 1000);
    child(2, "部分", "大一班", "全托", "2023-09-01");
    fee(2, "部分", "2024-03-06", 400);
    child(3, "两次", "小一班", "零头", "2023-09-01");
    fee(3, "两次", "2024-03-01", 0.1);
    fee(3, "两次", "2024-03-02", 0.2);
    child(4, "退费", "小一班", "全托", "2023-09-01");
    fee(4, "退费", "2024-03-02", 1000);
    // The refund lowers what was paid to 800, so 200 is owed again. It does not count as a
    // payment: the last payment date stays 2 March.
    fee(4, "退费", "2024-03-20", -200);
    child(5, "从未", "大一班", "全托", "2023-09-01");
    // Paid in February, so March is owed in full, while the last payment date still reaches back
    // before the month.
    fee(5, "从未", "2024-02-10", 1000);
    // Joining on the 15th makes the whole month due, not half of it: 1000 less 500 leaves 500.
    child(6, "月中", "小一班", "全托", "2024-03-15");
    fee(6, "月中", "2024-03-16", 500);
    // Not on roll before April, so this child must be missing from the March list altogether.
    child(7, "四月", "小一班", "全托", "2024-04-01");
    // Without a standard there is no amount due, and so none owed either. The child is still
    // listed, so that the office notices.
    child(8, "无标准", "大一班", "", "2023-09-01");
    fee(8, "无标准", "2024-03-08", 300);
    child(9, "多收", "小一班", "全托", "2023-09-01");
    fee(9, "多收", "2024-03-09", 1100);
    // Payments on the days around the month's edges. Of 7, 1000 and 50, March takes the 1000 of
    // the 31st alone.
    child(10, "月末", "大一班", "全托", "2023-09-01");
    fee(10, "月末", "2024-02-29", 7);
    fee(10, "月末", "2024-03-31", 1000);
    fee(10, "月末", "2024-04-01", 50);
}

// The defaults give every child on roll in all classes; a test narrows the query by passing
// arguments or by changing the returned copy.
OwedFees::Query march(bool onlyOwing = false, const QString& cls = OwedFees::allClasses()) {
    return {OwedFees::Period::month(2024, 3), cls, onlyOwing};
}

// Runs the statement the list and the report use and reads the named columns as text, so the tests
// compare the formatted values, order of rows included.
QList<QStringList> rowsOf(const OwedFees::Query& q, const QStringList& columns) {
    db::Result r = db::Connection::open().query(OwedFees::statement(q));
    QList<QStringList> out;
    for (; !r.atEnd(); r.next()) {
        QStringList row;
        for (const QString& c : columns)
            row << r.text(c);
        out << row;
    }
    return out;
}

QStringList names(const OwedFees::Query& q) {
    QStringList out;
    for (const QStringList& row : rowsOf(q, {"姓名"}))
        out << row.first();
    return out;
}

// Reads the PDF back with the external tool pdftotext; "-" sends the text to standard output. If
// the tool cannot be started the result is empty, and the checks for expected text fail.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A standard with two items and three children of 中一班 who owe on them in
// March 2024: 甲 paid nothing, 乙 paid the management fee, 丙 part of the meals.
void fillItems() {
    // Two items, 300 + 500 = 800, so what is owed can be told apart item by item.
    execSql("INSERT INTO [收费标准]([标准名称],[管理费],[伙食费],[费用总计]) VALUES('半托',300,500,800)");
    child(21, "甲", "中一班", "半托", "2023-09-01");
    child(22, "乙", "中一班", "半托", "2023-09-01");
    child(23, "丙", "中一班", "半托", "2023-09-01");
    // 丁 pays both items in full below and serves as the child who must get no notice.
    child(24, "丁", "中一班", "半托", "2023-09-01");
    execSql("INSERT INTO [幼儿收退费]([日期],[合计金额],[学号],[学生姓名],[管理费],[伙食费]) VALUES"
            "('2024-03-03','300','22','乙',300,0),('2024-03-04','200','23','丙',0,200),"
            "('2024-03-05','800','24','丁',300,500)");
}

// Collects the texts drawn on one page. They are whole strings, so contains() on the list asks for
// an exact match, leading blanks included.
QStringList pageTexts(const ReportEngine& e, int page) {
    QStringList out;
    for (const ReportCommand& c : ReportCommands::parse(e.pageText(page)))
        if (c.word == u"t") out << c.field(0);
    return out;
}
} // namespace

class TestOwed : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<ScriptedMessages> m_msgs;

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    // A new directory for every test and no children yet: each test calls fillMarch() or
    // fillItems(), or adds its own rows.
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
        Session::当前用户() = QStringLiteral("超级管理员");
        // Set in this process for the windows and reports built here. Tests that run the program
        // write the name to the settings instead.
        Session::本园名称() = QStringLiteral("阳光幼儿园");
    }
    // The scripted messages go first, the directory last, the reverse of init().
    void cleanup() {
        m_msgs.reset();
        m_dir.reset();
    }

    // Cents in C++ and in SQL agree: the list and the reminder read SQL, the
    // overview reads C++.
    void money_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("yuan");
        // The sum is 0.30000000000000004 and must come out as 30 cents.
        QTest::newRow("tenths") << 0.1 + 0.2 << "0.30"
                                << "￥0.30";
        QTest::newRow("thousands") << 1234567.5 << "1234567.50"
                                   << "￥1,234,567.50";
        // The whole yuan are 0 here, and an integer 0 has no sign. The minus must therefore come
        // from the cents, or -0.05 would read 0.05.
        QTest::newRow("negative cents") << -0.05 << "-0.05"
                                        << "￥-0.05";
        QTest::newRow("negative") << -1200.0 << "-1200.00"
                                  << "￥-1,200.00";
        QTest::newRow("zero") << 0.0 << "0.00"
                              << "￥0.00";
    }
    void money() {
        QFETCH(double, amount);
        QFETCH(QString, plain);
        QFETCH(QString, yuan);
        QCOMPARE(Money::plain(Money::cents(amount)), plain);
        QCOMPARE(Money::yuan(Money::cents(amount)), yuan);
        // The amount is bound once and named v in the inner SELECT, so the expressions can use it
        // repeatedly. The cast makes SQL start from the same floating point number as the C++
        // code.
        db::Result r = db::Connection::open().query(
            db::Statement(QStringLiteral("SELECT %1 AS [c], %2 AS [t] FROM (SELECT CAST(? AS REAL) AS [v])")
                              .arg(Money::centsSql("[v]"), Money::plainSql(Money::centsSql("[v]"))),
                          {amount}));
        QCOMPARE(r.value("c").toLongLong(), Money::cents(amount));
        QCOMPARE(r.text("t"), plain);
    }

    void rowsAndTotals() {
        fillMarch();
        // Ordered by class, then by number. 10 comes after 8, so numbers are compared as numbers
        // and not as text. A settled child has an empty 欠费, an overpaid one shows the surplus in
        // words.
        const QList<QStringList> expected{
            {"1", "全额", "大一班", "全托", "1000.00", "1000.00", "", "2024-03-05"},
            {"2", "部分", "大一班", "全托", "1000.00", "400.00", "600.00", "2024-03-06"},
            {"5", "从未", "大一班", "全托", "1000.00", "0.00", "1000.00", "2024-02-10"},
            {"8", "无标准", "大一班", "未设收费标准", "", "300.00", "", "2024-03-08"},
            {"10", "月末", "大一班", "全托", "1000.00", "1000.00", "", "2024-03-31"},
            {"3", "两次", "小一班", "零头", "0.30", "0.30", "", "2024-03-02"},
            {"4", "退费", "小一班", "全托", "1000.00", "800.00", "200.00", "2024-03-02"},
            {"6", "月中", "小一班", "全托", "1000.00", "500.00", "500.00", "2024-03-16"},
            {"9", "多收", "小一班", "全托", "1000.00", "1100.00", "多收 100.00", "2024-03-09"},
        };
        QCOMPARE(
            rowsOf(march(), {"学号", "姓名", "班级名称", "收费标准", "应收", "已收", "欠费", "最后缴费日期"}),
            expected);
        const OwedFees::Totals t =
            OwedFees::totals(db::Connection::open().query(OwedFees::statement(march())));
        // Ten children are entered, but 四月 is not yet on roll.
        QCOMPARE(t.children, 9);
        // Seven children at 1000 and one at 0.30; the child without a standard adds nothing.
        QCOMPARE(t.due, qint64(700030));
        QCOMPARE(t.paid, qint64(510030));
        QCOMPARE(t.owed, qint64(230000)); // the overpayment does not offset what others owe
        // 部分, 从未, 退费 and 月中. The child without a standard appears in the list but is not counted
        // as owing.
        QCOMPARE(t.owing, 4);
        QCOMPARE(OwedFees::totalsLine(t),
                 QStringLiteral("合计：9 名幼儿  应收 7000.30  已收 5100.30  欠费 2300.00"));

        // Totals alone (the reminder, the overview) read only the month's
        // payments: the same rows and figures, without the last payment.
        OwedFees::Query totalsOnly = march();
        totalsOnly.lastPayment = false;
        QList<QStringList> withoutLast;
        // Keeps the first seven columns and expects the eighth, the last payment date, to be
        // empty.
        for (const QStringList& row : expected)
            withoutLast << row.mid(0, 7) + QStringList{""};
        QCOMPARE(rowsOf(totalsOnly,
                        {"学号", "姓名", "班级名称", "收费标准", "应收", "已收", "欠费", "最后缴费日期"}),
                 withoutLast);
        // The shortcut must give the same line as adding up the full list, otherwise the reminder
        // and the list would contradict each other.
        const OwedFees::Totals quick = OwedFees::periodTotals(OwedFees::Period::month(2024, 3));
        QCOMPARE(OwedFees::totalsLine(quick), OwedFees::totalsLine(t));
        QCOMPARE(quick.owing, t.owing);
    }

    void filters_data() {
        QTest::addColumn<bool>("onlyOwing");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QStringList>("names");
        // 无标准 is kept by this filter although no amount is owed: the missing standard is something
        // to settle as well.
        QTest::newRow("owing, all classes")
            << true << "全部" << QStringList{"部分", "从未", "无标准", "退费", "月中"};
        QTest::newRow("owing, one class") << true << "小一班" << QStringList{"退费", "月中"};
        QTest::newRow("everyone, one class")
            << false << "大一班" << QStringList{"全额", "部分", "从未", "无标准", "月末"};
        // A quote in the class name must reach the query as part of the name. The expected result
        // is an empty list, not an SQL error.
        QTest::newRow("quote in class") << false << "大'班" << QStringList{};
    }
    void filters() {
        QFETCH(bool, onlyOwing);
        QFETCH(QString, cls);
        QFETCH(QStringList, names);
        fillMarch();
        // The leading :: is needed, because the fetched variable of the same name hides the
        // function.
        QCOMPARE(::names(march(onlyOwing, cls)), names);
    }

    void rangeEndsOnItsLastDay() {
        fillMarch();
        OwedFees::Query q = march();
        // Ends one day before 月末 pays. The payment of the 31st falls outside, so the child owes
        // the full 1000 and the last payment is that of 29 February.
        q.period = OwedFees::Period::range(QDate(2024, 3, 1), QDate(2024, 3, 30));
        const auto rows = rowsOf(q, {"姓名", "已收", "欠费", "最后缴费日期", "期间"});
        for (const QStringList& r : rows)
            if (r.first() == "月末")
                QCOMPARE(r,
                         (QStringList{"月末", "0.00", "1000.00", "2024-02-29", "2024-03-01 至 2024-03-30"}));
        // The range ends before 1 April, so 四月 is still not on roll.
        QVERIFY(!::names(q).contains("四月"));
    }

    // A range asks the standard once for every month on roll in it.
    void rangeCountsEveryMonthOnRoll() {
        // Replaces no fixture: fillMarch() is not called here. The extra tenth shows whether the
        // monthly amount is multiplied in cents: 3 × 1000.10 = 3000.30.
        standard("全托", 1000.1);
        child(1, "每月", "大一班", "全托", "2023-09-01");
        child(2, "二月", "大一班", "全托", "2024-02-10");
        for (const char* day : {"2024-01-05", "2024-02-05", "2024-03-05"})
            fee(1, "每月", day, 1000.1);
        // On roll from 10 February, so two of the three months count: 2000.20 due, 1000.10 paid,
        // 1000.10 owed.
        fee(2, "二月", "2024-02-11", 1000.1);
        OwedFees::Query q = march();
        q.period = OwedFees::Period::range(QDate(2024, 1, 1), QDate(2024, 3, 31));
        QCOMPARE(rowsOf(q, {"姓名", "月数", "应收", "已收", "欠费", "计费月份"}),
                 (QList<QStringList>{
                     {"每月", "3", "3000.30", "3000.30", "", "应收按 2024年01月 至 2024年03月 共 3 个月计"},
                     {"二月", "2", "2000.20", "1000.10", "1000.10", "应收按 2024年01月 至 2024年03月 共 3 个月计"}}));
        QCOMPARE(q.period.monthCount(), 3);
        // The window says which months it counted.
        OwedListWindow w;
        // The range is switched on first, so that the two dates set next are the ones the query
        // uses and not the month.
        w.findChild<QCheckBox*>("chkRange")->setChecked(true);
        w.findChild<DateBox*>("DTPicker1")->setDate(QDate(2024, 1, 1));
        w.findChild<DateBox*>("DTPicker2")->setDate(QDate(2024, 3, 31));
        w.列出欠费();
        QVERIFY(w.findChild<QLabel*>("lblJiFeiYueFen")->text().startsWith("应收按 2024年01月 至 2024年03月 共 3 个月计"));
        // 每月 has paid for all three months; the total is what 二月 owes.
        QCOMPARE(w.totals().owed, qint64(100010));
    }

    // What is owed spread over the items: never below 0, always summing to
    // what is owed.
    void spreadOverItems_data() {
        QTest::addColumn<QList<qint64>>("due");
        QTest::addColumn<QList<qint64>>("paid");
        QTest::addColumn<qint64>("owed");
        QTest::addColumn<QList<qint64>>("expected");
        // The items leave 0, 300 and 0, which is exactly the 300 owed, so nothing needs adjusting.
        QTest::newRow("item by item") << QList<qint64>{300, 500, 0} << QList<qint64>{300, 200, 0} << qint64(300)
                                      << QList<qint64>{0, 300, 0};
        // 400 was paid without saying for what. The item still looks open with 1000, but no more
        // than the 600 owed may be shown.
        QTest::newRow("paid without items") << QList<qint64>{1000, 0} << QList<qint64>{0, 0} << qint64(600)
                                            << QList<qint64>{600, 0};
        // The first item is overpaid by 100 and is held at 0. The second leaves 500, which is cut
        // to the 400 owed.
        QTest::newRow("one item overpaid") << QList<qint64>{300, 500} << QList<qint64>{400, 0} << qint64(400)
                                           << QList<qint64>{0, 400};
        // Both items look paid, so no item has anything left to carry the 100. It goes to the
        // first one, which keeps the sum right.
        QTest::newRow("refund") << QList<qint64>{300, 500} << QList<qint64>{300, 500} << qint64(100)
                                << QList<qint64>{100, 0};
        // With a negative amount owed every item is 0, even though both are unpaid on paper.
        QTest::newRow("nothing owed") << QList<qint64>{300, 500} << QList<qint64>{0, 0} << qint64(-5)
                                      << QList<qint64>{0, 0};
    }
    void spreadOverItems() {
        QFETCH(QList<qint64>, due);
        QFETCH(QList<qint64>, paid);
        QFETCH(qint64, owed);
        QFETCH(QList<qint64>, expected);
        QCOMPARE(OwedFees::spread(due, paid, owed), expected);
    }

    void noticesForEveryOwingChild() {
        fillItems();
        // The program is run further down, so name and phone go into the settings, from where the
        // notice can take them.
        Settings::write(QStringLiteral("幼儿园信息"), QStringLiteral("幼儿园名称"), QStringLiteral("阳光幼儿园"));
        Settings::write(QStringLiteral("幼儿园信息"), QStringLiteral("联系电话"), QStringLiteral("010-62345678"));
        const QList<OwedFees::ChildOwed> owed = OwedFees::owedItems(march(true, "中一班"));
        QCOMPARE(owed.size(), 3);
        // In cents. Position 0 is 管理费 and position 7 is 伙食费, as the amounts of the three children
        // show.
        QCOMPARE(owed.at(0).items.mid(0, 8), (QList<qint64>{30000, 0, 0, 0, 0, 0, 0, 50000}));
        QCOMPARE(owed.at(1).items.mid(0, 8), (QList<qint64>{0, 0, 0, 0, 0, 0, 0, 50000}));
        // 丙 paid 200 of the 500 for meals: 300 remain there, and the management fee is open in
        // full.
        QCOMPARE(owed.at(2).items.mid(0, 8), (QList<qint64>{30000, 0, 0, 0, 0, 0, 0, 30000}));

        const QString pdf = m_dir->file("通知单.pdf");
        const ProgramRun r = runProgram(*m_dir, {"report", "notices", "--month", "2024-03", "--class", "中一班", "--pdf", pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        QCOMPARE(text.count(QStringLiteral("阳光幼儿园 缴费通知单")), 3);
        QVERIFY(!text.contains("丁"));
        QCOMPARE(text.count(QStringLiteral("010-62345678")), 3);
        // Each child's items and total, in figures and in the receipt's capitals.
        const QStringList blocks = text.split(QStringLiteral("缴费通知单"), Qt::SkipEmptyParts).mid(1);
        QCOMPARE(blocks.size(), 3);
        const QList<QStringList> expected{{"甲", "管理费", "￥300.00", "伙食费", "￥500.00", "￥800.00"},
                                          {"乙", "伙食费", "￥500.00"},
                                          {"丙", "管理费", "￥300.00", "伙食费", "￥300.00", "￥600.00"}};
        const QList<QString> amounts{"800", "500", "600"};
        for (int i = 0; i < 3; ++i) {
            for (const QString& t : expected.at(i))
                QVERIFY2(blocks.at(i).contains(t), qPrintable(t + " in\n" + blocks.at(i)));
            // Formed by the same function the receipts use, so the notice and the receipt word an
            // amount alike.
            const QString capitals = Capitals::金额转大写(QVariant(amounts.at(i)));
            QVERIFY(!capitals.isEmpty());
            QVERIFY2(blocks.at(i).contains(capitals), qPrintable(capitals + " in\n" + blocks.at(i)));
        }
        // 乙 has paid the management fee, and a paid item must not be printed on the notice.
        QVERIFY(!blocks.at(1).contains("管理费"));
    }

    // The window's notices: the selected child alone, or every child who owes.
    void windowPrintsNoticesThroughTheReportWindow() {
        fillItems();
        OwedListWindow w;
        w.findChild<MonthBox*>("dtpMonth")->setDate(QDate(2024, 3, 1));
        w.show();
        w.列出欠费();
        // Four children are in the class, but the window starts with those who owe, which leaves
        // out 丁.
        QCOMPARE(w.model()->rowCount(), 3);
        QCOMPARE(w.通知单幼儿().size(), 3);
        // Selects the third row, 丙. With a selection the notices are for that child; without one
        // they are for every child in the list.
        w.list()->selectionModel()->select(w.model()->index(2, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QList<OwedFees::ChildOwed> one = w.通知单幼儿();
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first().name, QStringLiteral("丙"));
        // Back to no selection, otherwise the page below would hold a single notice.
        w.list()->clearSelection();
        // The notices of every child who owes, three on one page.
        ReportEngine e;
        QVERIFY(FeeNotices::build(e, w.通知单幼儿(), w.query().period, nullptr));
        QCOMPARE(e.GetPages(), 1);
        const QStringList texts = pageTexts(e, 1);
        QCOMPARE(texts.count(QStringLiteral("阳光幼儿园 缴费通知单")), 3);
        QVERIFY(texts.contains(QStringLiteral("￥600.00")));
    }

    void reportPagesTotalsAndHeading() {
        fillMarch();
        execSql("UPDATE [幼儿档案] SET [父亲电话]='13800138000',[母亲电话]='13900139000' WHERE [学号]=2");
        // Twenty children who paid nothing join the five of the fixture, enough to spill onto a
        // second page.
        for (int i = 0; i < 20; ++i)
            child(100 + i, QStringLiteral("欠%1").arg(i), "中一班", "全托", "2023-09-01");
        ReportEngine e;
        QVERIFY(ReportBuilders::build(e, 13, OwedFees::statement(march(true)), nullptr));
        QCOMPARE(e.GetPages(), 2); // 25 rows, 22 a page
        const QStringList first = pageTexts(e, 1), last = pageTexts(e, 2);
        QVERIFY(first.contains("幼儿欠费明细表"));
        QVERIFY(first.contains("期间：2024年03月    应收按 2024年03月 1 个月计"));
        // 学号 as the list shows it; the parents' phones the list shows; no text wraps.
        const QStringList both = first + last;
        QVERIFY(both.contains("2"));
        QVERIFY(!both.contains("00002"));
        QVERIFY(both.contains("未设收费标准"));
        QVERIFY(both.contains("父 13800138000"));
        QVERIFY(both.contains("母 13900139000"));
        // Child 5 has neither parent's phone, so the general contact number is printed instead.
        QVERIFY(both.contains("13900005")); // neither parent's phone: 联系电话
        // Due 4000 + 20000, paid 2000, owed 2300 + 20000. The totals cover both pages, not just
        // the last one.
        QVERIFY(last.contains(" 合计：25 名幼儿  应收 ￥24000.00  已收 ￥2000.00  欠费 ￥22300.00"));
        for (const QStringList& page : {first, last}) {
            QVERIFY(page.contains(" 阳光幼儿园"));
            QVERIFY(page.contains("制 表 人"));
            QVERIFY(page.contains("超级管理员"));
        }
        // The totals belong on the last page; on the first they could be taken for a page sum.
        QVERIFY(!first.join("|").contains("合计："));
        // Nothing owed: the no-data message and no page.
        ReportEngine none;
        // No child is in this class, so the report is refused before a page is made.
        QVERIFY(!ReportBuilders::build(none, 13, OwedFees::statement(march(true, "全额班")), nullptr));
        QCOMPARE(m_msgs->last().text, QStringLiteral("没有可用于打印的数据！"));
    }

    void windowListsTotalsAndOpensFeeEntry() {
        fillMarch();
        OwedListWindow w;
        // Checks the model's signals and indexes during the whole test and reports a breach as a
        // test failure. The window is its parent, so it goes when the window does.
        new QAbstractItemModelTester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest, &w);
        // The month typed as the office types it; the greyed range follows.
        auto* month = w.findChild<MonthBox*>("dtpMonth");
        month->setFocus();
        // Selects the old text so that the typed month replaces it instead of being inserted into
        // it.
        month->selectAll();
        QTest::keyClicks(month, "2024-02");
        QTest::keyClick(month, Qt::Key_Return);
        QCOMPARE(month->text(), QStringLiteral("2024年02月"));
        QCOMPARE(w.findChild<DateBox*>("DTPicker2")->date(), QDate(2024, 2, 29));
        month->selectAll();
        // The same month without a hyphen must be understood too.
        QTest::keyClicks(month, "202403");
        QTest::keyClick(month, Qt::Key_Return);
        QCOMPARE(month->date(), QDate(2024, 3, 1));
        QCOMPARE(w.findChild<DateBox*>("DTPicker1")->date(), QDate(2024, 3, 1));
        QCOMPARE(w.findChild<DateBox*>("DTPicker2")->date(), QDate(2024, 3, 31));
        // A text that is not a month is dropped on Return, and the box goes back to the last valid
        // month.
        month->selectAll();
        typeText(month, QStringLiteral("三月"));
        QTest::keyClick(month, Qt::Key_Return);
        QCOMPARE(month->text(), QStringLiteral("2024年03月"));
        w.show();
        w.列出欠费();
        // The filter for owing children is on at the start: the four who owe and the one without a
        // standard.
        QCOMPARE(w.model()->rowCount(), 5);
        QCOMPARE(w.findChild<QLabel*>("lblHeJi")->text(),
                 QStringLiteral("合计：5 名幼儿  应收 4000.00  已收 2000.00  欠费 2300.00"));
        w.findChild<QCheckBox*>("chkQianFei")->setChecked(false);
        w.列出欠费();
        QCOMPARE(w.model()->rowCount(), 9);

        // The fee entry opens for the child of the row with what is owed:
        // 部分 paid 400 of 1000, so 600 is filled in, not the standard.
        w.list()->setCurrentIndex(w.model()->index(1, 0)); // 部分
        QString number, name, item, total, owedLine;
        // Prepared before press(1), which opens the dialog and comes back after it has closed. The
        // fields are read before saving, while they still hold what the window filled in.
        onModal([&](QDialog* d) {
            number = d->findChild<QLineEdit*>("txtInfo(0)")->text();
            name = d->findChild<QLineEdit*>("txtInfo(2)")->text();
            item = d->findChild<QLineEdit*>("txtInfo(3)")->text();
            total = d->findChild<QLineEdit*>("txtInfo(14)")->text();
            owedLine = d->findChild<QLabel*>("lblQianFei")->text();
            // The payment must be dated in March, or the refilled list for March would not count
            // it.
            d->findChild<QLineEdit*>("txtInfo(1)")->setText("2024-03-25");
            d->findChild<QPushButton*>("cmdOK")->click();
            d->reject();
        });
        w.press(1);
        QCOMPARE(number, QStringLiteral("2"));
        QCOMPARE(name, QStringLiteral("部分"));
        QCOMPARE(item, QStringLiteral("￥600.00"));
        QCOMPARE(total, QStringLiteral("￥600.00"));
        QVERIFY2(owedLine.contains(QStringLiteral("应收 1000.00  已收 400.00  尚欠 600.00")), qPrintable(owedLine));
        // Refilled after saving: 部分 owes nothing now.
        const int row = w.model()->rowOfKey(qlonglong(2));
        QCOMPARE(w.model()->text(row, w.model()->columnOf("欠费")), QString());
        // 400 from the fixture and the 600 just saved.
        QCOMPARE(w.model()->text(row, w.model()->columnOf("已收")), QStringLiteral("1000.00"));
    }

    void windowExportsTheListUnderThePeriod() {
        fillMarch();
        // The class box is filled from this table and not from the children: two classes and the
        // entry for all make three.
        execSql("INSERT INTO [班级]([班级名称],[班主任]) VALUES('大一班','王'),('小一班','李')");
        QStringList opened;
        // Records the path instead of opening the exported file in another program.
        Export::setOpener([&opened](const QString& path) { opened << path; });
        OwedListWindow w;
        w.findChild<QCheckBox*>("chkRange")->setChecked(true);
        w.findChild<DateBox*>("DTPicker1")->setDate(QDate(2024, 3, 1));
        w.findChild<DateBox*>("DTPicker2")->setDate(QDate(2024, 3, 30));
        auto* cls = w.findChild<QComboBox*>("cmbBanJi");
        QCOMPARE(cls->count(), 3);
        cls->setCurrentText("大一班");
        w.show();
        w.列出欠费();
        const QString path = m_dir->file("owed.xlsx");
        // Answers the question for the file name in advance; without it the export would have no
        // path to write to.
        m_msgs->answer(path);
        w.导出();
        // The opener refers to the local list above, so it is taken out before that list goes out
        // of scope.
        Export::setOpener({});
        QCOMPARE(opened, QStringList{path});
        const auto cells = sheetCells(path);
        QCOMPARE(cells.value("A1"), QStringLiteral("2024-03-01 至 2024-03-30 幼儿欠费明细表"));
        QCOMPARE(cells.value("B3"), QStringLiteral("部分"));
        // Row 1 is the title and row 2 the headings, so the four children of 大一班 who are listed
        // fill rows 3 to 6.
        QCOMPARE(cells.value("B6"), QStringLiteral("月末")); // its payment of the 31st is outside
        // In the export a surplus has a column of its own, which keeps 欠费 free of text and fit for
        // adding up.
        QCOMPARE(cells.value("H2"), QStringLiteral("多收"));
        QCOMPARE(cells.value("I6"), QStringLiteral("2024-02-29"));
        QVERIFY(!cells.contains("A7"));
        // Money as numbers: 欠费 of 部分, 从未, 月末 sum to the total owed.
        QCOMPARE(cells.value("G3"), QStringLiteral("#600"));
        double owed = 0;
        // 600 + 1000 + nothing + 1000 = 2600. The empty cell of 无标准 converts to 0.
        for (int r = 3; r <= 6; ++r)
            owed += cells.value(QStringLiteral("G%1").arg(r)).mid(1).toDouble();
        QCOMPARE(Money::cents(owed), w.totals().owed);
    }

    void reminderLineCountsThisMonth() {
        // The reminder works on the current month, so the payments are dated today and the
        // children joined long ago.
        const QDate today = QDate::currentDate();
        standard("全托", 800);
        child(1, "甲", "大一班", "全托", "2020-01-01");
        child(2, "乙", "大一班", "全托", "2020-01-01");
        child(3, "丙", "大一班", "全托", "2020-01-01");
        fee(1, "甲", db::dateText(today), 800);
        // One cent short still counts as owing. With 丙, who paid nothing, that makes two.
        fee(2, "乙", db::dateText(today), 799.99);
        {
            RemindersDialog d(nullptr, true);
            auto* line = d.findChild<QLabel*>("lblQianFei");
            QCOMPARE(line->text(), QStringLiteral("本月尚有 2 名幼儿未缴清费用"));
            // The dialog is not shown, so isVisible() would be false in any case; isHidden() tells
            // whether the line itself was switched off.
            QVERIFY(!line->isHidden());
            QVERIFY(!d.findChild<QPushButton*>("cmdQianFei")->isHidden());
        }
        Settings::write(QStringLiteral("提醒"), QStringLiteral("显示欠费提醒"), QStringLiteral("0"));
        // A second dialog is needed, as the setting has just been changed after the first one was
        // built.
        RemindersDialog off(nullptr, true);
        QVERIFY(off.findChild<QLabel*>("lblQianFei")->isHidden());
        ReminderSettingsDialog settings;
        QVERIFY(!settings.findChild<QCheckBox*>("chkQianFei")->isChecked());
        settings.findChild<QCheckBox*>("chkQianFei")->setChecked(true);
        // The box must first mirror the stored "0", and saving must write "1" back, so both
        // directions are covered.
        settings.save();
        QCOMPARE(Settings::read(QStringLiteral("提醒"), QStringLiteral("显示欠费提醒")), QStringLiteral("1"));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("xlsx") << QStringList{"--month", "2024-03", "--xlsx", "OUT.xlsx"} << 0;
        QTest::newRow("pdf") << QStringList{"--month", "2024-03", "--pdf", "OUT.pdf"} << 0;
        // From here on the rows mix good and bad calls. A period must be given in exactly one way
        // and there must be exactly one output.
        QTest::newRow("no month") << QStringList{"--xlsx", "OUT.xlsx"} << 1;
        QTest::newRow("bad month") << QStringList{"--month", "2024-13", "--xlsx", "OUT.xlsx"} << 1;
        QTest::newRow("both outputs") << QStringList{"--month", "2024-03", "--pdf", "a", "--xlsx", "b"} << 1;
        QTest::newRow("no output") << QStringList{"--month", "2024-03"} << 1;
        QTest::newRow("nothing owed")
            << QStringList{"--month", "2024-03", "--class", "全额班", "--pdf", "OUT.pdf"} << 1;
        QTest::newRow("unknown option")
            << QStringList{"--month", "2024-03", "--xlsx", "OUT.xlsx", "--x"} << 1;
        // A range of a single month is valid and selects the same days as --month, but gets a
        // different title.
        QTest::newRow("range") << QStringList{"--from", "2024-03", "--to", "2024-03", "--xlsx", "OUT.xlsx"} << 0;
        QTest::newRow("reversed range")
            << QStringList{"--from", "2024-04", "--to", "2024-03", "--xlsx", "OUT.xlsx"} << 1;
        QTest::newRow("month and range")
            << QStringList{"--month", "2024-03", "--from", "2024-03", "--to", "2024-03", "--pdf", "OUT.pdf"} << 1;
        // Without rows there must be no file, whether the class is unknown or exists without
        // children. An empty workbook could pass for a month in which all is paid.
        QTest::newRow("unknown class, xlsx")
            << QStringList{"--month", "2024-03", "--class", "无此班", "--xlsx", "OUT.xlsx"} << 1;
        QTest::newRow("nothing owed, xlsx")
            << QStringList{"--month", "2024-03", "--class", "全额班", "--xlsx", "OUT.xlsx"} << 1;
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        fillMarch();
        // Makes the class known but leaves it empty, which separates "nothing owed" from "unknown
        // class".
        execSql("INSERT INTO [班级]([班级名称]) VALUES('全额班')");
        Settings::write(QStringLiteral("幼儿园信息"), QStringLiteral("幼儿园名称"), QStringLiteral("阳光幼儿园"));
        const QString out = m_dir->file(QStringLiteral("欠费"));
        // Puts the test's own directory in place of OUT; the extension written in the row stays.
        for (QString& a : args)
            a.replace("OUT", out);
        const ProgramRun r = runProgram(*m_dir, QStringList{"report", "owed"} + args);
        QCOMPARE(r.exitCode, exitCode);
        // A refused call must say why on the error stream and leave no half-made output behind.
        if (exitCode != 0) {
            QVERIFY(!r.err.trimmed().isEmpty());
            QVERIFY(!QFile::exists(out + ".pdf") && !QFile::exists(out + ".xlsx"));
            return;
        }
        if (args.contains("--pdf")) {
            QFile pdf(out + ".pdf");
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            // The extension alone proves little, so the file's signature is checked.
            QVERIFY(pdf.read(5) == "%PDF-");
            // The footer line names the kindergarten and who made the table.
            const QString text = pdfText(out + ".pdf");
            QVERIFY2(text.contains("阳光幼儿园") && text.contains("超级管理员"), qPrintable(text));
            return;
        }
        const auto cells = sheetCells(out + ".xlsx");
        QCOMPARE(cells.value("A1"), args.contains("--month") ? QStringLiteral("2024年03月 幼儿欠费明细表")
                                                            : QStringLiteral("2024-03-01 至 2024-03-31 幼儿欠费明细表"));
        QCOMPARE(cells.value("G2"), QStringLiteral("欠费"));
        // Child 2 is the first who owes; child 1 has paid and is left out. The # marks a cell
        // stored as a number.
        QCOMPARE(cells.value("A3"), QStringLiteral("#2"));
        QCOMPARE(cells.value("G3"), QStringLiteral("#600"));
        // The fifth and last row of those listed as owing, so row 8 must be empty.
        QCOMPARE(cells.value("B7"), QStringLiteral("月中"));
        QVERIFY(!cells.contains("A8"));
    }
};

// Supplies main() with a QApplication for the windows under test.
QTEST_MAIN(TestOwed)
#include "test_owed.moc"
