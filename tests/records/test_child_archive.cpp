/*
 * Exercises the child archive list window from the outside. Before each test a new app directory,
 * scripted message answers and five seeded children are set up, and the window is then created by
 * its registered name. Tests drive it through object names and 1-based toolbar positions, then
 * compare the list model, the stored rows and the statement the window reports for export.
 * Printing ends in a launcher hook that records the call, so a print can be checked by its
 * template number and statement. Data must be changed in the database before open(), because the
 * tests read the list as it was filled then.
 */
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Session.h"
#include "records/Age.h"
#include "records/ChildArchiveQuery.h"
#include "records/ChildArchiveWindow.h"
#include "records/ChildEditor.h"
#include "records/ChildRecord.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {
// One report launch as the hook in init() received it. Tests compare both fields, since the same
// statement can go to different templates.
struct Printed {
    int templateNo;
    db::Statement statement;
};

// Inserts through ChildRecords, so the row gets its number the way the application assigns it. The
// address is built from the name, which lets a test tell whose address a cell shows.
void addChild(const QString& name, const QString& sex, const QString& className,
              const QDate& birth = QDate(2019, 5, 20)) {
    ChildRecord r;
    r.texts.insert(QStringLiteral("姓名"), name);
    r.texts.insert(QStringLiteral("性别"), sex);
    r.texts.insert(QStringLiteral("班级名称"), className);
    r.texts.insert(QStringLiteral("家庭住址"), name + QStringLiteral("的家"));
    r.出生年月 = birth;
    r.入学年月 = QDate(2022, 9, 1);
    db::Connection c = db::Connection::open();
    ChildRecords::insert(c, r);
}

} // namespace

class ChildArchiveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithAllChildren();
    void ageColumn();
    void searchFilters_data();
    void searchFilters();
    void printAndExportUseTheLastQuery();
    void laterWindowsOpenByName();
    void deleteSelected();
    void modifyOpensTheEditorWithTheRecord();
    void detailedQueryResultBecomesTheStatement();

private:
    ChildArchiveWindow* open();
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msg;
    std::unique_ptr<ChildArchiveWindow> m_window;
    QList<Printed> m_printed;
};

void ChildArchiveTest::initTestCase() {
    registerAllWindows();
}

void ChildArchiveTest::init() {
    m_app = std::make_unique<TestAppDir>();
    m_msg = std::make_unique<ScriptedMessages>();
    Session::当前用户() = QStringLiteral("超级管理员");
    m_printed.clear();
    // The hook captures this and writes to m_printed, so cleanup() replaces it with an empty
    // launcher after every test.
    Reports::setLauncher([this](QWidget*, int n, const db::Statement& s) { m_printed.append({n, s}); });
    execSql(db::Statement(
        "INSERT INTO [班级]([班级名称],[班主任]) VALUES ('大一班','王老师'),('大二班','李老师')"));
    // Insertion order matters: these five get the numbers 1 to 5, and list row r shows number r +
    // 1. Tests rely on this when they name 学号 2 or expect O'Neil in row 4.
    addChild(QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("大一班"));
    addChild(QStringLiteral("小张"), QStringLiteral("男"), QStringLiteral("大一班"));
    addChild(QStringLiteral("李梅"), QStringLiteral("女"), QStringLiteral("大一班"));
    addChild(QStringLiteral("张丽"), QStringLiteral("女"), QStringLiteral("大二班"));
    addChild(QStringLiteral("O'Neil"), QStringLiteral("女"), QStringLiteral("大二班"));
}

void ChildArchiveTest::cleanup() {
    // The window goes first, while the message script and the app directory it may still use
    // exist. The directory goes last.
    m_window.reset();
    Reports::setLauncher({});
    m_msg.reset();
    m_app.reset();
}

ChildArchiveWindow* ChildArchiveTest::open() {
    // The window has no parent, so m_window alone owns it, and a second open() in the same test
    // replaces it. The cast gives null for an unknown name or another window type, and the run
    // then aborts.
    m_window.reset(
        qobject_cast<ChildArchiveWindow*>(Windows::create(QStringLiteral("frm幼儿档案资料"), nullptr)));
    if (!m_window) qFatal("frm幼儿档案资料 is not registered");
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get())) qWarning("not exposed");
    return m_window.get();
}

void ChildArchiveTest::opensWithAllChildren() {
    ChildArchiveWindow* w = open();
    // The tester checks the model's consistency now and on later model signals. In its default
    // mode it reports a problem as a test failure.
    QAbstractItemModelTester tester(w->model());
    QCOMPARE(w->windowTitle(), QStringLiteral("幼儿档案资料"));
    auto* list = w->findChild<QTreeView*>(QStringLiteral("lvYouErDangan"));
    QVERIFY(list);
    QCOMPARE(w->model()->columnCount(), 20);
    for (int c = 0; c < 20; ++c)
        QCOMPARE(w->model()->headerData(c, Qt::Horizontal).toString(), ChildArchiveQuery::captions()[c]);
    QCOMPARE(w->model()->rowCount(), 5);
    QCOMPARE(w->model()->text(0, 0), QStringLiteral("1"));
    // Row 4 is the fifth child, number 5, and the key is that number behind "K_".
    QCOMPARE(w->model()->itemKey(4), QStringLiteral("K_5"));
    QCOMPARE(w->model()->text(4, 1), QStringLiteral("O'Neil"));
    QCOMPARE(w->model()->text(0, 4), QStringLiteral("张三的家"));
    QCOMPARE(w->model()->text(0, 6), QStringLiteral("2019-05-20"));
    QCOMPARE(w->model()->text(0, 8), QStringLiteral("2022-09-01"));
    QCOMPARE(w->model()->text(0, 15), QStringLiteral("大一班"));
    QCOMPARE(w->导出SQL命令(), db::Statement("SELECT * FROM [幼儿档案]"));

    auto* classes = w->findChild<QComboBox*>(QStringLiteral("cmbBanJi"));
    // Three entries are the "所有班级" choice plus the two seeded classes, so class index 1 is 大一班 and
    // index 2 is 大二班.
    QCOMPARE(classes->count(), 3);
    QCOMPARE(classes->currentText(), QStringLiteral("所有班级"));
    QCOMPARE(classes->itemText(2), QStringLiteral("大二班"));
    QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("cmbXingBie"))->currentText(), QStringLiteral("不限"));

    // An empty string marks a separator, and separators take up a position too. Counting from 1,
    // "导出" is therefore button 8, "打印资料表" 9 and "打印资料卡" 10, the numbers the other tests pass to
    // press().
    const QStringList toolbar{"添加", "修改",       "删除",       "", "详细查询", "批量处理", "",
                              "导出", "打印资料表", "打印资料卡", "", "退出",     "导入"};
    for (int p = 1; p <= toolbar.size(); ++p) {
        QAction* a = w->button(p);
        QVERIFY(a);
        QCOMPARE(a->isSeparator(), toolbar[p - 1].isEmpty());
        if (!a->isSeparator()) QCOMPARE(a->text(), toolbar[p - 1]);
    }
}

void ChildArchiveTest::ageColumn() {
    // The rows are changed before open() so that the first fill sees them. They cover an empty
    // birth date, a birth date of today and a 29 February.
    execSql(db::Statement("UPDATE [幼儿档案] SET [出生年月]='' WHERE [学号]=2"));
    execSql(db::Statement("UPDATE [幼儿档案] SET [出生年月]=? WHERE [学号]=3",
                          {db::dateText(QDate::currentDate())}));
    execSql(db::Statement("UPDATE [幼儿档案] SET [出生年月]='2016-02-29' WHERE [学号]=4"));
    ChildArchiveWindow* w = open();
    // The expected age is computed from today's date rather than written down, so the test does
    // not go stale. The next check rules out that both sides are merely empty.
    QCOMPARE(w->model()->text(0, 7), 计算年龄(QDate(2019, 5, 20), QDate::currentDate()));
    QVERIFY(!w->model()->text(0, 7).isEmpty());
    QCOMPARE(w->model()->text(1, 7), QString());
    QCOMPARE(w->model()->text(2, 7), QString());
    QCOMPARE(w->model()->text(3, 7), 计算年龄(QDate(2016, 2, 29), QDate::currentDate()));
}

void ChildArchiveTest::searchFilters_data() {
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sexIndex");
    QTest::addColumn<QStringList>("names");
    // 小张 contains 张 but does not start with it, so only 张三 and 张丽 remain.
    QTest::newRow("prefix in every class") << 0 << "张" << 0 << QStringList{"张三", "张丽"};
    // Class index 1 is 大一班 and sex index 2 is 女, which leaves 李梅 alone. The empty name does not
    // restrict the result.
    QTest::newRow("girls of one class") << 1 << "" << 2 << QStringList{"李梅"};
    QTest::newRow("apostrophe searched literally") << 0 << "O'" << 0 << QStringList{"O'Neil"};
    // In 大二班 only 张丽 starts with 张, and sex index 1 asks for boys, so nothing is left.
    QTest::newRow("no match") << 2 << "张" << 1 << QStringList{};
}

void ChildArchiveTest::searchFilters() {
    QFETCH(int, classIndex);
    QFETCH(QString, name);
    QFETCH(int, sexIndex);
    QFETCH(QStringList, names);
    ChildArchiveWindow* w = open();
    auto* classes = w->findChild<QComboBox*>(QStringLiteral("cmbBanJi"));
    auto* nameBox = w->findChild<QLineEdit*>(QStringLiteral("txtName"));
    auto* sex = w->findChild<QComboBox*>(QStringLiteral("cmbXingBie"));
    classes->setCurrentIndex(classIndex);
    sex->setCurrentIndex(sexIndex);
    nameBox->setFocus();
    typeText(nameBox, name);
    // The typed text has to be checked before the click, because searching empties the box.
    QCOMPARE(nameBox->text(), name);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    QStringList shown;
    for (int r = 0; r < w->model()->rowCount(); ++r)
        shown << w->model()->text(r, 1);
    QCOMPARE(shown, names);
    QCOMPARE(nameBox->text(), QString());
    // By now the name box is empty, so the expected statement takes the name from the test data.
    // The two combo boxes keep their choice and can still be read.
    QCOMPARE(w->导出SQL命令(),
             ChildArchiveQuery::statement(classes->currentText(), name, sex->currentText()));
}

void ChildArchiveTest::printAndExportUseTheLastQuery() {
    ChildArchiveWindow* w = open();
    auto* nameBox = w->findChild<QLineEdit*>(QStringLiteral("txtName"));
    typeText(nameBox, QStringLiteral("张"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    const db::Statement query = w->导出SQL命令();
    // The bound value is the text as typed, with no wildcard added to it.
    QCOMPARE(query.values(), QVariantList{QStringLiteral("张")});
    // The search bar changes afterwards; the list and its statement do not.
    w->findChild<QComboBox*>(QStringLiteral("cmbXingBie"))->setCurrentIndex(2);
    w->press(9);
    w->press(10);
    QCOMPARE(m_printed.size(), 2);
    // Button 9 launches template 1 and button 10 template 0, both with the statement of the last
    // search.
    QCOMPARE(m_printed[0].templateNo, 1);
    QCOMPARE(m_printed[0].statement, query);
    QCOMPARE(m_printed[1].templateNo, 0);
    QCOMPARE(m_printed[1].statement, query);
    // The export is followed only as far as the save prompt.
    w->press(8);
    QCOMPARE(m_msg->last().kind, QStringLiteral("save"));
}

void ChildArchiveTest::laterWindowsOpenByName() {
    QStringList opened;
    for (const QString& name : {QStringLiteral("frm学生档案查询"), QStringLiteral("frm批量操作")}) {
        Windows::add(name, [&opened, name](QWidget* parent) {
            opened << name;
            auto* d = new QDialog(parent);
            // The zero timer fires once events are processed again, so a dialog run modally closes
            // itself and press() can return.
            QTimer::singleShot(0, d, &QDialog::reject);
            return d;
        });
    }
    ChildArchiveWindow* w = open();
    w->press(5);
    w->press(6);
    QCOMPARE(opened, QStringList({"frm学生档案查询", "frm批量操作"}));
}

void ChildArchiveTest::deleteSelected() {
    ChildArchiveWindow* w = open();
    auto* list = w->findChild<QTreeView*>(QStringLiteral("lvYouErDangan"));
    // Select without Clear adds to the selection, so rows 1 and 3 end up selected together. They
    // are numbers 2 and 4, with an unselected row between them.
    list->selectionModel()->select(w->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(w->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The answer must be queued before the press, because the question comes up while press() is
    // still running.
    m_msg->answer(QMessageBox::Yes);
    w->press(3);
    QCOMPARE(m_msg->shown[0].text, QStringLiteral("确认删除所选幼儿信息吗？"));
    QCOMPARE(m_msg->last().text, QStringLiteral("成功删除"));
    QCOMPARE(w->model()->rowCount(), 3);
    // The two counts belong together: the first shows that 2 and 4 are gone, the second that no
    // other child went with them.
    QCOMPARE(countSql(QStringLiteral("SELECT count(*) FROM [幼儿档案] WHERE [学号] IN (2,4)")), 0);
    QCOMPARE(countSql(QStringLiteral("SELECT count(*) FROM [幼儿档案]")), 3);
}

void ChildArchiveTest::modifyOpensTheEditorWithTheRecord() {
    ChildArchiveWindow* w = open();
    auto* list = w->findChild<QTreeView*>(QStringLiteral("lvYouErDangan"));
    list->setCurrentIndex(w->model()->index(4, 0));
    QString title, tag, name;
    // Armed before press(2), which does not return while the modal editor is open. The values are
    // copied out and compared afterwards, because a failing QCOMPARE inside the lambda would leave
    // only the lambda. If no editor is active, the strings stay empty and the comparisons fail.
    QTimer::singleShot(0, this, [&] {
        auto* editor = qobject_cast<ChildEditor*>(QApplication::activeModalWidget());
        if (!editor) return;
        title = editor->windowTitle();
        tag = editor->tag();
        name = editor->findChild<QLineEdit*>(QStringLiteral("txtInfo(1)"))->text();
        editor->reject();
    });
    w->press(2);
    QCOMPARE(title, QStringLiteral("修改幼儿档案信息"));
    QCOMPARE(tag, QStringLiteral("5"));
    QCOMPARE(name, QStringLiteral("O'Neil"));

    // With an empty list "修改" says so and double-click does nothing.
    w->findChild<QComboBox*>(QStringLiteral("cmbXingBie"))->setCurrentIndex(1);
    typeText(w->findChild<QLineEdit*>(QStringLiteral("txtName")), QStringLiteral("没有"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(w->model()->rowCount(), 0);
    w->press(2);
    QCOMPARE(m_msg->last().text, QStringLiteral("没有可用数据！"));
}

void ChildArchiveTest::detailedQueryResultBecomesTheStatement() {
    ChildArchiveWindow* w = open();
    // Three of the seeded children are girls: 李梅, 张丽 and O'Neil. A statement handed in from
    // elsewhere must then serve export and print just as a search does.
    const db::Statement chosen("SELECT * FROM [幼儿档案] WHERE [性别]=?", {QStringLiteral("女")});
    QVERIFY(w->显示查询结果(chosen));
    QCOMPARE(w->model()->rowCount(), 3);
    QCOMPARE(w->导出SQL命令(), chosen);
    w->press(9);
    QCOMPARE(m_printed.last().statement, chosen);
}

QTEST_MAIN(ChildArchiveTest)
#include "test_child_archive.moc"
