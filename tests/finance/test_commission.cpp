// Commission payments: the list with its period and name filter, the
// editor that adds and modifies a payment and lists the introducer's
// children, the required fields, deleting, printing and the double-click.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/Session.h"
#include "finance/Commission.h"
#include "finance/CommissionWindows.h"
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
#include <QTimer>
#include <QTreeView>

namespace {
// Gives the date text of a day counted back from today: day(0) is today, day(3) three days ago,
// and a negative count such as day(-1) is tomorrow.
QString day(int daysAgo) {
    return db::dateText(QDate::currentDate().addDays(-daysAgo));
}

// The values are bound as parameters, so a name such as O'Brien needs no doubled quote here. No ID
// is passed: the tests count on a fresh database numbering the rows 1, 2, 3 in the order of the
// calls.
void addPayment(const QString& date, const QString& name, double amount, const QString& remark = QString()) {
    db::Connection::open().execute(
        db::Statement("INSERT INTO [支付佣金]([日期],[介绍人姓名],[支付金额],[备注]) VALUES(?,?,?,?)",
                      {date, name, amount, remark}));
}

// Finds the column by its caption instead of a fixed index, then reads it from the first row to
// the last, so a comparison checks the order of the rows as well as their texts.
QStringList column(ListWindow* w, const QString& caption) {
    QStringList t;
    const int c = w->model()->columnOf(caption);
    for (int r = 0; r < w->model()->rowCount(); ++r)
        t << w->model()->text(r, c);
    return t;
}

// Sorting by ID puts the oldest insert first. The result stands on its first row at once, so one
// next() reaches the second payment.
db::Result stored() {
    return db::Connection::open().query(db::Statement("SELECT * FROM [支付佣金] ORDER BY [ID]"));
}
} // namespace

// Drives the payment list and its editor through their widgets and then checks both what the
// windows show and what the table holds. Each test function and each data row starts with a new
// application directory, an empty message record and an empty print record, so IDs start again and
// messages from an earlier test cannot leak in.
class TestCommission : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, ahead of the tests. The windows have to be registered first, because openList()
    // and openEditor() create them by name.
    void initTestCase() {
        registerAllWindows();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    void init();
    void cleanup();

    void listOpensOnTheLastMonth();
    void queryFilters_data();
    void queryFilters();
    void toolbarPrintDeleteAndDoubleClick();
    void requiredFields_data();
    void requiredFields();
    void addingSavesAndRefills();
    void modifyingKeepsTheRest();
    void relatedChildren();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;
    // Report number and statement of each print request, appended by the launcher that init()
    // installs. It lets a test check printing without a report being opened.
    QList<std::pair<int, db::Statement>> m_printed;

    // The list is filled by the time this returns, so a test inserts its rows beforehand or
    // refills the list itself. A name registered for another window type would make the cast null
    // and crash in show().
    static std::unique_ptr<CommissionListWindow> openList() {
        std::unique_ptr<CommissionListWindow> w(
            qobject_cast<CommissionListWindow*>(Windows::create("frm支付佣金", nullptr)));
        w->show();
        return w;
    }
    // Caption and Tag are set before show(), because the editor has its fields filled when this
    // returns: with 修改支付记录 and the tag "2" it holds payment 2. The caller owns the returned
    // pointer.
    static CommissionEditor* openEditor(QWidget* parent, const QString& caption, const QString& tag = {}) {
        auto* e = qobject_cast<CommissionEditor*>(Windows::create("frm支付佣金登记", parent));
        e->setWindowTitle(caption);
        e->setProperty("Tag", tag);
        e->show();
        e->activateWindow();
        // A window that stays inactive gives a warning and no failure, since many checks work
        // without focus. A test that reads the focus widget may then fail further on.
        if (!QTest::qWaitForWindowActive(e)) qWarning("the editor did not become active");
        return e;
    }
    // The doubled quote is SQL spelling for a single one, so the stored name is O'Brien. The tests
    // pick these three by combo index: 0 王阿姨, 1 O'Brien, 2 李叔.
    static void introducers() {
        db::Connection::open().execute(
            db::Statement("INSERT INTO [介绍人]([ID],[姓名]) VALUES(1,'王阿姨'),(2,'O''Brien'),(3,'李叔')"));
    }
};

// Runs before each test function and each data row. The directory comes first because the tests
// open their database connections after it is in place.
void TestCommission::init() {
    m_app = std::make_unique<TestAppDir>();
    m_msgs = std::make_unique<ScriptedMessages>();
    m_printed.clear();
    // The launcher keeps a pointer to this object, so cleanup() has to remove it again.
    Reports::setLauncher([this](QWidget*, int n, const db::Statement& s) { m_printed.append({n, s}); });
}

// Undoes init() in reverse order: the launcher goes first, so no print request can reach the test
// object afterwards, and the directory goes last.
void TestCommission::cleanup() {
    Reports::setLauncher(nullptr);
    m_msgs.reset();
    m_app.reset();
}

// Puts one payment on either side of both ends of the period. Opened on 15 May, the list must
// leave out 14 April, show 15 April and 15 May, and leave out 16 May.
void TestCommission::listOpensOnTheLastMonth() {
    const QDate today = QDate::currentDate();
    addPayment(db::dateText(today.addMonths(-1).addDays(-1)), "太早", 1);
    addPayment(db::dateText(today.addMonths(-1)), "第一天", 300);
    addPayment(day(0), "今天", 1250.5);
    addPayment(day(-1), "明天", 1);
    auto w = openList();
    // Watches the model for as long as it lives and reports a failure when the model breaks the
    // rules of Qt's item model interface.
    QAbstractItemModelTester tester(w->model());

    QCOMPARE(w->objectName(), QString("frm支付佣金"));
    QCOMPARE(w->windowTitle(), QString("支付佣金"));
    QCOMPARE(w->list()->objectName(), QString("lvZhiFuYongJin"));
    QCOMPARE(column(w.get(), "介绍人姓名"), (QStringList{"第一天", "今天"}));
    // Amounts appear in the list as plain numbers, without the currency sign and the two fixed
    // decimals of the editor's amount box.
    QCOMPARE(column(w.get(), "支付金额"), (QStringList{"300", "1250.5"}));
    QCOMPARE(w->findChild<DateBox*>("DTPicker1")->date(), today.addMonths(-1));
    QCOMPARE(w->findChild<DateBox*>("DTPicker2")->date(), today);

    QStringList captions;
    for (int c = 0; c < w->model()->columnCount(); ++c)
        captions << w->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"", "日期", "介绍人姓名", "支付金额", "备注"}));
    QVERIFY(w->list()->isColumnHidden(0));
    // The hidden first column holds the ID, and the key of a row is that ID behind "K_", so the ID
    // of a row stays available although the user does not see it.
    QCOMPARE(w->model()->itemKey(0), "K_" + w->model()->text(0, 0));
}

// Pairs a typed keyword with the names expected from the March 2024 rows that queryFilters()
// inserts.
void TestCommission::queryFilters_data() {
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("range, both end days") << "" << QStringList{"王阿姨", "王阿姨二", "O'Brien"};
    QTest::newRow("prefix") << "王阿姨" << QStringList{"王阿姨", "王阿姨二"};
    // 阿姨 occurs inside 王阿姨 but not at its start, so a filter that searched anywhere in the name
    // would fail here.
    QTest::newRow("not contained") << "阿姨" << QStringList{};
    QTest::newRow("apostrophe") << "O'" << QStringList{"O'Brien"};
}

void TestCommission::queryFilters() {
    QFETCH(QString, keyword);
    QFETCH(QStringList, names);
    // The first and last rows lie one day outside March and repeat the name 王阿姨. If the range were
    // ignored, that name would come back three times instead of once.
    addPayment("2024-02-29", "王阿姨", 1);
    addPayment("2024-03-01", "王阿姨", 1);
    addPayment("2024-03-15", "王阿姨二", 1);
    addPayment("2024-03-31", "O'Brien", 1);
    addPayment("2024-04-01", "王阿姨", 1);
    auto w = openList();
    // The list opens on the month up to today, so the period has to be moved to March 2024 before
    // the query.
    w->findChild<DateBox*>("DTPicker1")->setDate(QDate(2024, 3, 1));
    w->findChild<DateBox*>("DTPicker2")->setDate(QDate(2024, 3, 31));
    typeText(w->findChild<QLineEdit*>("txtKey"), keyword);
    QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QCOMPARE(column(w.get(), "介绍人姓名"), names);
    // A query empties the keyword box but leaves the chosen dates alone, so the next query without
    // a keyword covers the same period.
    QCOMPARE(w->findChild<QLineEdit*>("txtKey")->text(), QString());
    QCOMPARE(w->findChild<DateBox*>("DTPicker1")->date(), QDate(2024, 3, 1));
}

void TestCommission::toolbarPrintDeleteAndDoubleClick() {
    auto w = openList();
    // An empty caption stands for a separator. Buttons count from 1 and separators count too, so
    // 修改 is 2, 删除 is 3 and 打印 is 5.
    const QStringList captions{"支付", "修改", "删除", "", "打印", "导出", "", "退出"};
    for (int i = 0; i < captions.size(); ++i) {
        QCOMPARE(w->button(i + 1)->isSeparator(), captions[i].isEmpty());
        if (!captions[i].isEmpty()) QCOMPARE(w->button(i + 1)->text(), captions[i]);
    }
    // An empty list: a double-click does nothing, "修改" says so.
    QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    // Both ways of reacting are ruled out: no message was recorded and no dialog was left open.
    QVERIFY(m_msgs->shown.isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    w->press(2);
    QCOMPARE(m_msgs->texts(), QStringList{"没有可用数据！"});
    // Forgets the message about missing data, so that the later comparison sees just the two
    // messages of the deletion.
    m_msgs->clear();

    // The three payments get the IDs 1, 2 and 3 on consecutive days. 乙 with ID 2 is the middle row
    // whether the list runs by date or by ID, in either direction.
    addPayment(day(1), "甲", 1);
    addPayment(day(2), "乙", 2);
    addPayment(day(3), "丙", 3);
    // The payments were inserted behind the window's back, so the list has to be filled again
    // before rows can be clicked or printed.
    w->列出支付佣金();
    w->press(5);
    QCOMPARE(m_printed.size(), 1);
    QCOMPARE(m_printed[0].first, 11);
    // Printing hands over the statement behind the current list, so the report covers the same
    // rows the user sees.
    QCOMPARE(m_printed[0].second, w->currentStatement());

    // Double-click on a row: the editor in modify mode for that row.
    QString caption, tag;
    // The handler is set up before the double-click because the editor opens as a modal dialog. It
    // notes caption and tag, then rejects the dialog so that control returns to the test.
    onModal([&](QDialog* d) {
        caption = d->windowTitle();
        tag = d->property("Tag").toString();
        d->reject();
    });
    // Column 1 is used because column 0 is hidden and has no visible area to click.
    const QRect r = w->list()->visualRect(w->model()->index(1, 1));
    QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(caption, QString("修改支付记录"));
    QCOMPARE(tag, QString("2"));

    auto* sel = w->list()->selectionModel();
    sel->clearSelection();
    // Picks the two outer rows and leaves the middle one, so the deletion has to handle a
    // selection with a gap. Just 乙 may remain afterwards.
    for (int row : {0, 2})
        sel->select(w->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->press(3);
    QCOMPARE(m_msgs->texts(), (QStringList{"确认删除所选佣金支付记录信息吗？", "成功删除"}));
    QCOMPARE(column(w.get(), "介绍人姓名"), QStringList{"乙"});
    QCOMPARE(stored().rowCount(), 1);
}

// The introducer is an index into the combo box, where -1 means nothing picked. The amount is the
// raw text of the box, and the last column says whether the save must go through.
void TestCommission::requiredFields_data() {
    QTest::addColumn<int>("introducer");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("saved");
    QTest::newRow("no introducer") << -1 << "￥100.00" << false;
    QTest::newRow("emptied amount") << 0 << "" << false;
    QTest::newRow("blank amount") << 0 << "   " << false;
    // A lone point is not blank, so a check for empty text would let it through. It is refused
    // because it holds no number.
    QTest::newRow("a point is no amount") << 0 << "." << false;
    // The amount must be present, but it need not be above zero.
    QTest::newRow("zero passes") << 0 << "￥0.00" << true;
}

void TestCommission::requiredFields() {
    QFETCH(int, introducer);
    QFETCH(QString, amount);
    QFETCH(bool, saved);
    introducers();
    std::unique_ptr<CommissionEditor> e(openEditor(nullptr, "添加支付记录"));
    e->findChild<QComboBox*>("cmbJieShaoRen")->setCurrentIndex(introducer);
    // setText() replaces the content at once, so the box holds exactly the text of the data row
    // when the button is pressed.
    e->findChild<QLineEdit*>("txtJine")->setText(amount);
    QTest::mouseClick(e->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    QCOMPARE(stored().rowCount(), saved ? 1 : 0);
    // The editor closes after a save and stays open after a refusal, so the input can be
    // completed.
    QCOMPARE(e->isVisible(), !saved);
    if (!saved) {
        // A missing introducer and a missing amount lead to the same message.
        QCOMPARE(m_msgs->texts(), QStringList{Commissions::requiredMessage()});
        QCOMPARE(m_msgs->last().title, QString("错误"));
        QCOMPARE(m_msgs->last().icon, QMessageBox::Critical);
    }
}

void TestCommission::addingSavesAndRefills() {
    introducers();
    addPayment("2020-01-01", "很久以前", 1);
    auto w = openList();
    // Moves the start back to 2020 so that the old payment is listed. Had the save kept this
    // period, the list would end with two rows; going back to the last month leaves one.
    w->findChild<DateBox*>("DTPicker1")->setDate(QDate(2020, 1, 1));
    QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QCOMPARE(w->model()->rowCount(), 1);

    // The editor is a child of the list but is held by its own pointer. Declared after the list,
    // it is destroyed first and leaves its parent, so it is not deleted twice.
    std::unique_ptr<CommissionEditor> e(openEditor(w.get(), "添加支付记录"));
    QCOMPARE(e->objectName(), QString("frm支付佣金登记"));
    QCOMPARE(e->findChild<DateBox*>("DTPRiQi")->date(), QDate::currentDate());
    auto* combo = e->findChild<QComboBox*>("cmbJieShaoRen");
    QCOMPARE(combo->count(), 3);
    // Three introducers are on offer and none is preselected, so the user has to make a choice.
    QCOMPARE(combo->currentIndex(), -1);
    e->findChild<DateBox*>("DTPRiQi")->setDate(QDate::currentDate().addDays(-3));
    combo->setCurrentIndex(1);
    auto* amount = e->findChild<MoneyBox*>("txtJine");
    amount->setFocus();
    QApplication::processEvents(); // the box selects its text once it has the focus
    // The text typed here replaces the selected content of the box instead of being added to it.
    typeText(amount, "1250.5");
    // Enter in the amount moves to the remark; Enter in the remark saves.
    QTest::keyClick(amount, Qt::Key_Return);
    auto* remark = e->findChild<QPlainTextEdit*>("txtBeiZhu");
    QCOMPARE(QApplication::focusWidget(), remark);
    // The blanks at both ends are there to be trimmed, the apostrophe to survive the save. The
    // Return that follows must not end up in the stored remark.
    typeText(remark, "  介绍费 O'Neil  ");
    QTest::keyClick(remark, Qt::Key_Return);

    QCOMPARE(m_msgs->texts(), QStringList{"成功添加支付佣金记录"});
    QVERIFY(!e->isVisible());
    db::Result r = stored();
    QCOMPARE(r.rowCount(), 2);
    // Steps over the payment of 2020 to the one just saved.
    r.next();
    QCOMPARE(r.text("日期"), day(3));
    QCOMPARE(r.text("介绍人姓名"), QString("O'Brien"));
    QCOMPARE(r.value("支付金额").toDouble(), 1250.5);
    QCOMPARE(r.text("备注"), QString("介绍费 O'Neil"));
    // The list shows the last month again.
    QCOMPARE(column(w.get(), "介绍人姓名"), QStringList{"O'Brien"});
}

void TestCommission::modifyingKeepsTheRest() {
    introducers();
    // The first day of the list's default period, used below as the new date to test the edge of
    // the range.
    const QDate first = QDate::currentDate().addMonths(-1);
    // Takes ID 1, so the payment to be modified has ID 2 and a change to the wrong row would show.
    addPayment("2024-01-01", "王阿姨", 1);
    addPayment(day(5), "O'Brien", 88.8, "旧备注");
    auto w = openList();
    std::unique_ptr<CommissionEditor> e(openEditor(w.get(), "修改支付记录", "2"));
    QCOMPARE(e->findChild<DateBox*>("DTPRiQi")->date(), QDate::currentDate().addDays(-5));
    QCOMPARE(e->findChild<QComboBox*>("cmbJieShaoRen")->currentText(), QString("O'Brien"));
    // The stored 88.8 is shown with sign and two decimals. It is saved again without being touched
    // and must come back as 88.8.
    QCOMPARE(e->findChild<QLineEdit*>("txtJine")->text(), QString("￥88.80"));
    auto* remark = e->findChild<QPlainTextEdit*>("txtBeiZhu");
    QCOMPARE(remark->toPlainText(), QString("旧备注"));

    remark->setPlainText("新的 'quoted' 备注");
    // A message box over the editor activates it again: the record is not read twice.
    e->hide();
    e->show();
    QCOMPARE(remark->toPlainText(), QString("新的 'quoted' 备注"));
    e->findChild<DateBox*>("DTPRiQi")->setDate(first);
    QTest::mouseClick(e->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    QCOMPARE(m_msgs->texts(), QStringList{"修改成功。"});

    db::Result r = db::Connection::open().query(db::Statement("SELECT * FROM [支付佣金] WHERE [ID]=2"));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text("日期"), db::dateText(first));
    QCOMPARE(r.text("介绍人姓名"), QString("O'Brien"));
    QCOMPARE(r.value("支付金额").toDouble(), 88.8);
    QCOMPARE(r.text("备注"), QString("新的 'quoted' 备注"));
    // Still two payments: the save updated the row and did not insert another.
    QCOMPARE(stored().rowCount(), 2);
    // Dated the first day of the range: still listed.
    QCOMPARE(column(w.get(), "备注"), QStringList{"新的 'quoted' 备注"});
}

// Children are tied to an introducer by name, not by ID, and the list in the editor follows the
// choice in the combo box.
void TestCommission::relatedChildren() {
    introducers();
    db::Connection::open().execute(
        db::Statement("INSERT INTO [幼儿档案]([学号],[姓名],[介绍人]) VALUES"
                      "(7,'小明','王阿姨'),(8,'小红','李叔'),(12,'小刚','王阿姨'),(13,'小华','O''Brien')"));
    std::unique_ptr<CommissionEditor> e(openEditor(nullptr, "添加支付记录"));
    auto* list = e->findChild<QTreeView*>("lvYouEr");
    QVERIFY(list);
    QAbstractItemModelTester tester(list->model());
    auto* combo = e->findChild<QComboBox*>("cmbJieShaoRen");
    QCOMPARE(list->model()->rowCount(), 0);

    combo->setCurrentIndex(0);
    // 王阿姨 brought the children 7 and 12. Row 1 is therefore 小刚 with number 12.
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QString("学生姓名"));
    QCOMPARE(list->model()->index(1, 0).data().toString(), QString("12"));
    QCOMPARE(list->model()->index(1, 1).data().toString(), QString("小刚"));
    // children() is the editor's own access to the model of this list, not the list of child
    // objects that QObject has under the same name.
    QCOMPARE(e->children()->itemKey(0), QString("K_7"));
    // A new choice replaces the rows: the two of 王阿姨 go and the one of O'Brien comes.
    combo->setCurrentIndex(1);
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, 1).data().toString(), QString("小华"));

    // An introducer who brought no child: an empty list.
    db::Connection::open().execute(db::Statement("INSERT INTO [介绍人]([ID],[姓名]) VALUES(4,'新人')"));
    // A second editor is opened because the combo box of the first was filled before 新人 existed.
    std::unique_ptr<CommissionEditor> e2(openEditor(nullptr, "添加支付记录"));
    auto* combo2 = e2->findChild<QComboBox*>("cmbJieShaoRen");
    // Looks the new name up by text, so its place among the entries does not matter.
    combo2->setCurrentIndex(combo2->findText("新人"));
    QCOMPARE(e2->findChild<QTreeView*>("lvYouEr")->model()->rowCount(), 0);
}

QTEST_MAIN(TestCommission)
#include "test_commission.moc"
