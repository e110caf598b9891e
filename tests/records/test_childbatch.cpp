/*
 * Drives the batch window through its real controls: moving a whole class to another one and
 * deleting children by class, fee, ethnic group or all at once. Before each test, init builds a
 * new TestAppDir with two classes and four children, opens the children list and then opens the
 * batch window on top of it. ScriptedMessages records the message boxes and supplies queued
 * answers, so a click runs to its end without a user. Outcomes are read from the database and,
 * where the list must follow, from the model of the list window.
 */
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/Session.h"
#include "records/ChildArchiveWindow.h"
#include "records/ChildBatch.h"
#include "records/ChildBatchWindow.h"
#include "records/ChildRecord.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

namespace {
// Only the fields that the batch operations compare are filled, besides the name; sex and dates
// stay unset.
void addChild(const QString& name, const QString& className, const QString& fee, const QString& ethnic) {
    ChildRecord r;
    r.texts.insert(QStringLiteral("姓名"), name);
    r.texts.insert(QStringLiteral("班级名称"), className);
    r.texts.insert(QStringLiteral("收费标准"), fee);
    r.texts.insert(QStringLiteral("民族"), ethnic);
    db::Connection c = db::Connection::open();
    ChildRecords::insert(c, r);
}

// The condition is pasted in as SQL text, and an empty one selects every child. Sorting by number
// gives the order of insertion, so results can be compared as plain lists.
QStringList namesWhere(const QString& where) {
    db::Connection c = db::Connection::open();
    db::Result r = c.query(db::Statement(QStringLiteral("SELECT [姓名] FROM [幼儿档案] ") + where +
                                         QStringLiteral(" ORDER BY [学号]")));
    QStringList out;
    for (; !r.atEnd(); r.next())
        out << r.text(QStringLiteral("姓名"));
    return out;
}
} // namespace

class ChildBatchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first init, which needs the windows registered because it creates them
    // by name.
    void initTestCase() { registerAllWindows(); }
    void init();
    void cleanup();

    void opensWithNothingChosen();
    void changeClassMovesEveryChildAndRefillsTheList();
    void changeClassNeedsBothClasses();
    void bulkDelete_data();
    void bulkDelete();
    void bulkDeleteAsksFirstWithNoAsDefault();
    void bulkDeleteNeedsACondition();
    void failureShowsTheErrorAndEnablesTheButton();

private:
    // A missing control ends the whole test program through qFatal, so callers may use the pointer
    // without checking it. The type must match as well as the name.
    template <class T> T* find(const QString& name) {
        T* w = m_batch->findChild<T*>(name);
        if (!w) qFatal("missing control");
        return w;
    }
    void click(const QString& name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Members are destroyed in reverse order, so even without cleanup the list window would go
    // before the messages and the TestAppDir it works with.
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msg;
    std::unique_ptr<ChildArchiveWindow> m_list;
    // Not owned here: the list window is passed as its parent and deletes it.
    ChildBatchWindow* m_batch = nullptr;
};

void ChildBatchTest::init() {
    m_app = std::make_unique<TestAppDir>();
    m_msg = std::make_unique<ScriptedMessages>();
    Session::当前用户() = QStringLiteral("超级管理员");
    db::Connection c = db::Connection::open();
    // The classes must exist before the batch window is created, since its class boxes are
    // expected to hold exactly these two.
    c.execute(db::Statement(
        "INSERT INTO [班级]([班级名称],[班主任]) VALUES ('大一班','王老师'),('大二班','李老师')"));
    addChild(QStringLiteral("张三"), QStringLiteral("大一班"), QStringLiteral("全托"),
             QStringLiteral("汉族"));
    addChild(QStringLiteral("李梅"), QStringLiteral("大一班"), QStringLiteral("半托"),
             QStringLiteral("回族"));
    addChild(QStringLiteral("王五"), QStringLiteral("大二班"), QStringLiteral("全托"),
             QStringLiteral("汉族"));
    // The child without a class is the one that a ticked but unchosen class condition has to find.
    addChild(QStringLiteral("赵六"), QString(), QStringLiteral("全托"), QStringLiteral("汉族"));
    m_list.reset(
        qobject_cast<ChildArchiveWindow*>(Windows::create(QStringLiteral("frm幼儿档案资料"), nullptr)));
    // If a check in init fails, QtTest skips the test function, so the tests can rely on both
    // windows.
    QVERIFY(m_list);
    m_list->show();
    m_batch = qobject_cast<ChildBatchWindow*>(Windows::create(QStringLiteral("frm批量操作"), m_list.get()));
    QVERIFY(m_batch);
    m_batch->show();
}

void ChildBatchTest::cleanup() {
    // Deleting the list also deletes the batch window, so m_batch is only set to null; deleting it
    // as well would free it twice. The TestAppDir goes last, after the windows that use its data.
    m_list.reset();
    m_batch = nullptr;
    m_msg.reset();
    m_app.reset();
}

void ChildBatchTest::opensWithNothingChosen() {
    QCOMPARE(m_batch->windowTitle(), QStringLiteral("批量操作"));
    // Boxes 0 and 1 are the old and new class of a move, box 2 the class for deletion. Each offers
    // both classes, but index -1 means that none is preselected.
    for (int i = 0; i < 3; ++i) {
        auto* c = find<QComboBox>(QStringLiteral("cmbBanji(%1)").arg(i));
        QCOMPARE(c->count(), 2);
        QCOMPARE(c->currentIndex(), -1);
    }
    QCOMPARE(find<QComboBox>(QStringLiteral("cmbMinZu"))->count(), Session::民族().size());
    QCOMPARE(find<QComboBox>(QStringLiteral("cmbMinZu"))->currentIndex(), -1);
    QCOMPARE(find<QComboBox>(QStringLiteral("cmbShouFei"))->currentIndex(), -1);
}

void ChildBatchTest::changeClassMovesEveryChildAndRefillsTheList() {
    find<QComboBox>(QStringLiteral("cmbBanji(0)"))->setCurrentText(QStringLiteral("大一班"));
    find<QComboBox>(QStringLiteral("cmbBanji(1)"))->setCurrentText(QStringLiteral("大二班"));
    click(QStringLiteral("cmdTiaoBan"));
    // Comparing the whole list of texts also proves that moving a class asks no question first.
    QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("班级修改成功！")});
    QCOMPARE(m_msg->last().title, QStringLiteral("提示"));
    QCOMPARE(m_msg->last().icon, QMessageBox::Information);
    // 张三 and 李梅 join 王五, who was already there; a move merges the classes and leaves 赵六, without a
    // class, alone.
    QCOMPARE(namesWhere(QStringLiteral("WHERE [班级名称]='大二班'")),
             (QStringList{QStringLiteral("张三"), QStringLiteral("李梅"), QStringLiteral("王五")}));
    QVERIFY(m_batch->isVisible());
    QVERIFY(find<QPushButton>(QStringLiteral("cmdTiaoBan"))->isEnabled());
    // Position of the class name among the columns of the children list; it must follow any change
    // to that layout.
    const int classColumn = 15;
    for (int r = 0; r < m_list->model()->rowCount(); ++r)
        QVERIFY(m_list->model()->text(r, classColumn) != QStringLiteral("大一班"));
}

void ChildBatchTest::changeClassNeedsBothClasses() {
    // Only the old class is chosen. The click must end in the error and leave both children of 大一班
    // where they are.
    find<QComboBox>(QStringLiteral("cmbBanji(0)"))->setCurrentText(QStringLiteral("大一班"));
    click(QStringLiteral("cmdTiaoBan"));
    QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("请设置好需要调整的班级！")});
    QCOMPARE(m_msg->last().icon, QMessageBox::Critical);
    QCOMPARE(namesWhere(QStringLiteral("WHERE [班级名称]='大一班'")).size(), 2);
}

void ChildBatchTest::bulkDelete_data() {
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("ethnic");
    QTest::addColumn<QStringList>("left");
    const QString all = QStringLiteral("ckDelAll");
    QTest::newRow("class") << QStringList{QStringLiteral("ckBanji")} << QStringLiteral("大一班") << QString()
                           << QString() << QStringList{QStringLiteral("王五"), QStringLiteral("赵六")};
    // A ticked class with nothing chosen is still a condition and compares with the empty class,
    // so only 赵六 is deleted. It is not ignored, which would leave no condition at all.
    QTest::newRow("class without choice matches the empty class")
        << QStringList{QStringLiteral("ckBanji")} << QString() << QString() << QString()
        << QStringList{QStringLiteral("张三"), QStringLiteral("李梅"), QStringLiteral("王五")};
    // Conditions are joined with AND. 李梅 shares only the class and 王五 only fee and ethnic group,
    // so 张三 alone meets all three.
    QTest::newRow("class, fee and ethnic group")
        << QStringList{QStringLiteral("ckBanji"), QStringLiteral("ckShouFei"), QStringLiteral("ckMinZu")}
        << QStringLiteral("大一班") << QStringLiteral("全托") << QStringLiteral("汉族")
        << QStringList{QStringLiteral("李梅"), QStringLiteral("王五"), QStringLiteral("赵六")};
    QTest::newRow("fee only") << QStringList{QStringLiteral("ckShouFei")} << QString()
                              << QStringLiteral("半托") << QString()
                              << QStringList{QStringLiteral("张三"), QStringLiteral("王五"),
                                             QStringLiteral("赵六")};
    // ckDelAll overrides the class: with 大二班 also ticked, the children of 大一班 and 赵六 are deleted
    // too.
    QTest::newRow("all, whatever else is ticked")
        << QStringList{all, QStringLiteral("ckBanji")} << QStringLiteral("大二班") << QString() << QString()
        << QStringList{};
}

void ChildBatchTest::bulkDelete() {
    QFETCH(QStringList, ticks);
    QFETCH(QString, className);
    QFETCH(QString, fee);
    QFETCH(QString, ethnic);
    QFETCH(QStringList, left);
    // Fee standards are offered from their table; the children's values are
    // what the deletion compares, so the entry is typed into the list here.
    auto* feeBox = find<QComboBox>(QStringLiteral("cmbShouFei"));
    // An empty value in the row means that the box stays without a choice, not that an empty entry
    // is selected.
    if (!fee.isEmpty()) {
        feeBox->addItem(fee);
        feeBox->setCurrentText(fee);
    }
    if (!className.isEmpty()) find<QComboBox>(QStringLiteral("cmbBanji(2)"))->setCurrentText(className);
    if (!ethnic.isEmpty()) find<QComboBox>(QStringLiteral("cmbMinZu"))->setCurrentText(ethnic);
    for (const QString& t : ticks)
        find<QCheckBox>(t)->setChecked(true);
    // The answer has to be queued before the click, because the question is asked and answered
    // before click returns.
    m_msg->answer(QMessageBox::Yes);
    click(QStringLiteral("cmdDel"));
    // The question names the number of children concerned, taken from the four in init: the row
    // "class" leaves two, so it must ask about 4 - 2 = 2. The success message follows as the
    // second text.
    QCOMPARE(m_msg->texts(),
             (QStringList{ChildBatch::deleteQuestion(4 - int(left.size())), QStringLiteral("删除成功！")}));
    QCOMPARE(namesWhere(QString()), left);
    // The open list must have been refilled too, not just the table.
    QCOMPARE(m_list->model()->rowCount(), left.size());
    QVERIFY(find<QPushButton>(QStringLiteral("cmdDel"))->isEnabled());
}

void ChildBatchTest::bulkDeleteAsksFirstWithNoAsDefault() {
    find<QCheckBox>(QStringLiteral("ckDelAll"))->setChecked(true);
    click(QStringLiteral("cmdDel")); // no answer queued: the default button
    // The wording is spelled out here, while bulkDelete builds it with deleteQuestion and so would
    // not notice a changed text.
    QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("确定要删除这 4 条幼儿档案吗？删除后无法恢复。")});
    QCOMPARE(m_msg->last().buttons, QMessageBox::Yes | QMessageBox::No);
    // All four children remain, which shows that the default button is No.
    QCOMPARE(namesWhere(QString()).size(), 4);
}

void ChildBatchTest::bulkDeleteNeedsACondition() {
    // Choosing a class without ticking its box is no condition; the tick alone decides what
    // counts.
    find<QComboBox>(QStringLiteral("cmbBanji(2)"))->setCurrentText(QStringLiteral("大一班"));
    click(QStringLiteral("cmdDel"));
    QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("请设置好需要删除的条件！")});
    QCOMPARE(m_msg->last().title, QStringLiteral("错误"));
    QCOMPARE(namesWhere(QString()).size(), 4);
}

void ChildBatchTest::failureShowsTheErrorAndEnablesTheButton() {
    {
        // The table is dropped only after init has opened both windows, so they load normally and
        // the failure happens during the deletion. The inner block closes this connection before
        // the click.
        db::Connection c = db::Connection::open();
        c.execute(db::Statement("DROP TABLE [幼儿档案]"));
    }
    find<QCheckBox>(QStringLiteral("ckDelAll"))->setChecked(true);
    click(QStringLiteral("cmdDel"));
    // The error is the only message, so the failure comes before the question is put to the user.
    QCOMPARE(m_msg->shown.size(), 1);
    QCOMPARE(m_msg->last().title, QStringLiteral("错误"));
    QVERIFY(m_msg->last().text.contains(QStringLiteral("幼儿档案")));
    // The button must be usable again after an error as well as after a success, or the user could
    // not retry in the open window.
    QVERIFY(find<QPushButton>(QStringLiteral("cmdDel"))->isEnabled());
    QVERIFY(m_batch->isVisible());
}

QTEST_MAIN(ChildBatchTest)
#include "test_childbatch.moc"
