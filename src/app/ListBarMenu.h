#pragma once
// The main window's list bar: filled from table 列表菜单, opening a module
// for the clicked item, and writing the bars' and items' order back so that
// an order dragged by the user is kept for the next run.
#include "data/Statement.h"
#include "ui/listbar/TanuListBarCtl.h"

#include <QStringList>
#include <QVector>
#include <functional>

namespace db {
class Connection;
}

// The actions of the shell that the list bar items reach.
struct ListBarActions {
    std::function<void()> helpContents; // "帮助内容"
    std::function<void()> updater;      // "更新检测"
    std::function<void()> webSite;      // "官方网站"
    std::function<void()> about;        // "关于..."
    // "数据压缩" and "初始化系统", by name.
    std::function<void(const QString&)> operation;
};

namespace ListBarMenu {

// One bar of the menu with its item captions and icon numbers (0-based, -1 for none).
struct Entry {
    QString caption;
    int icon = -1;
};
struct Group {
    QString caption;
    QVector<Entry> items;
};

// ilsIcons: entry n is the icon of the item installed with 图标序号 n + 1.
TanuImageList icons(int size = 32);
const QStringList& iconCaptions();

// The bars in 序号 order, each with its items in 序号 order; items whose bar
// does not exist are left out.
QVector<Group> read(db::Connection& connection);
// Adds the bars "Bar"n and the items "ITEM"m":"n to the list bar.
void apply(TanuListBarCtl* listBar, const QVector<Group>& groups);
// Opens the database, gives the list bar ilsIcons and fills it; a failure
// leaves it as far as it got.
void fill(TanuListBarCtl* listBar);

// The list bar's current order.
QVector<Group> currentOrder(const TanuListBarCtl& listBar);
// The two UPDATE statements that store that order, captions as bound values.
// None when there is nothing to store.
QVector<db::Statement> orderStatements(const QVector<Group>& order);
// Runs them on one connection; failures are ignored.
void writeBack(const TanuListBarCtl& listBar);

// Whether an item asks the permission gate (all but the help items).
bool needsGate(const QString& caption);
// The window an item opens, empty for the actions and unknown captions.
QString windowFor(const QString& caption);
// The permission an item asks for: its caption, or for 欠费查询 and 收支概览
// the permission of the module they read (幼儿收退费, 收支日记帐).
QString permissionFor(const QString& caption);
// Asks the gate when needed, then opens the item's window or runs its action.
void dispatch(QWidget* owner, const QString& caption, const ListBarActions& actions);
// Dispatches every ItemClick of the list bar that carries an item.
void connectClicks(TanuListBarCtl* listBar, QWidget* owner, ListBarActions actions);

} // namespace ListBarMenu
