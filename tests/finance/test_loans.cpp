// Loans: the list with its period and type filter, the editor's checks (the
// type before the amount), the Enter chain, adding, modifying, and the list
// after a save.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/Session.h"
#include "finance/LedgerRecords.h"
#include "finance/LoanWindows.h"
#include "finance/Loans.h"
#include "ui/DateBox.h"
#include "ui/MoneyBox.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {
// Gives a date relative to today, so records made with it lie inside a list's default period
// whenever the test runs; day(1) is yesterday.
QString day(int daysAgo) {
    return db::dateText(QDate::currentDate().addDays(-daysAgo));
}

// Writes the row straight into the table, past the editor and its checks, so a list test does not
// depend on saving. The values are bound by position, and the ID and remark are not supplied.
void addLoan(const QString& date, const QString& type, double amount, const QString& person = QString()) {
    db::Connection::open().execute(
        db::Statement("INSERT INTO [借贷登记]([日期],[借贷类型],[金额],[相关人员]) VALUES(?,?,?,?)",
                      {date, type, amount, person}));
}

// Reads the shown texts of one column from top to bottom. A comparison with the result therefore
// checks the order of the rows as well as the choice of them, and an empty list gives an empty
// result.
QStringList column(ListWindow* w, const QString& caption) {
    QStringList t;
    const int c = w->model()->columnOf(caption);
    for (int r = 0; r < w->model()->rowCount(); ++r)
        t << w->model()->text(r, c);
    return t;
}

// Sends a real mouse click to the button found by object name at any depth below w, so the
// button's own handling runs.
void click(QWidget* w, const char* name) {
    QTest::mouseClick(w->findChild<QPushButton*>(name), Qt::LeftButton);
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and around each data row, so no row
// sees the records or messages of the one before.
class TestLoans : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first init(). The windows have to be registered here because the
    // helpers below create them by name.
    void initTestCase() {
        registerAllWindows();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    void init() {
        m_app = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
    }
    // Runs after the test function has returned, when its local windows are already destroyed, and
    // also after a failed check. The two objects go in the reverse of the order in which init()
    // made them.
    void cleanup() {
        m_msgs.reset();
        m_app.reset();
    }

    void records();
    void listAndTypeFilter_data();
    void listAndTypeFilter();
    void checks_data();
    void checks();
    void addingThroughTheKeyboard();
    void editKeepsTheRowAndShowsAllTypes();

private:
    std::unique_ptr<TestAppDir> m_app;
    // Collects the texts of the messages shown. The tests compare the whole list, so an extra
    // message fails them just as a missing one does.
    std::unique_ptr<ScriptedMessages> m_msgs;

    // The window has no parent, so the returned pointer is its only owner. The cast gives null if
    // the name is registered for a different class.
    static std::unique_ptr<LoanListWindow> openList() {
        std::unique_ptr<LoanListWindow> w(
            qobject_cast<LoanListWindow*>(Windows::create("frm借贷登记", nullptr)));
        w->show();
        return w;
    }
    // Caption and Tag are set after creation and before show(), so the editor has both when it
    // appears. Callers wrap the result in a unique_ptr declared after the list window; it is then
    // destroyed first and leaves its parent's children before the parent goes.
    static LoanEditor* openEditor(QWidget* parent, const QString& caption, const QString& tag = {}) {
        auto* e = qobject_cast<LoanEditor*>(Windows::create("frm借贷登记记录", parent));
        e->setWindowTitle(caption);
        e->setProperty("Tag", tag);
        e->show();
        e->activateWindow();
        // Focus checks need an active window, because QApplication::focusWidget() reports nothing
        // otherwise. A timeout only warns, and the test goes on.
        if (!QTest::qWaitForWindowActive(e)) qWarning("the editor did not become active");
        return e;
    }
};

// The shared record layer: positions, unbound nulls, updates and periods.
void TestLoans::records() {
    // The values go by position: date, type, amount, person, remark. The empty QVariant must
    // arrive as NULL, and the apostrophe must survive unchanged.
    const qint64 id =
        Ledger::insert(Loans::table(), {"2024-03-01", "借入", 1000.5, QVariant(), "O'Neil 的借款"});
    Ledger::insert(Loans::table(), {"2024-03-02", "归还", QVariant(), "甲", ""});
    db::Result r = Ledger::read(Loans::table(), id);
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text("日期"), QString("2024-03-01"));
    QCOMPARE(r.value("金额").toDouble(), 1000.5);
    QVERIFY(r.value("相关人员").isNull());
    QCOMPARE(r.text("备注"), QString("O'Neil 的借款"));
    // Relies on the second insert having received the next ID after the first.
    QVERIFY(Ledger::read(Loans::table(), id + 1).value("金额").isNull());

    // An update passes all five values again, so the person that was NULL becomes 乙 here.
    Ledger::update(Loans::table(), id, {"2024-03-05", "收回", 20.0, "乙", "改"});
    r = Ledger::read(Loans::table(), id);
    QCOMPARE(r.text("借贷类型"), QString("收回"));
    QCOMPARE(r.text("相关人员"), QString("乙"));
    // An ID that does not exist gives a result without rows.
    QCOMPARE(Ledger::read(Loans::table(), 99).rowCount(), 0);

    // Two empty texts stand for the default period, from one month ago up to today.
    const auto [first, last] = Ledger::period(QString(), QString());
    QCOMPARE(first, QDate::currentDate().addMonths(-1));
    QCOMPARE(last, QDate::currentDate());
    // The end date is written without leading zeros and must still be read as 9 March.
    QCOMPARE(Ledger::period("2024-03-05", "2024-3-9").second, QDate(2024, 3, 9));

    // The update moved the first record to 5 March while the second stays on 2 March. A period
    // that starts and ends on the 5th must find exactly one, which shows that both ends count.
    QCOMPARE(db::Connection::open()
                 .query(Loans::listStatement(QDate(2024, 3, 5), QDate(2024, 3, 5), "所有类型"))
                 .rowCount(),
             1);
}

void TestLoans::listAndTypeFilter_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("persons");
    QTest::newRow("all, both end days") << "所有类型" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("repayments") << "归还" << QStringList{"b", "d"};
    QTest::newRow("lent") << "借出" << QStringList{"c"};
    // A type that no record has must give an empty list.
    QTest::newRow("none") << "收回" << QStringList{};
}

void TestLoans::listAndTypeFilter() {
    QFETCH(QString, type);
    QFETCH(QStringList, persons);
    // This record and "late" lie one day outside the period on either side (2024 is a leap year),
    // while "a" and "d" lie on its first and last day. A filter that is off by one day at either
    // end changes the result.
    addLoan("2024-02-29", "借入", 1, "early");
    addLoan("2024-03-01", "借入", 1000, "a");
    addLoan("2024-03-02", "归还", 300, "b");
    addLoan("2024-03-30", "借出", 100, "c");
    addLoan("2024-03-31", "归还", 1, "d");
    addLoan("2024-04-01", "归还", 1, "late");
    auto w = openList();
    // Attached before the list is refilled, so it also watches the signals the model sends while
    // its rows change.
    QAbstractItemModelTester tester(w->model());
    QCOMPARE(w->list()->objectName(), QString("lvJieDai"));
    QStringList captions;
    for (int c = 0; c < w->model()->columnCount(); ++c)
        captions << w->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"", "日期", "借贷类型", "金额", "相关人员", "备注"}));
    QCOMPARE(w->button(1)->text(), QString("  增加  "));
    auto* types = w->findChild<QComboBox*>("cmbJieDai");
    QCOMPARE(types->currentText(), QString("所有类型"));
    QCOMPARE(types->count(), 5);

    w->findChild<DateBox*>("DTPicker1")->setDate(QDate(2024, 3, 1));
    w->findChild<DateBox*>("DTPicker2")->setDate(QDate(2024, 3, 31));
    types->setCurrentIndex(types->findText(type));
    click(w.get(), "Command1");
    QCOMPARE(column(w.get(), "相关人员"), persons);
    QCOMPARE(types->currentText(), type);

    QList<std::pair<int, db::Statement>> printed;
    // The replacement launcher records the report number and statement instead of opening a
    // report. It holds a reference to a local list, so it is removed right after the press, before
    // a failing comparison could leave the function.
    Reports::setLauncher([&](QWidget*, int n, const db::Statement& s) { printed.append({n, s}); });
    w->press(5);
    Reports::setLauncher(nullptr);
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].first, 4);
    // The report must get the very statement behind the list, with the same period and type.
    QCOMPARE(printed[0].second, w->currentStatement());
}

void TestLoans::checks_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    // With both fields missing only the type message may appear, which fixes the order of the
    // checks. The first column is the index in the type box, where -1 means nothing chosen.
    QTest::newRow("type first, amount empty too") << -1 << ""
                                                  << "借贷类型是必选项目，请选择！";
    QTest::newRow("no type") << -1 << "￥5.00"
                             << "借贷类型是必选项目，请选择！";
    QTest::newRow("no amount") << 2 << ""
                               << "借贷金额是必填项目，请填写完整！";
    QTest::newRow("a point is no amount") << 2 << "."
                                          << "借贷金额是必填项目，请填写完整！";
    // Zero is an amount: only a text without a number counts as missing.
    QTest::newRow("zero passes") << 2 << "￥0.00"
                                 << "成功添加借贷记录";
}

void TestLoans::checks() {
    QFETCH(int, type);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    std::unique_ptr<LoanEditor> e(openEditor(nullptr, "添加借贷记录"));
    auto* types = e->findChild<QComboBox*>("cmbJieDai");
    QCOMPARE(types->currentIndex(), -1);
    types->setCurrentIndex(type);
    // setText() does not pass through the keyboard handling, so even a lone point reaches the
    // check as it stands.
    e->findChild<QLineEdit*>("txtJine")->setText(amount);
    click(e.get(), "cmdOK");
    QCOMPARE(m_msgs->texts(), QStringList{message});
    // The editor closes after a successful save and stays open when a check fails, so the entry
    // can be completed.
    QCOMPARE(e->isVisible(), !message.startsWith(QStringLiteral("成功")));
}

void TestLoans::addingThroughTheKeyboard() {
    auto w = openList();
    std::unique_ptr<LoanEditor> e(openEditor(w.get(), "添加借贷记录"));
    QCOMPARE(e->objectName(), QString("frm借贷登记记录"));
    e->findChild<QComboBox*>("cmbJieDai")->setCurrentIndex(0);
    auto* amount = e->findChild<MoneyBox*>("txtJine");
    amount->setFocus();
    QApplication::processEvents(); // the box selects its text once it has the focus
    // The minus, the letter and the second point are dropped while typing: "-12a3.4.5" leaves
    // "123.45".
    typeText(amount, "-12a3.4.5");
    QCOMPARE(amount->text(), QString("123.45"));
    QTest::keyClick(amount, Qt::Key_Return);
    auto* person = e->findChild<QLineEdit*>("txtRenYuan");
    QCOMPARE(QApplication::focusWidget(), person);
    // Leaving the box turns the plain number into its money form, 123.45 into ￥123.45.
    QCOMPARE(amount->text(), QString("￥123.45"));
    typeText(person, " 张会计 ");
    QTest::keyClick(person, Qt::Key_Return);
    auto* remark = e->findChild<QPlainTextEdit*>("txtBeiZhu");
    QCOMPARE(QApplication::focusWidget(), remark);
    typeText(remark, "短期");
    // Return in the last field saves the record instead of starting a new line in the remark.
    QTest::keyClick(remark, Qt::Key_Return);
    QCOMPARE(m_msgs->texts(), QStringList{"成功添加借贷记录"});
    // The list was not refreshed by hand, so the editor must have refilled its parent window. The
    // name also shows that the blanks typed around it were cut off.
    QCOMPARE(column(w.get(), "相关人员"), QStringList{"张会计"});
    QCOMPARE(column(w.get(), "金额"), QStringList{"123.45"});
    QCOMPARE(column(w.get(), "借贷类型"), QStringList{"借入"});
    QCOMPARE(column(w.get(), "备注"), QStringList{"短期"});
}

void TestLoans::editKeepsTheRowAndShowsAllTypes() {
    // Computed in the same way as the default start of the period, so this record lies exactly on
    // its first day, also where addMonths() has to shorten the date, as from 31 March to the end
    // of February.
    const QDate first = QDate::currentDate().addMonths(-1);
    addLoan(db::dateText(first), "借入", 500, "x");
    // This record is newer than the next one but is entered first. The order x, y, z expected at
    // the end is therefore the order of entry, not of date.
    addLoan(day(1), "归还", 100, "y");
    addLoan(day(2), "借出", 100, "z");
    auto w = openList();
    auto* types = w->findChild<QComboBox*>("cmbJieDai");
    types->setCurrentIndex(types->findText("借入"));
    click(w.get(), "Command1");
    QCOMPARE(column(w.get(), "相关人员"), QStringList{"x"});

    // The tag of row 0 tells the editor which record to load, here the one of x.
    std::unique_ptr<LoanEditor> e(openEditor(w.get(), "修改借贷记录", w->tagOf(0)));
    QCOMPARE(e->findChild<QComboBox*>("cmbJieDai")->currentText(), QString("借入"));
    QCOMPARE(e->findChild<QLineEdit*>("txtJine")->text(), QString("￥500.00"));
    QCOMPARE(e->findChild<QLineEdit*>("txtRenYuan")->text(), QString("x"));
    QCOMPARE(e->findChild<DateBox*>("DTPRiQi")->date(), first);
    e->findChild<QPlainTextEdit*>("txtBeiZhu")->setPlainText("利息另计");
    click(e.get(), "cmdOK");
    QCOMPARE(m_msgs->texts(), QStringList{"修改成功。"});
    // All types of the last month, while the box still shows the type chosen.
    QCOMPARE(column(w.get(), "相关人员"), (QStringList{"x", "y", "z"}));
    QCOMPARE(column(w.get(), "备注").first(), QString("利息另计"));
    QCOMPARE(types->currentText(), QString("借入"));
    // Still three records, so saving changed the existing one and did not add another.
    QCOMPARE(db::Connection::open().query(db::Statement("SELECT * FROM [借贷登记]")).rowCount(), 3);
}

// The windows need the QApplication that this main function creates. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestLoans)
#include "test_loans.moc"
