// Other income and expense: the list with its period, item and type filter,
// the editor whose type follows the chosen item, the item window with its
// duplicate check, and records whose item was deleted later.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/Session.h"
#include "finance/OtherIncome.h"
#include "finance/OtherIncomeWindows.h"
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
QString day(int daysAgo) {
    return db::dateText(QDate::currentDate().addDays(-daysAgo));
}

// Item and type are stored as plain texts in the record, with no look at the item table. Tests can
// therefore enter a type that differs from the item's, or an item that does not exist.
void addRecord(const QString& date, const QString& item, const QString& type, double amount,
               const QString& remark = QString()) {
    db::Connection::open().execute(
        db::Statement("INSERT INTO [其他收支]([日期],[收支项目],[类型],[金额],[备注]) VALUES(?,?,?,?,?)",
                      {date, item, type, amount, remark}));
}

// The fixed IDs set the order in the boxes: in the editor, index 0 is 房租 (支出), 1 is 捐赠 (收入) and 2
// is O'Hara (收入). The doubled apostrophe is SQL's way to write a single one.
void addItems() {
    db::Connection::open().execute(
        db::Statement("INSERT INTO [收支项目]([ID],[项目名称],[类型]) "
                      "VALUES(1,'房租','支出'),(2,'捐赠','收入'),(3,'O''Hara','收入')"));
}

// Returns the column as shown, row by row from the top, so that comparisons cover the sorting too.
QStringList column(ListWindow* w, const QString& caption) {
    QStringList t;
    const int c = w->model()->columnOf(caption);
    for (int r = 0; r < w->model()->rowCount(); ++r)
        t << w->model()->text(r, c);
    return t;
}

// Lists all entries of a box in order, which lets one comparison find missing, extra and misplaced
// ones.
QStringList comboItems(const QComboBox* c) {
    QStringList t;
    for (int i = 0; i < c->count(); ++i)
        t << c->itemText(i);
    return t;
}

void click(QWidget* w, const char* name) {
    QTest::mouseClick(w->findChild<QPushButton*>(name), Qt::LeftButton);
}
} // namespace

// Every test function and data row starts with a new application directory and an empty message
// record, both made in init(). That is why a test can count on the first record having ID 1.
class TestOtherIncome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        registerAllWindows();
        // Assigned through the returned reference once for the whole run; init() does not set it
        // again.
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    void init() {
        m_app = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
    }
    // The messages are released before the application directory, the reverse of their creation.
    void cleanup() {
        m_msgs.reset();
        m_app.reset();
    }

    void listAndFilters_data();
    void listAndFilters();
    void emptyListDoubleClickSays();
    void typeFollowsTheItem();
    void requiredFields_data();
    void requiredFields();
    void saveRefillsTheLastMonth();
    void modifyKeepsTheRecordsOwnType();
    void itemWindow();
    void closingTheItemWindowRefillsTheEditor();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;

    // Creates the window by its registered name and without a parent, so the caller owns it alone.
    static std::unique_ptr<OtherIncomeListWindow> openList() {
        std::unique_ptr<OtherIncomeListWindow> w(
            qobject_cast<OtherIncomeListWindow*>(Windows::create("frm其他收支", nullptr)));
        w->show();
        return w;
    }
    // Unlike keyboard tests, the tests here set values directly and click buttons, so there is no
    // wait for the window to become active. The result has to be owned by the caller, who destroys
    // it before the parent window.
    static OtherIncomeEditor* openEditor(QWidget* parent, const QString& caption, const QString& tag = {}) {
        auto* e = qobject_cast<OtherIncomeEditor*>(Windows::create("frm其他收支登记", parent));
        e->setWindowTitle(caption);
        e->setProperty("Tag", tag);
        e->show();
        return e;
    }
};

void TestOtherIncome::listAndFilters_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("remarks");
    QTest::newRow("all, both end days") << "全部项目"
                                        << "全部" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("income only") << "全部项目"
                                 << "收入" << QStringList{"b", "d"};
    QTest::newRow("expense only") << "全部项目"
                                  << "支出" << QStringList{"a", "c"};
    QTest::newRow("item") << "房租"
                          << "全部" << QStringList{"a", "c"};
    // The apostrophe in the item name must not break the query the filter builds.
    QTest::newRow("apostrophe") << "O'Hara"
                                << "收入" << QStringList{"d"};
    // Item and type must both match. 房租 occurs only as 支出, so asking for 收入 leaves nothing.
    QTest::newRow("item and other type") << "房租"
                                         << "收入" << QStringList{};
}

void TestOtherIncome::listAndFilters() {
    QFETCH(QString, item);
    QFETCH(QString, type);
    QFETCH(QStringList, remarks);
    addItems();
    // One day before the period, as "late" is one day after it; "a" and "d" sit on the two end
    // days, which must be included.
    addRecord("2024-02-29", "房租", "支出", 1, "early");
    addRecord("2024-03-01", "房租", "支出", 1000, "a");
    addRecord("2024-03-10", "捐赠", "收入", 500.5, "b");
    addRecord("2024-03-20", "房租", "支出", 20, "c");
    addRecord("2024-03-31", "O'Hara", "收入", 1, "d");
    addRecord("2024-04-01", "捐赠", "收入", 1, "late");
    auto w = openList();
    QAbstractItemModelTester tester(w->model());
    QCOMPARE(w->list()->objectName(), QString("lvQiTaShouZhi"));
    auto* items = w->findChild<QComboBox*>("cmbXiangMu");
    auto* types = w->findChild<QComboBox*>("cmbLeiXing");
    // The list window puts an entry for all items in front of the items themselves, so its indexes
    // are one higher than the editor's.
    QCOMPARE(comboItems(items), (QStringList{"全部项目", "房租", "捐赠", "O'Hara"}));
    QCOMPARE(comboItems(types), (QStringList{"全部", "收入", "支出"}));
    QCOMPARE(items->currentText(), QString("全部项目"));
    QCOMPARE(types->currentText(), QString("全部"));

    w->findChild<DateBox*>("DTPicker1")->setDate(QDate(2024, 3, 1));
    w->findChild<DateBox*>("DTPicker2")->setDate(QDate(2024, 3, 31));
    items->setCurrentIndex(items->findText(item));
    types->setCurrentIndex(types->findText(type));
    click(w.get(), "Command1");
    QCOMPARE(column(w.get(), "备注"), remarks);
    // Refilling must leave the chosen filters in place. This also catches a text that findText()
    // did not find, since the box would then be empty.
    QCOMPARE(items->currentText(), item);
    QCOMPARE(types->currentText(), type);
    // The other columns are compared only for the unfiltered row, where all four records show.
    // Amounts appear without padding zeros, 500.5 and not 500.50.
    if (item == "全部项目" && type == "全部") {
        QCOMPARE(column(w.get(), "类型"), (QStringList{"支出", "收入", "支出", "收入"}));
        QCOMPARE(column(w.get(), "金额"), (QStringList{"1000", "500.5", "20", "1"}));
    }
}

void TestOtherIncome::emptyListDoubleClickSays() {
    auto w = openList();
    // Buttons are numbered from 1, so captions[i] belongs to button(i + 1). Empty texts mark
    // positions that are skipped, here 4 and 7.
    const QStringList captions{"  添加  ", "修改", "删除", "", "打印", "导出", "", "退出"};
    for (int i = 0; i < captions.size(); ++i)
        if (!captions[i].isEmpty()) QCOMPARE(w->button(i + 1)->text(), captions[i]);
    // The click goes to the viewport, because that is the widget in which an item view receives
    // its mouse events.
    QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(m_msgs->texts(), QStringList{"没有可用数据！"});

    QList<int> printed;
    Reports::setLauncher([&](QWidget*, int n, const db::Statement&) { printed << n; });
    w->press(5);
    Reports::setLauncher(nullptr);
    // Printing is started even though the list is still empty, and under report number 5.
    QCOMPARE(printed, QList<int>{5});

    addRecord(day(1), "房租", "支出", 1);
    addRecord(day(2), "房租", "支出", 2);
    w->列出其他收支();
    // Row 1 is the second record entered, with the amount 2. The selection is made after the
    // refill because it refers to rows that have to exist by then.
    w->list()->selectionModel()->select(w->model()->index(1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_msgs->clear();
    w->press(3);
    // The scripted answer to the question lets the deletion go ahead, so both messages appear in
    // this order.
    QCOMPARE(m_msgs->texts(), (QStringList{"确认删除所选收记录信息吗？", "成功删除"}));
    QCOMPARE(column(w.get(), "金额"), QStringList{"1"});
}

void TestOtherIncome::typeFollowsTheItem() {
    addItems();
    std::unique_ptr<OtherIncomeEditor> e(openEditor(nullptr, "添加收支记录"));
    QCOMPARE(e->objectName(), QString("frm其他收支登记"));
    auto* item = e->findChild<QComboBox*>("cmbXiangMu");
    auto* type = e->findChild<QLineEdit*>("txtLeiXing");
    QCOMPARE(comboItems(item), (QStringList{"房租", "捐赠", "O'Hara"}));
    QCOMPARE(item->currentIndex(), -1);
    // The type comes from the item alone and cannot be typed in.
    QVERIFY(type->isReadOnly());
    QCOMPARE(type->text(), QString());

    item->setCurrentIndex(0);
    QCOMPARE(type->text(), QString("支出"));
    item->setCurrentIndex(2);
    QCOMPARE(type->text(), QString("收入"));
    // Goes back to the first item after one of the other type, so the saved record shows that the
    // last choice counts.
    item->setCurrentIndex(0);
    e->findChild<MoneyBox*>("txtJine")->setText("￥45.00");
    click(e.get(), "cmdOK");
    QCOMPARE(m_msgs->texts(), QStringList{"成功添加其他收支记录"});
    db::Result r = db::Connection::open().query(db::Statement("SELECT * FROM [其他收支]"));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text("收支项目"), QString("房租"));
    QCOMPARE(r.text("类型"), QString("支出"));
    // The text ￥45.00 must be stored as the number 45, without the currency sign.
    QCOMPARE(r.value("金额").toDouble(), 45.0);
    // The date was not touched, so a new record gets today's.
    QCOMPARE(r.text("日期"), day(0));
}

// The three cases share one message. Index 1 is a valid item, so in the last two rows only the
// amount can be at fault.
void TestOtherIncome::requiredFields_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("amount");
    QTest::newRow("no item") << -1 << "￥1.00";
    QTest::newRow("no amount") << 1 << "";
    QTest::newRow("a point is no amount") << 1 << ".";
}

void TestOtherIncome::requiredFields() {
    QFETCH(int, item);
    QFETCH(QString, amount);
    addItems();
    std::unique_ptr<OtherIncomeEditor> e(openEditor(nullptr, "添加收支记录"));
    e->findChild<QComboBox*>("cmbXiangMu")->setCurrentIndex(item);
    e->findChild<QLineEdit*>("txtJine")->setText(amount);
    click(e.get(), "cmdOK");
    // The expected text comes from the program itself, so this checks which message appears and
    // not its wording.
    QCOMPARE(m_msgs->texts(), QStringList{OtherIncome::requiredMessage()});
    QCOMPARE(m_msgs->last().title, QString("错误"));
    QVERIFY(e->isVisible());
}

void TestOtherIncome::saveRefillsTheLastMonth() {
    addItems();
    // Far outside the last month, so it shows only while the period starts in 2020. That makes it
    // the marker for which period a refill has used.
    addRecord("2020-05-05", "捐赠", "收入", 7, "old income");
    addRecord(day(2), "房租", "支出", 8, "rent");
    addRecord(day(3), "捐赠", "收入", 9, "gift");
    auto w = openList();
    auto* types = w->findChild<QComboBox*>("cmbLeiXing");
    auto* items = w->findChild<QComboBox*>("cmbXiangMu");
    types->setCurrentIndex(types->findText("收入"));
    items->setCurrentIndex(items->findText("捐赠"));
    // Only the start is moved; the end keeps its default, which still covers the records of the
    // last days.
    w->findChild<DateBox*>("DTPicker1")->setDate(QDate(2020, 1, 1));
    click(w.get(), "Command1");
    QCOMPARE(column(w.get(), "备注"), (QStringList{"old income", "gift"}));

    std::unique_ptr<OtherIncomeEditor> e(openEditor(w.get(), "添加收支记录"));
    // Index 0 is 房租, an expense, so the new record must stay hidden while the list shows only
    // income.
    e->findChild<QComboBox*>("cmbXiangMu")->setCurrentIndex(0);
    e->findChild<MoneyBox*>("txtJine")->setText("1");
    e->findChild<QPlainTextEdit*>("txtBeiZhu")->setPlainText("new rent");
    click(e.get(), "cmdOK");
    // The last month, all items, under the type chosen in the list window.
    QCOMPARE(column(w.get(), "备注"), QStringList{"gift"});
    types->setCurrentIndex(types->findText("全部"));
    w->列出其他收支();
    // The rent records appear although 捐赠 had been chosen as the item, and "old income" is absent
    // although the start date still reads 2020. This refill uses neither the item nor the dates of
    // the window, only the type.
    QCOMPARE(column(w.get(), "备注"), (QStringList{"rent", "gift", "new rent"}));
    QCOMPARE(w->findChild<DateBox*>("DTPicker1")->date(), QDate(2020, 1, 1));
}

void TestOtherIncome::modifyKeepsTheRecordsOwnType() {
    addItems();
    // The item's type was changed (deleted and added again) after the record was entered.
    addRecord(day(1), "捐赠", "支出", 12.5, "记录");
    // No such item is in the table, yet the list must show the record, with the name and type
    // stored in it.
    addRecord(day(1), "已删除的项目", "收入", 3, "deleted item");
    auto w = openList();
    QCOMPARE(column(w.get(), "收支项目"), (QStringList{"捐赠", "已删除的项目"}));
    QCOMPARE(column(w.get(), "类型"), (QStringList{"支出", "收入"}));

    // "1" is the ID of the first record entered above, the same one the query below reads back.
    std::unique_ptr<OtherIncomeEditor> e(openEditor(w.get(), "修改收支记录", "1"));
    QCOMPARE(e->findChild<QComboBox*>("cmbXiangMu")->currentText(), QString("捐赠"));
    // The item table says 收入 for 捐赠, but the record says 支出. Choosing the item while loading must
    // not replace the record's type with the item's.
    QCOMPARE(e->findChild<QLineEdit*>("txtLeiXing")->text(), QString("支出"));
    QCOMPARE(e->findChild<QLineEdit*>("txtJine")->text(), QString("￥12.50"));
    QCOMPARE(e->findChild<QPlainTextEdit*>("txtBeiZhu")->toPlainText(), QString("记录"));
    e->findChild<QPlainTextEdit*>("txtBeiZhu")->setPlainText("改过");
    click(e.get(), "cmdOK");
    QCOMPARE(m_msgs->texts(), QStringList{"修改成功。"});
    db::Result r = db::Connection::open().query(db::Statement("SELECT * FROM [其他收支] WHERE [ID]=1"));
    // Saving keeps the differing type as well, so changing a remark does not move an old record
    // between income and expense.
    QCOMPARE(r.text("类型"), QString("支出"));
    QCOMPARE(r.text("备注"), QString("改过"));
    QCOMPARE(r.value("金额").toDouble(), 12.5);
}

void TestOtherIncome::itemWindow() {
    addItems();
    std::unique_ptr<IncomeItemWindow> w(
        qobject_cast<IncomeItemWindow*>(Windows::create("frm收支项目设置", nullptr)));
    w->show();
    QCOMPARE(w->windowTitle(), QString("收支项目设置"));
    QCOMPARE(w->list()->objectName(), QString("lvXiangMu"));
    QCOMPARE(column(w.get(), "项目名称"), (QStringList{"房租", "捐赠", "O'Hara"}));
    auto* name = w->findChild<QLineEdit*>("txtName");
    auto* type = w->findChild<QComboBox*>("cmbLeiXing");
    QCOMPARE(type->currentText(), QString("收入"));

    click(w.get(), "cmdAdd");
    QCOMPARE(m_msgs->texts(), QStringList{"项目名称是必填项，请填写完整！"});
    m_msgs->clear();
    // The second name has blanks around it and an apostrophe inside: it must be trimmed before the
    // comparison and still be found. The messages are cleared in each pass so that each name is
    // judged by its own message.
    for (const QString& taken : {QString("房租"), QString("  O'Hara  ")}) {
        name->setText(taken);
        click(w.get(), "cmdAdd");
        QCOMPARE(m_msgs->texts(), QStringList{"该项目名称已经存在，请更换一个名称！"});
        m_msgs->clear();
    }

    name->setText("  水电费 ");
    type->setCurrentIndex(type->findText("支出"));
    click(w.get(), "cmdAdd");
    QCOMPARE(m_msgs->texts(), QStringList{"成功添加收支项目"});
    QCOMPARE(column(w.get(), "项目名称").last(), QString("水电费"));
    QCOMPARE(column(w.get(), "类型").last(), QString("支出"));
    // After adding, the form returns to its starting state, with an empty name and the type 收入,
    // ready for the next item.
    QCOMPARE(name->text(), QString());
    QCOMPARE(type->currentText(), QString("收入"));

    m_msgs->clear();
    auto* sel = w->list()->selectionModel();
    sel->select(w->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Select without Clear adds to the selection, so rows 0 and 3 (房租 and 水电费) are both chosen
    // though they are not adjacent. One question covers both.
    sel->select(w->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    click(w.get(), "cmdDelete");
    QCOMPARE(m_msgs->texts(), (QStringList{"确认删除所选收支项目吗？", "成功删除"}));
    // Read through the record layer and not from the window, so the items are really gone from the
    // table.
    QCOMPARE(OtherIncome::itemNames(), (QStringList{"捐赠", "O'Hara"}));
}

void TestOtherIncome::closingTheItemWindowRefillsTheEditor() {
    addItems();
    std::unique_ptr<OtherIncomeEditor> e(openEditor(nullptr, "添加收支记录"));
    auto* item = e->findChild<QComboBox*>("cmbXiangMu");
    item->setCurrentIndex(1);
    bool opened = false;
    // The click on Command1 does not return until the modal item window closes, so the steps
    // inside that window must be scheduled beforehand. The zero timer fires once the window's own
    // event loop runs.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<IncomeItemWindow*>(QApplication::activeModalWidget());
        // A failed QVERIFY leaves only this lambda, so the outer function learns from the flag
        // opened whether the window was reached.
        QVERIFY(w);
        opened = true;
        w->findChild<QLineEdit*>("txtName")->setText("学费补贴");
        click(w, "cmdAdd");
        // Closing the window ends its event loop and lets the pending click on Command1 return.
        click(w, "cmdCancel");
    });
    click(e.get(), "Command1");
    QVERIFY(opened);
    QCOMPARE(comboItems(item), (QStringList{"房租", "捐赠", "O'Hara", "学费补贴"}));
    // Refilling the box drops the item chosen before, and the type must be emptied with it so that
    // none is left without an item.
    QCOMPARE(item->currentIndex(), -1);
    QCOMPARE(e->findChild<QLineEdit*>("txtLeiXing")->text(), QString());
}

QTEST_MAIN(TestOtherIncome)
#include "test_otherincome.moc"
