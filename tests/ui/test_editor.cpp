// The shared editor frame: caption and Tag, the record read once per
// opening, required fields, failures keeping the input, focus and Enter.
#include "TestSupport.h"
#include "data/Database.h"
#include "ui/Failure.h"
#include "ui/list/EditorFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

namespace {

// A small concrete editor with one field of each kind. It counts the calls the frame makes to its
// hooks and can be told to fail a save, so the tests see the frame's behaviour without storing
// anything.
class ProbeEditor : public EditorFrame {
public:
    explicit ProbeEditor() : EditorFrame("添加记录") {
        name = addLineEdit("txtName", "名称：", "名称");
        kind = addComboBox("cmbKind", "类别：", {"甲", "乙"}, "类别");
        notes = addTextEdit("txtNotes", "备注：", "备注");
        addButtons("cmdOK", "确定(&O)", "cmdCancel", "取消(&C)");
        // The order given here is the path of Enter through the form; on the last field, notes,
        // Enter saves.
        chainEnter({name, kind, notes});
    }
    QLineEdit* name;
    QComboBox* kind;
    QPlainTextEdit* notes;
    int loads = 0, stores = 0;
    // While this is not empty, each store() throws it as a database error.
    QString failWith;

protected:
    void loadRecord() override { ++loads; }
    bool validate() override { return requireFilled({name}, "名称是必填项目，请填写完整！"); }
    void store() override {
        // Counted before the throw, so a failed attempt counts too.
        ++stores;
        if (!failWith.isEmpty()) throw db::Error(failWith);
    }
};

} // namespace

class TestEditor : public QObject {
    Q_OBJECT
    ScriptedMessages* msgs = nullptr;

private slots:
    // Constructing the object makes it the message backend and deleting it takes it out again, so
    // each test starts with no recorded boxes and no queued answers.
    void init() { msgs = new ScriptedMessages; }
    void cleanup() { delete msgs; }

    void captionDecidesAndRecordReadOncePerOpening() {
        // With its caption left at 添加记录 the editor is adding, so showing it must not call
        // loadRecord().
        ProbeEditor add;
        add.show();
        QVERIFY(add.isAdding());
        QCOMPARE(add.loads, 0);

        ProbeEditor e;
        e.setWindowTitle("修改记录");
        // The leading space is deliberate: tag() hands the text back unchanged, while tagNumber()
        // still reads 12 from it.
        e.setProperty("Tag", " 12");
        QCOMPARE(e.tag(), QStringLiteral(" 12"));
        QCOMPARE(e.tagNumber(), qint64(12));
        QVERIFY(!e.isAdding());
        QVERIFY(!e.recordLoaded());
        e.show();
        QVERIFY(e.recordLoaded());
        e.hide(); // another window shown over it and closed again
        e.show();
        // The second show() must not read the record again, as that would replace whatever the
        // user had typed in the meantime.
        QCOMPARE(e.loads, 1);
        // A form of fixed size: what it opened with, nothing cut off.
        QCOMPARE(e.minimumSize(), e.maximumSize());
        QVERIFY(e.width() >= e.minimumSizeHint().width() && e.height() >= e.minimumSizeHint().height());
    }

    void requiredFieldKeepsEditorOpen() {
        ProbeEditor e;
        e.show();
        // Three spaces must count as not filled in.
        typeText(e.name, "   ");
        // No answer is queued, so the scripted box returns its default button at once and click()
        // comes back without waiting for a user.
        e.okButton()->click();
        QCOMPARE(msgs->texts(), QStringList{"名称是必填项目，请填写完整！"});
        QCOMPARE(msgs->last().title, QStringLiteral("错误"));
        QCOMPARE(msgs->last().icon, QMessageBox::Critical);
        QCOMPARE(e.stores, 0);
        QVERIFY(e.isVisible());
    }

    void databaseErrorShownInputKept() {
        ProbeEditor e;
        e.show();
        e.name->setText("大班");
        e.notes->setPlainText("两行\n内容");
        e.failWith = "database is locked";
        e.okButton()->click();
        // A Chinese sentence first, SQLite's text after it for support.
        QCOMPARE(msgs->texts(), QStringList{Msg::failureText(QStringLiteral("保存"), "database is locked")});
        QVERIFY(msgs->last().text.startsWith(QStringLiteral("保存没有完成。")));
        QVERIFY(msgs->last().text.endsWith(QStringLiteral("\n\ndatabase is locked")));
        QCOMPARE(msgs->last().title, QStringLiteral("错误"));
        QVERIFY(e.isVisible());
        // The failed save must not have accepted the dialog, or its opener would take the record
        // as stored.
        QCOMPARE(e.result(), int(QDialog::Rejected));
        QCOMPARE(e.name->text(), QStringLiteral("大班"));
        QCOMPARE(e.notes->toPlainText(), QStringLiteral("两行\n内容"));

        // The same editor saves on a second click, which shows that the failure left it usable.
        e.failWith.clear();
        e.okButton()->click();
        QVERIFY(!e.isVisible());
        QCOMPARE(e.result(), int(QDialog::Accepted));
    }

    void enterMovesAndTheLastSaves() {
        ProbeEditor e;
        e.show();
        // Focus checks need an active window, since QApplication::focusWidget() reports the focus
        // of the active one.
        QApplication::setActiveWindow(&e);
        e.name->setFocus();
        typeText(e.name, "x");
        QTest::keyClick(e.name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), e.kind);
        // Key_Enter is the keypad's key and Key_Return the main one; both have to move on.
        QTest::keyClick(e.kind, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), e.notes);
        // Ctrl+Enter breaks the line; Enter saves.
        QTest::keyClick(e.notes, Qt::Key_Return, Qt::ControlModifier);
        // Still zero after Ctrl+Enter, so the save counted below comes from the plain Enter alone.
        QCOMPARE(e.stores, 0);
        QTest::keyClick(e.notes, Qt::Key_Return);
        QCOMPARE(e.stores, 1);
        QVERIFY(!e.isVisible());
    }

    void textSelectedOnFocus() {
        ProbeEditor e;
        e.show();
        QApplication::setActiveWindow(&e);
        e.name->setText("名称");
        e.notes->setPlainText("一段备注");
        e.notes->setFocus();
        // Retried for a while, because the selection need not be in place yet when setFocus()
        // returns.
        QTRY_COMPARE(e.notes->textCursor().selectedText(), QStringLiteral("一段备注"));
        e.name->setFocus();
        QTRY_COMPARE(e.name->selectedText(), QStringLiteral("名称"));
    }

    void columnsLoadedByTag() {
        // Declared first so that it outlives the connection opened below, which works on this
        // private database.
        TestAppDir app;
        ProbeEditor e;
        // Old text is put in first, so that the NULL column can be seen to clear the field.
        e.notes->setPlainText("旧的");
        db::Connection c = db::Connection::open();
        // The columns come in another order than the fields (name, notes, kind), so filling by
        // position would put values in the wrong places. The name is bound as a parameter, so its
        // apostrophe needs no escaping.
        const db::Result r =
            c.query(db::Statement("SELECT ? AS [名称], NULL AS [备注], '乙' AS [类别]", {"O'Brien"}));
        e.loadColumns(r);
        QCOMPARE(e.name->text(), QStringLiteral("O'Brien"));
        QCOMPARE(e.kind->currentText(), QStringLiteral("乙"));
        QCOMPARE(e.notes->toPlainText(), QString());
        QCOMPARE(e.boundFields().size(), 3);

        // The list holds only 甲 and 乙, so the index becomes -1 and the text read back is empty.
        EditorFrame::setTextOf(e.kind, "丙"); // not in the list: no choice
        QCOMPARE(e.kind->currentIndex(), -1);
        QCOMPARE(EditorFrame::textOf(e.kind), QString());
        // The outer spaces are gone when the text is read back.
        EditorFrame::setTextOf(e.notes, "  有空白  ");
        QCOMPARE(EditorFrame::textOf(e.notes), QStringLiteral("有空白"));
    }
};

QTEST_MAIN(TestEditor)
#include "test_editor.moc"
