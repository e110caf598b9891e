/*
 * Ties names to dialog factories and maintenance functions. The names are lookup keys: the window
 * table in ListBarMenu.cpp repeats three of them, so a spelling changed on one side only no longer
 * matches.
 */
#include "Backup.h"
#include "Maintenance.h"
#include "Operators.h"
#include "ui/WindowRegistry.h"

// The windows and operations of operators and maintenance, opened by name.
void registerAdminWindows() {
    Windows::add(QStringLiteral("frm权限设置"), [](QWidget* p) { return new PermissionsDialog(p); });
    Windows::add(QStringLiteral("frm更改密码"), [](QWidget* p) { return new ChangePasswordDialog(p); });
    Windows::add(QStringLiteral("frm数据备份"), [](QWidget* p) { return new BackupDialog(p); });
    Windows::add(QStringLiteral("frm数据恢复"), [](QWidget* p) { return new RestoreDialog(p); });
    Actions::add(QStringLiteral("数据压缩"), &Maintenance::compactDatabase);
    Actions::add(QStringLiteral("初始化系统"), &Maintenance::initialiseSystem);
}
