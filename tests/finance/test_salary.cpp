// Salary payments: the list with its period and name filter, printing and
// deleting; the payment window with the department tree, the staff member's
// own standard, the total, the kept option, and what a save leaves behind.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "data/Session.h"
#include "finance/SalaryPayments.h"
#include "finance/SalaryWindows.h"
#include "ui/DateBox.h"
#include "ui/GroupTree.h"
#include "ui/MoneyBox.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {
// Counts back from today, so a negative argument gives a future date: day(-1) is tomorrow. The
// text comes from db::dateText, the form the payment rows are stored and compared in.
QString day(int daysAgo) {
    return db::dateText(QDate::currentDate().addDays(-daysAgo));
}
} // namespace

// The window tests share no data: init() builds a new application directory and a new message
// script before each test function and each data row, and cleanup() takes them down again.
class TestSalary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test. Both windows are created by name through Windows::create,
    // so the registration has to be in place by then.
    void initTestCase() {
        registerAllWindows();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    void init() {
        m_app = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
    }
    // Also runs after a failed test. The launcher set in printAndDelete() refers to a local list
    // of that test, so it must not stay installed once the test has returned.
    void cleanup() {
        Reports::setLauncher(nullptr);
        m_msgs.reset();
        m_app.reset();
    }

    void listPeriodAndName();
    void printAndDelete();
    void total_data();
    void total();
    void pickMember_data();
    void pickMember();
    void keptOption();
    void saveThenSaveAgain();
    void saveAndExit();
    void failedSaveKeepsButtonDisabled();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;

    // The row number is left to the database. saveThenSaveAgain() relies on this: the first
    // payment added to a new database gets ID 1.
    static void addPayment(const QString& date, const QString& name, double total = 1) {
        execSql(db::Statement("INSERT INTO [支付工资]([日期],[教师姓名],[合计金额]) VALUES(?,?,?)",
                              {date, name, total}));
    }
    // Keeps the row order of the list, so a comparison with the result checks the order as well as
    // the names.
    static QStringList names(ListWindow* w) {
        QStringList t;
        const int c = w->model()->columnOf("教师姓名");
        for (int r = 0; r < w->model()->rowCount(); ++r)
            t << w->model()->text(r, c);
        return t;
    }
    // The returned pointer owns the window. It goes out of scope with the test, before cleanup()
    // removes the directory with the database.
    static std::unique_ptr<SalaryListWindow> openList() {
        std::unique_ptr<SalaryListWindow> w(
            qobject_cast<SalaryListWindow*>(Windows::create(SalaryNames::listWindow, nullptr)));
        w->show();
        return w;
    }
    static std::unique_ptr<SalaryPaymentWindow> openPayment() {
        std::unique_ptr<SalaryPaymentWindow> w(
            qobject_cast<SalaryPaymentWindow*>(Windows::create(SalaryNames::paymentWindow, nullptr)));
        w->show();
        return w;
    }
    // Boxes 0 and 1 hold the staff number and name, 2 to 5 the four pay items, 6 the deduction and
    // 7 the total. The remark, txtInfo(8), is a QPlainTextEdit and can't be found through this
    // helper.
    static QLineEdit* box(QWidget* w, int i) {
        return w->findChild<QLineEdit*>(QString("txtInfo(%1)").arg(i));
    }
    static void click(QWidget* w, const char* name) {
        QTest::mouseClick(w->findChild<QAbstractButton*>(name), Qt::LeftButton);
    }
    // Departments 教学部 (1) and 后勤部 (2); staff 3 张老师 (教学部, standard
    // 一级), 4 李老师 (教学部, no standard), 5 王师傅 (后勤部); the standard
    // 一级 with 基本工资 3000, 补贴 500, 奖金 200.5, 其他 0.
    static void fillStaff() {
        execSql(db::Statement("INSERT INTO [部门] VALUES(1,'教学部'),(2,'后勤部')"));
        // 王师傅 has a standard too. When his amounts stay as they were in pickMember(), the reason
        // is therefore the switched-off option and not a missing standard.
        execSql(db::Statement(
            "INSERT INTO [教职工档案]([工号],[姓名],[部门],[工资标准]) VALUES"
            "(3,'张老师','教学部','一级'),(4,'李老师','教学部',''),(5,'王师傅','后勤部','一级')"));
        // 二级 goes in first on purpose of the checks: a lookup that took the first row instead of
        // the named one would show 2000, not 3000. It also puts 一级 at index 1 of the combo box.
        execSql(db::Statement("INSERT INTO [工资标准]([标准名称],[基本工资],[补贴],[奖金],[其他]) VALUES"
                              "('二级',2000,100,0,0),('一级',3000,500,200.5,0)"));
    }
    // Both indexes count from 0 in tree order. The group is expanded before its child is asked
    // for, and the click signal is emitted directly, so no screen position is needed.
    static void pick(SalaryPaymentWindow* w, int group, int member) {
        QTreeWidgetItem* g = w->tree()->topLevelItem(group);
        w->tree()->expandItem(g);
        Q_EMIT w->tree()->itemClicked(g->child(member), 0);
    }
    // Four items, the deduction and the total, in this order, as formatted text.
    static QStringList amounts(QWidget* w) {
        QStringList t;
        for (int i = 2; i <= 7; ++i)
            t << box(w, i)->text();
        return t;
    }
};

// Five payments lie around the default period, which runs from one month ago to today with both
// ends included. The rows one day before it and one day after it must not appear.
void TestSalary::listPeriodAndName() {
    const QDate today = QDate::currentDate();
    addPayment(db::dateText(today.addMonths(-1).addDays(-1)), "太早");
    addPayment(db::dateText(today.addMonths(-1)), "张老师");
    addPayment(day(0), "O'Neil");
    addPayment(day(-1), "明天");
    addPayment(day(3), "小张");
    auto w = openList();

    // The rows come in the order they were added, not by date: one month ago, today, three days
    // ago.
    QCOMPARE(names(w.get()), (QStringList{"张老师", "O'Neil", "小张"}));
    QCOMPARE(w->findChild<DateBox*>("DTPicker1")->date(), today.addMonths(-1));
    QCOMPARE(w->findChild<DateBox*>("DTPicker2")->date(), today);
    QStringList captions;
    for (const ListColumn& c : w->model()->columns())
        captions << c.caption;
    QCOMPARE(captions, (QStringList{"", "日期", "合计金额", "工号", "教师姓名", "基本工资", "补贴", "奖金",
                                    "其他", "扣除", "备注"}));
    QVERIFY(w->list()->isColumnHidden(0));

    auto* key = w->findChild<QLineEdit*>("txtKey");
    struct Case {
        QString keyword;
        QStringList expected;
    };
    // The keyword matches the start of a name, so 张 finds 张老师 but not 小张. The quote in O' must
    // reach the database as plain text, and a blank keyword sets no name condition. After each
    // search the key box is empty again.
    for (const Case& c :
         {Case{"张", {"张老师"}}, Case{"O'", {"O'Neil"}}, Case{" ", {"张老师", "O'Neil", "小张"}}}) {
        key->setText(c.keyword);
        click(w.get(), "Command1");
        QCOMPARE(names(w.get()), c.expected);
        QCOMPARE(key->text(), QString());
    }
    // A period of one day.
    w->findChild<DateBox*>("DTPicker1")->setDate(today.addDays(-3));
    w->findChild<DateBox*>("DTPicker2")->setDate(today.addDays(-3));
    click(w.get(), "Command1");
    // The last search emptied the key box, so the dates alone narrow the list here.
    QCOMPARE(names(w.get()), QStringList{"小张"});
}

void TestSalary::printAndDelete() {
    addPayment(day(1), "甲");
    addPayment(day(2), "乙");
    addPayment(day(3), "丙");
    QList<std::pair<int, db::Statement>> printed;
    // Records the report number and statement instead of opening a report. The lambda holds a
    // reference to printed, which is why cleanup() removes it.
    Reports::setLauncher([&](QWidget*, int n, const db::Statement& s) { printed.append({n, s}); });
    auto w = openList();
    w->press(4);
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].first, 10);
    // The report gets the very statement behind the list, so it prints the rows that the current
    // filter shows.
    QCOMPARE(printed[0].second, w->currentStatement());

    // Rows 0 and 2 are selected with a gap between them, so deleting has to cope with a selection
    // that is not one block. The Rows flag widens each index to its whole row.
    w->list()->selectionModel()->select(w->model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->list()->selectionModel()->select(w->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The answer has to be queued before the button is pressed, because the question is asked
    // while press() is still running.
    m_msgs->answer(QMessageBox::Yes);
    w->press(2);
    QCOMPARE(m_msgs->texts(), (QStringList{"确认删除所选工资支付记录信息吗？", "成功删除"}));
    QCOMPARE(names(w.get()), QStringList{"乙"});
    // Counts in the table itself, since the list could drop rows from view without deleting them.
    QCOMPARE(querySql(db::Statement("SELECT * FROM [支付工资]")).rowCount(), 1);
}

void TestSalary::total_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("deduction");
    QTest::addColumn<QString>("total");
    // 3000 + 500 + 200 + 0 - 150 = 3550.
    QTest::newRow("items less deduction") << QStringList{"3000", "500", "200", "0"} << "150"
                                          << "￥3550.00";
    // An empty box and a lone point both count as 0, and an amount with its currency sign is still
    // read: 1000.5 + 20 = 1020.50.
    QTest::newRow("empty boxes count 0") << QStringList{"1000.5", "", ".", "￥20.00"} << ""
                                         << "￥1020.50";
    // The total may go below zero: 100 - 300 = -200, with the minus sign after the currency sign.
    QTest::newRow("deduction above items") << QStringList{"100", "0", "0", "0"} << "300"
                                           << "￥-200.00";
}

void TestSalary::total() {
    QFETCH(QStringList, items);
    QFETCH(QString, deduction);
    QFETCH(QString, total);
    auto w = openPayment();
    for (int i = 0; i < 4; ++i)
        box(w.get(), 2 + i)->setText(items[i]);
    box(w.get(), 6)->setText(deduction);
    // Setting the texts is enough to update the total; no box has to lose the focus first.
    QCOMPARE(box(w.get(), 7)->text(), total);
    // What is typed into the total is replaced by the computed total at once.
    box(w.get(), 7)->setFocus();
    QTest::keyClick(box(w.get(), 7), Qt::Key_5);
    QCOMPARE(box(w.get(), 7)->text(), total);
}

void TestSalary::pickMember_data() {
    QTest::addColumn<bool>("useStandard");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("member");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("amounts");
    // The amounts that pickMember() enters beforehand: 1 + 2 + 3 + 4 - 50 = -40. They must survive
    // where no standard is applied.
    const QStringList kept{"￥1.00", "￥2.00", "￥3.00", "￥4.00", "￥50.00", "￥-40.00"};
    // The standard replaces the four items but has no deduction, so the 50 stays: 3000 + 500 +
    // 200.5 + 0 - 50 = 3650.50.
    QTest::newRow("own standard") << true << 0 << 0 << "3"
                                  << "张老师" << QStringList{"￥3000.00", "￥500.00", "￥200.50",
                                                             "￥0.00",    "￥50.00",  "￥3650.50"};
    QTest::newRow("no standard of own") << true << 0 << 1 << "4"
                                        << "李老师" << kept;
    QTest::newRow("option off") << false << 1 << 0 << "5"
                                << "王师傅" << kept;
}

void TestSalary::pickMember() {
    QFETCH(bool, useStandard);
    QFETCH(int, group);
    QFETCH(int, member);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QStringList, amounts);
    fillStaff();
    // Written before the window is opened, because the window takes the option over from the
    // settings when it is created.
    Settings::write("窗口设置", "支付工资时使用工资标准", useStandard ? "1" : "0");
    auto w = openPayment();
    QCOMPARE(w->tree()->topLevelItemCount(), 2);
    QCOMPARE(w->tree()->topLevelItem(1)->text(0), QString("后勤部"));
    for (int i = 0; i < 4; ++i)
        qobject_cast<MoneyBox*>(box(w.get(), 2 + i))->setAmount(i + 1);
    qobject_cast<MoneyBox*>(box(w.get(), 6))->setAmount(50);

    pick(w.get(), group, member);
    QCOMPARE(box(w.get(), 0)->text(), number);
    QCOMPARE(box(w.get(), 1)->text(), name);
    // The local variable from QFETCH hides the helper of the same name, hence the this.
    QCOMPARE(this->amounts(w.get()), amounts);
}

void TestSalary::keptOption() {
    {
        auto w = openPayment();
        auto* check = w->findChild<QCheckBox*>("Check2");
        QVERIFY(!check->isChecked()); // missing key: unchecked
        // Clicks near the left edge, on the indicator. The centre of a wide check box can lie
        // beyond its label, where a click has no effect.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        // The option is written at the click, not when the window closes.
        QCOMPARE(Settings::read("窗口设置", "支付工资时使用工资标准"), QString("1"));
        w->findChild<QCheckBox*>("Check1")->setChecked(true);
    }
    auto w = openPayment();
    QVERIFY(w->findChild<QCheckBox*>("Check2")->isChecked());
    // Check1 was ticked in the first window but is not kept, so a new window starts without it.
    QVERIFY(!w->findChild<QCheckBox*>("Check1")->isChecked());
}

void TestSalary::saveThenSaveAgain() {
    fillStaff();
    // Takes ID 1 and lies outside the default period. The queries below can then pick out the
    // saved rows by ID, and the row must not turn up in the refreshed list.
    addPayment(db::dateText(QDate::currentDate().addMonths(-2)), "旧");
    auto list = openList();
    // A name that matches nobody empties the list, so a later row in it proves that saving has
    // reloaded it without this condition.
    list->findChild<QLineEdit*>("txtKey")->setText("无此人");
    list->findChild<QPushButton*>("Command1")->click();
    QCOMPARE(list->model()->rowCount(), 0);

    auto w = openPayment();
    QCOMPARE(w->findChild<QPlainTextEdit*>("txtInfo(8)")->toPlainText(), QString("支付工资\n"));
    QCOMPARE(w->findChild<DateBox*>("DTPFaFang")->date(), QDate::currentDate());
    pick(w.get(), 0, 0);
    w->findChild<QComboBox*>("cmbInfo")->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt sends for a choice by the user, so the
    // test sends it itself.
    Q_EMIT w->findChild<QComboBox*>("cmbInfo")->activated(1);
    box(w.get(), 6)->setText("￥150.00");
    w->findChild<DateBox*>("DTPFaFang")->setDate(QDate::currentDate().addDays(-2));
    // The outer blanks are cut off on saving, while the line break inside the text is kept.
    w->findChild<QPlainTextEdit*>("txtInfo(8)")->setPlainText("  支付工资\n三月  ");
    click(w.get(), "cmdSave");
    QCOMPARE(m_msgs->texts(), QStringList{"支付工资记录保存成功！"});

    db::Result r = querySql(db::Statement("SELECT * FROM [支付工资] WHERE [ID]>1"));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text("日期"), day(2));
    // 3000 + 500 + 200.5 + 0 - 150 = 3550.5, from the 一级 standard chosen in the combo box.
    QCOMPARE(r.value("合计金额").toDouble(), 3550.5);
    QCOMPARE(r.text("工号"), QString("3"));
    QCOMPARE(r.text("教师姓名"), QString("张老师"));
    QCOMPARE(r.value("基本工资").toDouble(), 3000.0);
    QCOMPARE(r.value("奖金").toDouble(), 200.5);
    QCOMPARE(r.value("扣除").toDouble(), 150.0);
    QCOMPARE(r.text("备注"), QString("支付工资\n三月"));
    // The list shows the last month again, without the name condition.
    QCOMPARE(names(list.get()), QStringList{"张老师"});

    // The form is emptied, the total computed from the empty boxes.
    QVERIFY(w->isVisible());
    QCOMPARE(amounts(w.get()), (QStringList{"", "", "", "", "", "￥0.00"}));
    QCOMPARE(box(w.get(), 0)->text(), QString());
    QCOMPARE(box(w.get(), 1)->text(), QString());
    QCOMPARE(w->findChild<QPlainTextEdit*>("txtInfo(8)")->toPlainText(), QString("支付工资"));
    QCOMPARE(w->findChild<DateBox*>("DTPFaFang")->date(), QDate::currentDate());
    QVERIFY(w->findChild<QPushButton*>("cmdSave")->isEnabled());
    // The combo box keeps its choice although the amounts that came from it have been cleared.
    QCOMPARE(w->findChild<QComboBox*>("cmbInfo")->currentIndex(), 1);

    // Saving again at once: the items without values, a total of 0.
    click(w.get(), "cmdSave");
    r = querySql(db::Statement("SELECT * FROM [支付工资] WHERE [ID]>2"));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.value("合计金额").toDouble(), 0.0);
    QVERIFY(r.value("合计金额").isValid());
    // An empty box is stored as NULL and not as 0, although it counts as 0 in the total.
    for (const char* c : {"基本工资", "补贴", "奖金", "其他", "扣除"})
        QVERIFY2(r.value(c).isNull(), qPrintable(c));
    QCOMPARE(r.text("日期"), day(0));
}

// With Check1 ticked the window closes after saving. Nothing is filled in here, so an empty
// payment is accepted too.
void TestSalary::saveAndExit() {
    auto w = openPayment();
    w->findChild<QCheckBox*>("Check1")->setChecked(true);
    click(w.get(), "cmdSave");
    QVERIFY(!w->isVisible());
    QCOMPARE(querySql(db::Statement("SELECT * FROM [支付工资]")).rowCount(), 1);
}

void TestSalary::failedSaveKeepsButtonDisabled() {
    auto w = openPayment();
    // Dropped after the window has opened, so that only the save meets the missing table.
    execSql(db::Statement("DROP TABLE [支付工资]"));
    click(w.get(), "cmdSave");
    QCOMPARE(m_msgs->last().title, QString("错误"));
    QVERIFY(m_msgs->last().text.contains("支付工资"));
    // After a successful save the button is enabled again; after a failed one it stays off while
    // the window remains open.
    QVERIFY(!w->findChild<QPushButton*>("cmdSave")->isEnabled());
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TestSalary)
#include "test_salary.moc"
