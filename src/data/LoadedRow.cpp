/*
 * Turns a row read earlier into extra WHERE conditions on a later UPDATE. The constructor captures
 * column names and values in the same order, narrowed() adds one condition and one bound value per
 * column, and update() takes a changed count of zero as a conflict.
 */
#include "LoadedRow.h"
#include "Database.h"

namespace db {

LoadedRow::LoadedRow(const Result& row) {
    if (row.atEnd()) {
        m_state = State::Missing;
        return;
    }
    m_state = State::Found;
    m_columns = row.columnNames();
    for (const QString& column : m_columns)
        m_values << row.value(column);
}

Statement LoadedRow::narrowed(const Statement& update) const {
    if (m_state != State::Found) return update;
    QString sql = update.sql();
    QStringList same;
    for (const QString& column : m_columns)
        same << QStringLiteral("[%1] IS ?").arg(column);
    // The original condition goes in parentheses so that an OR inside it cannot bypass the added
    // tests; 7 is the length of " WHERE ".
    const qsizetype where = sql.lastIndexOf(QLatin1String(" WHERE "), -1, Qt::CaseInsensitive);
    if (where < 0)
        sql += QStringLiteral(" WHERE ") + same.join(QLatin1String(" AND "));
    else
        sql = sql.left(where) + QStringLiteral(" WHERE (") + sql.mid(where + 7) + QStringLiteral(") AND ") +
              same.join(QLatin1String(" AND "));
    // Placeholders bind by position: the statement's own values first, then the row's in column
    // order.
    return Statement(sql, update.values() + m_values);
}

void LoadedRow::update(Connection& connection, const Statement& update) const {
    if (m_state == State::Missing) throw Error(staleRecordText());
    const int changed = connection.execute(narrowed(update));
    // When nothing was read, zero changed rows is not an error.
    if (changed == 0 && m_state == State::Found) throw Error(staleRecordText());
}

QString staleRecordText() {
    return QStringLiteral(
        "该记录已被其他电脑修改或删除，这次修改没有保存。\n请关闭窗口，重新打开该记录后再修改。");
}

QString removedRecordText() {
    return QStringLiteral("所选记录已被其他电脑删除。");
}

} // namespace db
