// The department window: listing, adding with its two refusals, deleting the
// selected departments (staff records keep the name).
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/Session.h"
#include "records/DepartmentWindow.h"
#include "records/StaffRecords.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListModel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

// Opens the department window from the window registry and tests its add field, its delete button
// and its close button against a table filled with three departments. init builds the data
// directory, the message recorder and the rows for each test, and add runs once per row of
// add_data. Results are compared in the messages, in the window's list and in
// Departments::names(), so the display and the stored data must agree.
class TestDepartment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        registerAllWindows();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    void init() {
        m_app = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
        // The IDs are fixed at 1 to 3. The doubled quote is SQL's escape, so the third name is
        // stored as 财务'室 with one apostrophe.
        execSql(db::Statement("INSERT INTO [部门] VALUES(1,'教学部'),(2,'后勤部'),(3,'财务''室')"));
    }
    void cleanup() {
        // The recorder goes before the directory, the reverse of the order in init.
        m_msgs.reset();
        m_app.reset();
    }

    void add_data();
    void add();
    void deleteSelected();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;

    // The window is found by its registered name, so registerAllWindows must have run. It has no
    // parent; the caller owns it through the returned pointer.
    static std::unique_ptr<DepartmentWindow> open() {
        std::unique_ptr<DepartmentWindow> w(
            qobject_cast<DepartmentWindow*>(Windows::create("frm部门设置", nullptr)));
        w->show();
        return w;
    }
    static QStringList listed(DepartmentWindow* w) {
        QStringList t;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            t << w->model()->text(r, 1);
        return t;
    }
};

void TestDepartment::add_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("after");
    // The three names in ID order. Both refusals must leave exactly this list, while the new name
    // is appended at its end.
    const QStringList before{"教学部", "后勤部", "财务'室"};
    QTest::newRow("blank") << "   "
                           << "部门名称是必填项，请填写完整！"
                           << "错误" << before;
    // The surrounding spaces show that the name is trimmed before it is compared with the existing
    // ones.
    QTest::newRow("taken") << " 后勤部 "
                           << "该部门已经存在，请更换一个名称！"
                           << "错误" << before;
    QTest::newRow("taken, with a quote") << "财务'室"
                                         << "该部门已经存在，请更换一个名称！"
                                         << "错误" << before;
    QTest::newRow("new") << " 保健室 "
                         << "成功添加部门"
                         << "提示" << before + QStringList{"保健室"};
}

void TestDepartment::add() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QStringList, after);
    auto w = open();
    // Column 0 is hidden, so the names sit in column 1, where listed() reads them. The key again
    // carries the record's ID, 3 for the row at index 2.
    QVERIFY(w->list()->isColumnHidden(0));
    QCOMPARE(w->model()->itemKey(2), QString("K_3"));
    auto* name = w->findChild<QLineEdit*>("txtName");
    name->setText(typed);
    w->findChild<QPushButton*>("cmdAdd")->click();
    QCOMPARE(m_msgs->texts(), QStringList{message});
    QCOMPARE(m_msgs->last().title, title);
    QCOMPARE(listed(w.get()), after);
    QCOMPARE(Departments::names(), after);
    // The name field is emptied only after a department was added.
    QCOMPARE(name->text().isEmpty(), title == "提示");
}

void TestDepartment::deleteSelected() {
    // The staff record refers to its department by name and not by ID, and 后勤部 is one of the two
    // deleted below.
    execSql(db::Statement("INSERT INTO [教职工档案]([工号],[姓名],[部门]) VALUES(1,'甲','后勤部')"));
    auto w = open();
    for (int row : {0, 1})
        w->list()->selectionModel()->select(w->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_msgs->answer(QMessageBox::Yes);
    w->findChild<QPushButton*>("cmdDelete")->click();
    QCOMPARE(m_msgs->texts(), (QStringList{"确认删除所选部门吗？", "成功删除"}));
    QCOMPARE(listed(w.get()), QStringList{"财务'室"});
    QCOMPARE(Departments::names(), QStringList{"财务'室"});
    // Deleting a department does not touch the staff records: the name remains although the
    // department is gone.
    QCOMPARE(db::Connection::open().query(StaffRecords::recordStatement(1)).text("部门"), QString("后勤部"));

    w->findChild<QPushButton*>("cmdCancel")->click();
    QVERIFY(!w->isVisible());
}

QTEST_MAIN(TestDepartment)
#include "test_department.moc"
