#pragma once
// The rows of a list window: a table model over one materialised query
// result, so that a list of 100,000 rows costs one read of the database and
// no copy per cell. Columns are described by data (ListColumn): a column is
// bound to the database column whose name is its caption, or shows the
// running number, or a value computed from the row.
#include "data/Database.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>
#include <functional>

// One row of the query result, as a computed column sees it.
class ListRow {
public:
    ListRow(const db::Result& result, int row) : m_result(result), m_row(row) {}
    QVariant value(const QString& column) const { return m_result.at(m_row, m_result.columnIndex(column)); }
    QString text(const QString& column) const { return value(column).toString(); }

private:
    const db::Result& m_result;
    int m_row;
};

struct ListColumn {
    enum class Kind {
        Field,     // the database column named `field` (by default the caption)
        RowNumber, // 1, 2, 3, … in the order the rows were read
        Computed,  // compute(row)
    };

    QString caption;
    QString field;
    Kind kind = Kind::Field;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int width = 100;
    bool hidden = false;
    std::function<QVariant(const ListRow&)> compute;

    // A column bound to the database column of the same name.
    static ListColumn of(const QString& caption, int width = 100);
    // "序号": the running number of the item.
    static ListColumn number(const QString& caption = QStringLiteral("序号"), int width = 50);
    // The first column of the finance and daily lists: no caption, not shown,
    // holding the row's key (ID) as the item text.
    static ListColumn hiddenKey(const QString& field = QStringLiteral("ID"));
    // A column whose text is computed from the row (an age, a status word).
    static ListColumn computed(const QString& caption, std::function<QVariant(const ListRow&)> fn,
                               int width = 100);

    ListColumn& from(const QString& databaseColumn) {
        field = databaseColumn;
        return *this;
    }
    ListColumn& centered() {
        alignment = Qt::AlignCenter;
        return *this;
    }
    ListColumn& right() {
        alignment = Qt::AlignRight | Qt::AlignVCenter;
        return *this;
    }
    ListColumn& withWidth(int w) {
        width = w;
        return *this;
    }
};

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // ValueRole (and Qt::EditRole) give the value as stored (a number stays a
    // number); DisplayRole the text the list shows.
    enum Roles { ValueRole = Qt::UserRole + 1 };

    explicit ListModel(QObject* parent = nullptr);

    void setColumns(const QVector<ListColumn>& columns);
    const QVector<ListColumn>& columns() const { return m_columns; }
    int columnOf(const QString& caption) const; // -1 when absent

    // The database column holding each row's key ("ID", "学号", "工号", or
    // "标准名称" for the standards, which have no key column).
    void setKeyField(const QString& field) { m_keyField = field; }
    const QString& keyField() const { return m_keyField; }

    // Replaces all rows by the rows of the result, numbered from 1.
    void setRows(db::Result result);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row's value of a column of the list, or of any column of the query.
    QVariant value(int row, int column) const;
    QVariant fieldValue(int row, const QString& databaseColumn) const;
    QString text(int row, int column) const;

    // The key value of the row (12, or a standard's name) and its item key ("K_12").
    QVariant keyValue(int row) const;
    QString itemKey(int row) const;
    int rowOfKey(const QVariant& key) const; // -1 when no row has it

    // Removes the rows (any order, duplicates ignored); the running numbers
    // of the rows that stay keep their values.
    void removeRowList(QList<int> rows);

    // Changes one cell of a row in place (a record modified by its editor).
    void setValue(int row, int column, const QVariant& value);

private:
    QVariant cell(int row, int column) const;

    QVector<ListColumn> m_columns;
    QVector<int> m_sourceColumn; // result column of each list column, -1 if none
    QString m_keyField = QStringLiteral("ID");
    int m_keyColumn = -1;
    db::Result m_result;
    QVector<int> m_rows;    // result row of each list row
    QVector<int> m_numbers; // running number of each list row
    QHash<quint64, QVariant> m_changed;
};
