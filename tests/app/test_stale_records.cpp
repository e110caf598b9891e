// Two desks on one database: an editor never overwrites a record that
// another desk changed or deleted while it was open, and a delete never
// reports success for records another desk already deleted. Every editor
// that modifies a record, opened as the clerk opens it.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/LoadedRow.h"
#include "data/Session.h"
#include "records/PhotoFrame.h"
#include "ui/WindowRegistry.h"
#include "ui/list/EditorFrame.h"
#include "ui/list/ListWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <memory>

namespace {

// A table of editor cases drives most of the checks: the setup SQL creates a record, the window is
// created by name with its caption and Tag set, and one field is filled in before the record is
// touched elsewhere. The save button is then clicked, and the outcome is judged by the recorded
// messages, by whether the window is still visible and by the record as read again. The photo test
// borrows two of the same cases, while the delete test works on list windows with setup rows of
// its own. The tests lean on init() for a new application directory and message recorder.
struct EditorCase {
    QString window;
    QString table, keyColumn, key; // the record: [keyColumn]=key
    QStringList setup;             // the rows the case needs, the record among them
    QString field, typed, column;  // what the clerk types, and where it is stored
    QString saveButton;
    QString otherColumn; // what the other desk changes
};

// The record is the only row of its table; the other desk changes otherColumn.
QList<EditorCase> editorCases() {
    // clang-format off
    return {
        {"frm幼儿信息处理", "幼儿档案", "学号", "1",
         {"INSERT INTO [幼儿档案]([姓名],[联系电话]) VALUES('张三','111')"},
         "txtInfo(13)", "我的备注", "备注", "Command2", "联系电话"},
        {"frm教职工档案处理", "教职工档案", "工号", "1",
         {"INSERT INTO [部门] VALUES(NULL,'教学部')",
          "INSERT INTO [教职工档案]([姓名],[部门]) VALUES('李老师','教学部')"},
         "txtInfo(12)", "园长", "职务", "cmdSave", "手机"},
        {"frm收费标准设置", "收费标准", "标准名称", "大班",
         {"INSERT INTO [收费标准]([标准名称],[管理费]) VALUES('大班',100)"},
         "txtInfo(1)", "300", "管理费", "Command1", "费用总计"},
        {"frm工资标准设置", "工资标准", "标准名称", "一级",
         {"INSERT INTO [工资标准]([标准名称],[基本工资]) VALUES('一级',2000)"},
         "txtInfo(1)", "2500", "基本工资", "Command1", "工资总计"},
        {"frm其他收支登记", "其他收支", "ID", "1",
         {"INSERT INTO [收支项目] VALUES(NULL,'水电费','支出')",
          "INSERT INTO [其他收支] VALUES(NULL,'2024-03-01','水电费','支出',80,'')"},
         "txtBeiZhu", "我的备注", "备注", "cmdOK", "金额"},
        {"frm借贷登记记录", "借贷登记", "ID", "1",
         {"INSERT INTO [借贷登记] VALUES(NULL,'2024-03-01','借入',500,'王','')"},
         "txtBeiZhu", "我的备注", "备注", "cmdOK", "相关人员"},
        {"frm支付佣金登记", "支付佣金", "ID", "1",
         {"INSERT INTO [介绍人]([姓名]) VALUES('王五')",
          "INSERT INTO [支付佣金] VALUES(NULL,'2024-03-01','王五',50,'')"},
         "txtBeiZhu", "我的备注", "备注", "cmdOK", "支付金额"},
        {"frm日常工作安排", "日常工作", "ID", "1",
         {"INSERT INTO [日常工作] VALUES(NULL,'2024-03-01','开会','赵','','',0)"},
         "txtInfo(1)", "钱", "负责人", "cmdOK", "具体安排"},
        {"frm班级处理", "班级", "ID", "1",
         {"INSERT INTO [班级] VALUES(NULL,'大一班','孙','')"},
         "txtBanZhuRen", "周", "班主任", "Command1", "描述"},
        {"frm介绍人处理", "介绍人", "ID", "1",
         {"INSERT INTO [介绍人] VALUES(NULL,'吴','女','139','','')"},
         "txtTel", "138", "联系电话", "Command1", "备注"},
    };
    // clang-format on
}

// Takes the whole record, so a comparison of two calls covers each column and not just the one
// typed into. If the key matches no row the list is empty, which makes a deleted record comparable
// too: empty before the save and empty after it means that the save did not insert it again.
QVariantList rowOf(const EditorCase& c) {
    const db::Result r = querySql(
        db::Statement(QStringLiteral("SELECT * FROM [%1] WHERE [%2]=?").arg(c.table, c.keyColumn), {c.key}));
    return r.rowCount() == 1 ? db::LoadedRow(r).values() : QVariantList();
}

} // namespace

// Lets a test data column carry an EditorCase inside a QVariant. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace and ahead of the first addColumn
// that uses the type.
Q_DECLARE_METATYPE(EditorCase)

class TestStaleRecords : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;

private Q_SLOTS:
    // Windows::create finds a window by its name, so the names must be registered before the first
    // test. Once for the whole run is enough.
    void initTestCase() { registerAllWindows(); }
    void init() {
        m_app = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    // Qt Test runs init() and cleanup() around each data row, not just around each function. The
    // cases depend on that: a key of "1" is right only when the record inserted by setup gets the
    // first number. Teardown goes in the reverse order of init().
    void cleanup() {
        m_msgs.reset();
        m_app.reset();
    }

    // Ten editors times three situations give 30 rows. An empty "other" is the control: it shows
    // that the same input saves when nobody interferes, so a refusal in the other two rows comes
    // from the other desk and not from an incomplete form.
    void editorSavesOnlyOverTheRecordItRead_data() {
        QTest::addColumn<EditorCase>("c");
        QTest::addColumn<QString>("other"); // what the other desk does meanwhile
        for (const EditorCase& c : editorCases()) {
            QTest::addRow("%s unchanged", qPrintable(c.window)) << c << QString();
            QTest::addRow("%s changed", qPrintable(c.window)) << c << QStringLiteral("change");
            QTest::addRow("%s deleted", qPrintable(c.window)) << c << QStringLiteral("delete");
        }
    }
    void editorSavesOnlyOverTheRecordItRead() {
        QFETCH(EditorCase, c);
        QFETCH(QString, other);
        // The statements run in list order, because a later row may name an earlier one: the
        // department 教学部 is inserted before the teacher who belongs to it.
        for (const QString& sql : c.setup)
            execSql(sql);
        std::unique_ptr<QWidget> editor(Windows::create(c.window, nullptr));
        QVERIFY(editor);
        // The caption and the key in Tag are all that the window is given to find its record, so
        // both are in place before show().
        editor->setWindowTitle(QStringLiteral("修改"));
        editor->setProperty("Tag", c.key);
        editor->show();
        // The parentheses belong to the object name: "txtInfo(13)" is looked up as it stands, not
        // as an index into a list.
        QWidget* field = editor->findChild<QWidget*>(c.field);
        QVERIFY2(field, qPrintable(c.field));
        field->setFocus();
        // The field is one of two widget classes; the cast that does not fit gives null and is
        // skipped. Clearing first makes the stored value exactly what is typed: the 管理费 of 100 has
        // to become 300, not a mix of both.
        if (auto* e = qobject_cast<QLineEdit*>(field)) e->clear();
        if (auto* t = qobject_cast<QPlainTextEdit*>(field)) t->clear();
        typeText(field, c.typed);

        // The other desk, on a connection of its own.
        {
            // The connection lives only in this block, so it is gone before the save button is
            // clicked.
            db::Connection desk = db::Connection::open();
            const QString key = QStringLiteral(" WHERE [%1]=?").arg(c.keyColumn);
            // Comparing the row count with 1 proves that the other desk really hit the record. It
            // writes to another column than the clerk does: for 大班 it sets 费用总计 to 99 while the
            // clerk has typed 300 into 管理费, so a check of the edited field alone would not notice
            // the change.
            if (other == QStringLiteral("change"))
                QCOMPARE(desk.execute(db::Statement(
                             QStringLiteral("UPDATE [%1] SET [%2]=?").arg(c.table, c.otherColumn) + key,
                             {QStringLiteral("99"), c.key})),
                         1);
            else if (other == QStringLiteral("delete"))
                QCOMPARE(desk.execute(
                             db::Statement(QStringLiteral("DELETE FROM [%1]").arg(c.table) + key, {c.key})),
                         1);
        }
        // Taken after the other desk is done, since its version is the one that must survive. In
        // the "deleted" rows this is an empty list.
        const QVariantList theirs = rowOf(c);
        m_msgs->clear();
        QTest::mouseClick(editor->findChild<QPushButton*>(c.saveButton), Qt::LeftButton);

        if (other.isEmpty()) {
            QVERIFY2(!editor->isVisible(), qPrintable(m_msgs->texts().join('|')));
            QCOMPARE(m_msgs->last().title, QStringLiteral("提示"));
            const db::Result r = querySql(db::Statement(
                QStringLiteral("SELECT * FROM [%1] WHERE [%2]=?").arg(c.table, c.keyColumn), {c.key}));
            // Numbers are compared as text too, so 300 has to read back as "300".
            QCOMPARE(r.text(c.column), c.typed);
            return;
        }
        // The whole list is compared, so a success message following the refusal would fail the
        // test as well.
        QCOMPARE(m_msgs->texts(), QStringList{db::staleRecordText()});
        QCOMPARE(m_msgs->last().title, QStringLiteral("错误"));
        QCOMPARE(rowOf(c), theirs);
        // A refused save keeps the window open with the typed text, so the clerk does not lose the
        // entry.
        QVERIFY(editor->isVisible());
        QCOMPARE(EditorFrame::textOf(field), c.typed);
    }

    // A new photo chosen for a record another desk changed meanwhile: the
    // refused save leaves no copy in the Photo folder, and the frame names
    // the chosen file again; saved once the record is read again, the copy
    // is kept and the record names it.
    void refusedSaveLeavesNoPhotoCopy_data() {
        QTest::addColumn<int>("which");
        QTest::addRow("child") << 0;
        QTest::addRow("staff") << 1;
    }
    void refusedSaveLeavesNoPhotoCopy() {
        QFETCH(int, which);
        // Picks the case by position: 0 is the child editor and 1 the staff editor. A case
        // inserted ahead of them in editorCases() would shift these numbers.
        const EditorCase c = editorCases().at(which);
        for (const QString& sql : c.setup)
            execSql(sql);
        const QString chosen = m_app->file(QStringLiteral("chosen.png"));
        QImage picture(40, 50, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(chosen));
        const QDir photos(AppPaths::photoDir());
        // Gives bare file names without a path, which is why the stored photo path is reduced to
        // its fileName() before the last check.
        const auto photoFiles = [&photos] { return photos.entryList(QDir::Files); };
        const QStringList before = photoFiles();

        const auto open = [&] {
            std::unique_ptr<QWidget> editor(Windows::create(c.window, nullptr));
            editor->setWindowTitle(QStringLiteral("修改"));
            editor->setProperty("Tag", c.key);
            editor->show();
            return editor;
        };
        std::unique_ptr<QWidget> editor = open();
        auto* frame = editor->findChild<PhotoFrame*>(QStringLiteral("imgPic"));
        QVERIFY(frame);
        QVERIFY(frame->loadFile(chosen));
        // The key goes into the SQL without quotes, which works because both cases have the number
        // 1 as key. The update has to come after open() has read the record and before the click.
        execSql(QStringLiteral("UPDATE [%1] SET [%2]='99' WHERE [%3]=%4")
                    .arg(c.table, c.otherColumn, c.keyColumn, c.key));
        m_msgs->clear();
        QTest::mouseClick(editor->findChild<QPushButton*>(c.saveButton), Qt::LeftButton);
        QCOMPARE(m_msgs->texts(), QStringList{db::staleRecordText()});
        QCOMPARE(photoFiles(), before);
        QCOMPARE(frame->path(), chosen);
        QCOMPARE(rowOf(c).isEmpty(), false);
        // Destroys the first editor together with its photo frame, so frame points to nothing
        // valid until it is looked up again in the second editor.
        editor.reset();

        editor = open();
        frame = editor->findChild<PhotoFrame*>(QStringLiteral("imgPic"));
        QVERIFY(frame->loadFile(chosen));
        m_msgs->clear();
        QTest::mouseClick(editor->findChild<QPushButton*>(c.saveButton), Qt::LeftButton);
        QVERIFY2(!editor->isVisible(), qPrintable(m_msgs->texts().join('|')));
        const QStringList after = photoFiles();
        // Exactly one file more: the refused attempt and the successful one together leave a
        // single copy.
        QCOMPARE(after.size(), before.size() + 1);
        const db::Result r = querySql(db::Statement(
            QStringLiteral("SELECT [照片] FROM [%1] WHERE [%2]=?").arg(c.table, c.keyColumn), {c.key}));
        QVERIFY(QFile::exists(r.text(QStringLiteral("照片"))));
        QVERIFY(after.contains(QFileInfo(r.text(QStringLiteral("照片"))).fileName()));
    }

    // The two lists differ in how a record is identified: 介绍人 by its ID, 收费标准 by its 标准名称.
    void deletingWhatAnotherDeskDeletedSaysSo_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("table");
        QTest::addRow("by number") << "frm介绍人信息"
                                   << QStringList{"INSERT INTO [介绍人]([姓名]) VALUES('甲')",
                                                  "INSERT INTO [介绍人]([姓名]) VALUES('乙')"}
                                   << "介绍人";
        QTest::addRow("by name") << "frm收费标准"
                                 << QStringList{"INSERT INTO [收费标准]([标准名称]) VALUES('大班')",
                                                "INSERT INTO [收费标准]([标准名称]) VALUES('小班')"}
                                 << "收费标准";
    }
    void deletingWhatAnotherDeskDeletedSaysSo() {
        QFETCH(QString, list);
        QFETCH(QStringList, setup);
        QFETCH(QString, table);
        for (const QString& sql : setup)
            execSql(sql);
        std::unique_ptr<ListWindow> w(qobject_cast<ListWindow*>(Windows::create(list, nullptr)));
        QVERIFY(w);
        w->show();
        QCOMPARE(w->model()->rowCount(), 2);
        // This delete bypasses the window, so its model still holds both rows and selectAll()
        // selects records that no longer exist.
        execSql(QStringLiteral("DELETE FROM [%1]").arg(table));
        w->list()->selectAll();
        // The answer is queued first because the confirmation is asked while press(3) is still
        // running.
        m_msgs->answer(QMessageBox::Yes);
        w->press(3);
        // Only the last text counts here, as the confirmation question is recorded before it.
        QCOMPARE(m_msgs->texts().last(), db::removedRecordText());
        QCOMPARE(w->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestStaleRecords)
#include "test_stale_records.moc"
