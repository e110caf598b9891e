// The fee list window and the entry window: the period, class and name
// filter, re-printing and the summary, picking a child from the class tree,
// a fee from a standard, a pure refund, the kept options, and what a save
// leaves behind.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "finance/FeeEntry.h"
#include "finance/FeeWindows.h"
#include "records/Standards.h"
#include "ui/DateBox.h"
#include "ui/GroupTree.h"
#include "ui/MoneyBox.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {
// One print request. The values are kept beside the SQL so that a statement with placeholders can
// be run again, and messagesBefore tells how many messages had been shown by then, which fixes the
// order of message and print.
struct Printed {
    int report;
    QString sql;
    QVariantList values;
    int messagesBefore;
};
} // namespace

// Operates the fee list and the entry window through their named widgets. Both read the database
// that init() provides; the entry window also reads its options from the settings when it opens,
// so a test writes rows and options first and opens the window afterwards. Messages and print
// requests are recorded instead of shown, and saved fees are checked in the table itself.
class TestFeeWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    void init();
    void cleanup();

    void listShowsTheLastMonth();
    void queryFilters_data();
    void queryFilters();
    void reprintAndSummary();
    void deleting();

    void keptOptions();
    void childFromTheTree_data();
    void childFromTheTree();
    void pureRefundAndReset();
    void printAndExitAfterSave();
    void typedDateShownAsStored();
    void badDateRefused();
    void failedReadKeepsTheAmountsAndZeroHasNoSign();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;
    QList<Printed> m_printed;

    static QString day(int daysAgo) { return db::dateText(QDate::currentDate().addDays(-daysAgo)); }
    // Fills four columns and leaves the rest of the row unset, which is enough for filtering,
    // printing and deleting.
    static void addFee(const QString& date, const QString& name, const QString& className, double total = 1) {
        db::Connection::open().execute(
            db::Statement("INSERT INTO [幼儿收退费]([日期],[学生姓名],[班级名称],[合计金额]) VALUES(?,?,?,?)",
                          {date, name, className, total}));
    }
    // The names in the order of the rows, found by caption so that a moved column does not matter.
    static QStringList names(ListWindow* w) {
        QStringList t;
        const int c = w->model()->columnOf("学生姓名");
        for (int r = 0; r < w->model()->rowCount(); ++r)
            t << w->model()->text(r, c);
        return t;
    }
    static std::unique_ptr<FeeListWindow> openList() {
        std::unique_ptr<FeeListWindow> w(
            qobject_cast<FeeListWindow*>(Windows::create("frm幼儿收退费", nullptr)));
        w->show();
        return w;
    }
    // Returns a bare pointer: the caller wraps it or deletes it, also when a parent is given.
    static FeeEntryWindow* openEntry(QWidget* parent) {
        auto* e = qobject_cast<FeeEntryWindow*>(Windows::create("frm幼儿收退费设置", parent));
        e->show();
        return e;
    }
    // By index: 0 number, 1 date, 2 name, 3 to 12 the ten fee items, 13 refund, 14 total. Index 15
    // is the remark, a multi-line box that this lookup cannot find.
    static QLineEdit* box(QWidget* w, int i) {
        return w->findChild<QLineEdit*>(QString("txtInfo(%1)").arg(i));
    }
    static void click(QWidget* w, const char* name) {
        QTest::mouseClick(w->findChild<QAbstractButton*>(name), Qt::LeftButton);
    }
    // Twelve texts in one list: the ten items, the refund and the total.
    static QStringList items(QWidget* w) {
        QStringList t;
        for (int i = 3; i <= 14; ++i)
            t << box(w, i)->text();
        return t;
    }
    // Classes 大班 and 小'班; children 1 张三 (大班, standard 全托), 2 李四 (大班,
    // no standard), 3 王五 (小'班); the standard 全托 with 管理费 1200 and
    // 伙食费 300.5.
    static void fillChildren() {
        auto conn = db::Connection::open();
        conn.execute(db::Statement("INSERT INTO [班级]([ID],[班级名称]) VALUES(1,'大班'),(2,'小''班')"));
        conn.execute(
            db::Statement("INSERT INTO [幼儿档案]([学号],[姓名],[班级名称],[收费标准]) VALUES"
                          "(1,'张三','大班','全托'),(2,'李四','大班',''),(3,'王五','小''班','全托')"));
        // Ten amounts in the order of the fee items: index 0 is 管理费 and index 7 is 伙食费. The total
        // is passed separately and is their sum, 1200 + 300.5 = 1500.5.
        QList<double> amounts(10, 0.0);
        amounts[0] = 1200;
        amounts[7] = 300.5;
        Standards::insert(StandardKind::fees(), "全托", amounts, 1500.5);
    }
    // Counts classes and children from 0, so pick(e, 1, 0) is 王五. The click signal is emitted
    // directly instead of clicking at a position, so the result does not depend on layout or
    // scrolling.
    static void pick(FeeEntryWindow* e, int group, int member) {
        QTreeWidgetItem* g = e->tree()->topLevelItem(group);
        e->tree()->expandItem(g);
        Q_EMIT e->tree()->itemClicked(g->child(member), 0);
    }
};

void TestFeeWindows::init() {
    m_app = std::make_unique<TestAppDir>();
    m_msgs = std::make_unique<ScriptedMessages>();
    m_printed.clear();
    Reports::setLauncher([this](QWidget*, int n, const db::Statement& s) {
        // The number of messages is taken at the moment of printing; read later, it would no
        // longer tell what came first.
        m_printed.append({n, s.sql(), s.values(), int(m_msgs->shown.size())});
    });
}

// The launcher uses m_msgs, so it is removed before the message record is destroyed.
void TestFeeWindows::cleanup() {
    Reports::setLauncher(nullptr);
    m_msgs.reset();
    m_app.reset();
}

void TestFeeWindows::listShowsTheLastMonth() {
    const QDate today = QDate::currentDate();
    // The four fees lie just outside and just inside both ends of the default period: a month ago
    // and today count, the day before and tomorrow do not.
    addFee(db::dateText(today.addMonths(-1).addDays(-1)), "太早", "大班");
    addFee(db::dateText(today.addMonths(-1)), "第一天", "大班");
    addFee(day(0), "今天", "小'班");
    addFee(day(-1), "明天", "大班");
    db::Connection::open().execute(db::Statement("INSERT INTO [班级]([班级名称]) VALUES('大班'),('小''班')"));
    auto w = openList();

    QCOMPARE(names(w.get()), (QStringList{"第一天", "今天"}));
    auto* combo = w->findChild<QComboBox*>("cmbBanJi");
    QCOMPARE(combo->currentText(), QString("所有班级"));
    // The two classes from the table and the entry 所有班级, which is preselected.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(w->findChild<DateBox*>("DTPicker1")->date(), today.addMonths(-1));
    QCOMPARE(w->findChild<DateBox*>("DTPicker2")->date(), today);

    // 18 columns: the hidden ID, then the table's columns 2 to 18.
    QStringList captions;
    for (int c = 0; c < w->model()->columnCount(); ++c)
        captions << w->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions.size(), 18);
    QCOMPARE(captions.first(), QString());
    QVERIFY(w->list()->isColumnHidden(0));
    QCOMPARE(captions.mid(1, 5), (QStringList{"日期", "合计金额", "班级名称", "学号", "学生姓名"}));
    // Columns 6 to 15 are captioned with the ten fee items in the order of Fees::费用项目(), and the
    // refund and the remark follow as 16 and 17.
    QCOMPARE(captions.mid(6, 10), Fees::费用项目());
    QCOMPARE(captions.mid(16), (QStringList{"退费", "备注"}));
    QCOMPARE(w->model()->itemKey(0), "K_" + w->model()->text(0, 0));
}

// The period stays the same in these cases, while class and keyword vary alone and together.
void TestFeeWindows::queryFilters_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("all classes, range") << "所有班级"
                                        << "" << QStringList{"张三", "张三丰", "O'Neil"};
    QTest::newRow("prefix only") << "所有班级"
                                 << "三" << QStringList{};
    QTest::newRow("keyword") << "所有班级"
                             << "张三" << QStringList{"张三", "张三丰"};
    QTest::newRow("apostrophes") << "小'班"
                                 << "O'" << QStringList{"O'Neil"};
    QTest::newRow("class") << "大班"
                           << "" << QStringList{"张三"};
}

void TestFeeWindows::queryFilters() {
    QFETCH(QString, className);
    QFETCH(QString, keyword);
    QFETCH(QStringList, names);
    db::Connection::open().execute(db::Statement("INSERT INTO [班级]([班级名称]) VALUES('大班'),('小''班')"));
    // 张三 of 大班 also has fees on 29 February and 1 April. A query that lost the period would list
    // the name three times.
    addFee("2024-02-29", "张三", "大班");
    addFee("2024-03-01", "张三", "大班");
    addFee("2024-03-15", "张三丰", "小'班");
    addFee("2024-03-31", "O'Neil", "小'班");
    addFee("2024-04-01", "张三", "大班");
    auto w = openList();
    w->findChild<DateBox*>("DTPicker1")->setDate(QDate(2024, 3, 1));
    w->findChild<DateBox*>("DTPicker2")->setDate(QDate(2024, 3, 31));
    auto* combo = w->findChild<QComboBox*>("cmbBanJi");
    // The class is looked up by its text, so its place in the combo box does not matter.
    combo->setCurrentIndex(combo->findText(className));
    typeText(w->findChild<QLineEdit*>("txtKey"), keyword);
    click(w.get(), "Command1");
    // The fetched column names hides the helper of the same name, hence this->.
    QCOMPARE(this->names(w.get()), names);
    // The keyword is used up by the query, while class and period stay as chosen.
    QCOMPARE(w->findChild<QLineEdit*>("txtKey")->text(), QString());
    QCOMPARE(combo->currentText(), className);
    QCOMPARE(w->findChild<DateBox*>("DTPicker1")->date(), QDate(2024, 3, 1));
}

void TestFeeWindows::reprintAndSummary() {
    auto w = openList();
    // With no rows the button gives a message. With rows but no selection, tested further down, it
    // stays silent.
    w->press(4); // an empty list
    QCOMPARE(m_msgs->texts(), QStringList{"没有可用于打印的数据！"});
    QVERIFY(m_printed.isEmpty());

    addFee(day(1), "甲", "大班");
    addFee(day(2), "乙", "大班");
    addFee(day(3), "丙", "大班");
    addFee(day(4), "丁", "大班");
    // Loads the four fees, which have the IDs 1 to 4, into the window that was opened on an empty
    // table.
    w->列出幼儿收退费();
    m_msgs->clear();
    w->list()->clearSelection();
    w->press(4); // nothing selected: nothing happens
    QVERIFY(m_printed.isEmpty());
    QVERIFY(m_msgs->shown.isEmpty());

    auto* sel = w->list()->selectionModel();
    // Leaves out row 2, the fee 丙 with ID 3. The statement then names the other IDs from the last
    // row up: 4,2,1.
    for (int r : {0, 1, 3})
        sel->select(w->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->press(4);
    QCOMPARE(m_printed.size(), 1);
    QCOMPARE(m_printed[0].report, 8);
    QCOMPARE(m_printed[0].sql, QString("SELECT * From [幼儿收退费] WHERE [ID] IN (4,2,1)"));
    // Runs the printed SQL as it stands, which works without values because the IDs are part of
    // the text.
    db::Result receipts = db::Connection::open().query(db::Statement(m_printed[0].sql));
    QCOMPARE(receipts.rowCount(), 3);

    w->press(5); // the summary of the listed rows
    QCOMPARE(m_printed.size(), 2);
    QCOMPARE(m_printed[1].report, 7);
    // The summary takes the statement of the list and ignores the selection, which still covers
    // three of the four rows. The values have to match too, since the filter is partly held in
    // them.
    QCOMPARE(m_printed[1].sql, w->currentStatement().sql());
    QCOMPARE(m_printed[1].values, w->currentStatement().values());
}

void TestFeeWindows::deleting() {
    addFee(day(1), "甲", "大班");
    addFee(day(2), "乙", "大班");
    auto w = openList();
    // One row is selected, and the list has to show the other without being refilled by the test.
    w->list()->selectionModel()->select(w->model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->press(2);
    QCOMPARE(m_msgs->texts(), (QStringList{"确认删除所选幼儿收退费信息吗？", "成功删除"}));
    QCOMPARE(names(w.get()), QStringList{"乙"});
    QCOMPARE(db::Connection::open().query(db::Statement("SELECT * FROM [幼儿收退费]")).rowCount(), 1);
}

void TestFeeWindows::keptOptions() {
    // Written before the window is created, because the check boxes take their state from the
    // settings as it opens.
    Settings::write("窗口设置", "收退费时使用收费标准", "1");
    std::unique_ptr<FeeEntryWindow> e(openEntry(nullptr));
    auto* use = e->findChild<QCheckBox*>("ckUseBiaoZhun");
    auto* print = e->findChild<QCheckBox*>("ckPrint");
    QVERIFY(use->isChecked());
    QVERIFY(!print->isChecked()); // a missing key counts as unchecked
    QVERIFY(!e->findChild<QCheckBox*>("ckExitMe")->isChecked());
    // A click on a check box is written to the settings at once, without a save or closing the
    // window. The box started as checked, so it now stores 0.
    QTest::mouseClick(use, Qt::LeftButton);
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(Settings::read("窗口设置", "收退费时使用收费标准"), QString("0"));
    QCOMPARE(Settings::read("窗口设置", "保存后打印单据"), QString("1"));

    // The first window is still open, so the second must have its state from the settings.
    std::unique_ptr<FeeEntryWindow> again(openEntry(nullptr));
    QVERIFY(!again->findChild<QCheckBox*>("ckUseBiaoZhun")->isChecked());
    QVERIFY(again->findChild<QCheckBox*>("ckPrint")->isChecked());
}

// The member is the position of the child in 大班. The last three columns are the first item, the
// total and the chosen standard after the child has been picked.
void TestFeeWindows::childFromTheTree_data() {
    QTest::addColumn<bool>("useStandard");
    QTest::addColumn<int>("member");
    QTest::addColumn<QString>("firstItem");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("standard");
    QTest::newRow("standard of the child") << true << 0 << "￥1200.00"
                                           << "￥1500.50"
                                           << "全托";
    // The item typed as ￥7.00 stays because there is no standard to replace it. The refund of
    // ￥5.00 is reset, so the total is 7 and not 7 - 5 = 2.
    QTest::newRow("child without a standard keeps the items") << true << 1 << "￥7.00"
                                                              << "￥7.00"
                                                              << "";
    // With standards switched off, picking a child puts the amounts back to zero, even though this
    // child has a standard.
    QTest::newRow("standards not used") << false << 0 << "￥0.00"
                                        << "￥0.00"
                                        << "";
}

void TestFeeWindows::childFromTheTree() {
    QFETCH(bool, useStandard);
    QFETCH(int, member);
    QFETCH(QString, firstItem);
    QFETCH(QString, total);
    QFETCH(QString, standard);
    fillChildren();
    Settings::write("窗口设置", "收退费时使用收费标准", useStandard ? "1" : "0");
    std::unique_ptr<FeeEntryWindow> e(openEntry(nullptr));
    QCOMPARE(e->tree()->topLevelItemCount(), 2);
    auto* combo = e->findChild<QComboBox*>("cmbInfo");
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(box(e.get(), 3)->text(), QString("￥0.00"));
    QCOMPARE(e->findChild<QPlainTextEdit*>("txtInfo(15)")->toPlainText(), QString("幼儿收退费\n"));
    // Typed before the child is picked, so the test can tell amounts that were kept from amounts
    // that were reset.
    box(e.get(), 3)->setText("￥7.00");
    box(e.get(), 13)->setText("￥5.00");

    pick(e.get(), 0, member);
    // The children of 大班 have the numbers 1 and 2 in the order of the tree, so position 0 is
    // number 1.
    const QString number = QString::number(member + 1);
    QCOMPARE(box(e.get(), 0)->text(), number);
    QCOMPARE(box(e.get(), 1)->text(), db::dateText(QDate::currentDate()));
    QCOMPARE(box(e.get(), 2)->text(), e->tree()->topLevelItem(0)->child(member)->text(0));
    QCOMPARE(box(e.get(), 3)->text(), firstItem);
    QCOMPARE(box(e.get(), 13)->text(), QString("￥0.00")); // the refund
    QCOMPARE(box(e.get(), 14)->text(), total);
    QCOMPARE(combo->currentText(), standard);
}

void TestFeeWindows::pureRefundAndReset() {
    fillChildren();
    addFee(day(1), "旧", "大班");
    auto list = openList();
    QCOMPARE(list->model()->rowCount(), 1);
    // The list is the parent, which is how closing the entry window can refresh it later in this
    // test.
    FeeEntryWindow* e = openEntry(list.get());
    pick(e, 1, 0); // 王五 of 小'班
    box(e, 13)->setText("￥200.00");
    // The total follows the refund box as soon as its text changes: no fees minus 200 gives
    // ￥-200.00.
    QCOMPARE(box(e, 14)->text(), QString("￥-200.00"));
    click(e, "cmdOK");
    QCOMPARE(m_msgs->texts(), QStringList{"收退费信息记录成功！"});
    QCOMPARE(m_msgs->last().title, QString("提示"));
    db::Result r =
        db::Connection::open().query(db::Statement("SELECT * FROM [幼儿收退费] WHERE [学生姓名]='王五'"));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.value("合计金额").toDouble(), -200.0);
    // The refund is stored as a positive amount, and the minus sign appears in the total alone.
    QCOMPARE(r.value("退费").toDouble(), 200.0);
    QCOMPARE(r.value("管理费").toDouble(), 0.0);
    QCOMPARE(r.text("班级名称"), QString("小'班"));
    QCOMPARE(r.text("学号"), QString("3"));
    QCOMPARE(r.text("日期"), db::dateText(QDate::currentDate()));
    QCOMPARE(r.text("备注"), QString("幼儿收退费"));

    // The form is reset; the tree keeps the class it opened.
    QVERIFY(e->isVisible());
    // Joins number, date and name, so one comparison shows that the three boxes are empty.
    QCOMPARE(box(e, 0)->text() + box(e, 1)->text() + box(e, 2)->text(), QString());
    QCOMPARE(e->findChild<QComboBox*>("cmbInfo")->currentIndex(), -1);
    QCOMPARE(items(e), QStringList(12, "￥0.00"));
    // After the reset the remark lacks the line break it has when the window first opens.
    QCOMPARE(e->findChild<QPlainTextEdit*>("txtInfo(15)")->toPlainText(), QString("幼儿收退费"));
    QCOMPARE(e->tree()->topLevelItem(1)->child(0)->text(0), QString("王五"));
    QCOMPARE(list->model()->rowCount(), 1); // refreshed only when the window closes

    click(e, "cmdCancel");
    // The old fee and the new refund: closing the window has filled the list again.
    QCOMPARE(list->model()->rowCount(), 2);
    // Deleted while the list still exists. The window leaves its parent as it is destroyed, so the
    // list does not delete it again.
    delete e;
}

void TestFeeWindows::printAndExitAfterSave() {
    fillChildren();
    Settings::write("窗口设置", "保存后打印单据", "1");
    Settings::write("窗口设置", "收退费时使用收费标准", "1");
    FeeEntryWindow* e = openEntry(nullptr);
    pick(e, 0, 0);
    // Set after opening, unlike the two options above, so the save has to look at the box itself
    // to decide whether to close.
    e->findChild<QCheckBox*>("ckExitMe")->setChecked(true);
    click(e, "cmdOK");
    QCOMPARE(m_msgs->texts(), QStringList{"收退费信息记录成功！"});
    QCOMPARE(m_printed.size(), 1);
    QCOMPARE(m_printed[0].messagesBefore, 1); // after the success message
    QCOMPARE(m_printed[0].report, 8);
    // Runs the printed statement with its values, so the check is on the receipt's row and not on
    // the wording of the SQL.
    db::Result saved = db::Connection::open().query(db::Statement(m_printed[0].sql, m_printed[0].values));
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(saved.text("学生姓名"), QString("张三"));
    QCOMPARE(saved.value("合计金额").toDouble(), 1500.5);
    QCOMPARE(saved.value("伙食费").toDouble(), 300.5);
    QVERIFY(!e->isVisible());
    delete e;
}

void TestFeeWindows::typedDateShownAsStored() {
    std::unique_ptr<FeeEntryWindow> e(openEntry(nullptr));
    e->show();
    QApplication::setActiveWindow(e.get());
    // Focus changes reach the box in an active window, and the date is rewritten when the focus
    // leaves it, so the test stops here if the window does not become active.
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    QLineEdit* date = box(e.get(), 1);
    date->setFocus();
    typeText(date, "2024年3月5日");
    // Tab takes the focus away, and that is when 2024年3月5日 turns into the stored form.
    QTest::keyClick(date, Qt::Key_Tab);
    QCOMPARE(date->text(), QString("2024-03-05"));
    date->setFocus();
    // Selects the old date so that the next text replaces it.
    date->selectAll();
    typeText(date, "2024-13-01");
    QTest::keyClick(date, Qt::Key_Tab);
    QCOMPARE(date->text(), QString("2024-13-01")); // not a date: left for the save to refuse
}

void TestFeeWindows::badDateRefused() {
    std::unique_ptr<FeeEntryWindow> e(openEntry(nullptr));
    // February 2024 has 29 days, so this text is well formed but is not a date.
    typeText(box(e.get(), 1), "2024-02-30");
    click(e.get(), "cmdOK");
    QCOMPARE(m_msgs->texts(), QStringList{Fees::badDateMessage()});
    QCOMPARE(m_msgs->last().title, QString("错误"));
    QCOMPARE(m_msgs->last().icon, QMessageBox::Critical);
    // After the refusal the typed text is still in the box and can be corrected.
    QCOMPARE(box(e.get(), 1)->text(), QString("2024-02-30"));
    QVERIFY(!e->savedAnything());
    QCOMPARE(db::Connection::open().query(db::Statement("SELECT * FROM [幼儿收退费]")).rowCount(), 0);
}

// A child that cannot be read leaves every amount as typed; items and a
// refund that cancel show a total of zero without a sign.
void TestFeeWindows::failedReadKeepsTheAmountsAndZeroHasNoSign() {
    fillChildren();
    // With standards off, a child that was read would set the items to ￥0.00, so amounts that stay
    // show that nothing was applied.
    Settings::write("窗口设置", "收退费时使用收费标准", "0");
    std::unique_ptr<FeeEntryWindow> e(openEntry(nullptr));
    box(e.get(), 3)->setText("￥0.70");
    box(e.get(), 4)->setText("￥0.10");
    box(e.get(), 13)->setText("￥0.80"); // 0.7 + 0.1 - 0.8 is a hair below zero
    // Formatted as it is, the tiny negative remainder would appear as ￥-0.00.
    QCOMPARE(box(e.get(), 14)->text(), QString("￥0.00"));

    // The database is gone just while the child is picked, and it is brought back before the
    // checks and cleanup().
    m_app->takeDatabaseAway();
    pick(e.get(), 0, 0);
    m_app->bringDatabaseBack();
    QCOMPARE(box(e.get(), 3)->text(), QString("￥0.70"));
    QCOMPARE(box(e.get(), 4)->text(), QString("￥0.10"));
    QCOMPARE(box(e.get(), 13)->text(), QString("￥0.80"));
    // The name stays empty too: a failed read changes neither the amounts nor the child.
    QCOMPARE(box(e.get(), 2)->text(), QString());
}

QTEST_MAIN(TestFeeWindows)
#include "test_fee_windows.moc"
