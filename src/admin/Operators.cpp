/*
 * Three dialogs work on the table 用户, which holds each operator's name, password digest and
 * permission flags. In the permissions window the current item of the operator list drives the
 * rest: its change sets m_current, and the ticks are read again from that operator's row. A tick
 * made by the user is written at once, without a save button, while m_filling keeps ticks set by
 * the code from being written back. Adding an operator calls back into the owning window to fill
 * its list again. Each database action opens its own connection, and passwords are stored only as
 * digests.
 */
#include "Operators.h"
#include "data/Database.h"
#include "data/Digest.h"
#include "data/Session.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog push buttons are auto-default, so Enter in a line edit would also press one.
    // Turning this off leaves Enter to the returnPressed connections, and the first field can pass
    // the focus on without saving.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* passwordEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    // The property takes a character code; 42 is the asterisk.
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    selectAllOnFocus(e);
    return e;
}

// Two labelled fields over an OK and a Cancel button; Enter in the first field
// moves to the second, Enter in the second saves, as does OK.
template <class Dialog>
void layoutTwoFields(Dialog* d, const QString& label1, QLineEdit* first, const QString& label2,
                     QLineEdit* second, const QString& okCaption, const QString& cancelCaption) {
    auto* ok = button(d, "cmdOK", okCaption);
    auto* cancel = button(d, "cmdCancel", cancelCaption);
    auto* form = new QFormLayout;
    form->addRow(label1, first);
    form->addRow(label2, second);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(d);
    v->addLayout(form);
    v->addLayout(buttons);
    // setFocus is overloaded; qOverload<>() picks the form without arguments, which fits the
    // signal.
    QObject::connect(first, &QLineEdit::returnPressed, second, qOverload<>(&QWidget::setFocus));
    QObject::connect(second, &QLineEdit::returnPressed, d, &Dialog::save);
    QObject::connect(ok, &QPushButton::clicked, d, &Dialog::save);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

// The update of one operator's permission columns (names from the fixed list only).
db::Statement permissionUpdate(const QStringList& permissions, bool granted, const QString& user) {
    // Column names cannot be bound as parameters, so they go into the SQL text, while the user
    // name is bound. Granting A and B gives "[A]=1,[B]=1". The list must not be empty, or SET
    // would have nothing after it.
    QStringList sets;
    for (const QString& p : permissions)
        sets << QStringLiteral("[%1]=%2").arg(p).arg(granted ? 1 : 0);
    return db::Statement(
        QStringLiteral("UPDATE [用户] SET %1 WHERE [用户名]=?").arg(sets.join(QLatin1Char(','))), {user});
}
} // namespace

PermissionsDialog::PermissionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm权限设置"));
    setWindowTitle(QStringLiteral("操作人员权限设置"));

    lvUser = new QListWidget(this);
    lvUser->setObjectName(QStringLiteral("lvUser"));
    lvUser->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* userHeader = new QLabel(QStringLiteral("操作人员"), this);

    lvQuanXian = new QTreeWidget(this);
    lvQuanXian->setObjectName(QStringLiteral("lvQuanXian"));
    lvQuanXian->setHeaderLabels({QStringLiteral("系统功能名称"), QStringLiteral("系统功能类别")});
    lvQuanXian->setRootIsDecorated(false);
    lvQuanXian->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvQuanXian->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto* cmdAdd = button(this, "cmdAdd", QStringLiteral("增加"));
    auto* cmdXiuGai = button(this, "cmdXiuGai", QStringLiteral("修改"));
    auto* cmdDel = button(this, "cmdDel", QStringLiteral("删除"));
    chkAll = new QCheckBox(QStringLiteral("所有权限(选择后权限将最大化，请慎选)"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    auto* label1 = new QLabel(QStringLiteral("请谨慎赋予操作权限"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setStyleSheet(QStringLiteral("color: red"));

    auto* left = new QVBoxLayout;
    left->addWidget(userHeader);
    left->addWidget(lvUser, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdXiuGai);
    buttons->addWidget(cmdDel);
    left->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(lvQuanXian, 1);
    right->addWidget(chkAll);
    right->addWidget(label1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 2);
    top->addLayout(right, 3);
    resize(620, 460);

    // The dialog runs modally on the stack. It refreshes the operator list itself when it saves,
    // so nothing is left to do after exec().
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        AddOperatorDialog d(this);
        d.exec();
    });
    connect(cmdXiuGai, &QPushButton::clicked, this, &PermissionsDialog::resetPassword);
    connect(cmdDel, &QPushButton::clicked, this, &PermissionsDialog::deleteSelected);
    // The operator shown is the list's current one, however it became current
    // (a click, the arrow keys, the list filled again after adding or deleting).
    connect(lvUser, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // Clearing the list makes the current item null; m_current then keeps its value until a
        // new item becomes current.
        if (item) selectOperator(item->text());
    });
    connect(lvQuanXian, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { permissionToggled(item); });
    // Only a click by the user applies "all permissions".
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { setAll(on); });

    // Set before the list is filled, so that a name is present even when no operator could be
    // listed.
    m_current = Session::当前用户();
    // Making an item current here already runs showPermissions(), but the tree has no rows yet.
    // That is why the constructor calls it again at its end.
    列出用户名();
    // The items are in the tree before they get their check state, so itemChanged fires for each.
    // Without the flag, opening the window would write 0 over the permissions of m_current.
    m_filling = true;
    for (const QString& p : Permissions::names()) {
        auto* item = new QTreeWidgetItem(lvQuanXian, {p, Permissions::category(p)});
        item->setCheckState(0, Qt::Unchecked);
    }
    m_filling = false;
    // Every permission in view at the opening size, without scrolling.
    ensurePolished();
    // The style must be applied before measuring, or the row and header heights could differ from
    // those shown. With a 25-pixel header, 10 rows of 20 pixels and a 1-pixel frame the minimum is
    // 25 + 200 + 2 + 4 = 231.
    lvQuanXian->ensurePolished();
    const int rows = lvQuanXian->topLevelItemCount();
    lvQuanXian->setMinimumHeight(lvQuanXian->header()->sizeHint().height() +
                                 rows * lvQuanXian->sizeHintForRow(0) + 2 * lvQuanXian->frameWidth() + 4);
    // Only ever enlarges the window: the size set earlier stays wherever the size hint asks for
    // less.
    resize(std::max(width(), sizeHint().width()), std::max(height(), sizeHint().height()));
    showPermissions();
}

// Fills the list from the table and makes the logged-in operator current, or the first row when
// that name is not found. Either choice emits currentItemChanged, which loads the matching ticks.
// An empty result returns before clear(), leaving the list as it is.
void PermissionsDialog::列出用户名() {
    try {
        auto c = db::Connection::open();
        auto r = c.query(db::Statement("SELECT * FROM [用户]"));
        if (r.rowCount() == 0) return;
        lvUser->clear();
        for (; !r.atEnd(); r.next()) {
            auto* item = new QListWidgetItem(r.text(QStringLiteral("用户名")), lvUser);
            if (item->text() == Session::当前用户()) {
                item->setSelected(true);
                lvUser->setCurrentItem(item);
                m_current = item->text();
            }
        }
        // The ticks always belong to the operator highlighted.
        if (!lvUser->currentItem()) lvUser->setCurrentRow(0);
    } catch (const db::Error&) {
    }
}

// The name must be stored first, because showPermissions() reads the row of m_current.
void PermissionsDialog::selectOperator(const QString& name) {
    m_current = name;
    // Unticked by the window itself: nothing is written.
    chkAll->setChecked(false);
    showPermissions();
}

// Shows the stored permissions of m_current without writing any. The text in column 0 of each tree
// row is also the column name in 用户, so renaming a permission in one place alone would break the
// match.
void PermissionsDialog::showPermissions() {
    m_filling = true;
    // Everything is unticked first, so that ticks of the operator shown before cannot remain when
    // the row is missing or the query fails.
    for (int i = 0; i < lvQuanXian->topLevelItemCount(); ++i)
        lvQuanXian->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    try {
        auto c = db::Connection::open();
        const auto r =
            c.query(db::Statement(QStringLiteral("SELECT * FROM [用户] WHERE [用户名]=?"), {m_current}));
        if (r.rowCount() > 0)
            for (int i = 0; i < lvQuanXian->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = lvQuanXian->topLevelItem(i);
                if (r.value(item->text(0)).toLongLong() != 0) item->setCheckState(0, Qt::Checked);
            }
    } catch (const db::Error&) {
    }
    // Stands after the catch so that it is reached on a database error too; otherwise later clicks
    // by the user would be ignored.
    m_filling = false;
}

// Writes the one column behind the changed tick for m_current. itemChanged does not tell a user's
// click from a change made by code, so the flag has to.
void PermissionsDialog::permissionToggled(QTreeWidgetItem* item) {
    if (m_filling) return;
    try {
        auto c = db::Connection::open();
        c.execute(permissionUpdate({item->text(0)}, item->checkState(0) == Qt::Checked, m_current));
    } catch (const db::Error&) {
        // The tick no longer matches the database until the operator is shown again.
    }
}

// Changes the ticks with writing held back, then stores all permissions in a single UPDATE. The
// columns therefore change together, instead of through one statement for each tick.
void PermissionsDialog::setAll(bool granted) {
    m_filling = true;
    for (int i = 0; i < lvQuanXian->topLevelItemCount(); ++i)
        lvQuanXian->topLevelItem(i)->setCheckState(0, granted ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    try {
        auto c = db::Connection::open();
        c.execute(permissionUpdate(Permissions::names(), granted, m_current));
    } catch (const db::Error&) {
    }
}

void PermissionsDialog::resetPassword() {
    if (lvUser->count() == 0) return;
    // Only the current operator gets the new password, even when several are selected; deleting,
    // in contrast, works on the selection. Without a current item the operator last shown is used.
    QListWidgetItem* item = lvUser->currentItem();
    const QString name = item ? item->text() : m_current;
    const auto answer = Msg::inputText(this, QStringLiteral("请输入新密码"),
                                       QStringLiteral("请输入操作员 ") + name + QStringLiteral(" 的新密码"),
                                       QString(), QLineEdit::Password);
    // Cancelling or entering only blanks leaves the password unchanged.
    if (!answer || answer->trimmed().isEmpty()) return;
    try {
        auto c = db::Connection::open();
        c.execute(db::Statement(QStringLiteral("UPDATE [用户] SET [密码]=? WHERE [用户名]=?"),
                                {passwordDigest(*answer), name}));
        Msg::info(this,
                  QStringLiteral("密码修改成功,操作员 ") + name + QStringLiteral(" 下次登录需使用新密码。"));
    } catch (const db::Error& e) {
        Msg::failure(this, QStringLiteral("修改密码"), e.message());
    }
}

void PermissionsDialog::deleteSelected() {
    if (lvUser->count() == 0) return;
    if (!Msg::question(this, QStringLiteral("确认删除所选操作员吗？"))) return;
    try {
        auto c = db::Connection::open();
        // Goes from the last row to the first because deleting an item moves the later ones up.
        // With rows 1 and 2 selected, counting upwards would delete row 1, find the old row 2 at
        // index 1 and step past it to index 2.
        for (int i = lvUser->count() - 1; i >= 0; --i) {
            QListWidgetItem* item = lvUser->item(i);
            if (!item->isSelected()) continue;
            c.execute(db::Statement(QStringLiteral("DELETE FROM [用户] WHERE [用户名]=?"), {item->text()}));
            // Deleting the item also takes it out of the list. It follows its own DELETE, so after
            // an error halfway the operators already removed are gone from the list as well, and
            // the rest stay.
            delete item;
        }
    } catch (const db::Error& e) {
        Msg::failure(this, QStringLiteral("删除操作员"), e.message());
        return;
    }
    Msg::info(this, QStringLiteral("成功删除"));
    列出用户名();
}

AddOperatorDialog::AddOperatorDialog(PermissionsDialog* owner) : QDialog(owner), m_owner(owner) {
    setObjectName(QStringLiteral("frm添加操作员"));
    setWindowTitle(QStringLiteral("添加操作员"));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    selectAllOnFocus(txtUser);
    txtPass = passwordEdit(this, "txtPass");
    layoutTwoFields(this, QStringLiteral("操作员："), txtUser, QStringLiteral("密码："), txtPass,
                    QStringLiteral("确定"), QStringLiteral("取消"));
}

void AddOperatorDialog::save() {
    const QString name = txtUser->text().trimmed();
    const QString pass = txtPass->text().trimmed();
    if (name.isEmpty() || pass.isEmpty()) {
        Msg::error(this, QStringLiteral("请将信息填写完整！"));
        return;
    }
    try {
        auto c = db::Connection::open();
        db::Transaction t(c);
        // Values are bound by position: 2 is the name, 3 the password digest, and 4 to 25 are 22
        // flags, all off, so a new operator starts without permissions. Column 1 is not bound
        // here. A further flag column means raising 25 both here and in the loop.
        db::PreparedInsert ins(c, QStringLiteral("用户"), 25);
        ins.bindText(2, name);
        ins.bindText(3, passwordDigest(pass));
        for (int i = 4; i <= 25; ++i)
            ins.bindFlag(i, false);
        ins.run();
        // Reached only when the insert has run; an error jumps to the catch, and the dialog stays
        // open with what was typed.
        t.commit();
    } catch (const db::Error& e) {
        Msg::failure(this, QStringLiteral("添加操作员"), e.message());
        return;
    }
    // Filling the list again makes the logged-in operator current, not the one just added.
    if (m_owner) m_owner->列出用户名();
    Msg::info(this, QStringLiteral("成功添加操作员 ") + name);
    accept();
}

ChangePasswordDialog::ChangePasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm更改密码"));
    setWindowTitle(QStringLiteral("更改密码"));
    txtOld = passwordEdit(this, "txtOld");
    txtNew = passwordEdit(this, "txtNew");
    layoutTwoFields(this, QStringLiteral("原密码："), txtOld, QStringLiteral("新密码："), txtNew,
                    QStringLiteral("确定(&O)"), QStringLiteral("取消(&C)"));
}

// Changes the password of the logged-in operator, who must know the old one; resetPassword() in
// the permissions window asks for no old password. Every failure returns before accept(), so the
// dialog stays open for another try.
void ChangePasswordDialog::save() {
    if (txtOld->text().trimmed().isEmpty() || txtNew->text().trimmed().isEmpty()) {
        Msg::error(this, QStringLiteral("请将信息填写完整！"));
        return;
    }
    try {
        auto c = db::Connection::open();
        const QString user = Session::当前用户().trimmed();
        // The typed old password is turned into a digest and compared inside the query. No row
        // means that the name and digest do not match together.
        const auto r =
            c.query(db::Statement(QStringLiteral("SELECT * FROM [用户] WHERE [用户名]=? AND [密码]=?"),
                                  {user, passwordDigest(txtOld->text())}));
        if (r.rowCount() == 0) {
            Msg::warning(this, QStringLiteral("原密码不匹配,请正确输入原密码！"));
            return;
        }
        // The old digest is part of the condition again, so a password changed elsewhere since the
        // query is not overwritten.
        c.execute(db::Statement(QStringLiteral("UPDATE [用户] SET [密码]=? WHERE [用户名]=? AND [密码]=?"),
                                {passwordDigest(txtNew->text()), user, passwordDigest(txtOld->text())}));
    } catch (const db::Error& e) {
        Msg::failure(this, QStringLiteral("修改密码"), e.message());
        return;
    }
    Msg::info(this, QStringLiteral("密码修改成功,下次登录请使用新密码。"));
    accept();
}
