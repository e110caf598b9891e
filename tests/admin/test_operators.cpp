/*
 * Exercises the operator windows: adding and deleting operators, ticking permissions, and setting
 * passwords by an administrator or by the operator. Input is put into the real widgets, found by
 * object name, and the result is read back from the 用户 table through a new connection. An operator
 * is one row there, with a password digest and a 0 or 1 column for each permission. Questions and
 * prompts take their answers from a queue filled beforehand. Much depends on which operator is
 * current in the list, since ticks and password resets apply to that one.
 */
#include "TestSupport.h"
#include "admin/Operators.h"
#include "data/Database.h"
#include "data/Digest.h"
#include "data/Session.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class TestOperators : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    // Supplies queued answers and keeps the messages shown, including the echo mode of a prompt.
    std::unique_ptr<ScriptedMessages> m_msg;

    // The name is bound as a parameter, so one with an apostrophe, such as O'Neil, needs no
    // escaping. An unknown name gives a result without rows.
    static db::Result row(const QString& name) {
        auto c = db::Connection::open();
        return c.query(db::Statement(QStringLiteral("SELECT * FROM [用户] WHERE [用户名]=?"), {name}));
    }
    // Adds up the 0 and 1 values of the permission columns, so 0 means no permission and 22 means
    // the full set.
    static int granted(const QString& name) {
        const auto r = row(name);
        int n = 0;
        for (const QString& p : Permissions::names())
            n += r.value(p).toInt();
        return n;
    }
    // Fills in the dialog and saves without showing it. It is built on the permissions window,
    // whose list shows the new operator afterwards.
    static void add(PermissionsDialog& w, const QString& name, const QString& pass) {
        AddOperatorDialog d(&w);
        d.findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(name);
        d.findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(pass);
        d.save();
    }
    // Gives null when no row has exactly this text, because value(0) of an empty list is a default
    // value.
    static QTreeWidgetItem* permissionRow(PermissionsDialog& w, const QString& p) {
        auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("lvQuanXian"));
        return tree->findItems(p, Qt::MatchExactly).value(0);
    }
    static QListWidgetItem* user(PermissionsDialog& w, const QString& name) {
        return w.findChild<QListWidget*>(QStringLiteral("lvUser"))
            ->findItems(name, Qt::MatchExactly)
            .value(0);
    }

private Q_SLOTS:
    // Runs before each test and each data row. A fresh database contains just the built-in
    // operator, who holds every permission and is made the signed-in one here.
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        m_msg = std::make_unique<ScriptedMessages>();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    // Released in the reverse order of init(), so the message script is gone before the folder is
    // removed.
    void cleanup() {
        m_msg.reset();
        m_dir.reset();
    }

    void addOperatorWithoutPermissions() {
        PermissionsDialog w;
        QCOMPARE(w.currentOperator(), QStringLiteral("超级管理员"));
        QCOMPARE(permissionRow(w, QStringLiteral("打印"))->checkState(0), Qt::Checked);
        // The blanks around name and password are cut off before saving, and the apostrophe must
        // survive both the statement and the message.
        add(w, QStringLiteral("  O'Neil "), QStringLiteral(" 密码 "));
        QCOMPARE(m_msg->last().text, QStringLiteral("成功添加操作员 O'Neil"));
        const auto r = row(QStringLiteral("O'Neil"));
        QCOMPARE(r.rowCount(), 1);
        // The digest is that of the trimmed password; the typed text itself is not what the table
        // holds.
        QCOMPARE(r.text(QStringLiteral("密码")), passwordDigest(QStringLiteral("密码")));
        QCOMPARE(granted(QStringLiteral("O'Neil")), 0);
        QVERIFY(user(w, QStringLiteral("O'Neil")));
    }

    void requiredFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pass");
        // Three blanks count as nothing typed, since the fields are trimmed before they are
        // tested.
        QTest::newRow("blank password") << "张三"
                                        << "   ";
        QTest::newRow("blank name") << " "
                                    << "1";
    }
    void requiredFields() {
        QFETCH(QString, name);
        QFETCH(QString, pass);
        PermissionsDialog w;
        add(w, name, pass);
        QCOMPARE(m_msg->last().text, QStringLiteral("请将信息填写完整！"));
        QCOMPARE(m_msg->last().title, QStringLiteral("错误"));
        auto c = db::Connection::open();
        // The one row is the built-in operator, so the refused entry was not stored.
        QCOMPARE(c.query(db::Statement("SELECT * FROM [用户]")).rowCount(), 1);
    }

    void tickingWritesAtOnceAndAllPermissionsOnlyByTheUser() {
        PermissionsDialog w;
        add(w, QStringLiteral("张三"), QStringLiteral("1"));
        w.selectOperator(QStringLiteral("张三"));
        // Changing the state of a row triggers the write at once; there is no save step to call.
        permissionRow(w, QStringLiteral("班级设置"))->setCheckState(0, Qt::Checked);
        QCOMPARE(row(QStringLiteral("张三")).value(QStringLiteral("班级设置")).toInt(), 1);
        permissionRow(w, QStringLiteral("班级设置"))->setCheckState(0, Qt::Unchecked);
        QCOMPARE(granted(QStringLiteral("张三")), 0);

        auto* all = w.findChild<QCheckBox*>(QStringLiteral("chkAll"));
        // click() behaves like the user and writes the full set. The window also changes this box
        // by itself when another operator is shown, and that must not be taken for a click.
        all->click();
        QCOMPARE(granted(QStringLiteral("张三")), 22);
        QCOMPARE(permissionRow(w, QStringLiteral("导出"))->checkState(0), Qt::Checked);
        // Showing another operator unticks the box and writes nothing.
        w.selectOperator(QStringLiteral("超级管理员"));
        QVERIFY(!all->isChecked());
        QCOMPARE(granted(QStringLiteral("张三")), 22);
        QCOMPARE(granted(QStringLiteral("超级管理员")), 22);
    }

    // The operator whose ticks are shown and written is the list's current one,
    // chosen by arrow keys as well as by a click, and again after adding or deleting.
    void arrowKeysChooseTheOperator() {
        PermissionsDialog w;
        w.show();
        w.activateWindow();
        // Key presses depend on focus, and a widget receives focus only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* list = w.findChild<QListWidget*>(QStringLiteral("lvUser"));
        add(w, QStringLiteral("张三"), QStringLiteral("1"));
        // Adding an operator does not move the current row, so the ticks shown still belong to the
        // first one.
        QCOMPARE(list->currentItem()->text(), QStringLiteral("超级管理员"));
        QCOMPARE(w.currentOperator(), QStringLiteral("超级管理员"));
        QCOMPARE(permissionRow(w, QStringLiteral("打印"))->checkState(0), Qt::Checked);

        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("张三"));
        QCOMPARE(w.currentOperator(), QStringLiteral("张三"));
        QCOMPARE(permissionRow(w, QStringLiteral("打印"))->checkState(0), Qt::Unchecked);
        permissionRow(w, QStringLiteral("打印"))->setCheckState(0, Qt::Checked);
        QCOMPARE(row(QStringLiteral("张三")).value(QStringLiteral("打印")).toInt(), 1);
        // The tick went to the newly chosen operator alone; the previous one still has the full
        // 22.
        QCOMPARE(granted(QStringLiteral("超级管理员")), 22);

        // The password prompt names the operator highlighted and hides what is typed.
        m_msg->answer(QStringLiteral("秘密"));
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdXiuGai")), Qt::LeftButton);
        // The success message is the last one shown, so the prompt is the one before it.
        QCOMPARE(m_msg->shown.at(m_msg->shown.size() - 2).text, QStringLiteral("请输入操作员 张三 的新密码"));
        QCOMPARE(m_msg->shown.at(m_msg->shown.size() - 2).echo, QLineEdit::Password);
        QCOMPARE(row(QStringLiteral("张三")).text(QStringLiteral("密码")),
                 passwordDigest(QStringLiteral("秘密")));

        list->setFocus();
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(w.currentOperator(), QStringLiteral("超级管理员"));
        QCOMPARE(permissionRow(w, QStringLiteral("打印"))->checkState(0), Qt::Checked);
        // Makes 张三 current again, so that the deletion below removes the operator whose ticks are
        // on display.
        QTest::keyClick(list, Qt::Key_Down);
        m_msg->answer(QMessageBox::Yes);
        w.deleteSelected();
        QCOMPARE(row(QStringLiteral("张三")).rowCount(), 0);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("超级管理员"));
        QCOMPARE(w.currentOperator(), QStringLiteral("超级管理员"));
        QCOMPARE(permissionRow(w, QStringLiteral("打印"))->checkState(0), Qt::Checked);
        // After the deletion a tick must be written to the operator who is now current. One
        // permission fewer, 22 - 1 = 21, shows that it was.
        permissionRow(w, QStringLiteral("班级设置"))->setCheckState(0, Qt::Unchecked);
        QCOMPARE(granted(QStringLiteral("超级管理员")), 21);
    }

    void resetPassword() {
        PermissionsDialog w;
        m_msg->answer(QStringLiteral("   "));
        w.resetPassword(); // blanks only: nothing happens
        QCOMPARE(row(QStringLiteral("超级管理员")).text(QStringLiteral("密码")),
                 passwordDigest(QStringLiteral("637")));
        m_msg->answer(QStringLiteral(" 新的 "));
        w.resetPassword();
        // The first message is the prompt that was answered with blanks; it names the current
        // operator just as the later one does.
        QCOMPARE(m_msg->shown.first().text, QStringLiteral("请输入操作员 超级管理员 的新密码"));
        QCOMPARE(m_msg->shown.first().title, QStringLiteral("请输入新密码"));
        QCOMPARE(m_msg->shown.first().echo, QLineEdit::Password);
        QCOMPARE(row(QStringLiteral("超级管理员")).text(QStringLiteral("密码")),
                 passwordDigest(QStringLiteral("新的")));
        QCOMPARE(m_msg->last().text, QStringLiteral("密码修改成功,操作员 超级管理员 下次登录需使用新密码。"));
    }

    void deleteSelectedIncludingTheSignedInOperator() {
        PermissionsDialog w;
        add(w, QStringLiteral("张三"), QStringLiteral("1"));
        add(w, QStringLiteral("李四"), QStringLiteral("1"));
        auto* list = w.findChild<QListWidget*>(QStringLiteral("lvUser"));
        // Deletion goes by the selected rows, which can be several. The row selected at the start
        // is cleared so that exactly the two chosen below are affected.
        list->clearSelection();
        user(w, QStringLiteral("超级管理员"))->setSelected(true);
        user(w, QStringLiteral("李四"))->setSelected(true);
        m_msg->answer(QMessageBox::No);
        w.deleteSelected();
        QCOMPARE(row(QStringLiteral("李四")).rowCount(), 1);
        m_msg->answer(QMessageBox::Yes);
        w.deleteSelected();
        QCOMPARE(m_msg->last().text, QStringLiteral("成功删除"));
        QCOMPARE(row(QStringLiteral("李四")).rowCount(), 0);
        QCOMPARE(row(QStringLiteral("超级管理员")).rowCount(), 0);
        QCOMPARE(list->count(), 1);
        // The signed-in operator's row is gone, so a permission lookup finds nothing and has to
        // answer no, not fail or keep the earlier rights.
        QVERIFY(!Permissions::granted(QStringLiteral("打印")));
    }

    void changeOwnPassword() {
        ChangePasswordDialog d;
        auto* oldPass = d.findChild<QLineEdit*>(QStringLiteral("txtOld"));
        auto* newPass = d.findChild<QLineEdit*>(QStringLiteral("txtNew"));
        oldPass->setText(QStringLiteral("637"));
        newPass->setText(QStringLiteral("  "));
        // Three attempts on one dialog: an empty new password is reported first, then a wrong old
        // one, and the last succeeds. The refused attempts leave the dialog usable.
        d.save();
        QCOMPARE(m_msg->last().text, QStringLiteral("请将信息填写完整！"));
        oldPass->setText(QStringLiteral("000"));
        newPass->setText(QStringLiteral("abc"));
        d.save();
        QCOMPARE(m_msg->last().text, QStringLiteral("原密码不匹配,请正确输入原密码！"));
        QCOMPARE(m_msg->last().title, QStringLiteral("警告"));
        // The old password is trimmed before it is compared and the new one before it is stored,
        // so blanks around either do no harm.
        oldPass->setText(QStringLiteral(" 637 "));
        newPass->setText(QStringLiteral(" abc "));
        d.save();
        QCOMPARE(m_msg->last().text, QStringLiteral("密码修改成功,下次登录请使用新密码。"));
        QCOMPARE(row(QStringLiteral("超级管理员")).text(QStringLiteral("密码")),
                 passwordDigest(QStringLiteral("abc")));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestOperators)
#include "test_operators.moc"
