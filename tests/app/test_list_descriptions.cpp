// Every list the command line reports comes from the same description as its
// window: on one fixture, the window (headless, through its own fill, print
// and export) and "kindergarten report NAME" give the same rows, the same
// report text and the same workbook, cell by cell.
#include "TestSupport.h"
#include "WorkbookReader.h"
#include "app/Registry.h"
#include "daily/DailyWorkWindows.h"
#include "daily/HealthWindows.h"
#include "data/Session.h"
#include "finance/CashJournalWindow.h"
#include "finance/CommissionWindows.h"
#include "finance/FeeWindows.h"
#include "finance/LoanWindows.h"
#include "finance/OtherIncomeWindows.h"
#include "finance/SalaryWindows.h"
#include "records/ChildArchiveWindow.h"
#include "records/Introducers.h"
#include "records/StaffWindows.h"
#include "report/Export.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportEngine.h"
#include "report/engine/ReportDocument.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"
#include "ui/list/PeriodListWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

// The same two strings go into the command's --from and --to and into the windows' fill
// operations, so both sides cover the same period.
const QString first = QStringLiteral("2024-03-01");
const QString last = QStringLiteral("2024-03-31");

// Rows in and out of the filters of every list: March 2024, class 大一班,
// names beginning with 张, the item 水电 and the loan type 借入.
void fixture() {
    execSql("INSERT INTO [班级]([ID],[班级名称]) VALUES(91,'大一班'),(92,'小班')");
    // Only 张一 passes both filters of the children case: 李二 fails on the name, 张三 on the class.
    execSql("INSERT INTO [幼儿档案]([学号],[姓名],[性别],[班级名称],[出生年月]) VALUES"
            "(1,'张一','男','大一班','2020-01-02'),(2,'李二','女','大一班','2020-05-06'),"
            "(3,'张三','男','小班','2021-02-03')");
    execSql("INSERT INTO [教职工档案]([工号],[姓名]) VALUES(3,'王老师'),(4,'赵老师')");
    execSql("INSERT INTO [介绍人]([ID],[姓名],[性别]) VALUES(1,'钱阿姨','女'),(2,'孙叔','男')");
    // With class, name and period applied one row is left, 张一 on 3 March. The others each fail one
    // filter: 李二 the name, 张三 the class, the April payment the period.
    execSql("INSERT INTO [幼儿收退费]([日期],[合计金额],[班级名称],[学号],[学生姓名],[管理费],[伙食费]) VALUES"
            "('2024-03-03',300,'大一班','1','张一',300,0),('2024-03-05',800,'大一班','2','李二',300,500),"
            "('2024-03-06',500,'小班','3','张三',0,500),('2024-04-02',300,'大一班','1','张一',300,0)");
    // 王老师 in March is the one match; the second row fails on the name, the third on the period.
    execSql("INSERT INTO [支付工资]([日期],[教师姓名],[合计金额]) VALUES"
            "('2024-03-10','王老师',3000),('2024-03-11','赵老师',2800),('2024-02-10','王老师',3000)");
    execSql("INSERT INTO [支付佣金]([日期],[介绍人姓名],[支付金额],[备注]) VALUES"
            "('2024-03-12','钱阿姨',100,'介绍张一'),('2024-05-12','孙叔',80,'')");
    // Two 水电 rows pass the item filter and 捐赠 does not, so this list reports more than one row.
    execSql("INSERT INTO [其他收支]([日期],[收支项目],[类型],[金额],[备注]) VALUES"
            "('2024-03-13','水电','支出',50,'三月'),('2024-03-14','捐赠','收入',200,''),"
            "('2024-03-15','水电','支出',40,'')");
    execSql("INSERT INTO [借贷登记]([日期],[借贷类型],[金额],[相关人员]) VALUES"
            "('2024-03-16','借入',1000,'周某'),('2024-03-17','借出',300,'吴某')");
    execSql("INSERT INTO [幼儿体检]([体检时间],[学号],[学生姓名],[班级名称]) VALUES"
            "('2024-03-18','1','张一','大一班'),('2024-03-19','3','张三','小班')");
    // No case below uses this table; the date test does, through frm日常工作.
    execSql("INSERT INTO [日常工作]([办理日期],[工作主题],[是否已办理]) VALUES"
            "('2024-03-20','家长会',0),('2024-04-20','春游',0)");
}

// Picks an entry by its exact text. A failed check marks the test as failed but returns only from
// this helper, so the caller carries on with its next line.
void choose(QWidget* window, const char* box, const QString& text) {
    auto* combo = window->findChild<QComboBox*>(QString::fromLatin1(box));
    QVERIFY2(combo, box);
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
}

// Both halves must express the same filters. If one is changed alone, the window and the command
// list different rows and the comparison fails for no fault of theirs.
struct Case {
    QStringList args;                    // after "report NAME"
    std::function<void(ListWindow&)> fill; // the window's own fill with the same filters
};

// Matching the beginning lets a caption carry more text after the word. The first match in toolbar
// order wins; with no match the result is null, which the callers check before triggering.
QAction* buttonStartingWith(const ListWindow& w, const QString& caption) {
    for (QAction* a : w.toolBar()->actions())
        if (a->text().startsWith(caption)) return a;
    return nullptr;
}

// The texts a report records, whitespace removed.
QStringList reportTexts(const ReportEngine& e) {
    // Pages count from 1. Only the "t" commands are kept, with their first field as the text.
    // Texts that are blank once stripped are dropped, since a search for an empty string succeeds
    // anywhere.
    QStringList out;
    for (int page = 1; page <= e.GetPages(); ++page)
        for (const ReportCommand& c : ReportCommands::parse(e.pageText(page)))
            if (c.word == u"t") {
                QString t = c.field(0);
                t.remove(QRegularExpression(QStringLiteral("\\s")));
                if (!t.isEmpty()) out << t;
            }
    return out;
}

QString pdfText(const QString& pdf) {
    // Needs the pdftotext tool on the path; the final "-" sends the text to stdout. If the tool is
    // missing or fails to start, the result is empty, which the caller checks for.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // Line breaks and spacing in the PDF come from the layout. With whitespace gone here and in
    // reportTexts, a text that was wrapped or spaced out can still be found as a plain substring.
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

// An unchecked cast: W has to be the class of the window that the case's description creates. A
// wrong pairing of key and type would not be noticed here.
template <class W>
W& as(ListWindow& w) {
    return static_cast<W&>(w);
}

// Keyed by the command name of the list description. Each fill gets the window as a ListWindow and
// casts it to its own class to reach the fill operation.
QHash<QString, Case> cases() {
    const QStringList period{QStringLiteral("--from"), first, QStringLiteral("--to"), last};
    return {
        {QStringLiteral("children"),
         {{QStringLiteral("--class"), QStringLiteral("大一班"), QStringLiteral("--name"), QStringLiteral("张")},
          [](ListWindow& w) {
              // 列出幼儿信息() takes no arguments, so class and name have to stand in the window's
              // controls before it is called.
              choose(&w, "cmbBanJi", QStringLiteral("大一班"));
              w.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("张"));
              as<ChildArchiveWindow>(w).列出幼儿信息();
          }}},
        {QStringLiteral("staff"), {{}, [](ListWindow& w) { as<StaffListWindow>(w).列出教职工信息(); }}},
        {QStringLiteral("introducers"), {{}, [](ListWindow& w) { as<IntroducerListWindow>(w).列出介绍人(); }}},
        {QStringLiteral("fees"),
         {period + QStringList{QStringLiteral("--class"), QStringLiteral("大一班"), QStringLiteral("--name"),
                               QStringLiteral("张")},
          [](ListWindow& w) {
              // The class is chosen in the box beforehand, because the fill operation takes only
              // the period and the name.
              choose(&w, "cmbBanJi", QStringLiteral("大一班"));
              as<FeeListWindow>(w).列出幼儿收退费(first, last, QStringLiteral("张"));
          }}},
        {QStringLiteral("salaries"),
         {period + QStringList{QStringLiteral("--name"), QStringLiteral("王")},
          [](ListWindow& w) { as<SalaryListWindow>(w).列出支付工资(first, last, QStringLiteral("王")); }}},
        {QStringLiteral("commissions"),
         {period, [](ListWindow& w) { as<CommissionListWindow>(w).列出支付佣金(first, last); }}},
        {QStringLiteral("other"),
         {period + QStringList{QStringLiteral("--name"), QStringLiteral("水电")},
          [](ListWindow& w) { as<OtherIncomeListWindow>(w).列出其他收支(first, last, QStringLiteral("水电")); }}},
        {QStringLiteral("loans"),
         {period + QStringList{QStringLiteral("--name"), QStringLiteral("借入")},
          [](ListWindow& w) { as<LoanListWindow>(w).列出借贷登记(first, last, QStringLiteral("借入")); }}},
        {QStringLiteral("journal"), {period, [](ListWindow& w) { as<CashJournalWindow>(w).列出收支日记账(first, last); }}},
        {QStringLiteral("health"),
         {period + QStringList{QStringLiteral("--class"), QStringLiteral("大一班")},
          [](ListWindow& w) {
              choose(&w, "cmbBanJi", QStringLiteral("大一班"));
              as<HealthListWindow>(w).列出幼儿体检(first, last);
          }}},
    };
}
} // namespace

class TestListDescriptions : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    // Declared after m_dir and therefore destroyed before it.
    std::unique_ptr<ScriptedMessages> m_msgs;

private Q_SLOTS:
    // Runs once, before the data rows. The windows must be registered before any can be created,
    // and the installation must exist before the fixture is written into it. The test rows then
    // share this one fixture and only read it.
    void initTestCase() {
        registerAllWindows();
        m_dir = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
        Session::当前用户() = QStringLiteral("超级管理员");
        // An opener that does nothing keeps the export from starting an outside program on the
        // finished workbook.
        Export::setOpener([](const QString&) {});
        fixture();
    }

    // The rows come from the descriptions themselves, not from cases(). A newly described list is
    // thus tested at once and fails until it gets a case.
    void windowAndCommandAgree_data() {
        QTest::addColumn<QString>("name");
        for (const ListDescription* d : Lists::all())
            QTest::newRow(qPrintable(d->command)) << d->command;
    }
    void windowAndCommandAgree() {
        QFETCH(QString, name);
        const ListDescription* d = Lists::find(name);
        QVERIFY(d);
        // Kept in a local variable because c points into it for the rest of the test.
        const QHash<QString, Case> all = cases();
        const auto c = all.constFind(name);
        QVERIFY2(c != all.constEnd(), "a described list without a case here");
        QTemporaryDir out;

        // The window, through its own fill, print and export.
        std::unique_ptr<QWidget> widget(Windows::create(d->window, nullptr));
        auto* w = qobject_cast<ListWindow*>(widget.get());
        QVERIFY(w);
        QCOMPARE(w->objectName(), d->window);
        c->fill(*w);
        const int rows = w->model()->rowCount();
        // Two empty lists would agree without proving anything.
        QVERIFY2(rows > 0, "the fixture leaves the list empty");

        // −1 stands for "nothing printed", so a print button that launches no report fails the
        // comparison below.
        int printedNo = -1;
        db::Statement printed;
        // Takes the place of the real report launcher and only records what the window asks for.
        // It writes to variables of this run, so each data row installs its own before pressing
        // the button.
        Reports::setLauncher([&](QWidget*, int no, const db::Statement& s) {
            printedNo = no;
            printed = s;
        });
        QAction* print = buttonStartingWith(*w, QStringLiteral("打印"));
        QVERIFY(print);
        print->trigger();
        QCOMPARE(printedNo, d->reportNo);
        ReportEngine engine;
        // The journal's report is built from the rows the window holds, the others from the
        // statement caught by the launcher. The cast is unchecked, so reportFromShownRows may be
        // set only for the journal as long as this branch stands.
        QVERIFY(d->reportFromShownRows
                    ? ReportBuilders::buildJournal(engine, static_cast<CashJournalWindow*>(w)->日记账行(), nullptr)
                    : ReportBuilders::build(engine, printedNo, printed, nullptr));
        const QStringList windowReport = reportTexts(engine);

        const QString windowBook = out.filePath(QStringLiteral("window.xlsx"));
        // The answer is queued before the button is pressed, because the export asks for its file
        // name while trigger() is still running.
        m_msgs->answer(windowBook);
        QAction* exportButton = buttonStartingWith(*w, QStringLiteral("导出"));
        QVERIFY(exportButton);
        exportButton->trigger();
        QVERIFY2(QFile::exists(windowBook), qPrintable(m_msgs->texts().join(QLatin1Char('\n'))));

        // The command, as a process on the same installation.
        const QString book = out.filePath(QStringLiteral("command.xlsx"));
        // One run for each output: first the workbook, then the PDF, both with the filters of the
        // case.
        ProgramRun r = runProgram(*m_dir, QStringList{QStringLiteral("report"), name} + c->args +
                                              QStringList{QStringLiteral("--xlsx"), book});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString pdf = out.filePath(QStringLiteral("command.pdf"));
        r = runProgram(*m_dir, QStringList{QStringLiteral("report"), name} + c->args +
                                   QStringList{QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));

        // The export, cell by cell; its rows are the window's rows.
        const QHash<QString, QString> windowCells = sheetCells(windowBook);
        const QHash<QString, QString> commandCells = sheetCells(book);
        // Comparing the whole tables catches a missing or an extra cell as well as a different
        // one.
        QCOMPARE(commandCells, windowCells);
        int lastRow = 0; // the title, the headers, then a row a list item
        // Stripping the column letters leaves the row number: "B12" gives 12. The highest one is
        // the last row in use.
        for (auto it = commandCells.cbegin(); it != commandCells.cend(); ++it)
            lastRow = qMax(lastRow, QString(it.key()).remove(QRegularExpression(QStringLiteral("^[A-Z]+"))).toInt());
        // Two rows stand above the data. For the two 水电 entries the last row must therefore be 4.
        QCOMPARE(lastRow, rows + 2);

        // The printed report: every text of the window's report stands in the command's PDF.
        const QString printedText = pdfText(pdf);
        QVERIFY(!printedText.isEmpty());
        // The check runs one way: the PDF may hold further text, and neither order nor repetition
        // is compared.
        for (const QString& t : windowReport)
            QVERIFY2(printedText.contains(t), qPrintable(t + QLatin1Char(' ') + printedText));
    }

    // The period lists read the dates of their fill operation alike: a date
    // typed in any of the usual forms is that day, an empty or unreadable one
    // the window's default period.
    void periodListsReadTheirDatesAlike_data() {
        QTest::addColumn<QString>("window");
        for (const char* w : {"frm幼儿收退费", "frm支付工资", "frm支付佣金", "frm其他收支", "frm借贷登记", "frm幼儿体检",
                              "frm日常工作"})
            QTest::newRow(w) << QString::fromUtf8(w);
    }
    void periodListsReadTheirDatesAlike() {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> widget(Windows::create(window, nullptr));
        // Gives null if the registered window is not a period list, which fails the next check
        // instead of crashing later.
        auto* w = qobject_cast<PeriodListWindow*>(widget.get());
        QVERIFY(w);
        // Its count is the yardstick for the other spellings of the same dates. The empty third
        // argument leaves the name open.
        w->fillPeriod(first, last, QString());
        const int march = w->model()->rowCount();
        QVERIFY(march > 0);
        // Slashes without leading zeros at one end, Chinese year, month and day at the other. If
        // either fell back to the default period, the count would not be the one for March.
        w->fillPeriod(QStringLiteral("2024/3/1"), QStringLiteral("2024年3月31日"), QString());
        QCOMPARE(w->model()->rowCount(), march);
        // 去年 is no date and the second end is empty, so both fall back. Since rows were shown
        // before, the 0 below also proves that a refill removes the old ones.
        w->fillPeriod(QStringLiteral("去年"), QString(), QString());
        QCOMPARE(w->model()->rowCount(), 0); // the default period, around today, holds none of the fixture
    }
};

QTEST_MAIN(TestListDescriptions)
#include "test_list_descriptions.moc"
