/*
 * Tests the query window that narrows the children list: which input ticks a condition, which
 * conditions are usable, and what the list shows afterwards. Before each test, init stores four
 * children in a new TestAppDir, opens the list and opens the query window with the list as parent.
 * A query builds one statement with bound values from the ticked conditions and hands it to that
 * list, so most results are read from the list's model. The last test replaces the prepared window
 * with one opened from the toolbar.
 */
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/Session.h"
#include "records/ChildArchiveWindow.h"
#include "records/ChildQuery.h"
#include "records/ChildQueryWindow.h"
#include "records/ChildRecord.h"
#include "ui/DateBox.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Name, class and birth date vary because the queries filter on them; sex and enrolment date are
// the same for all.
void addChild(const QString& name, const QString& className, const QDate& birth) {
    ChildRecord r;
    r.texts.insert(QStringLiteral("姓名"), name);
    r.texts.insert(QStringLiteral("性别"), QStringLiteral("男"));
    r.texts.insert(QStringLiteral("班级名称"), className);
    r.出生年月 = birth;
    r.入学年月 = QDate(2022, 9, 1);
    db::Connection c = db::Connection::open();
    ChildRecords::insert(c, r);
}

// Reads what the list shows, not what the database holds. Column 1 is the name.
QStringList names(ChildArchiveWindow* w) {
    QStringList out;
    for (int r = 0; r < w->model()->rowCount(); ++r)
        out << w->model()->text(r, 1);
    return out;
}
} // namespace

class ChildQueryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Must come before init, which creates both windows by their registered names.
    void initTestCase() { registerAllWindows(); }
    void init();
    void cleanup();

    void tickingFollowsInput();
    void nameAndClassFillTheChildrenList();
    void birthRangeIncludesBothDays();
    void noUsableConditionIsRefused_data();
    void noUsableConditionIsRefused();
    void valuesAreBoundNotSpliced();
    void openedFromTheChildrenToolbar();

private:
    // Ends the test program when the control is absent, so the result is never null for the
    // caller.
    template <class T> T* find(const QString& name) {
        T* w = m_query->findChild<T*>(name);
        if (!w) qFatal("missing control");
        return w;
    }
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msg;
    std::unique_ptr<ChildArchiveWindow> m_list;
    // Owned by the list window as its parent. It is set to null in cleanup once the list has
    // deleted it.
    ChildQueryWindow* m_query = nullptr;
};

void ChildQueryTest::init() {
    m_app = std::make_unique<TestAppDir>();
    m_msg = std::make_unique<ScriptedMessages>();
    Session::当前用户() = QStringLiteral("超级管理员");
    db::Connection c = db::Connection::open();
    c.execute(db::Statement(
        "INSERT INTO [班级]([班级名称],[班主任]) VALUES ('大一班','王老师'),('大二班','李老师')"));
    // The birth dates lie on and just outside the edges of May 2019: 张三 on the first day, 张丽 on
    // the last, 李梅 one day after and 王五 one day before.
    addChild(QStringLiteral("张三"), QStringLiteral("大一班"), QDate(2019, 5, 1));
    addChild(QStringLiteral("张丽"), QStringLiteral("大二班"), QDate(2019, 5, 31));
    addChild(QStringLiteral("李梅"), QStringLiteral("大一班"), QDate(2019, 6, 1));
    addChild(QStringLiteral("王五"), QStringLiteral("大一班"), QDate(2019, 4, 30));
    m_list.reset(
        qobject_cast<ChildArchiveWindow*>(Windows::create(QStringLiteral("frm幼儿档案资料"), nullptr)));
    QVERIFY(m_list);
    m_list->show();
    m_query =
        qobject_cast<ChildQueryWindow*>(Windows::create(QStringLiteral("frm学生档案查询"), m_list.get()));
    QVERIFY(m_query);
    QCOMPARE(m_query->windowTitle(), QStringLiteral("学生档案查询"));
    m_query->show();
}

void ChildQueryTest::cleanup() {
    // The list takes the query window with it, so both are gone before the messages and the
    // TestAppDir are released.
    m_list.reset();
    m_query = nullptr;
    m_msg.reset();
    m_app.reset();
}

void ChildQueryTest::tickingFollowsInput() {
    auto* name = find<QLineEdit>(QStringLiteral("txtInfo(1)"));
    auto* nameTick = find<QCheckBox>(QStringLiteral("ckZiDuan(1)"));
    QCOMPARE(name->property("Tag").toString(), QStringLiteral("姓名"));
    name->setFocus();
    typeText(name, QStringLiteral("张"));
    QVERIFY(nameTick->isChecked());
    // Removing the only character empties the field, and the tick that typing had set must go with
    // it.
    QTest::keyClick(name, Qt::Key_Backspace);
    QVERIFY(!nameTick->isChecked());
    // Spaces alone do not count as input, in line with the trimming of values in the statement.
    typeText(name, QStringLiteral("  "));
    QVERIFY(!nameTick->isChecked());

    auto* cls = find<QComboBox>(QStringLiteral("cmbInfo(2)"));
    auto* clsTick = find<QCheckBox>(QStringLiteral("ckZiDuan(12)"));
    QCOMPARE(cls->currentIndex(), -1);
    QCOMPARE(cls->count(), 2);
    QVERIFY(!clsTick->isChecked());
    // Selecting an entry from code is enough to tick the condition; no mouse or keyboard input is
    // needed.
    cls->setCurrentIndex(1);
    QVERIFY(clsTick->isChecked());
    QCOMPARE(find<QComboBox>(QStringLiteral("cmbInfo(1)"))->count(), Session::民族().size());
    // The birth range has not been touched, so filling other fields must not tick it.
    QVERIFY(!find<QCheckBox>(QStringLiteral("ckZiDuan(17)"))->isChecked());
}

void ChildQueryTest::nameAndClassFillTheChildrenList() {
    QCOMPARE(m_list->model()->rowCount(), 4);
    typeText(find<QLineEdit>(QStringLiteral("txtInfo(1)")), QStringLiteral("张"));
    find<QComboBox>(QStringLiteral("cmbInfo(2)"))->setCurrentText(QStringLiteral("大一班"));
    // Taken while the window still holds its input, to be compared with the statement the list
    // keeps after the click.
    const db::Statement expected = m_query->statement();
    QTest::mouseClick(find<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QVERIFY(m_msg->shown.isEmpty());
    QCOMPARE(m_query->result(), int(QDialog::Accepted));
    // Both conditions must hold: 张丽 fits the name but not the class, 李梅 and 王五 the class but not
    // the name.
    QCOMPARE(names(m_list.get()), QStringList{QStringLiteral("张三")});
    // The list must keep the very query it displays, so that later uses of it cover the same
    // children.
    QCOMPARE(m_list->导出SQL命令(), expected);
}

void ChildQueryTest::birthRangeIncludesBothDays() {
    find<QCheckBox>(QStringLiteral("ckZiDuan(17)"))->setChecked(true);
    find<DateBox>(QStringLiteral("DTPChuSheng(0)"))->setDate(QDate(2019, 5, 1));
    find<DateBox>(QStringLiteral("DTPChuSheng(1)"))->setDate(QDate(2019, 5, 31));
    // Called directly instead of through the button, so this checks the range and not the click.
    m_query->runQuery();
    QVERIFY(m_msg->shown.isEmpty());
    // Both lists are sorted, so the test demands the right children but no particular order.
    QStringList got = names(m_list.get());
    got.sort();
    QStringList want{QStringLiteral("张三"), QStringLiteral("张丽")};
    want.sort();
    QCOMPARE(got, want);
}

void ChildQueryTest::noUsableConditionIsRefused_data() {
    QTest::addColumn<QString>("tick");
    QTest::newRow("nothing ticked") << QString();
    // A tick alone is not enough: a condition without a value is dropped, and with none left the
    // query is refused rather than run over everyone.
    QTest::newRow("empty text ticked") << QStringLiteral("ckZiDuan(0)");
    QTest::newRow("choice without entry") << QStringLiteral("ckZiDuan(3)");
}

void ChildQueryTest::noUsableConditionIsRefused() {
    QFETCH(QString, tick);
    if (!tick.isEmpty()) find<QCheckBox>(tick)->setChecked(true);
    m_query->runQuery();
    QCOMPARE(m_msg->shown.size(), 1);
    QCOMPARE(m_msg->last().text, QStringLiteral("请正确选择搜索条件及填写或选择条件的值"));
    QCOMPARE(m_msg->last().title, QStringLiteral("错误"));
    QCOMPARE(m_msg->last().icon, QMessageBox::Critical);
    // After a refusal the window stays open for correction, and the list still shows all four
    // children.
    QVERIFY(m_query->isVisible());
    QCOMPARE(m_list->model()->rowCount(), 4);
}

void ChildQueryTest::valuesAreBoundNotSpliced() {
    // Covers three cases at once: the name loses its outer spaces, the empty 民族 disappears from
    // both SQL and values, and the apostrophes reach the values unchanged.
    const QList<ChildQuery::Condition> ticked{
        {QStringLiteral("姓名"), ChildQuery::Kind::Prefix, QStringLiteral(" O'Neil "), {}, {}},
        {QStringLiteral("民族"), ChildQuery::Kind::Equals, QStringLiteral(""), {}, {}},
        {QStringLiteral("班级名称"), ChildQuery::Kind::Equals, QStringLiteral("大'一"), {}, {}},
    };
    const db::Statement s = ChildQuery::statement(ticked);
    QCOMPARE(s.sql(), QStringLiteral("SELECT * FROM [幼儿档案] WHERE pinyin_match([姓名], ?) AND [班级名称]=?"));
    QCOMPARE(s.values(), (QVariantList{QStringLiteral("O'Neil"), QStringLiteral("大'一")}));
    db::Connection c = db::Connection::open();
    // Running the statement shows that the database accepts it with these values; no child
    // matches, so the result is empty.
    QCOMPARE(c.query(s).rowCount(), 0);
}

void ChildQueryTest::openedFromTheChildrenToolbar() {
    // The window from init must go first, or findChild could return it instead of the one the
    // toolbar opens. Deleting it also removes it from its parent.
    delete m_query;
    m_query = nullptr;
    bool seen = false;
    // press blocks while the modal window is open, so the steps inside it are queued beforehand
    // and run in the window's own event loop. If the window is not found, seen stays false and the
    // check after press fails.
    QTimer::singleShot(0, this, [&] {
        auto* q = m_list->findChild<ChildQueryWindow*>(QStringLiteral("frm学生档案查询"));
        if (!q) return;
        // Recorded before the click, because accepting the query closes the window.
        seen = q->isModal() && q->isVisible();
        q->findChild<QComboBox*>(QStringLiteral("cmbInfo(2)"))->setCurrentText(QStringLiteral("大二班"));
        QTest::mouseClick(q->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    m_list->press(5);
    QVERIFY(seen);
    QCOMPARE(names(m_list.get()), QStringList{QStringLiteral("张丽")});
    // The window must be destroyed after use, not just hidden, or every press would leave another
    // one under the list.
    QVERIFY(!m_list->findChild<ChildQueryWindow*>());
}

QTEST_MAIN(ChildQueryTest)
#include "test_childquery.moc"
