// The cash journal: lines from the five money tables in source order, the
// cells and remarks each source gives, both end days, the window's pickers,
// its printing and export of the lines shown, and a journal that cannot be
// read.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/Session.h"
#include "finance/CashJournal.h"
#include "finance/CashJournalWindow.h"
#include "report/Export.h"
#include "report/window/ReportWindow.h"
#include "ui/DateBox.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {
// Runs one statement without bound values, so quotes inside the text must be doubled, as in
// 'O''Neil'.
void run(const char* sql) {
    db::Connection::open().execute(db::Statement(sql));
}

// Movements of 2024-03-01 to 2024-03-03 in every table, and one before and
// one after that range in each, entered out of date order.
void fillMovements() {
    // 2024-02-29 and 2024-03-04 lie one day outside the range, so an end day that is off by one
    // brings in an extra line.
    run("INSERT INTO [借贷登记]([日期],[借贷类型],[金额],[相关人员],[备注]) VALUES"
        "('2024-03-03','借入',1000,'甲','短期'),('2024-02-29','借入',1,'',''),"
        "('2024-03-01','归还',300,'乙',NULL),('2024-03-04','借出',1,'','')");
    run("INSERT INTO [其他收支]([日期],[收支项目],[类型],[金额],[备注]) VALUES"
        "('2024-03-02','捐赠','收入',500.5,''),('2024-03-01','房租','支出',1250,'三月'),"
        "('2024-02-28','房租','支出',1,'')");
    // A refund is stored as a negative total. The \n puts a real line break into the remark, which
    // has to reach the journal unchanged.
    run("INSERT INTO [幼儿收退费]([日期],[合计金额],[学生姓名],[退费],[备注]) VALUES"
        "('2024-03-03',-200,'王五',200,'幼儿收退费'),('2024-03-01',1250.5,'O''Neil',0,'多行\n备注'),"
        "('2024-03-05',9,'x',0,'')");
    run("INSERT INTO [支付工资]([日期],[合计金额],[教师姓名],[备注]) VALUES"
        "('2024-03-02',3000,'李老师','三月工资'),('2024-01-01',1,'y','')");
    run("INSERT INTO [支付佣金]([日期],[介绍人姓名],[支付金额],[备注]) VALUES"
        "('2024-03-03','王阿姨',88,NULL)");
}

// What the journal must give for 2024-03-01 to 2024-03-03: date, amount, teacher, student,
// introducer, remark. Lines keep the order of the tables and, within a table, of insertion, not of
// date. Loans put their type before the remark, and other movements their item and type. A NULL
// remark counts as empty text, so "归还，" ends in the separator.
const QList<QStringList> marchLines{
    {"2024-03-03", "1000", "", "", "", "借入，短期"},
    {"2024-03-01", "300", "", "", "", "归还，"},
    {"2024-03-02", "500.5", "", "", "", "捐赠，收入，"},
    {"2024-03-01", "1250", "", "", "", "房租，支出，三月"},
    {"2024-03-03", "-200", "", "王五", "", "幼儿收退费"},
    {"2024-03-01", "1250.5", "", "O'Neil", "", "多行\n备注"},
    {"2024-03-02", "3000", "李老师", "", "", "三月工资"},
    {"2024-03-03", "88", "", "", "王阿姨", ""},
};
} // namespace

class TestCashJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // openWindow creates the window by its registered name, so the registration has to come
        // first.
        registerAllWindows();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    // Each test and each data row gets its own database. fillMovements therefore does not add its
    // rows twice, and the table dropped in the last test is missing only there.
    void init() {
        m_app = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
    }
    void cleanup() {
        // A launcher set by a test refers to that test's local variables and must not be called
        // after it returns.
        Reports::setLauncher(nullptr);
        m_msgs.reset();
        m_app.reset();
    }

    // Qt Test runs slots in the order declared, so this one runs before cleanup first passes a
    // null launcher to Reports.
    void reportWindowGetsTheShownLines();
    void linesInSourceOrder();
    void ranges_data();
    void ranges();
    void windowOpensOnToday();
    void queryPrintAndExport();
    void unreadableJournalIsEmptied();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;

    // Creates the window by name without a parent, so the returned pointer owns it. It is null if
    // the name gives another type, and show() relies on that not happening.
    static std::unique_ptr<CashJournalWindow> openWindow() {
        std::unique_ptr<CashJournalWindow> w(
            qobject_cast<CashJournalWindow*>(Windows::create("frm收支日记账", nullptr)));
        w->show();
        return w;
    }
    // Sets both days and then clicks the query button, since the pickers alone do not change the
    // lines.
    static void query(CashJournalWindow* w, const QDate& first, const QDate& last) {
        w->findChild<DateBox*>("DTPicker1")->setDate(first);
        w->findChild<DateBox*>("DTPicker2")->setDate(last);
        QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    }
};

// The report window installed by the program prints the lines on screen.
void TestCashJournal::reportWindowGetsTheShownLines() {
    fillMovements();
    auto w = openWindow();
    query(w.get(), QDate(2024, 3, 1), QDate(2024, 3, 3));
    int report = -1;
    QList<QStringList> rows;
    // The report opens as a modal window inside press(2), so the test cannot go on until it
    // closes. The timer is started beforehand and looks for the window every 10 ms.
    auto* timer = new QTimer;
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, [&, timer] {
        if (auto* r = qobject_cast<ReportWindow*>(QApplication::activeModalWidget())) {
            // Stopped first, so that no further tick handles the same window, and deleted later
            // because this code runs inside its own signal.
            timer->stop();
            timer->deleteLater();
            report = r->打印模版;
            // The rows are copied before reject() closes the window and lets press(2) return.
            rows = r->journalRows;
            r->reject();
        }
    });
    timer->start();
    w->press(2);
    QCOMPARE(report, 12);
    QCOMPARE(rows, marchLines);
}

void TestCashJournal::linesInSourceOrder() {
    fillMovements();
    const QList<QStringList> lines = CashJournal::lines(QDate(2024, 3, 1), QDate(2024, 3, 3));
    QCOMPARE(lines, marchLines);
    // The same range again: the same lines in the same order.
    QCOMPARE(CashJournal::lines(QDate(2024, 3, 1), QDate(2024, 3, 3)), lines);
}

void TestCashJournal::ranges_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("amounts");
    // Equal days cover that whole day. The two amounts come from 其他收支 and 支付工资, in the order of
    // the tables.
    QTest::newRow("one day") << QDate(2024, 3, 2) << QDate(2024, 3, 2) << QStringList{"500.5", "3000"};
    // The first day itself counts: 1000, -200 and 88 are of 2024-03-03. The 1 and the 9 are of the
    // 4th and 5th, which the other tests keep outside.
    QTest::newRow("first day of the range")
        << QDate(2024, 3, 3) << QDate(2024, 3, 10) << QStringList{"1000", "1", "-200", "9", "88"};
    QTest::newRow("last day of the range")
        << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QStringList{"1", "1"};
    QTest::newRow("no movement") << QDate(2023, 1, 1) << QDate(2023, 12, 31) << QStringList{};
    // A first day after the last one gives no lines; the two are not exchanged.
    QTest::newRow("reversed") << QDate(2024, 3, 3) << QDate(2024, 3, 1) << QStringList{};
}

void TestCashJournal::ranges() {
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, amounts);
    fillMovements();
    QStringList got;
    // Cell 1 is the amount, which is enough to tell which movements were found.
    for (const QStringList& line : CashJournal::lines(first, last))
        got << line.at(1);
    QCOMPARE(got, amounts);
}

void TestCashJournal::windowOpensOnToday() {
    const QString today = db::dateText(QDate::currentDate());
    const QString yesterday = db::dateText(QDate::currentDate().addDays(-1));
    // Yesterday's row is there to be left out: the window must open with today as both first and
    // last day.
    db::Connection::open().execute(db::Statement(
        "INSERT INTO [支付佣金]([日期],[介绍人姓名],[支付金额],[备注]) VALUES(?,'甲',1,''),(?,'乙',2,'')",
        {yesterday, today}));
    auto w = openWindow();
    // Checks the model's consistency now and whenever it changes during the test.
    QAbstractItemModelTester tester(w->model());
    QCOMPARE(w->objectName(), QString("frm收支日记账"));
    QCOMPARE(w->windowTitle(), QString("收支日记账"));
    QCOMPARE(w->list()->objectName(), QString("lvShouZhi"));
    QCOMPARE(w->findChild<DateBox*>("DTPicker1")->date(), QDate::currentDate());
    QCOMPARE(w->findChild<DateBox*>("DTPicker2")->date(), QDate::currentDate());
    QStringList captions;
    for (int c = 0; c < w->model()->columnCount(); ++c)
        captions << w->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, CashJournal::captions());
    QCOMPARE(w->日记账行(), (QList<QStringList>{{today, "2", "", "", "乙", ""}}));
    // The toolbar counts from 1 and the separator takes number 3. These are the numbers press()
    // uses, 1 for export and 2 for print.
    QCOMPARE(w->button(1)->text(), QString("导出"));
    QCOMPARE(w->button(2)->text(), QString("打印"));
    QVERIFY(w->button(3)->isSeparator());
    QCOMPARE(w->button(4)->text(), QString("关闭"));
}

void TestCashJournal::queryPrintAndExport() {
    fillMovements();
    auto w = openWindow();
    query(w.get(), QDate(2024, 3, 1), QDate(2024, 3, 3));
    QCOMPARE(w->日记账行(), marchLines);
    // The first column of the view is a running line number, which the lines in marchLines do not
    // have.
    QCOMPARE(w->model()->text(7, 0), QString("8"));
    QCOMPARE(CashJournal::shownLines(), marchLines);

    int report = -1;
    QList<QStringList> printed;
    // Starts out filled, so that the isEmpty() check below proves the launcher received an empty
    // statement. The report takes its lines from CashJournal::shownLines() instead.
    db::Statement statement("not empty");
    Reports::setLauncher([&](QWidget*, int n, const db::Statement& s) {
        report = n;
        statement = s;
        // Read during the call, when a real report would fetch them.
        printed = CashJournal::shownLines();
    });
    w->press(2);
    QCOMPARE(report, 12);
    QVERIFY(statement.isEmpty());
    QCOMPARE(printed, marchLines);

    // Changing the pickers without "查询" does not change what was shown.
    w->findChild<DateBox*>("DTPicker1")->setDate(QDate(2020, 1, 1));
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.xlsx");
    QString opened;
    // Receives the path of the exported file in place of opening it. It refers to a local
    // variable, so it is taken out again right after the export.
    Export::setOpener([&](const QString& p) { opened = p; });
    // Set before the press, because the export asks for its file name while press(1) is running.
    m_msgs->answer(path);
    w->press(1);
    Export::setOpener(nullptr);
    QCOMPARE(opened, path);
    QVERIFY(QFile::exists(path));
    const Export::Table table = Export::fromView(w->list(), w->exportTitle());
    // The title keeps the range that was queried, although the first picker now stands on
    // 2020-01-01.
    QCOMPARE(table.title, QString("2024-03-01 至 2024-03-03 收支日记账"));
    QCOMPARE(table.rows.size(), 8);

    w->close();
    // The shown lines are shared outside the window, so closing it has to empty them.
    QVERIFY(CashJournal::shownLines().isEmpty());
}

void TestCashJournal::unreadableJournalIsEmptied() {
    fillMovements();
    auto w = openWindow();
    query(w.get(), QDate(2024, 3, 1), QDate(2024, 3, 3));
    QCOMPARE(w->model()->rowCount(), 8);
    // Four of the five tables can still be read, but the journal must not show their lines as if
    // it were complete.
    run("DROP TABLE [支付工资]");
    query(w.get(), QDate(2024, 3, 1), QDate(2024, 3, 3));
    // The eight lines of the earlier query must go too, so that they are not taken for the result
    // of the failed one.
    QCOMPARE(w->model()->rowCount(), 0);
    // One message for the failed query, and its text names the table that could not be read.
    QCOMPARE(m_msgs->shown.size(), 1);
    QCOMPARE(m_msgs->last().title, QString("错误"));
    QVERIFY(m_msgs->last().text.contains("支付工资"));
}

QTEST_MAIN(TestCashJournal)
#include "test_cashjournal.moc"
