// The class list window and its editor, driven as a user would.
#include "TestSupport.h"
#include "data/Database.h"
#include "data/Session.h"
#include "records/Classes.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

// Drives the class window through its toolbar positions, its list and its editor dialog, then
// checks the result in the messages shown, the list model and the database table. QTest calls init
// before each test, so every test starts with its own data directory and message recorder. Opening
// the editor blocks inside press, so a test hands onModal a lambda first; the lambda types, clicks
// and sees to it that the dialog closes, and then press returns. Answers to questions are likewise
// queued before the press that asks them.
void registerRecordsWindows();
void registerChildrenWindows();

namespace {

// Empties the field before typing, so a value the editor loaded is replaced and not extended. The
// casts give null for other widget kinds, which are then typed into without clearing.
void type(QWidget* field, const QString& text) {
    field->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->clear();
    if (auto* t = qobject_cast<QPlainTextEdit*>(field)) t->clear();
    typeText(field, text);
}

// Reads the model from top to bottom, not the painted view. Column 0 holds the running number, 1
// the class name and 3 the description; an empty list gives an empty result.
QStringList column(ListWindow& w, int col) {
    QStringList t;
    for (int r = 0; r < w.model()->rowCount(); ++r)
        t << w.model()->text(r, col);
    return t;
}

} // namespace

// QTest runs the private slots in the order they are declared and treats a slot ending in _data as
// the row source of its namesake. The helpers stay outside the slots section so that they are not
// run as tests.
class TestClasses : public QObject {
    Q_OBJECT
    TestAppDir* app = nullptr;
    // Records the messages a window shows and supplies the queued answers, so no real message box
    // waits for a user.
    ScriptedMessages* msgs = nullptr;

    // Derives the teacher and description from the name: "小班" is stored with "小班老师" and "描述小班",
    // which later checks rely on. The NULL leaves the ID to the database, so in a new table the
    // rows get 1, 2, 3 in the order given.
    void insertClasses(const QStringList& names) {
        db::Connection c = db::Connection::open();
        for (const QString& n : names)
            c.execute(
                db::Statement("INSERT INTO [班级] VALUES (NULL, ?, ?, ?)", {n, n + "老师", "描述" + n}));
    }
    // Reads through a connection of its own, independent of what the window displays. Ordering by
    // ID gives insertion order, so expected lists can be written in the order the classes were
    // added.
    QStringList storedNames() {
        QStringList names;
        db::Connection c = db::Connection::open();
        db::Result r = c.query(db::Statement("SELECT [班级名称] FROM [班级] ORDER BY [ID]"));
        for (; !r.atEnd(); r.next())
            names << r.text("班级名称");
        return names;
    }

private slots:
    // Runs once, before the first test. The user name stays set for the whole run because no test
    // here changes it.
    void initTestCase() {
        registerRecordsWindows();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    // The data directory comes first because the tests and windows open their database in it.
    void init() {
        app = new TestAppDir;
        msgs = new ScriptedMessages;
    }
    // Tears down in the reverse order of init. QTest also calls this after a failed check, by
    // which time the windows on the test's stack have been destroyed.
    void cleanup() {
        delete msgs;
        delete app;
    }

    void emptyTable() {
        ClassListWindow w;
        w.show();
        QCOMPARE(w.objectName(), QStringLiteral("frm班级设置"));
        QCOMPARE(w.windowTitle(), QStringLiteral("班级设置"));
        QCOMPARE(w.model()->rowCount(), 0);
        QCOMPARE(w.button(1)->text(), QStringLiteral("  添加  "));
        // Positions count from 1 and include separators, which is why the exit button is 5 and not
        // 4.
        QVERIFY(w.button(4)->isSeparator());
        QCOMPARE(w.button(5)->text(), QStringLiteral("退出"));

        // Modify and delete each have their own wording for an empty list. No onModal is set up,
        // since neither press may get as far as opening a dialog or asking for confirmation.
        w.press(2);
        QCOMPARE(msgs->texts(), QStringList{"没有可用数据！"});
        QCOMPARE(msgs->last().title, QStringLiteral("提示"));
        // texts() holds everything shown since the last clear, so without this the next comparison
        // would see two messages.
        msgs->clear();
        w.press(3);
        QCOMPARE(msgs->texts(), QStringList{"没有可用于删除的数据！"});
        msgs->clear();
        // A double-click on an empty list does nothing and shows nothing.
        QTest::mouseDClick(w.list()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void listsRowsNumbered() {
        insertClasses({"小班", "中班", "大班"});
        ClassListWindow w;
        w.show();
        QCOMPARE(column(w, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(w, 1), (QStringList{"小班", "中班", "大班"}));
        QCOMPARE(column(w, 3), (QStringList{"描述小班", "描述中班", "描述大班"}));
        // The item key is "K_" followed by the record's ID, not the row index: the row at index 2
        // has ID 3.
        QCOMPARE(w.model()->itemKey(2), QStringLiteral("K_3"));
        QCOMPARE(w.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("简要描述"));
    }

    // An apostrophe ends a text literal in SQL, so this name would break a statement that had it
    // pasted in unquoted. The test follows it through saving, the message and the refilled list.
    void addWithApostrophe() {
        ClassListWindow w;
        w.show();
        QString title;
        // Must be set before the press, because press does not return while the editor is open.
        // The lambda does not close the dialog; a successful save does that.
        onModal([&](QDialog* d) {
            title = d->windowTitle();
            // The two leading spaces and the trailing one are trimmed on saving: the message, the
            // table and the list all show "O'Brien班".
            type(d->findChild<QLineEdit*>("txtName"), "  O'Brien班 ");
            type(d->findChild<QLineEdit*>("txtBanZhuRen"), "王老师");
            type(d->findChild<QPlainTextEdit*>("txtMiaoShu"), "第一行");
            d->findChild<QPushButton*>("Command1")->click();
        });
        w.press(1);
        QCOMPARE(title, QStringLiteral("添加班级"));
        QCOMPARE(msgs->texts(), QStringList{"成功添加班级 O'Brien班"});
        QCOMPARE(storedNames(), QStringList{"O'Brien班"});
        QCOMPARE(column(w, 1), QStringList{"O'Brien班"});
        QCOMPARE(column(w, 3), QStringList{"第一行"});
    }

    // The rows leave out the name, the teacher and then both. The first two use spaces in place of
    // an empty text, so they also check that blanks do not count as input.
    void requiredFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("teacher");
        QTest::newRow("blank name") << "   "
                                    << "王老师";
        QTest::newRow("blank teacher") << "大班"
                                       << "  ";
        QTest::newRow("both empty") << ""
                                    << "";
    }
    void requiredFields() {
        QFETCH(QString, name);
        QFETCH(QString, teacher);
        ClassListWindow w;
        w.show();
        bool stillOpen = false;
        onModal([&](QDialog* d) {
            type(d->findChild<QLineEdit*>("txtName"), name);
            type(d->findChild<QLineEdit*>("txtBanZhuRen"), teacher);
            d->findChild<QPushButton*>("Command1")->click();
            // Has to be read before reject, which closes the dialog in any case and would hide
            // whether the refused save had left it open.
            stillOpen = d->isVisible();
            // A refused save keeps the editor open, so the test must close it itself or press
            // would never return.
            d->reject();
        });
        w.press(1);
        QVERIFY(stillOpen);
        // One message covers both fields, so the "both empty" row also expects a single entry and
        // not two.
        QCOMPARE(msgs->texts(), QStringList{"班级名称与班主任是必填项目，请填写完整！"});
        QCOMPARE(msgs->last().title, QStringLiteral("错误"));
        QCOMPARE(msgs->last().icon, QMessageBox::Critical);
        QVERIFY(storedNames().isEmpty());
    }

    // Changes a class that a child record refers to. The editor must load the current row, save
    // over it without adding another, and leave the child record as it was.
    void modifyLoadsOnceAndSaves() {
        insertClasses({"小班", "中班"});
        {
            // The inner scope ends this connection's life before the window is created.
            db::Connection c = db::Connection::open();
            c.execute(db::Statement("INSERT INTO [幼儿档案] ([姓名], [班级名称]) VALUES ('小明', '中班')"));
        }
        ClassListWindow w;
        w.show();
        // Modify works on the current row. Index 1 is the second class inserted, whose ID 2 is
        // expected in the dialog's Tag property.
        w.list()->setCurrentIndex(w.model()->index(1, 0));
        QString title, tag, loaded;
        onModal([&](QDialog* d) {
            title = d->windowTitle();
            tag = d->property("Tag").toString();
            auto* name = d->findChild<QLineEdit*>("txtName");
            // Taken before typing, since type clears the field and the loaded name would be lost.
            loaded = name->text();
            type(name, "中'班");
            d->findChild<QPushButton*>("Command1")->click();
        });
        w.press(2);
        QCOMPARE(title, QStringLiteral("修改班级"));
        QCOMPARE(tag, QStringLiteral("2"));
        QCOMPARE(loaded, QStringLiteral("中班"));
        QCOMPARE(msgs->texts(), QStringList{"修改成功。"});
        // Still two names in the same order, so the record was updated in place and kept its ID.
        QCOMPARE(storedNames(), (QStringList{"小班", "中'班"}));
        QCOMPARE(column(w, 1), (QStringList{"小班", "中'班"}));
        // The children keep the old class name.
        db::Connection c = db::Connection::open();
        QCOMPARE(c.query(db::Statement("SELECT [班级名称] FROM [幼儿档案]")).textAt(0, 0),
                 QStringLiteral("中班"));
    }

    void doubleClickOpensModify() {
        insertClasses({"小班", "中班"});
        ClassListWindow w;
        w.show();
        QString title, loaded;
        // Rejecting the dialog leaves the record untouched, which the comparison of stored names
        // at the end confirms.
        onModal([&](QDialog* d) {
            title = d->windowTitle();
            loaded = d->findChild<QLineEdit*>("txtBanZhuRen")->text();
            d->reject();
        });
        // visualRect answers in viewport coordinates, so the mouse events below go to the viewport
        // and not to the tree view itself. The window must be shown first for the row to have a
        // laid-out position.
        const QRect r = w.list()->visualRect(w.model()->index(0, 1));
        // A Qt item view takes a double-click as a plain press unless the same item was pressed
        // before, so a single click on the row has to come first.
        QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w.list()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(title, QStringLiteral("修改班级"));
        QCOMPARE(loaded, QStringLiteral("小班老师"));
        QCOMPARE(storedNames(), (QStringList{"小班", "中班"}));
    }

    // Deletes rows 1 and 3, which are not adjacent. Taking out "二" moves "四" from index 3 to 2, so
    // a removal that went by stale indexes would hit "五" instead.
    void deleteSeveralWithOneStatement() {
        insertClasses({"一", "二", "三", "四", "五"});
        ClassListWindow w;
        w.show();
        auto* sel = w.list()->selectionModel();
        // Select adds to the selection without clearing it, and Rows extends it over all columns,
        // so the two calls together leave two whole rows selected.
        sel->select(w.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel->select(w.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        msgs->answer(QMessageBox::Yes);
        w.press(3);
        QCOMPARE(msgs->texts(), (QStringList{"确认删除所选班级吗？", "成功删除"}));
        QCOMPARE(msgs->shown.first().title, QStringLiteral("询问"));
        QCOMPARE(storedNames(), (QStringList{"一", "三", "五"}));
        QCOMPARE(column(w, 1), (QStringList{"一", "三", "五"}));
        // The running numbers keep their gaps until the list is filled again.
        QCOMPARE(column(w, 0), (QStringList{"1", "3", "5"}));
        // Filling the list again numbers the rows from 1, so 1, 3, 5 becomes 1, 2, 3.
        w.列出班级();
        QCOMPARE(column(w, 0), (QStringList{"1", "2", "3"}));
    }

    // The question comes before the selection is looked at: with nothing selected it is still
    // asked, and Yes then deletes nothing and reports no success. The second half selects both
    // rows and answers No.
    void deleteNothingSelectedOrNo() {
        insertClasses({"一", "二"});
        ClassListWindow w;
        w.show();
        // Clears any selection the list may have made by itself when it was filled.
        w.list()->clearSelection();
        msgs->answer(QMessageBox::Yes);
        w.press(3);
        QCOMPARE(msgs->texts(), QStringList{"确认删除所选班级吗？"});
        QCOMPARE(storedNames().size(), 2);

        msgs->clear();
        w.list()->selectAll();
        msgs->answer(QMessageBox::No);
        w.press(3);
        QCOMPARE(msgs->texts(), QStringList{"确认删除所选班级吗？"});
        QCOMPARE(w.model()->rowCount(), 2);
        QCOMPARE(storedNames().size(), 2);
    }

    // Removes the database file after the list has been filled, so the rows are still on screen
    // while every later access to the data fails.
    void databaseGoneWhileOpen() {
        insertClasses({"一", "二"});
        ClassListWindow w;
        w.show();
        QVERIFY(QFile::remove(app->databaseFile()));
        w.list()->selectAll();
        msgs->answer(QMessageBox::Yes);
        w.press(3);
        // The confirmation question and then the error. The error's wording is left open and just
        // has to be non-empty.
        QCOMPARE(msgs->shown.size(), 2);
        QCOMPARE(msgs->last().title, QStringLiteral("错误"));
        QVERIFY(!msgs->last().text.isEmpty());
        QCOMPARE(w.model()->rowCount(), 2); // nothing taken out before the database opened

        // A save keeps the editor open with the input.
        msgs->clear();
        QString kept;
        bool open = false;
        onModal([&](QDialog* d) {
            type(d->findChild<QLineEdit*>("txtName"), "大班");
            type(d->findChild<QLineEdit*>("txtBanZhuRen"), "李");
            d->findChild<QPushButton*>("Command1")->click();
            // Visibility and text are both read before reject, while the dialog still shows how
            // the failed save left it.
            open = d->isVisible();
            kept = d->findChild<QLineEdit*>("txtName")->text();
            d->reject();
        });
        w.press(1);
        QVERIFY(open);
        QCOMPARE(kept, QStringLiteral("大班"));
        // Adding asks no question first, so the error is the single message here, against two for
        // the delete.
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->last().title, QStringLiteral("错误"));
    }

    // Return moves from name to teacher to description, and in the description it saves without
    // inserting a line break. No button is clicked, so the stored class at the end can only come
    // from that last key. The description stays empty, which is allowed.
    void enterMovesAndSavesFromDescription() {
        ClassListWindow w;
        w.show();
        QStringList focus;
        onModal([&](QDialog* d) {
            auto* name = d->findChild<QLineEdit*>("txtName");
            auto* teacher = d->findChild<QLineEdit*>("txtBanZhuRen");
            auto* notes = d->findChild<QPlainTextEdit*>("txtMiaoShu");
            type(name, "大班");
            QTest::keyClick(name, Qt::Key_Return);
            focus << QApplication::focusWidget()->objectName();
            typeText(teacher, "张");
            QTest::keyClick(teacher, Qt::Key_Return);
            focus << QApplication::focusWidget()->objectName();
            QTest::keyClick(notes, Qt::Key_Return);
        });
        w.press(1);
        QCOMPARE(focus, (QStringList{"txtBanZhuRen", "txtMiaoShu"}));
        QCOMPARE(storedNames(), QStringList{"大班"});
    }

    // The child editor's class box may carry either of two object names, and a saved class must
    // reach it under both.
    void savedNameReachesOpenChildEditor_data() {
        QTest::addColumn<QString>("comboName");
        QTest::newRow("cmbInfo(2)") << "cmbInfo(2)";
        QTest::newRow("cmbBanji") << "cmbBanji";
    }
    void savedNameReachesOpenChildEditor() {
        QFETCH(QString, comboName);
        insertClasses({"小班"});
        // A stand-in for the child editor, open while the class window is used.
        QDialog child;
        // The class window can recognise this plain dialog by its object name alone, so the name
        // must match exactly.
        child.setObjectName("frm幼儿信息处理");
        auto* combo = new QComboBox(&child);
        combo->setObjectName(comboName);
        combo->addItem("小班");
        child.show();

        ClassListWindow w;
        w.show();
        onModal([&](QDialog* d) {
            type(d->findChild<QLineEdit*>("txtName"), "大班");
            type(d->findChild<QLineEdit*>("txtBanZhuRen"), "李");
            d->findChild<QPushButton*>("Command1")->click();
        });
        w.press(1);
        // Each press that opens an editor gets its own onModal call. The teacher is not typed this
        // time because modify loads the stored one.
        onModal([&](QDialog* d) {
            type(d->findChild<QLineEdit*>("txtName"), "小小班");
            d->findChild<QPushButton*>("Command1")->click();
        });
        w.list()->setCurrentIndex(w.model()->index(0, 0));
        w.press(2);
        // One item at the start, one from the add and one from the rename. A renamed class is
        // appended too, and the old "小班" stays in the box.
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(1), QStringLiteral("大班"));
        QCOMPARE(combo->itemText(2), QStringLiteral("小小班"));

        // Without the child editor open nothing else happens.
        child.hide();
        // The dialog is hidden and not destroyed, so the box can still be counted. This save is
        // complete and valid, yet the count stays at 3.
        onModal([&](QDialog* d) {
            type(d->findChild<QLineEdit*>("txtName"), "中班");
            type(d->findChild<QLineEdit*>("txtBanZhuRen"), "李");
            d->findChild<QPushButton*>("Command1")->click();
        });
        w.press(1);
        QCOMPARE(combo->count(), 3);
    }

    void savedNameReachesTheRealChildEditor() {
        registerChildrenWindows();
        // Created without a parent, so nothing else owns it and the test deletes it at the end.
        QWidget* child = Windows::create("frm幼儿信息处理", nullptr);
        QVERIFY(child);
        child->show();
        auto* combo = child->findChild<QComboBox*>("cmbInfo(2)");
        QVERIFY(combo);
        // The box may already have entries of its own, so the test compares with this count. The
        // new name is expected last, at index before.
        const int before = combo->count();
        ClassListWindow w;
        w.show();
        onModal([&](QDialog* d) {
            type(d->findChild<QLineEdit*>("txtName"), "新班");
            type(d->findChild<QLineEdit*>("txtBanZhuRen"), "李");
            d->findChild<QPushButton*>("Command1")->click();
        });
        w.press(1);
        QCOMPARE(combo->count(), before + 1);
        QCOMPARE(combo->itemText(before), QStringLiteral("新班"));
        delete child;
    }
};

QTEST_MAIN(TestClasses)
#include "test_classes.moc"
