// The shared list pieces: value texts and keys, the model, the list window
// configured with data (hidden key column, names as keys, toolbar by
// position, print and export hand-over, the fill rules).
#include "TestSupport.h"
#include "data/Database.h"
#include "data/Session.h"
#include "ui/DateBox.h"
#include "ui/ReportLauncher.h"
#include "ui/list/FilterBar.h"
#include "ui/list/ListActions.h"
#include "ui/list/ListText.h"
#include "ui/list/ListWindow.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

namespace {

// Holds what the last export handed over, with a call counter so that a test can tell one export
// from several or none.
struct Exported {
    QString title;
    QAbstractItemView* list = nullptr;
    db::Statement statement;
    int calls = 0;
};
// The exporter is set as a plain function, which cannot capture a test's locals, so the record
// lives here and init() resets it for each test.
Exported exported;
void recordExport(const QString& title, QAbstractItemView* list, const db::Statement& statement) {
    exported.title = title;
    exported.list = list;
    exported.statement = statement;
    ++exported.calls;
}

// Counts the rows in the database over a connection of its own, independent of what a list model
// still shows.
int count(const QString& table) {
    db::Connection c = db::Connection::open();
    return c.query(db::Statement(QStringLiteral("SELECT * FROM [%1]").arg(table))).rowCount();
}

// A period list like the finance ones: hidden ID column, amounts, a filter.
ListWindowConfig loansConfig() {
    ListWindowConfig c;
    c.name = "frm借贷登记";
    c.caption = "借贷登记";
    c.listName = "lvJieDai";
    // The order fixes the model columns the tests use: 0 the hidden key, 1 date, 2 kind, 3 amount,
    // 4 person, 5 remark.
    c.columns = {
        ListColumn::hiddenKey(),           ListColumn::of("日期"),     ListColumn::of("借贷类型").centered(),
        ListColumn::of("金额").centered(), ListColumn::of("相关人员"), ListColumn::of("备注")};
    // The dates are read from the boxes each time the query is built, so a refill follows what the
    // user has changed. Both boxes must exist by then, as the pointers are used unchecked.
    c.query = [](ListWindow& w) {
        db::Statement s("SELECT * FROM [借贷登记] WHERE ");
        auto* a = w.findChild<DateBox*>("DTPicker1");
        auto* b = w.findChild<DateBox*>("DTPicker2");
        return s.append(db::dateRange("日期", a->date(), b->date()));
    };
    c.deleteQuestion = "确认删除所选借贷记录信息吗？";
    // The text stops after the opening bracket on purpose: deleteStatement adds the keys and the
    // closing bracket, giving "IN (4,2,1)" for instance.
    c.deleteSql = "Delete  from [借贷登记] WHERE [ID] IN (";
    c.doubleClick = ListWindowConfig::DoubleClick::ModifyWithMessage;
    c.editorName = "frm不存在的编辑器";
    // Positions count from 1 and include separators: 1 to 3 are add, modify and remove, 5 is
    // print, 6 is export and 8 is exit. The 4 given to print is the number passed to the report
    // launcher, not a position.
    c.buttons = {ListButton::add("  增加  "), ListButton::modify(), ListButton::remove(),
                 ListButton::separator(),     ListButton::print(4), ListButton::exportList("借贷信息记录表"),
                 ListButton::separator(),     ListButton::exit()};
    c.exporter = &recordExport;
    return c;
}

// The filter bar is filled after the base class has been built, so the first query must wait until
// the window is shown. The date range creates DTPicker1 and DTPicker2, which the query looks up by
// name.
class LoanWindow : public ListWindow {
public:
    LoanWindow() : ListWindow(loansConfig()) {
        filterBar()->addDateRange("查询日期：", QDate(2024, 1, 1), QDate(2024, 1, 31));
        filterBar()->addQueryButton([this] { refill(); });
    }
};

// The same list filtered by a typed name as well.
class PersonLoanWindow : public ListWindow {
public:
    PersonLoanWindow() : ListWindow(config()) {
        filterBar()->addDateRange("查询日期：", QDate(2024, 1, 1), QDate(2024, 1, 31));
        filterBar()->addLineEdit("txtRenYuan", "相关人员：");
        filterBar()->addQueryButton([this] { refill(); });
    }

private:
    // Static because it is called to build the base class, before this object's own part exists.
    static ListWindowConfig config() {
        ListWindowConfig c = loansConfig();
        c.query = [](ListWindow& w) {
            const auto* person = w.findChild<QLineEdit*>("txtRenYuan");
            db::Statement s("SELECT * FROM [借贷登记] WHERE ");
            // The date condition goes in before the name condition, and append carries text and
            // values together, so the question marks and the bound values stay in step: first day,
            // last day, then the person.
            s.append(db::dateRange("日期", w.findChild<DateBox*>("DTPicker1")->date(),
                                   w.findChild<DateBox*>("DTPicker2")->date()));
            // An empty name adds no condition, so the list then shows everybody in the period.
            if (person && !person->text().isEmpty())
                s.append(db::Statement(" AND [相关人员]=?", {person->text()}));
            return s;
        };
        return c;
    }
};

} // namespace

// Each test gets a fresh TestAppDir and a fresh message script from init(), and cleanup() takes
// them down again. The tests move from the plain text helpers through the bare ListModel to whole
// ListWindow objects, whose buttons are pressed by position. Message boxes are recorded in msgs,
// where answers are also queued in advance.
class TestList : public QObject {
    Q_OBJECT
    TestAppDir* app = nullptr;
    ScriptedMessages* msgs = nullptr;

private slots:
    // QtTest calls this before each test function and before each data row. The session user and
    // the export record outlive a single test, so both are set again here.
    void init() {
        app = new TestAppDir;
        msgs = new ScriptedMessages;
        Session::当前用户() = "超级管理员";
        exported = {};
    }
    void cleanup() {
        // Launchers set by the tests capture local variables by reference. Those are gone once the
        // test returns, so the launcher is dropped before the next test could call it.
        Reports::setLauncher({});
        delete msgs;
        delete app;
    }

    void displayText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("whole real") << QVariant(300.0) << "300";
        QTest::newRow("fraction") << QVariant(1250.5) << "1250.5";
        // In binary the sum is 0.30000000000000004, which must not reach the user's eyes.
        QTest::newRow("no float noise") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("negative") << QVariant(-200.0) << "-200";
        QTest::newRow("integer") << QVariant(qint64(12)) << "12";
        QTest::newRow("date text") << QVariant("2024-01-05") << "2024-01-05";
    }
    void displayText() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(ListText::display(value), text);
    }

    void keys() {
        QCOMPARE(ListText::itemKey(qint64(12)), QStringLiteral("K_12"));
        QCOMPARE(ListText::keyNumber("K_12").value(), qint64(12));
        // Blanks between the prefix and the number are accepted, while text that is no number
        // gives an empty result, not 0.
        QCOMPARE(ListText::keyNumber("K_ 7").value(), qint64(7));
        QVERIFY(!ListText::keyNumber("K_abc"));
        QCOMPARE(ListText::joinKeys({5, 3, 1}), QStringLiteral("5,3,1"));
        // Double quotes are escaped and the apostrophe is left alone: the text is ["a'b","\"c\""].
        QCOMPARE(ListText::jsonArray({"a'b", "\"c\""}), QStringLiteral("[\"a'b\",\"\\\"c\\\"\"]"));
    }

    void modelColumnsAndRemoval() {
        {
            // The block closes the transaction and this connection before the model's rows are
            // read over another one. A single transaction also spares 300 separate commits.
            db::Connection c = db::Connection::open();
            db::Transaction t(c);
            // Row i gets the ID i from the database, the amount i * 1.5 and the person text i, so
            // the expected values below can be worked out from the row: model row 1 is i = 2 and
            // has the amount 3.
            for (int i = 1; i <= 300; ++i)
                c.execute(
                    db::Statement("INSERT INTO [借贷登记] VALUES (NULL, '2024-01-02', '借入', ?, ?, NULL)",
                                  {i * 1.5, QString::number(i)}));
            t.commit();
        }
        ListModel m;
        // The tester listens to the model's signals and reports broken insert, remove or index
        // rules during each later change.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setColumns(
            {ListColumn::number(), ListColumn::hiddenKey(), ListColumn::of("金额"),
             ListColumn::computed("两倍", [](const ListRow& r) { return r.value("金额").toDouble() * 2; }),
             ListColumn::of("说明").from("相关人员")});
        db::Connection c = db::Connection::open();
        m.setRows(c.query(db::Statement("SELECT * FROM [借贷登记]")));
        QCOMPARE(m.rowCount(), 300);
        QCOMPARE(m.text(1, 2), QStringLiteral("3"));
        // The edit role keeps the real number, while text() gives the formatted string.
        QCOMPARE(m.data(m.index(0, 2), Qt::EditRole).typeId(), int(QMetaType::Double));
        // Computed from the row's own data: 1.5 * 2 = 3, although the displayed amount is "1.5".
        QCOMPARE(m.text(0, 3), QStringLiteral("3"));
        QCOMPARE(m.text(4, 4), QStringLiteral("5"));
        QCOMPARE(m.text(4, 1), QStringLiteral("5"));
        QCOMPARE(m.itemKey(4), QStringLiteral("K_5"));
        QCOMPARE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable, Qt::ItemFlags());

        // A few runs, then every other row (many runs, one pass).
        m.removeRowList({0, 1, 5, 2});
        // All row numbers mean positions before the call, in any order. Rows 0, 1, 2 and 5 held
        // the IDs 1, 2, 3 and 6, so 4, 5, 7, 8 and so on remain. The number column keeps the
        // numbers from loading and is not counted afresh.
        QCOMPARE(m.rowCount(), 296);
        QCOMPARE(m.text(0, 0), QStringLiteral("4"));
        QCOMPARE(m.text(2, 0), QStringLiteral("7"));
        QList<int> odd;
        for (int r = 1; r < m.rowCount(); r += 2)
            odd << r;
        m.removeRowList(odd);
        // Half of the 296 rows go. Row 1 held 5 and row 2 held 7, so 7 moves up to row 1 and the
        // key 5 is no longer found.
        QCOMPARE(m.rowCount(), 148);
        QCOMPARE(m.text(1, 0), QStringLiteral("7"));
        QCOMPARE(m.rowOfKey(qint64(7)), 1);
        QCOMPARE(m.rowOfKey(qint64(5)), -1);

        m.setValue(1, 4, "改过");
        QCOMPARE(m.text(1, 4), QStringLiteral("改过"));
        // The neighbouring row keeps its value, so setValue touched just the one cell.
        QCOMPARE(m.text(0, 4), QStringLiteral("4"));
    }

    void periodListWithHiddenKey() {
        execSql("INSERT INTO [借贷登记] VALUES (10, '2024-01-01', '借入', 300, '张', '')");
        // The last day itself: the upper limit carries the time 23:59:59, so a bare "2024-01-31"
        // still falls below it, while the first of February stays out.
        execSql("INSERT INTO [借贷登记] VALUES (11, '2024-01-31', '归还', 1250.5, '李', NULL)");
        execSql("INSERT INTO [借贷登记] VALUES (12, '2024-02-01', '借出', 5, '王', '')");
        LoanWindow w;
        w.show();
        QCOMPARE(w.model()->rowCount(), 2); // both end days included
        QVERIFY(w.list()->isColumnHidden(0));
        // Hiding concerns the view alone; the model still gives the key as text.
        QCOMPARE(w.model()->text(0, 0), QStringLiteral("10"));
        QCOMPARE(w.model()->text(1, 3), QStringLiteral("1250.5"));
        // A database NULL is shown as empty text.
        QCOMPARE(w.model()->text(1, 5), QString());
        QCOMPARE(w.model()->headerData(0, Qt::Horizontal).toString(), QString());

        // Toolbar by position; separators take positions.
        QCOMPARE(w.toolBar()->objectName(), QStringLiteral("tbBar"));
        QCOMPARE(w.button(1)->text(), QStringLiteral("  增加  "));
        QVERIFY(w.button(4)->isSeparator());
        QCOMPARE(w.button(5)->text(), QStringLiteral("打印"));
        QCOMPARE(w.button(8)->text(), QStringLiteral("退出"));
        // A position past the last button gives a null pointer, not an error.
        QCOMPARE(w.button(9), nullptr);

        // A filter without rows empties a period list.
        w.findChild<DateBox*>("DTPicker1")->setDate(QDate(2023, 1, 1));
        w.findChild<DateBox*>("DTPicker2")->setDate(QDate(2023, 1, 2));
        // Command1 is the query button; its click refills with the dates just set.
        QTest::mouseClick(w.findChild<QWidget*>("Command1"), Qt::LeftButton);
        QCOMPARE(w.model()->rowCount(), 0);
        // Double-click on the empty list shows the message where a window asks for it.
        QTest::mouseDClick(w.list()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        // Exactly one message is expected, so emptying the list must itself have stayed silent.
        QCOMPARE(msgs->texts(), QStringList{"没有可用数据！"});
    }

    void printAndExportHandOverTheCurrentStatement() {
        int printed = -1;
        db::Statement printedStatement;
        // The launcher replaces the real report and keeps the number and statement it is given.
        Reports::setLauncher([&](QWidget*, int n, const db::Statement& s) {
            printed = n;
            printedStatement = s;
        });
        LoanWindow w;
        w.show();
        const db::Statement current = w.currentStatement();
        QVERIFY(current.sql().contains("between ? AND ?"));
        // The bound values are texts. The last day is extended to its final second so that entries
        // with a time on that day count too.
        QCOMPARE(current.values(), (QVariantList{"2024-01-01", "2024-01-31 23:59:59"}));
        w.press(5);
        QCOMPARE(printed, 4);
        // The report gets the very statement the list was filled with, values included, so the
        // printout covers the same rows.
        QCOMPARE(printedStatement, current);
        w.press(6);
        QCOMPARE(exported.calls, 1);
        QCOMPARE(exported.title, QStringLiteral("借贷信息记录表"));
        QCOMPARE(exported.list, w.list());
        QCOMPARE(exported.statement, current);
    }

    void gatedButtonRefusedWithoutPermission() {
        // The new user has a name and an empty password and no permission set, so every gated
        // action must be refused.
        execSql("INSERT INTO [用户] ([用户名], [密码]) VALUES ('无权', '')");
        Session::当前用户() = "无权";
        int printed = 0;
        Reports::setLauncher([&](QWidget*, int, const db::Statement&) { ++printed; });
        ListWindowConfig c = loansConfig();
        c.query = [](ListWindow&) { return db::Statement("SELECT * FROM [借贷登记]"); };
        c.buttons = {ListButton::print(4).gated("打印"),
                     ListButton::custom("自定", [](ListWindow&) {}).gated("导出")};
        ListWindow w(c);
        w.filterBar()->addDateRange("查询日期：", QDate(2024, 1, 1), QDate(2024, 1, 31));
        w.show();
        w.press(1);
        // The refusal comes before the launcher is called.
        QCOMPARE(printed, 0);
        QCOMPARE(msgs->texts(), QStringList{"您无权浏览或进行此项操作，请联系管理员！"});
        w.press(2);
        // A custom button is gated in the same way. Its action is empty, so the second message is
        // what shows the refusal.
        QCOMPARE(msgs->shown.size(), 2);
    }

    void namesAsKeysDeleteWithOneBoundStatement() {
        // The first name contains an apostrophe, which would end a quoted SQL text early if names
        // were pasted into the delete statement.
        for (const QString& n : QStringList{"甲'标准", "乙", "丙"})
            execSql("INSERT INTO [收费标准] ([标准名称], [管理费]) VALUES (?, 1)", {n});
        ListWindowConfig c;
        c.name = "frm收费标准";
        c.listName = "lvShouFei";
        c.columns = {ListColumn::number(), ListColumn::of("标准名称"), ListColumn::of("管理费")};
        // Here the name is the key instead of an ID, and textKeys makes the window treat it as
        // text.
        c.keyField = "标准名称";
        c.textKeys = true;
        c.keepWhenEmpty = true;
        c.query = [](ListWindow&) { return db::Statement("SELECT * FROM [收费标准]"); };
        c.deleteQuestion = "确认删除所选收费标准信息吗？";
        c.deleteSql = "Delete from [收费标准] WHERE [标准名称] IN (";
        c.buttons = {ListButton::remove()};
        ListWindow w(c);
        w.filterBar()->addDateRange("查询日期：", QDate(2024, 1, 1), QDate(2024, 1, 31));
        w.show();
        QCOMPARE(w.tagOf(0), QStringLiteral("甲'标准"));
        auto* sel = w.list()->selectionModel();
        sel->select(w.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel->select(w.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The answer is queued before the button is pressed, because the question is asked and
        // answered during press().
        msgs->answer(QMessageBox::Yes);
        w.press(1);
        QCOMPARE(msgs->texts(), (QStringList{"确认删除所选收费标准信息吗？", "成功删除"}));
        // Rows 0 and 2 were selected, so of three rates only the middle one is left, both in the
        // table and in the refilled list.
        QCOMPARE(count("收费标准"), 1);
        QCOMPARE(w.model()->text(0, 1), QStringLiteral("乙"));

        // The base-data lists keep their rows when the query finds none.
        execSql("DELETE FROM [收费标准]");
        // The query succeeds and finds nothing. With keepWhenEmpty set, refill() still reports
        // success and leaves the old row on show.
        QVERIFY(w.refill());
        QCOMPARE(w.model()->rowCount(), 1);
    }

    void keysFromLastSelectedToFirst() {
        for (int i = 0; i < 4; ++i)
            execSql("INSERT INTO [借贷登记] ([日期]) VALUES ('2024-01-05')");
        LoanWindow w;
        w.show();
        auto* sel = w.list()->selectionModel();
        for (int r : {0, 1, 3})
            sel->select(w.model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Rows 0, 1 and 3 hold the IDs 1, 2 and 4. They come back from the bottom row up, whatever
        // the order of selection, and the delete statement keeps that order.
        QCOMPARE(w.selectedKeys(), (QList<qint64>{4, 2, 1}));
        QCOMPARE(deleteStatement({"", "Delete  from [借贷登记] WHERE [ID] IN (", false}, w.selectedKeys(), {})
                     .sql(),
                 QStringLiteral("Delete  from [借贷登记] WHERE [ID] IN (4,2,1)"));
    }

    void failedFillKeepsTheList() {
        execSql("INSERT INTO [借贷登记] ([日期]) VALUES ('2024-01-05')");
        LoanWindow w;
        // Connected before show(), as the first fill happens on showing and its signal would
        // otherwise be missed.
        QSignalSpy spy(&w, &ListWindow::filled);
        w.show();
        QCOMPARE(spy.count(), 1);
        app->takeDatabaseAway();
        // With the database gone, refill() returns false, shows no message and leaves the old
        // rows. refillOrThrow() is the way for a caller to learn the cause.
        QVERIFY(!w.refill());
        QCOMPARE(w.model()->rowCount(), 1);
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY_THROWS_EXCEPTION(db::Error, w.refillOrThrow());
    }

    // Enter in a text filter runs the query; dates typed in the bar are read
    // whole; a two-line remark keeps every row single-height.
    void filterKeysAndOneLineRows() {
        execSql("INSERT INTO [借贷登记] VALUES (10, '2024-01-05', '借入', 300, '张', '第一行\n第二行')");
        execSql("INSERT INTO [借贷登记] VALUES (11, '2024-01-06', '归还', 20, '李', '一行')");
        execSql("INSERT INTO [借贷登记] VALUES (12, '2024-03-05', '借出', 5, '王', '')");
        PersonLoanWindow w;
        w.show();
        w.activateWindow();
        // Key focus and Tab order work only in an active window, so the later key presses depend
        // on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.model()->rowCount(), 2);

        const QModelIndex remark = w.model()->index(0, 5);
        // The break is drawn as a sign so that the cell stays on one line; the tooltip keeps the
        // real text.
        QCOMPARE(remark.data(Qt::DisplayRole).toString(), QStringLiteral("第一行↵第二行"));
        QCOMPARE(remark.data(Qt::ToolTipRole).toString(), QStringLiteral("第一行\n第二行"));
        // The height is measured with the two-line remark in place and again after it has become
        // one line. Equal heights show that the break did not stretch the row.
        const int twoLineRow = w.list()->visualRect(w.model()->index(0, 1)).height();
        execSql("UPDATE [借贷登记] SET [备注]='一行' WHERE [ID]=10");
        w.refill();
        QCOMPARE(w.list()->visualRect(w.model()->index(0, 1)).height(), twoLineRow);

        auto* person = w.findChild<QLineEdit*>("txtRenYuan");
        person->setFocus();
        typeText(person, "李");
        QTest::keyClick(person, Qt::Key_Return);
        QCOMPARE(w.model()->rowCount(), 1);
        QCOMPARE(w.model()->text(0, 4), QStringLiteral("李"));
        // Return must be used up by the filter and not close the window.
        QVERIFY(w.isVisible());

        // Typed dates, Tab from one to the next, Enter in the name runs the query.
        auto* first = w.findChild<DateBox*>("DTPicker1");
        auto* last = w.findChild<DateBox*>("DTPicker2");
        first->setFocus();
        // The whole text gets selected a moment after focus arrives. Typing earlier would mix the
        // new date with the old one instead of replacing it.
        QTRY_COMPARE(first->selectedText(), first->text());
        typeText(first, "2024.3.1");
        QTest::keyClick(first, Qt::Key_Tab);
        // One Tab leaves the date box altogether rather than stepping through year, month and day.
        QCOMPARE(QApplication::focusWidget(), last);
        QTRY_COMPARE(last->selectedText(), last->text());
        typeText(last, "2024年3月31日");
        QTest::keyClick(last, Qt::Key_Tab);
        // Leaving the box turns the typed "2024.3.1" into the usual form; the date with Chinese
        // signs is understood as well.
        QCOMPARE(first->text(), QStringLiteral("2024-03-01"));
        QCOMPARE(last->date(), QDate(2024, 3, 31));
        person->setFocus();
        person->selectAll();
        typeText(person, "王");
        QTest::keyClick(person, Qt::Key_Return);
        // Only ID 12 lies in March, and its person is 王, so both typed dates and the name must
        // have reached the query.
        QCOMPARE(w.model()->rowCount(), 1);
        QCOMPARE(w.model()->text(0, 4), QStringLiteral("王"));
        QVERIFY(msgs->texts().isEmpty());
    }

    // A window opened narrower than its columns widens so that the last
    // column (a total, say) is not hidden behind the scroll bar.
    void columnsFitAtOpening() {
        ListWindowConfig c = loansConfig();
        // Narrower than the six columns need, so the window has to grow when shown.
        c.size = QSize(300, 200);
        ListWindow w(c);
        w.filterBar()->addDateRange("查询日期：", QDate(2024, 1, 1), QDate(2024, 1, 31));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QHeaderView* h = w.list()->header();
        const int last = int(c.columns.size()) - 1;
        QVERIFY(w.width() > 300);
        // The right edge of the last column must lie within the visible part of the list.
        QVERIFY(h->sectionViewportPosition(last) + h->sectionSize(last) <= w.list()->viewport()->width());
    }

    void listViewShape() {
        LoanWindow w;
        QTreeView* v = w.list();
        QCOMPARE(v->objectName(), QStringLiteral("lvJieDai"));
        QCOMPARE(v->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(v->editTriggers(), QAbstractItemView::NoEditTriggers);
        // With uniform heights the tree view measures one row for all, which suits single-line
        // rows.
        QVERIFY(v->uniformRowHeights());
        QCOMPARE(w.filterBar()->findChild<DateBox*>("DTPicker2")->date(), QDate(2024, 1, 31));
    }
};

QTEST_MAIN(TestList)
#include "test_list.moc"
