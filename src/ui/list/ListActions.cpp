/*
 * Builds a report-style tree view over a ListModel, fills the pair from a database statement, and
 * turns the view's selection into keys and a single delete statement. The functions get the view
 * and model as arguments and keep nothing between calls. A view needs its model before its
 * selection is read, because Qt creates the selection model in setModel(). Row numbers are
 * positions in the model, good only until the next fill or removal, so the delete collects its
 * keys first and takes the rows out afterwards.
 */
#include "ListActions.h"
#include "ListText.h"
#include "data/LoadedRow.h"
#include "ui/Failure.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>
#include <algorithm>

QTreeView* makeListView(const QString& name, ListModel* model, QWidget* parent) {
    auto* list = new QTreeView(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTextElideMode(Qt::ElideRight);
    list->setModel(model);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    // Comes after setModel(): until then the header has no sections to hide or size.
    applyColumnLayout(list, model->columns());
    return list;
}

void applyColumnLayout(QTreeView* list, const QVector<ListColumn>& columns) {
    for (int c = 0; c < columns.size(); ++c) {
        list->setColumnHidden(c, columns[c].hidden);
        if (!columns[c].hidden) list->setColumnWidth(c, columns[c].width);
    }
}

bool fillList(ListModel* model, QTreeView* list, const db::Statement& statement, bool keepWhenEmpty) {
    db::Result r;
    {
        db::Connection c = db::Connection::open();
        r = c.query(statement);
    }
    if (r.rowCount() == 0 && keepWhenEmpty) return false;
    model->setRows(std::move(r));
    // The model's reset left no current item. NoUpdate gives the keyboard a starting row without
    // selecting it, so a delete straight after a fill finds nothing selected.
    if (list && model->rowCount() > 0)
        list->selectionModel()->setCurrentIndex(model->index(0, 0), QItemSelectionModel::NoUpdate);
    return true;
}

QList<int> selectedRowsOf(const QTreeView* list) {
    // From the selection's ranges: asking row by row is quadratic when many
    // separate items are selected.
    const int count = list->model() ? list->model()->rowCount() : 0;
    QVector<bool> marked(count, false);
    const QItemSelection sel = list->selectionModel()->selection();
    // Ranges 5 to 6 and 2 to 2 set three marks, read back below as 2, 5, 6: ascending and without
    // duplicates, whatever the order or overlap of the ranges.
    for (const QItemSelectionRange& range : sel) {
        if (range.parent().isValid()) continue;
        for (int r = std::max(0, range.top()); r <= range.bottom() && r < count; ++r)
            marked[r] = true;
    }
    QList<int> rows;
    for (int r = 0; r < count; ++r)
        if (marked[r]) rows << r;
    return rows;
}

QList<qint64> selectedKeyNumbers(const QTreeView* list, const ListModel* model) {
    QList<qint64> keys;
    const QList<int> rows = selectedRowsOf(list);
    // A row whose key is not a number is skipped, so the answer can be shorter than the selection.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (const auto n = ListText::keyNumber(model->itemKey(*it))) keys << *n;
    return keys;
}

db::Statement deleteStatement(const DeleteRule& rule, const QList<qint64>& numbers,
                              const QStringList& names) {
    // Names travel as one bound JSON array: a quote in a name cannot end the SQL text, and one
    // parameter serves any number of names.
    if (rule.textKeys)
        return db::Statement(rule.sql + QStringLiteral("SELECT value FROM json_each(?))"),
                             {ListText::jsonArray(names)});
    return db::Statement(rule.sql + ListText::joinKeys(numbers) + QLatin1Char(')'));
}

bool deleteSelectedItems(QWidget* parent, QTreeView* list, ListModel* model, const DeleteRule& rule) {
    if (model->rowCount() == 0) {
        Msg::info(parent, QStringLiteral("没有可用于删除的数据！"));
        return false;
    }
    if (!Msg::question(parent, rule.question)) return false;
    try {
        // Opened before the list is touched: if this throws, the rows are still there.
        db::Connection c = db::Connection::open();
        const QList<int> rows = selectedRowsOf(list);
        QList<qint64> numbers;
        QStringList names;
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            if (rule.textKeys)
                names << model->keyValue(*it).toString();
            else if (const auto n = ListText::keyNumber(model->itemKey(*it)))
                numbers << *n;
        }
        // The rows are already copied, so the selection can go; otherwise its ranges would be
        // adjusted for each run removed.
        list->selectionModel()->clearSelection();
        model->removeRowList(rows);
        if (numbers.isEmpty() && names.isEmpty()) return false;
        // Records another desk deleted first are out of the list now too.
        if (c.execute(deleteStatement(rule, numbers, names)) == 0) {
            Msg::info(parent, db::removedRecordText());
            return false;
        }
        // One deleted record is enough to get here: of three selected, two may have been gone
        // already.
        Msg::info(parent, QStringLiteral("成功删除"));
        return true;
    } catch (const db::Error& e) {
        Msg::failure(parent, QStringLiteral("删除"), e.message());
        return false;
    }
}
