// The fee and salary standards: one editor and one list window configured
// twice. Totals, adding, the overwrite question, the locked name in modify
// mode, the list row updated in place, deleting by name, and the name
// appended to the open record editor's combo.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "records/StandardsWindows.h"
#include "ui/MoneyBox.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListModel.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

// Drives both windows through their widgets and checks the outcome in three places: the messages
// shown, the stored row and the list model. A test makes its TestAppDir and ScriptedMessages
// before it opens a window, because the row counts it expects assume a table holding just the rows
// it inserted.
class TestStandards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. The windows are later created by name through
    // Windows::create, so the registry has to be filled by then.
    void initTestCase() { registerAllWindows(); }
    void adding_data();
    void adding();
    void overwriteQuestion();
    void modifyLocksTheName();
    void refusals_data();
    void refusals();
    void deletingByName();
    void emptyListModify();

private:
    // A name other than "fees" falls through to the salary standard, so a data row has to spell
    // the kind exactly.
    static const StandardKind& kindNamed(const QString& n) {
        return n == "fees" ? StandardKind::fees() : StandardKind::salaries();
    }
    // Owns the list but not the editor, which is created with the list as its parent argument. Use
    // the editor pointer only while this struct is alive.
    struct Windows2 {
        std::unique_ptr<StandardListWindow> list;
        StandardEditor* editor = nullptr;
    };
    // The list window open, and its editor shown with the caption (and Tag).
    static Windows2 open(const StandardKind& kind, const QString& caption, const QString& tag = QString()) {
        Windows2 w;
        w.list.reset(qobject_cast<StandardListWindow*>(Windows::create(kind.listWindow, nullptr)));
        w.list->show();
        w.editor = qobject_cast<StandardEditor*>(Windows::create(kind.editorWindow, w.list.get()));
        // Caption and Tag are set before show(). They are all that separates adding from modifying
        // here, and the tests expect the fields to be filled and locked as soon as open() returns.
        w.editor->setWindowTitle(caption);
        w.editor->setProperty("Tag", tag);
        w.editor->show();
        return w;
    }
    // Index 0 is the name box. The amounts follow from index 1, so amount i of a kind sits in
    // field i + 1.
    static QLineEdit* field(QWidget* editor, int i) {
        return editor->findChild<QLineEdit*>(QString("txtInfo(%1)").arg(i));
    }
    static QString total(QWidget* editor) { return editor->findChild<QLabel*>("lbAll")->text(); }
    static void ok(QWidget* editor) {
        QTest::mouseClick(editor->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    }
    // Writes straight to storage without the editor. Only the first amount is set, so the same
    // value also serves as the total, and the kind needs at least one item.
    static void insertStandard(const StandardKind& kind, const QString& name, double first) {
        QList<double> amounts(kind.items.size(), 0.0);
        amounts[0] = first;
        Standards::insert(kind, name, amounts, first);
    }
    // Joins the columns from 1 on, amounts first and total last, or gives "none" if the name is
    // not stored. Going through double drops trailing zeros, so 1500.00 reads "1500".
    // QString::number keeps six significant digits, so fixtures should stay within that.
    static QString row(const StandardKind& kind, const QString& name) {
        db::Result r = Standards::read(kind, name);
        if (r.rowCount() == 0) return "none";
        QStringList t;
        for (int c = 1; c < r.columnCount(); ++c)
            t << QString::number(r.at(0, c).toDouble());
        return t.join(',');
    }
    // Finds the column by its caption, so the checks survive a change in column order.
    static QString cell(ListWindow* list, int row, const QString& caption) {
        return list->model()->text(row, list->model()->columnOf(caption));
    }
};

void TestStandards::adding_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("stored");
    // Mixes bare numbers with the formatted money text, since both have to be summed: 1200 +
    // ￥300.00 gives 1500.
    QStringList fees(10, "￥0.00");
    fees[0] = "1200";
    fees[1] = "￥300.00";
    QTest::newRow("fee standard") << "fees" << fees << "￥1500.00 元"
                                  << "1200,300,0,0,0,0,0,0,0,0,1500";
    QTest::newRow("salary standard") << "salaries" << QStringList{"1800", "200", "0", "￥0.00"}
                                     << "￥2000.00 元"
                                     << "1800,200,0,0,2000";
}

void TestStandards::adding() {
    QFETCH(QString, kind);
    QFETCH(QStringList, amounts);
    QFETCH(QString, label);
    QFETCH(QString, stored);
    const StandardKind& k = kindNamed(kind);
    TestAppDir app;
    ScriptedMessages msgs;
    // One standard exists beforehand, so the refilled list must show two rows and the new one
    // lands in row 1.
    insertStandard(k, "旧", 1);

    // The record editor that receives new names, open with its combo.
    QDialog owner;
    // The dialog and its combo stand in for the real record editor. They carry the object names
    // the kind prescribes and the dialog is visible, so the new name can be delivered there.
    owner.setObjectName(k.ownerEditor);
    auto* combo = new QComboBox(&owner);
    combo->setObjectName(k.ownerCombo);
    combo->addItem("旧");
    owner.show();

    Windows2 w = open(k, k.addCaption);
    QCOMPARE(total(w.editor), QString("￥0.00 元"));
    QVERIFY(!field(w.editor, 0)->isReadOnly());
    // The outer blanks must be trimmed and the apostrophe must survive the SQL, so the stored name
    // is O'新.
    typeText(field(w.editor, 0), " O'新 ");
    for (int i = 0; i < amounts.size(); ++i)
        field(w.editor, i + 1)->setText(amounts[i]);
    // Checked before OK is pressed: the total follows the fields as they change.
    QCOMPARE(total(w.editor), label);
    ok(w.editor);

    QCOMPARE(msgs.texts(), QStringList{"成功添加" + k.word + " O'新"});
    QCOMPARE(msgs.last().title, QString("提示"));
    QCOMPARE(w.editor->result(), int(QDialog::Accepted));
    QCOMPARE(row(k, "O'新"), stored);
    QCOMPARE(w.list->model()->rowCount(), 2); // refilled
    QCOMPARE(cell(w.list.get(), 1, "标准名称"), QString("O'新"));
    QCOMPARE(combo->itemText(combo->count() - 1), QString("O'新"));
}

void TestStandards::overwriteQuestion() {
    const StandardKind& k = StandardKind::fees();
    TestAppDir app;
    ScriptedMessages msgs;
    insertStandard(k, "甲", 100);
    Windows2 w = open(k, k.addCaption);
    QCOMPARE(w.list->model()->rowCount(), 1);
    typeText(field(w.editor, 0), "甲");
    field(w.editor, 1)->setText("￥1200.00");
    field(w.editor, 2)->setText("￥300.50");

    // The answer is queued before the click because the question comes up while the click is still
    // being handled.
    msgs.answer(QMessageBox::No);
    ok(w.editor);
    QCOMPARE(msgs.texts(), QStringList{"收费标准 甲 是已存在的标准，是否将当前设置的信息覆盖旧的数据？"});
    QCOMPARE(msgs.last().title, QString("询问"));
    QVERIFY(w.editor->isVisible());
    // After No the old amounts are untouched and the editor stays open, so the same window can be
    // used for the Yes round.
    QCOMPARE(row(k, "甲"), QString("100,0,0,0,0,0,0,0,0,0,100"));

    msgs.clear();
    msgs.answer(QMessageBox::Yes);
    ok(w.editor);
    QCOMPARE(msgs.texts(),
             (QStringList{"收费标准 甲 是已存在的标准，是否将当前设置的信息覆盖旧的数据？", "修改成功。"}));
    QCOMPARE(row(k, "甲"), QString("1200,300.5,0,0,0,0,0,0,0,0,1500.5"));
    QVERIFY(!w.editor->isVisible());
    // The list row shows the new amounts in place.
    QCOMPARE(cell(w.list.get(), 0, "管理费"), QString("1200.00"));
    QCOMPARE(cell(w.list.get(), 0, "保教费"), QString("300.50"));
    // The total is 1200 + 300.5. Its column shows the plain number, while the amount columns show
    // two decimals.
    QCOMPARE(cell(w.list.get(), 0, "费用总计"), QString("1500.5"));
}

void TestStandards::modifyLocksTheName() {
    const StandardKind& k = StandardKind::salaries();
    TestAppDir app;
    ScriptedMessages msgs;
    insertStandard(k, "O'甲", 1800);
    // The Tag names the standard to load. Its blanks check the trimming, and the apostrophe checks
    // the lookup.
    Windows2 w = open(k, k.modifyCaption, " O'甲 ");
    QVERIFY(field(w.editor, 0)->isReadOnly());
    QCOMPARE(field(w.editor, 0)->text(), QString("O'甲"));
    QCOMPARE(field(w.editor, 1)->text(), QString("￥1800.00"));
    QCOMPARE(total(w.editor), QString("￥1800.00 元"));
    // Field 4 is the last salary item, so the stored total becomes 1800 + 50 = 1850. No overwrite
    // question is expected in this mode.
    field(w.editor, 4)->setText("￥50.00");
    ok(w.editor);
    QCOMPARE(msgs.texts(), QStringList{"修改成功。"});
    QCOMPARE(row(k, "O'甲"), QString("1800,0,0,50,1850"));
    QCOMPARE(cell(w.list.get(), 0, "其他"), QString("50.00"));
}

void TestStandards::refusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank name") << "  "
                                << ""
                                << "标准名称是必填项目，请填写完整！";
    QTest::newRow("emptied amount") << "乙"
                                    << "txtInfo(3)"
                                    << "类型不匹配";
}

void TestStandards::refusals() {
    QFETCH(QString, name);
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    const StandardKind& k = StandardKind::fees();
    TestAppDir app;
    ScriptedMessages msgs;
    Windows2 w = open(k, k.addCaption);
    typeText(field(w.editor, 0), name);
    // An empty name in the data row means that no amount box is cleared.
    if (!emptied.isEmpty()) w.editor->findChild<QLineEdit*>(emptied)->clear();
    ok(w.editor);
    QCOMPARE(msgs.texts(), QStringList{message});
    QCOMPARE(msgs.last().title, QString("错误"));
    QVERIFY(w.editor->isVisible());
    // A refusal must leave nothing stored, besides keeping the editor open.
    QCOMPARE(Standards::read(k, name.trimmed()).rowCount(), 0);
}

void TestStandards::deletingByName() {
    const StandardKind& k = StandardKind::fees();
    TestAppDir app;
    ScriptedMessages msgs;
    insertStandard(k, "甲", 1);
    insertStandard(k, "O'乙", 2);
    insertStandard(k, "丙", 3);
    std::unique_ptr<ListWindow> list(qobject_cast<ListWindow*>(Windows::create(k.listWindow, nullptr)));
    list->show();
    QCOMPARE(list->model()->rowCount(), 3);
    auto* sel = list->list()->selectionModel();
    // Select without Clear adds to the selection, so rows 1 and 2 are both marked when button 3 is
    // pressed.
    sel->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(list->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->press(3);
    QCOMPARE(msgs.texts(), (QStringList{"确认删除所选收费标准信息吗？", "成功删除"}));
    QCOMPARE(row(k, "O'乙"), QString("none"));
    QCOMPARE(row(k, "丙"), QString("none"));
    // The unselected first standard has to survive, which shows that only the chosen names were
    // deleted.
    QCOMPARE(Standards::read(k, "甲").rowCount(), 1);
    QCOMPARE(list->model()->rowCount(), 1);
}

void TestStandards::emptyListModify() {
    TestAppDir app;
    ScriptedMessages msgs;
    std::unique_ptr<ListWindow> list(qobject_cast<ListWindow*>(Windows::create("frm工资标准", nullptr)));
    list->show();
    list->press(2);
    // Item views receive mouse events on their viewport. The double click must give the same
    // message as button 2, hence the text twice.
    QTest::mouseDClick(list->list()->viewport(), Qt::LeftButton);
    QCOMPARE(msgs.texts(), (QStringList{"没有可用数据！", "没有可用数据！"}));
    QCOMPARE(msgs.last().title, QString("提示"));
}

QTEST_MAIN(TestStandards)
#include "test_standards.moc"
