// The staff list and the staff editor: the opening state of a new record,
// the required fields, adding and modifying (long texts, the list row in
// place), the photo copied unchanged, Enter along the fields, the list's
// toolbar, and a department added while the editor is open.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/Session.h"
#include "records/PhotoFrame.h"
#include "records/StaffRecords.h"
#include "records/StaffWindows.h"
#include "ui/DateBox.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

namespace {
// Replaces the content of a field by way of keystrokes. The focus is set first, and clearing
// applies to line edits and plain text edits; in other widgets the text is typed on top of what is
// there.
void type(QWidget* field, const QString& text) {
    field->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->clear();
    if (auto* t = qobject_cast<QPlainTextEdit*>(field)) t->clear();
    typeText(field, text);
}
} // namespace

class TestStaff : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        registerAllWindows();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    void init() {
        m_app = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
    }
    void cleanup() {
        // listToolbar installs a launcher that refers to its own local variables, so it must not
        // outlive that test.
        Reports::setLauncher(nullptr);
        m_msgs.reset();
        m_app.reset();
    }

    void newRecordStartsFilledIn_data();
    void newRecordStartsFilledIn();
    void requiredFields_data();
    void requiredFields();
    void addThenModify();
    void photoCopiedUnchanged();
    void enterMovesAlongTheFields();
    void listToolbar();
    void departmentAddedWhileEditing();
    void salaryStandardAddedWhileEditing();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;

    // The NULL lets the database number the department, and the name is bound as a parameter, so
    // quotes in it need no escaping.
    static void addDepartments(const QStringList& names) {
        for (const QString& n : names)
            execSql(db::Statement("INSERT INTO [部门] VALUES(NULL, ?)", {n}));
    }
    // One editor class serves both adding and modifying: the caption tells which, and the Tag
    // property carries the staff number to modify. Both are set before show() so that they are in
    // place when the window opens.
    static std::unique_ptr<StaffEditor> openEditor(const QString& caption = StaffNames::addCaption,
                                                   const QString& tag = QString()) {
        std::unique_ptr<StaffEditor> e(
            qobject_cast<StaffEditor*>(Windows::create(StaffNames::editor, nullptr)));
        e->setWindowTitle(caption);
        e->setProperty("Tag", tag);
        e->show();
        return e;
    }
    static std::unique_ptr<StaffListWindow> openList() {
        std::unique_ptr<StaffListWindow> w(
            qobject_cast<StaffListWindow*>(Windows::create(StaffNames::listWindow, nullptr)));
        w->show();
        return w;
    }
    // Finds a control by object name and stops the program with that name when it is absent, so
    // callers may use the pointer without a check.
    template <typename T> static T* field(QWidget* w, const QString& name) {
        T* f = w->findChild<T*>(name);
        if (!f) qFatal("no control %s", qPrintable(name));
        return f;
    }
    static QLineEdit* text(QWidget* w, int i) { return field<QLineEdit>(w, QString("txtInfo(%1)").arg(i)); }
    static QComboBox* combo(QWidget* w, int i) { return field<QComboBox>(w, QString("cmbInfo(%1)").arg(i)); }
    static void click(QWidget* w, const char* name) {
        QTest::mouseClick(field<QPushButton>(w, name), Qt::LeftButton);
    }
};

void TestStaff::newRecordStartsFilledIn_data() {
    QTest::addColumn<bool>("withStaff");
    QTest::addColumn<QString>("number");
    // With no staff stored the editor shows no number; the first record still gets 1 on saving, as
    // addThenModify shows.
    QTest::newRow("empty table") << false << QString();
    // The suggestion is the largest number plus one, 7 + 1 = 8, and not the number of records plus
    // one, which would be 3.
    QTest::newRow("numbers up to 7") << true << QString("8");
}

void TestStaff::newRecordStartsFilledIn() {
    QFETCH(bool, withStaff);
    QFETCH(QString, number);
    addDepartments({"教学部", "后勤部"});
    execSql(db::Statement("INSERT INTO [工资标准]([标准名称]) VALUES('一级'),('二级')"));
    if (withStaff) execSql(db::Statement("INSERT INTO [教职工档案]([工号],[姓名]) VALUES(3,'甲'),(7,'乙')"));

    auto e = openEditor();
    QCOMPARE(text(e.get(), 0)->text(), number);
    // Gender, nationality and department start with a choice.
    QCOMPARE(combo(e.get(), 0)->currentText(), QString("女"));
    QCOMPARE(combo(e.get(), 1)->currentText(), QString("汉族"));
    QCOMPARE(combo(e.get(), 1)->count(), Session::民族().size());
    QCOMPARE(combo(e.get(), 5)->currentText(), QString("教学部"));
    QCOMPARE(combo(e.get(), 5)->count(), 2);
    QCOMPARE(combo(e.get(), 2)->count(), 2);
    // Salary standard, political status and education start unselected even where entries exist,
    // so an untouched field is stored empty and not as the first entry.
    QCOMPARE(combo(e.get(), 2)->currentIndex(), -1);
    QCOMPARE(combo(e.get(), 3)->currentIndex(), -1);
    QCOMPARE(combo(e.get(), 4)->currentIndex(), -1);
    QCOMPARE(field<DateBox>(e.get(), "DTPRuYuan")->date(), QDate::currentDate());
}

void TestStaff::requiredFields_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withDepartment");
    QTest::addColumn<QString>("message");
    // Three blanks count as no name, so the check works on the trimmed text.
    QTest::newRow("no name") << "   " << true << "姓名是必填项目，请填写完整！";
    QTest::newRow("no department") << "王老师" << false << "部门是必填项目，请填写完整！";
}

void TestStaff::requiredFields() {
    QFETCH(QString, name);
    QFETCH(bool, withDepartment);
    QFETCH(QString, message);
    if (withDepartment) addDepartments({"教学部"});
    auto e = openEditor();
    type(text(e.get(), 1), name);
    click(e.get(), "cmdSave");
    QCOMPARE(m_msgs->last().text, message);
    QCOMPARE(m_msgs->last().title, QString("错误"));
    QCOMPARE(m_msgs->last().icon, QMessageBox::Critical);
    // After a refusal the editor stays open, so what was typed is not lost, and no record is
    // written.
    QVERIFY(e->isVisible());
    QCOMPARE(querySql(db::Statement("SELECT * FROM [教职工档案]")).rowCount(), 0);
}

void TestStaff::addThenModify() {
    addDepartments({"教学部", "后勤部"});
    execSql(db::Statement("INSERT INTO [工资标准]([标准名称]) VALUES('一级')"));
    // Opened before the editor, so that it has to pick up both the new record and the later change
    // without being reopened.
    auto list = openList();
    {
        auto e = openEditor();
        // The spaces around the name must be trimmed, the inner one kept, and the apostrophe must
        // get through the SQL unharmed.
        type(text(e.get(), 1), "  O'Neil 王 ");
        combo(e.get(), 5)->setCurrentIndex(1);
        combo(e.get(), 2)->setCurrentIndex(0);
        combo(e.get(), 4)->setCurrentIndex(1);
        type(text(e.get(), 9), " 13800000000 ");
        field<DateBox>(e.get(), "DTPChuSheng")->setDate(QDate(1985, 6, 1));
        field<QPlainTextEdit>(e.get(), "txtGeRen")->setPlainText("  两年教龄\n");
        click(e.get(), "cmdSave");
        QCOMPARE(m_msgs->last().text, QString("成功添加教职工 O'Neil 王 的档案资料"));
        QCOMPARE(m_msgs->last().title, QString("提示"));
        QVERIFY(!e->isVisible());
    }
    // The first record in an empty table has number 1.
    db::Result r = querySql(StaffRecords::recordStatement(1));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text("姓名"), QString("O'Neil 王"));
    QCOMPARE(r.text("性别"), QString("女"));
    QCOMPARE(r.text("民族"), QString("汉族"));
    QCOMPARE(r.text("部门"), QString("后勤部"));
    QCOMPARE(r.text("工资标准"), QString("一级"));
    QCOMPARE(r.text("学历"), QString("大专"));
    // Combo 3 was never touched, so the field is stored empty.
    QCOMPARE(r.text("政治面貌"), QString());
    QCOMPARE(r.text("手机"), QString("13800000000"));
    QCOMPARE(r.text("出生日期"), QString("1985-06-01"));
    QCOMPARE(r.text("入园日期"), db::dateText(QDate::currentDate()));
    QCOMPARE(r.text("个人简介"), QString("  两年教龄\n")); // kept as typed on adding
    QCOMPARE(r.text("照片"), QString());
    // The list was refilled with the new record.
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->itemKey(0), QString("K_1"));

    // Modifying: the record is read in, the long text trimmed on saving, the
    // list row updated in place.
    m_msgs->clear();
    {
        auto e = openEditor(StaffNames::modifyCaption, "1");
        QCOMPARE(text(e.get(), 0)->text(), QString("1"));
        QCOMPARE(text(e.get(), 1)->text(), QString("O'Neil 王"));
        QCOMPARE(combo(e.get(), 5)->currentText(), QString("后勤部"));
        // An empty stored value comes back as no selection, not as the first entry.
        QCOMPARE(combo(e.get(), 3)->currentIndex(), -1);
        QCOMPARE(field<DateBox>(e.get(), "DTPChuSheng")->date(), QDate(1985, 6, 1));
        QCOMPARE(field<QPlainTextEdit>(e.get(), "txtGeRen")->toPlainText(), QString("  两年教龄\n"));
        type(text(e.get(), 12), "园长");
        combo(e.get(), 0)->setCurrentIndex(0);
        field<DateBox>(e.get(), "DTPRuYuan")->setDate(QDate(2020, 9, 1));
        click(e.get(), "cmdSave");
        // The whole list is compared, so saving a change must produce this one message; the one
        // from adding was cleared above.
        QCOMPARE(m_msgs->texts(), QStringList{"修改成功。"});
        QVERIFY(!e->isVisible());
    }
    r = querySql(StaffRecords::recordStatement(1));
    QCOMPARE(r.text("职务"), QString("园长"));
    QCOMPARE(r.text("性别"), QString("男"));
    QCOMPARE(r.text("入园日期"), QString("2020-09-01"));
    // Modifying trims the long text that adding had stored with its blanks and line break.
    QCOMPARE(r.text("个人简介"), QString("两年教龄"));
    QCOMPARE(r.text("部门"), QString("后勤部"));
    // Still the model of the list opened at the start: the changed values must have reached it
    // without a new window.
    ListModel* m = list->model();
    QCOMPARE(m->text(0, m->columnOf("职务")), QString("园长"));
    QCOMPARE(m->text(0, m->columnOf("性别")), QString("男"));
    QCOMPARE(m->text(0, m->columnOf("入园日期")), QString("2020-09-01"));
}

void TestStaff::photoCopiedUnchanged() {
    addDepartments({"教学部"});
    QTemporaryDir outside;
    const QString source = outside.filePath("老师.jpg");
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(source, "JPG"));
    QFile f(source);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Kept for comparing byte by byte. A staff photo is copied as it is, unlike Photo::store,
    // which writes a fitted bitmap.
    const QByteArray bytes = f.readAll();
    f.close();

    auto e = openEditor();
    type(text(e.get(), 1), "李老师");
    // The answer is queued before the click, because the button asks for a file and waits for the
    // reply.
    m_msgs->answer(source);
    click(e.get(), "Command4");
    // Choosing a picture just remembers its path; the copy into the photo folder is made on
    // saving.
    QCOMPARE(e->photo()->path(), source);
    click(e.get(), "cmdSave");

    const QString stored = querySql(StaffRecords::recordStatement(1)).text("照片");
    const QFileInfo info(stored);
    QCOMPARE(QDir::cleanPath(info.absolutePath()), QDir::cleanPath(m_app->file("Photo")));
    // Eighteen characters of name and four for ".jpg".
    QCOMPARE(info.fileName().size(), 18 + 4);
    QVERIFY(info.fileName().endsWith(".jpg"));
    QFile copy(stored);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes);
    QVERIFY(QFile::exists(source));

    // Saving the record again keeps the path of a photo already in the folder.
    auto again = openEditor(StaffNames::modifyCaption, "1");
    QCOMPARE(again->photo()->path(), stored);
    click(again.get(), "cmdSave");
    QCOMPARE(querySql(StaffRecords::recordStatement(1)).text("照片"), stored);
    // Saving again must not leave a second copy of the same photo.
    QCOMPARE(QDir(m_app->file("Photo")).entryList(QDir::Files).size(), 1);
}

void TestStaff::enterMovesAlongTheFields() {
    addDepartments({"教学部"});
    auto e = openEditor();
    // Qt reports a focus widget just for the active window, so without this the checks below could
    // see null.
    QApplication::setActiveWindow(e.get());
    // Pairs of the field where Enter is pressed and the field expected next. The loop sets the
    // focus anew for each pair, so they need not form one chain.
    const QList<QPair<QString, QString>> steps{{"txtInfo(1)", "cmbInfo(0)"},  {"cmbInfo(0)", "cmbInfo(1)"},
                                               {"cmbInfo(1)", "DTPChuSheng"}, {"DTPChuSheng", ""},
                                               {"txtInfo(3)", "cmbInfo(3)"},  {"txtInfo(10)", "cmbInfo(5)"},
                                               {"cmbInfo(5)", "txtInfo(12)"}, {"txtInfo(12)", "DTPRuYuan"},
                                               {"cmbInfo(2)", "txtInfo(14)"}, {"txtInfo(14)", "txtInfo(15)"},
                                               {"txtInfo(15)", "Command4"}};
    for (const auto& [from, to] : steps) {
        auto* w = field<QWidget>(e.get(), from);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        if (to.isEmpty()) { // a date field: Enter leaves it for the next field
            QVERIFY2(QApplication::focusWidget() && QApplication::focusWidget() != w, qPrintable(from));
            continue;
        }
        // The focus may sit on an inner widget of a composite control, so a parent that matches
        // the target is accepted too.
        QVERIFY2(QApplication::focusWidget() &&
                     (QApplication::focusWidget() == field<QWidget>(e.get(), to) ||
                      QApplication::focusWidget()->parentWidget() == field<QWidget>(e.get(), to)),
                 qPrintable(from + " -> " + to));
    }
    // Enter must neither save nor close the editor on its way, and no message may appear.
    QVERIFY(e->isVisible());
    QCOMPARE(m_msgs->shown.size(), 0);
}

void TestStaff::listToolbar() {
    addDepartments({"教学部"});
    // Numbers with gaps keep a staff number from being mistaken for a row position: row 2 holds
    // number 12.
    execSql(db::Statement("INSERT INTO [教职工档案]([工号],[姓名],[部门]) VALUES(5,'甲','教学部'),"
                          "(9,'乙','教学部'),(12,'丙','教学部')"));
    QList<std::pair<int, db::Statement>> printed;
    // Records the print requests instead of showing a report, as the report number and the
    // statement it would run.
    Reports::setLauncher([&](QWidget*, int n, const db::Statement& s) { printed.append({n, s}); });
    auto w = openList();

    QStringList captions;
    for (const ListColumn& c : w->model()->columns())
        captions << c.caption;
    QCOMPARE(captions,
             (QStringList{"工号", "姓名",     "性别",     "民族",     "出生日期", "籍贯",     "政治面貌",
                          "学历", "证件号码", "家庭住址", "住宅电话", "手机",     "电子信箱", "部门",
                          "职务", "职称",     "工资标准", "入园日期", "证书编号", "个人简介", "论文"}));
    QCOMPARE(w->model()->rowCount(), 3);
    QCOMPARE(w->model()->text(1, 0), QString("9"));
    QCOMPARE(w->model()->itemKey(1), QString("K_9"));

    w->press(5);
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].first, 2);
    QCOMPARE(printed[0].second.sql(), QString("SELECT * FROM [教职工档案]"));

    // Modify hands the editor the staff number of the selected row.
    w->list()->selectionModel()->select(w->model()->index(2, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Sets the current row as well as the selection, so both point to number 12 when the editor is
    // called.
    w->list()->setCurrentIndex(w->model()->index(2, 0));
    QString caption, tag, name;
    // Registered before the button is pressed, since press(2) does not return until the dialog
    // closes. The values are copied out here because the dialog may be gone afterwards; reject()
    // closes it without saving.
    onModal([&](QDialog* d) {
        caption = d->windowTitle();
        tag = d->property("Tag").toString();
        name = d->findChild<QLineEdit*>("txtInfo(1)")->text();
        d->reject();
    });
    w->press(2);
    QCOMPARE(caption, StaffNames::modifyCaption);
    QCOMPARE(tag, QString("12"));
    QCOMPARE(name, QString("丙"));

    // Delete by 工号.
    w->list()->selectionModel()->select(w->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Select without Clear adds this row to the first, so rows 0 and 2 are marked and the one
    // between them is not.
    w->list()->selectionModel()->select(w->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_msgs->answer(QMessageBox::Yes);
    w->press(3);
    QCOMPARE(m_msgs->texts(), (QStringList{"确认删除所选教职工档案信息吗？", "成功删除"}));
    QCOMPARE(w->model()->rowCount(), 1);
    // Numbers 5 and 12 are gone and 9 is left. Deleting by row position could remove the wrong
    // record once the first deletion shifts the rows.
    db::Result left = querySql(db::Statement("SELECT [工号] FROM [教职工档案]"));
    QCOMPARE(left.rowCount(), 1);
    QCOMPARE(left.text("工号"), QString("9"));
}

void TestStaff::departmentAddedWhileEditing() {
    addDepartments({"教学部"});
    auto e = openEditor();
    combo(e.get(), 5)->setCurrentIndex(0);
    // Plays the user in the department dialog: adds one entry, then closes the dialog so that the
    // click on cmdTool(0) below can return.
    onModal([](QDialog* d) {
        QCOMPARE(d->objectName(), StaffNames::departments);
        d->findChild<QLineEdit*>("txtName")->setText("保健室");
        QTest::mouseClick(d->findChild<QPushButton*>("cmdAdd"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    });
    click(e.get(), "cmdTool(0)");
    QCOMPARE(m_msgs->texts(), QStringList{"成功添加部门"});
    QCOMPARE(combo(e.get(), 5)->count(), 2);
    QCOMPARE(combo(e.get(), 5)->itemText(1), QString("保健室"));
    // Refilling the list must keep the department already chosen and not jump to the new one.
    QCOMPARE(combo(e.get(), 5)->currentText(), QString("教学部"));
}

void TestStaff::salaryStandardAddedWhileEditing() {
    execSql(db::Statement("INSERT INTO [工资标准]([标准名称]) VALUES('一级')"));
    auto e = openEditor();
    // The editor is the parent, and its salary list must gain the new entry while it stays open.
    // Being declared after e, this window is destroyed first and leaves its parent's children; in
    // the reverse order it would be deleted twice.
    std::unique_ptr<QWidget> standard(Windows::create("frm工资标准设置", e.get()));
    standard->setWindowTitle("添加工资标准");
    standard->show();
    field<QLineEdit>(standard.get(), "txtInfo(0)")->setText("见习");
    click(standard.get(), "Command1");
    QCOMPARE(combo(e.get(), 2)->count(), 2);
    QCOMPARE(combo(e.get(), 2)->itemText(1), QString("见习"));
}

QTEST_MAIN(TestStaff)
#include "test_staff.moc"
