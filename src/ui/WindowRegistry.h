#pragma once
#include <QString>
#include <functional>

class QWidget;

// Module windows by name ("frm班级设置", …). Each module folder registers
// its windows in its register…Windows() function; the main window, the list
// bar and the "..." buttons of the editors open them by name.
namespace Windows {
using Factory = std::function<QWidget*(QWidget* parent)>;

void add(const QString& name, Factory factory);
bool exists(const QString& name);
// Makes the window, owned by the parent, without showing it (nullptr when the
// name is unknown).
QWidget* create(const QString& name, QWidget* parent);
// Opens the window modally, owned by the parent, and deletes it when it
// closes. False when no window of that name exists.
bool openModal(const QString& name, QWidget* parent);
// Opened windows of that name that are still open (first found), or nullptr.
QWidget* findOpen(const QString& name);
} // namespace Windows

// Operations without a window of their own ("数据压缩", "初始化系统"), run
// by name from the menus and the list bar. They ask the gate themselves.
namespace Actions {
void add(const QString& name, std::function<void(QWidget* parent)> action);
bool exists(const QString& name);
// False when no operation of that name exists.
bool run(const QString& name, QWidget* parent);
} // namespace Actions

// The permission gate with its refusal message: true when the signed-in
// operator holds the permission; otherwise shows "您无权浏览或进行此项操作，
// 请联系管理员！" and answers false.
bool gateAllows(QWidget* parent, const QString& permission);

// Asks the gate, then opens the window modally.
bool openModule(QWidget* parent, const QString& permission, const QString& windowName);
