/*
 * Declares three dialogs for operator accounts: one lists the operators with their permissions in
 * a tree, one adds an operator, one changes a password. The adding dialog takes the permissions
 * dialog itself as its owner, so it cannot be built from a plain parent widget as the other two
 * can.
 */
#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// frm权限设置: operators, their passwords and their 22 permissions. Every
// change is written at once.
class PermissionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PermissionsDialog(QWidget* parent = nullptr);

    void 列出用户名();
    // Returns a reference to the member, so a caller that needs the name after the selection
    // changes must copy it.
    const QString& currentOperator() const { return m_current; }
    void selectOperator(const QString& name);
    void resetPassword();
    void deleteSelected();
    void setAll(bool granted);

private:
    void showPermissions();
    void permissionToggled(QTreeWidgetItem* item);

    QListWidget* lvUser;
    QTreeWidget* lvQuanXian;
    QCheckBox* chkAll;
    QString m_current;
    bool m_filling = false;
};

// frm添加操作员
class AddOperatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddOperatorDialog(PermissionsDialog* owner);
    void save();

private:
    PermissionsDialog* m_owner;
    QLineEdit* txtUser;
    QLineEdit* txtPass;
};

// frm更改密码: the signed-in operator changes his own password.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(QWidget* parent = nullptr);
    void save();

private:
    QLineEdit* txtOld;
    QLineEdit* txtNew;
};
