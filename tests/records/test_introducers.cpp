// The introducer list window and its editor, with print and export.
#include "TestSupport.h"
#include "data/Database.h"
#include "data/Session.h"
#include "records/Introducers.h"
#include "report/Export.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

// Drives the introducer window: its columns and toolbar, adding, modifying and deleting through
// the editor, and printing, exporting and the permission check. Editor steps are given to onModal
// before the press that opens the dialog, and message or file answers are queued before the press
// that needs them. Printing and opening an exported file go through replaceable functions, so the
// tests capture the call and start no other program. These functions and the session user are
// shared by the whole process, so init and cleanup set them anew around each test.
void registerRecordsWindows();
void registerChildrenWindows();

namespace {

// Clears line and plain text fields before typing, so loaded text is replaced. A combo box would
// not be cleared; the tests set it by index instead.
void type(QWidget* field, const QString& text) {
    field->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->clear();
    if (auto* t = qobject_cast<QPlainTextEdit*>(field)) t->clear();
    typeText(field, text);
}

// An introducer record without its ID. stored() fills it by position, so the order of the members
// must match the order of the values listed there.
struct Row {
    QString name, sex, tel, addr, notes;
};

// Reads the table itself and not the window's model. Ordering by ID puts the first record added at
// index 0.
QList<Row> stored() {
    QList<Row> rows;
    db::Connection c = db::Connection::open();
    db::Result r = c.query(db::Statement("SELECT * FROM [介绍人] ORDER BY [ID]"));
    for (; !r.atEnd(); r.next())
        rows.append({r.text("姓名"), r.text("性别"), r.text("联系电话"), r.text("家庭住址"), r.text("备注")});
    return rows;
}

// Name and sex vary; telephone, address and notes are fixed, and the tests compare with exactly
// these values.
void insert(const QString& name, const QString& sex = "女") {
    db::Connection c = db::Connection::open();
    c.execute(
        db::Statement("INSERT INTO [介绍人] VALUES (NULL, ?, ?, '139', '某路1号', '老客户')", {name, sex}));
}

} // namespace

class TestIntroducers : public QObject {
    Q_OBJECT
    TestAppDir* app = nullptr;
    ScriptedMessages* msgs = nullptr;
    // Collects the paths passed to the export opener. One test object serves the whole run, so
    // init has to empty the list.
    QStringList opened;

private slots:
    void initTestCase() { registerRecordsWindows(); }
    void init() {
        app = new TestAppDir;
        msgs = new ScriptedMessages;
        // Set again for each test because the permission test switches to another user.
        Session::当前用户() = "超级管理员";
        opened.clear();
        Export::setOpener([this](const QString& path) { opened << path; });
    }
    void cleanup() {
        // Drops the functions set during the test. The report launcher captures local variables by
        // reference, so it must not be called once its test has returned.
        Export::setOpener({});
        Reports::setLauncher({});
        delete msgs;
        delete app;
    }

    void windowShape() {
        insert("张三");
        IntroducerListWindow w;
        w.show();
        QCOMPARE(w.objectName(), QStringLiteral("frm介绍人信息"));
        QCOMPARE(w.windowTitle(), QStringLiteral("介绍人信息"));
        QCOMPARE(w.list()->objectName(), QStringLiteral("lvJieShaoRen"));
        QStringList captions;
        for (int c = 0; c < w.model()->columnCount(); ++c)
            captions << w.model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{"序号", "姓名", "性别", "联系电话", "家庭住址", "备注"}));
        QCOMPARE(w.model()->text(0, 5), QStringLiteral("老客户"));
        const QStringList buttons{"添加", "修改", "删除", "", "打印", "导出", "", "退出"};
        // Positions start at 1 and the list at 0, hence p - 1. The two empty captions belong to
        // the separators at 4 and 7.
        for (int p = 1; p <= 8; ++p)
            QCOMPARE(w.button(p)->text(), buttons[p - 1]);
        QVERIFY(w.button(4)->isSeparator() && w.button(7)->isSeparator());
    }

    // Goes through the editor with Return alone and then checks that the new name reaches an open
    // child editor. The dialog below stands in for that editor and is recognised by its object
    // name and that of its box.
    void addEnterThroughFieldsAndHookOnAddOnly() {
        QDialog child;
        child.setObjectName("frm幼儿信息处理");
        auto* combo = new QComboBox(&child);
        combo->setObjectName("cmbInfo(3)");
        child.show();

        IntroducerListWindow w;
        w.show();
        QString sex;
        QStringList sexes, focus;
        onModal([&](QDialog* d) {
            auto* c = d->findChild<QComboBox*>("Combo1");
            // Read before the choice is changed, to catch the preset value 男. Index 1 then selects
            // 女, so the stored record proves that the choice was saved and not the preset.
            sex = c->currentText();
            for (int i = 0; i < c->count(); ++i)
                sexes << c->itemText(i);
            auto* name = d->findChild<QLineEdit*>("txtName");
            type(name, " 李'四 ");
            QTest::keyClick(name, Qt::Key_Return);
            focus << QApplication::focusWidget()->objectName();
            c->setCurrentIndex(1);
            QTest::keyClick(c, Qt::Key_Return);
            focus << QApplication::focusWidget()->objectName();
            // Types into whichever widget has the focus, so the text lands in the right column
            // only if Return moved to the right field.
            typeText(QApplication::focusWidget(), "138");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            focus << QApplication::focusWidget()->objectName();
            typeText(QApplication::focusWidget(), "北街");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            focus << QApplication::focusWidget()->objectName();
            typeText(QApplication::focusWidget(), "备注");
            // Return in the notes field saves and closes the editor; no button is clicked.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        w.press(1);
        QCOMPARE(sex, QStringLiteral("男"));
        QCOMPARE(sexes, (QStringList{"男", "女"}));
        QCOMPARE(focus, (QStringList{"Combo1", "txtTel", "txtAddr", "txtMiaoShu"}));
        QCOMPARE(msgs->texts(), QStringList{"成功添加介绍人 李'四"});
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored()[0].name, QStringLiteral("李'四"));
        QCOMPARE(stored()[0].sex, QStringLiteral("女"));
        QCOMPARE(stored()[0].notes, QStringLiteral("备注"));
        QCOMPARE(w.model()->text(0, 1), QStringLiteral("李'四"));
        // The box started empty, so the single item is the trimmed name.
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("李'四"));

        // A modified introducer is not appended.
        onModal([&](QDialog* d) {
            type(d->findChild<QLineEdit*>("txtName"), "李五");
            d->findChild<QPushButton*>("Command1")->click();
        });
        // The test selects nothing before this press; the editor opens for the record just added,
        // the single row in the list.
        w.press(2);
        QCOMPARE(combo->count(), 1);
        QCOMPARE(stored()[0].name, QStringLiteral("李五"));
    }

    // A name of three spaces counts as missing. The refused save leaves the editor open, so the
    // lambda rejects it to let press return.
    void requiredName() {
        IntroducerListWindow w;
        w.show();
        onModal([&](QDialog* d) {
            type(d->findChild<QLineEdit*>("txtName"), "   ");
            d->findChild<QPushButton*>("Command1")->click();
            d->reject();
        });
        w.press(1);
        QCOMPARE(msgs->texts(), QStringList{"介绍人姓名是必填项目，请填写完整！"});
        QCOMPARE(msgs->last().title, QStringLiteral("错误"));
        QVERIFY(stored().isEmpty());
    }

    void modifyLoadsAllFields() {
        insert("甲");
        // 女 differs from the preset 男 of a new record, so the comparison below fails if the editor
        // does not load the sex.
        insert("乙", "女");
        IntroducerListWindow w;
        w.show();
        w.list()->setCurrentIndex(w.model()->index(1, 0));
        QStringList loaded;
        QString title;
        onModal([&](QDialog* d) {
            title = d->windowTitle();
            // Each field is read according to its kind, as the casts give null for the others. A
            // field that is not found adds nothing, and the shorter list then fails the
            // comparison.
            for (const char* n : {"txtName", "Combo1", "txtTel", "txtAddr", "txtMiaoShu"}) {
                QWidget* f = d->findChild<QWidget*>(n);
                if (auto* e = qobject_cast<QLineEdit*>(f)) loaded << e->text();
                if (auto* c = qobject_cast<QComboBox*>(f)) loaded << c->currentText();
                if (auto* t = qobject_cast<QPlainTextEdit*>(f)) loaded << t->toPlainText();
            }
            d->reject();
        });
        w.press(2);
        QCOMPARE(title, QStringLiteral("修改介绍人"));
        QCOMPARE(loaded, (QStringList{"乙", "女", "139", "某路1号", "老客户"}));
    }

    void deleteSeveral() {
        for (const QString& n : QStringList{"一", "二", "三"})
            insert(n);
        IntroducerListWindow w;
        w.show();
        w.list()->selectAll();
        msgs->answer(QMessageBox::Yes);
        w.press(3);
        QCOMPARE(msgs->texts(), (QStringList{"确认删除所选介绍人吗？", "成功删除"}));
        QVERIFY(stored().isEmpty());
        QCOMPARE(w.model()->rowCount(), 0);
    }

    // Catches the call to the report launcher and checks the report number and its query. The
    // table is empty here, which does not stop the print button.
    void printsReportThree() {
        // Starts at a value that is not expected, so the test fails if the launcher is never
        // called.
        int n = -1;
        db::Statement st;
        Reports::setLauncher([&](QWidget*, int no, const db::Statement& s) {
            n = no;
            // Copied because the reference passed in need not outlive the call.
            st = s;
        });
        IntroducerListWindow w;
        w.show();
        w.press(5);
        QCOMPARE(n, 3);
        QCOMPARE(st.sql(), QStringLiteral("SELECT * FROM [介绍人]"));
    }

    void exportWritesAndOpensTheFile() {
        insert("张三");
        IntroducerListWindow w;
        w.show();
        const QString path = app->file("介绍人.xlsx");
        // Queued as the answer to the save dialog, which the recorder replaces. It has to be there
        // before the press, as a file name cannot be supplied afterwards.
        msgs->answer(path);
        w.press(6);
        // The save dialog is recorded as well, so a complete export leaves two entries: the
        // request for a path and then the report of success.
        QCOMPARE(msgs->shown.size(), 2);
        QCOMPARE(msgs->shown[0].kind, QStringLiteral("save"));
        QCOMPARE(msgs->shown[1].text, QStringLiteral("已导出到 ") + QDir::toNativeSeparators(path));
        QVERIFY(QFile::exists(path));
        // The opener receives the path as it was chosen; the message shows it with the platform's
        // separators.
        QCOMPARE(opened, QStringList{path});
    }

    // This user can open the window, but the export is refused with a warning. The warning is the
    // sole message, so showing the window raised none.
    void exportRefusedWithoutPermission() {
        db::Connection c = db::Connection::open();
        c.execute(db::Statement("INSERT INTO [用户] ([用户名], [介绍人信息]) VALUES ('录入员', 1)"));
        // The user's row is inserted before the window is created, so the rights can be found
        // whenever they are read.
        Session::当前用户() = "录入员";
        IntroducerListWindow w;
        w.show();
        w.press(6);
        QCOMPARE(msgs->texts(), QStringList{"您无权浏览或进行此项操作，请联系管理员！"});
        QCOMPARE(msgs->last().title, QStringLiteral("警告"));
        QVERIFY(opened.isEmpty());
    }

    void addedNameReachesTheRealChildEditor() {
        registerChildrenWindows();
        QWidget* child = Windows::create("frm幼儿信息处理", nullptr);
        QVERIFY(child);
        child->show();
        auto* combo = child->findChild<QComboBox*>("cmbInfo(3)");
        QVERIFY(combo);
        // The box may hold other names already; the new one is expected behind them, at this
        // index.
        const int before = combo->count();
        IntroducerListWindow w;
        w.show();
        onModal([&](QDialog* d) {
            type(d->findChild<QLineEdit*>("txtName"), "王五");
            d->findChild<QPushButton*>("Command1")->click();
        });
        w.press(1);
        QCOMPARE(combo->count(), before + 1);
        QCOMPARE(combo->itemText(before), QStringLiteral("王五"));
        delete child;
    }
};

QTEST_MAIN(TestIntroducers)
#include "test_introducers.moc"
