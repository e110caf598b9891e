// The daily work schedule: the list's default period, status and subject
// filters and its status column; the editor adding, modifying (opened as the
// daily reminders open it), the required subject and Enter along the fields.
#include "TestSupport.h"
#include "app/Registry.h"
#include "daily/DailyWork.h"
#include "daily/DailyWorkWindows.h"
#include "data/Database.h"
#include "data/Session.h"
#include "ui/DateBox.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {
// The windows are worked through their named widgets, and the outcome is read from the list model,
// from the recorded messages and from the table [日常工作] itself. Dates are counted from today, so
// the fixed period of the list can be tested on whatever day the tests run. List tests start from
// the five rows of fillWork(), while the tests that add an item start from an empty table. Where a
// list is open beside the editor, a save is expected to show up in it without a new search.
QString inDays(int days) {
    return db::dateText(QDate::currentDate().addDays(days));
}
} // namespace

// Qt Test runs the private slots as tests. The helpers stand in the plain private section further
// down, so they are not taken for tests.
class TestDailyWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, so the user set here stays in force for all tests of the class; init() does not
    // set it again.
    void initTestCase() {
        registerAllWindows();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    void init() {
        m_app = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
    }
    // The launcher set by the print test refers to a local list of that function. Qt Test calls
    // cleanup() even when a check has ended the test early, so the launcher is removed before
    // anything could call it with that list gone.
    void cleanup() {
        Reports::setLauncher(nullptr);
        m_msgs.reset();
        m_app.reset();
    }

    void listFilters_data();
    void listFilters();
    void listColumnsAndPrint();
    void addFromTheList();
    void subjectRequired();
    void modifyAsTheRemindersOpenIt();
    void enterMovesThenSaves();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;

    // 旧事 16 days ago, 开会 15 days ago (done), 打扫 today, O'Brien 来访 in 15
    // days (done), 远事 in 16 days.
    static void fillWork() {
        // The offsets sit on both sides of the period's limits: -15 and 15 are the outermost days
        // still shown, -16 and 16 the first ones left out. The quote in O'Brien tests that a
        // subject may contain the SQL string delimiter.
        const QList<std::tuple<int, QString, int>> rows{
            {-16, "旧事", 0}, {-15, "开会", 1}, {0, "打扫", 0}, {15, "O'Brien 来访", 1}, {16, "远事", 0}};
        // The leading NULL leaves the ID to the database, and the bound values let the quote
        // through without escaping.
        for (const auto& [days, subject, done] : rows)
            execSql(db::Statement("INSERT INTO [日常工作] VALUES(NULL,?,?,'负责人','电话','安排',?)",
                                  {inDays(days), subject, done}));
    }
    static std::unique_ptr<DailyWorkListWindow> openList() {
        std::unique_ptr<DailyWorkListWindow> w(
            qobject_cast<DailyWorkListWindow*>(Windows::create(DailyWorkNames::listWindow, nullptr)));
        w->show();
        return w;
    }
    // Keeps the order of the rows, so comparing the result with a list checks the sorting as well
    // as the filter. The column is found by its caption and not by a fixed number.
    static QStringList subjects(ListWindow* w) {
        QStringList t;
        const int c = w->model()->columnOf("工作主题");
        for (int r = 0; r < w->model()->rowCount(); ++r)
            t << w->model()->text(r, c);
        return t;
    }
    // The editor as the reminders open it: caption and Tag set, then shown.
    static std::unique_ptr<DailyWorkEditor> openEditor(const QString& caption,
                                                       const QString& tag = QString()) {
        // The widget is held as a QWidget until release() hands it to the typed pointer, so it has
        // one owner at a time. For a new item the tag stays empty.
        std::unique_ptr<QWidget> w(Windows::create(DailyWorkNames::editor, nullptr));
        w->setProperty("Tag", tag);
        w->setWindowTitle(caption);
        w->show();
        return std::unique_ptr<DailyWorkEditor>(qobject_cast<DailyWorkEditor*>(w.release()));
    }
    static QLineEdit* box(QWidget* w, int i) {
        return w->findChild<QLineEdit*>(QString("txtInfo(%1)").arg(i));
    }
    // Number 3 of the series is a multi-line field, so box(w, 3) would find no QLineEdit and
    // return null.
    static QPlainTextEdit* details(QWidget* w) { return w->findChild<QPlainTextEdit*>("txtInfo(3)"); }
};

// The period stays at its default in each row, so 旧事 and 远事 are missing from all the expected
// lists, whatever the status.
void TestDailyWork::listFilters_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << "所有类型"
                         << "" << QStringList{"开会", "打扫", "O'Brien 来访"};
    QTest::newRow("to do") << "待办理"
                           << "" << QStringList{"打扫"};
    QTest::newRow("done") << "已办理"
                          << "" << QStringList{"开会", "O'Brien 来访"};
    // The leading blank has to be trimmed and the quote taken literally, or " O'B" would not find
    // the subject.
    QTest::newRow("subject prefix with a quote") << "所有类型"
                                                 << " O'B" << QStringList{"O'Brien 来访"};
    // 扫 occurs in 打扫, but not at its beginning, so nothing may be found.
    QTest::newRow("prefix, not contained") << "所有类型"
                                           << "扫" << QStringList{};
}

void TestDailyWork::listFilters() {
    QFETCH(QString, status);
    QFETCH(QString, keyword);
    QFETCH(QStringList, expected);
    fillWork();
    auto w = openList();
    // Opening: 15 days before to 15 days after today, done or not.
    QCOMPARE(subjects(w.get()), (QStringList{"开会", "打扫", "O'Brien 来访"}));
    QCOMPARE(w->findChild<DateBox*>("DTPicker1")->date(), QDate::currentDate().addDays(-15));
    QCOMPARE(w->findChild<DateBox*>("DTPicker2")->date(), QDate::currentDate().addDays(15));

    auto* combo = w->findChild<QComboBox*>("cmbLeiXing");
    QCOMPARE(combo->currentText(), QString("所有类型"));
    combo->setCurrentText(status);
    auto* key = w->findChild<QLineEdit*>("txtKey");
    key->setText(keyword);
    // The status and the keyword are only set on the widgets up to here; the click runs the
    // search.
    w->findChild<QPushButton*>("Command1")->click();
    QCOMPARE(subjects(w.get()), expected);
    // A search empties the keyword box but keeps the chosen status, so the next click searches by
    // status alone.
    QCOMPARE(key->text(), QString());
    QCOMPARE(combo->currentText(), status);
}

void TestDailyWork::listColumnsAndPrint() {
    fillWork();
    QList<std::pair<int, db::Statement>> printed;
    // Records the report number and the statement, so the test can see what would be printed.
    Reports::setLauncher([&](QWidget*, int n, const db::Statement& s) { printed.append({n, s}); });
    auto w = openList();
    QStringList captions;
    for (const ListColumn& c : w->model()->columns())
        captions << c.caption;
    QCOMPARE(captions,
             (QStringList{"", "办理日期", "工作主题", "负责人", "联系电话", "是否已办理", "具体安排"}));
    // The first column has no caption and is hidden from the clerk, but it still counts in the
    // column numbers.
    QVERIFY(w->list()->isColumnHidden(0));
    const int status = w->model()->columnOf("是否已办理");
    // The stored flag is shown as a word. Row 0 is 开会 with 1, row 1 is 打扫 with 0, because 旧事 lies
    // before the period.
    QCOMPARE(w->model()->text(0, status), QString("已办理"));
    QCOMPARE(w->model()->text(1, status), QString("待办理"));
    QCOMPARE(w->model()->text(1, w->model()->columnOf("办理日期")), inDays(0));

    w->press(5);
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].first, 6);
    // The report gets the very statement behind the list, so the printout covers the same period
    // and filters as the screen.
    QCOMPARE(printed[0].second, w->currentStatement());

    // The remaining buttons by position: modify on an empty list, delete.
    w->list()->selectionModel()->select(w->model()->index(1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_msgs->answer(QMessageBox::Yes);
    w->press(3);
    QCOMPARE(m_msgs->texts(), (QStringList{"确认删除所选日常工作安排信息吗？", "成功删除"}));
    QCOMPARE(querySql(db::Statement("SELECT * FROM [日常工作] WHERE [工作主题]='打扫'")).rowCount(), 0);
    // The rows are deleted behind the window's back, so the search button has to be clicked to
    // empty the list before modify is tried on it.
    execSql(db::Statement("DELETE FROM [日常工作]"));
    w->findChild<QPushButton*>("Command1")->click();
    m_msgs->clear();
    w->press(2);
    QCOMPARE(m_msgs->texts(), QStringList{"没有可用数据！"});
}

// The list is opened first and never searched again by the test; the new item can appear in it
// only if the save refills it. Three days ahead is well within its 15 days.
void TestDailyWork::addFromTheList() {
    auto list = openList();
    auto e = openEditor(DailyWorkNames::addCaption);
    QCOMPARE(e->findChild<DateBox*>("DTPRiQi")->date(), QDate::currentDate());
    e->findChild<DateBox*>("DTPRiQi")->setDate(QDate::currentDate().addDays(3));
    // Blanks around the text are entered on purpose: the table must hold 体检通知 and 123 without
    // them, and the details without their line break.
    box(e.get(), 0)->setText("  体检通知 ");
    box(e.get(), 1)->setText("王老师");
    box(e.get(), 2)->setText(" 123 ");
    details(e.get())->setPlainText(" 通知家长\n");
    e->findChild<QPushButton*>("cmdOK")->click();
    QVERIFY(!e->isVisible());
    QCOMPARE(m_msgs->last().title, QString("提示"));
    QCOMPARE(m_msgs->last().icon, QMessageBox::Information);

    db::Result r = querySql(db::Statement("SELECT * FROM [日常工作]"));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text("办理日期"), inDays(3));
    QCOMPARE(r.text("工作主题"), QString("体检通知"));
    QCOMPARE(r.text("联系电话"), QString("123"));
    QCOMPARE(r.text("具体安排"), QString("通知家长"));
    QCOMPARE(r.value("是否已办理").toInt(), 0);
    QCOMPARE(subjects(list.get()), QStringList{"体检通知"});
}

void TestDailyWork::subjectRequired() {
    auto e = openEditor(DailyWorkNames::addCaption);
    // Blanks alone count as no subject. The person is filled in, so the form is not simply empty.
    box(e.get(), 0)->setText("   ");
    box(e.get(), 1)->setText("王老师");
    e->findChild<QPushButton*>("cmdOK")->click();
    QCOMPARE(m_msgs->last().title, QString("错误"));
    QCOMPARE(m_msgs->last().icon, QMessageBox::Critical);
    QVERIFY(e->isVisible());
    QCOMPARE(querySql(db::Statement("SELECT * FROM [日常工作]")).rowCount(), 0);
}

void TestDailyWork::modifyAsTheRemindersOpenIt() {
    fillWork();
    // The record number is looked up by subject, because the database assigned it when the row was
    // inserted.
    const QString id =
        querySql(db::Statement("SELECT [ID] FROM [日常工作] WHERE [工作主题]='打扫'")).text("ID");
    auto e = openEditor(DailyWorkNames::modifyCaption, id);
    QCOMPARE(box(e.get(), 0)->text(), QString("打扫"));
    QCOMPARE(box(e.get(), 1)->text(), QString("负责人"));
    QCOMPARE(details(e.get())->toPlainText(), QString("安排"));
    QVERIFY(!e->findChild<QCheckBox*>("Check1")->isChecked());
    e->findChild<QCheckBox*>("Check1")->setChecked(true);
    e->findChild<DateBox*>("DTPRiQi")->setDate(QDate::currentDate().addDays(1));
    box(e.get(), 0)->setText(" 打扫教室 ");
    // No list window is open: the item is saved and nothing is refilled.
    e->findChild<QPushButton*>("cmdOK")->click();
    QCOMPARE(m_msgs->texts(), QStringList{"修改成功。"});
    QVERIFY(!e->isVisible());
    db::Result r = querySql(db::Statement("SELECT * FROM [日常工作] WHERE [ID]=?", {id.toLongLong()}));
    QCOMPARE(r.text("工作主题"), QString("打扫教室"));
    QCOMPARE(r.text("办理日期"), inDays(1));
    QCOMPARE(r.value("是否已办理").toInt(), 1);
    // Still the five rows of fillWork(): the save has updated the item and not added a sixth.
    QCOMPARE(querySql(db::Statement("SELECT * FROM [日常工作]")).rowCount(), 5);

    // A done item is read back with its box checked.
    auto again = openEditor(DailyWorkNames::modifyCaption, id);
    QVERIFY(again->findChild<QCheckBox*>("Check1")->isChecked());
    QCOMPARE(again->findChild<DateBox*>("DTPRiQi")->date(), QDate::currentDate().addDays(1));
}

void TestDailyWork::enterMovesThenSaves() {
    auto e = openEditor(DailyWorkNames::addCaption);
    // QApplication::focusWidget() reports a widget only in the active window, so the checks below
    // need the editor to be active.
    QApplication::setActiveWindow(e.get());
    box(e.get(), 0)->setFocus();
    typeText(box(e.get(), 0), "开会");
    QTest::keyClick(box(e.get(), 0), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box(e.get(), 1));
    QTest::keyClick(box(e.get(), 1), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box(e.get(), 2));
    QTest::keyClick(box(e.get(), 2), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), details(e.get()));
    // In the last field Enter saves and does not start a new line. Person, phone and details are
    // still empty, which does not stop the save.
    QTest::keyClick(details(e.get()), Qt::Key_Return);
    QVERIFY(!e->isVisible());
    QCOMPARE(querySql(db::Statement("SELECT * FROM [日常工作]")).text("工作主题"), QString("开会"));
}

QTEST_MAIN(TestDailyWork)
#include "test_daily_work.moc"
