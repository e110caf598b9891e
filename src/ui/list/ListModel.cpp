/*
 * Presents a query result as a flat table whose rows can be taken out and whose single cells can
 * be overridden while the result itself stays as it was read. m_rows maps each visible row to its
 * row in m_result, and m_numbers runs parallel to it with the number to show. Display text,
 * tooltips and raw values all come through cell(), where an override in m_changed wins before the
 * column's kind decides. setColumns() empties the model, so setRows() has to follow it.
 */
#include "ListModel.h"
#include "ListText.h"

#include <algorithm>

// Sets no field, so setRows() looks for a result column named like the caption.
ListColumn ListColumn::of(const QString& caption, int width) {
    ListColumn c;
    c.caption = caption;
    c.width = width;
    return c;
}

ListColumn ListColumn::number(const QString& caption, int width) {
    ListColumn c;
    c.caption = caption;
    c.kind = Kind::RowNumber;
    c.width = width;
    return c;
}

ListColumn ListColumn::hiddenKey(const QString& field) {
    ListColumn c;
    c.field = field;
    c.width = 0;
    c.hidden = true;
    return c;
}

// The function runs again at each read of the cell, for painting and tooltips too, and nothing is
// cached, so it should be quick.
ListColumn ListColumn::computed(const QString& caption, std::function<QVariant(const ListRow&)> fn,
                                int width) {
    ListColumn c;
    c.caption = caption;
    c.kind = Kind::Computed;
    c.compute = std::move(fn);
    c.width = width;
    return c;
}

namespace {
// Puts the row in the high half and the column in the low half: row 2, column 3 gives 2 *
// 4294967296 + 3 = 8589934595. The quint32 casts keep the sign bits of a negative number out of
// the other half.
quint64 cellKey(int sourceRow, int column) {
    return (quint64(quint32(sourceRow)) << 32) | quint32(column);
}
} // namespace

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListModel::setColumns(const QVector<ListColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    m_result = db::Result();
    m_rows.clear();
    m_numbers.clear();
    m_changed.clear();
    // -1 means no result column; the names can be looked up only once setRows() brings a result.
    m_sourceColumn.fill(-1, m_columns.size());
    endResetModel();
}

int ListModel::columnOf(const QString& caption) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].caption == caption) return i;
    return -1;
}

void ListModel::setRows(db::Result result) {
    beginResetModel();
    m_result = std::move(result);
    // Overrides are keyed by source row, and the same number means another record in the new
    // result.
    m_changed.clear();
    const int n = m_result.rowCount();
    m_rows.resize(n);
    m_numbers.resize(n);
    for (int i = 0; i < n; ++i) {
        m_rows[i] = i;
        m_numbers[i] = i + 1;
    }
    m_sourceColumn.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        const ListColumn& col = m_columns[c];
        // Looked up once per fill, so that cell() reads by index instead of searching for a name
        // each time.
        m_sourceColumn[c] = col.kind == ListColumn::Kind::Field
                                ? m_result.columnIndex(col.field.isEmpty() ? col.caption : col.field)
                                : -1;
    }
    m_keyColumn = m_result.columnIndex(m_keyField);
    endResetModel();
}

void ListModel::clear() {
    setRows(db::Result());
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListModel::cell(int row, int column) const {
    const int source = m_rows[row];
    if (!m_changed.isEmpty()) {
        // Checked before the kind, so an override also replaces a row number or a computed value.
        const auto it = m_changed.constFind(cellKey(source, column));
        if (it != m_changed.constEnd()) return *it;
    }
    const ListColumn& col = m_columns[column];
    switch (col.kind) {
    case ListColumn::Kind::RowNumber:
        return m_numbers[row];
    case ListColumn::Kind::Computed:
        // The function is handed the stored result row, so it does not see values set through
        // setValue().
        return col.compute ? col.compute(ListRow(m_result, source)) : QVariant();
    case ListColumn::Kind::Field:
        break;
    }
    return m_result.at(source, m_sourceColumn[column]);
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    // Guards against an index kept from before rows were removed or the columns changed.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return ListText::oneLine(ListText::display(cell(index.row(), index.column())));
    case Qt::ToolTipRole:
        return ListText::display(cell(index.row(), index.column()));
    case Qt::EditRole:
    case ValueRole:
        return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].alignment);
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) return {};
    if (role == Qt::DisplayRole) return m_columns[section].caption;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(m_columns[section].alignment);
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    // Items are selected, never edited in place.
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant ListModel::value(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size()) return {};
    return cell(row, column);
}

// Reads the result directly, so it reaches columns the list does not show and answers the value as
// queried, even where setValue() has overridden the cell.
QVariant ListModel::fieldValue(int row, const QString& databaseColumn) const {
    if (row < 0 || row >= m_rows.size()) return {};
    return m_result.at(m_rows[row], m_result.columnIndex(databaseColumn));
}

QString ListModel::text(int row, int column) const {
    return ListText::display(value(row, column));
}

QVariant ListModel::keyValue(int row) const {
    if (row < 0 || row >= m_rows.size()) return {};
    return m_result.at(m_rows[row], m_keyColumn);
}

QString ListModel::itemKey(int row) const {
    return ListText::itemKey(keyValue(row));
}

// Compares keys as display text, so a key held as a number is found by a text that reads the same.
// The scan is linear and answers the first match in visible order.
int ListModel::rowOfKey(const QVariant& key) const {
    const QString wanted = ListText::display(key);
    for (int r = 0; r < m_rows.size(); ++r)
        if (ListText::display(m_result.at(m_rows[r], m_keyColumn)) == wanted) return r;
    return -1;
}

// Takes rows in any order, repeated or out of range: with 10 rows in the model, {7, 3, 4, 3, 12}
// is cut down to {3, 4, 7}, which makes the runs 3 to 4 and 7 to 7.
void ListModel::removeRowList(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    while (!rows.isEmpty() && rows.first() < 0)
        rows.removeFirst();
    while (!rows.isEmpty() && rows.last() >= m_rows.size())
        rows.removeLast();
    if (rows.isEmpty()) return;

    // Contiguous runs, last first, so that earlier row numbers stay valid.
    QList<QPair<int, int>> runs;
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        runs.append({rows[i], rows[j]});
        i = j + 1;
    }
    if (runs.size() <= 64) {
        for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
            beginRemoveRows(QModelIndex(), it->first, it->second);
            m_rows.remove(it->first, it->second - it->first + 1);
            // Numbers leave with their rows and are not counted anew: taking out the second of 1,
            // 2, 3 leaves 1 and 3 on show.
            m_numbers.remove(it->first, it->second - it->first + 1);
            endRemoveRows();
        }
        return;
    }
    // Many scattered rows: one pass instead of one move per run.
    beginResetModel();
    int out = 0, k = 0;
    // k walks the sorted rows while out trails r: taking 1 and 3 from rows 0 to 4 moves row 2 to 1
    // and row 4 to 2, and out ends at 3. Since out never passes r, no entry is overwritten before
    // it is read. The reset makes views drop their selection and current item, which the
    // run-by-run removal does not.
    for (int r = 0; r < m_rows.size(); ++r) {
        if (k < rows.size() && rows[k] == r) {
            ++k;
            continue;
        }
        m_rows[out] = m_rows[r];
        m_numbers[out] = m_numbers[r];
        ++out;
    }
    m_rows.resize(out);
    m_numbers.resize(out);
    endResetModel();
}

void ListModel::setValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size()) return;
    // Keyed by source row, not visible row, so the override stays with its record when rows above
    // it are removed. It lasts until the next setRows() or setColumns().
    m_changed.insert(cellKey(m_rows[row], column), value);
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}
