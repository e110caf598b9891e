#pragma once
// The list mechanics without the window around them, for the windows that
// keep a list under their own buttons (the department and item windows):
//
//     auto* model = new ListModel(this);
//     model->setColumns({ListColumn::hiddenKey(), ListColumn::of("部门名称", 160)});
//     QTreeView* list = makeListView("lvBuMen", model, this);
//     fillList(model, list, db::Statement("SELECT * FROM [部门]"));
//     deleteSelectedItems(this, list, model, {"确认删除所选部门吗？", "Delete from [部门] WHERE [ID] IN ("});
//
// ListWindow is built from the same pieces.
#include "ListModel.h"

class QTreeView;
class QWidget;

// A list in report view over the model: several items selectable at once,
// no editing in place, uniform rows (fast with 100,000 rows), the model's
// column widths, hidden columns hidden.
QTreeView* makeListView(const QString& name, ListModel* model, QWidget* parent);
void applyColumnLayout(QTreeView* list, const QVector<ListColumn>& columns);

// Runs the statement and shows its rows; with keepWhenEmpty a result without
// rows leaves the list as it is. Throws db::Error (the list unchanged).
// Answers whether the rows were replaced.
bool fillList(ListModel* model, QTreeView* list, const db::Statement& statement, bool keepWhenEmpty = false);

// Selected rows, ascending.
QList<int> selectedRowsOf(const QTreeView* list);
// The numeric keys ("K_" removed) of the selected rows, from the last
// selected item to the first.
QList<qint64> selectedKeyNumbers(const QTreeView* list, const ListModel* model);

struct DeleteRule {
    QString question; // asked with Yes and No, title "询问"
    QString sql;      // up to and including "IN ("
    bool textKeys = false;
};

// The shared delete: "没有可用于删除的数据！" on an empty list; the question;
// the database opened; the selected items taken out of the list from the
// last to the first while their keys are collected; one statement for all of
// them; "成功删除", or db::removedRecordText() when another desk had
// already deleted every one of them. Nothing selected: nothing executed,
// nothing shown after the question. A failure shows SQLite's message in the "错误" box (items
// already taken out stay out). Answers whether rows were deleted.
bool deleteSelectedItems(QWidget* parent, QTreeView* list, ListModel* model, const DeleteRule& rule);

// The delete statement for the keys (numbers joined into the IN list) or,
// for names, one bound JSON list read through json_each.
db::Statement deleteStatement(const DeleteRule& rule, const QList<qint64>& numbers, const QStringList& names);
