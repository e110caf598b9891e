/*
 * Builds SQL text and its bound values side by side, from small filters up to whole period
 * queries. The filters return a Statement that append() joins to a larger one, text and values
 * together, so the values stay in the order of their placeholders. Table and column names go into
 * the text itself, as only values can be bound.
 */
#include "Statement.h"
#include "Indexes.h"

namespace db {

Statement& Statement::append(const QString& sql, const QVariantList& values) {
    m_sql += sql;
    m_values += values;
    return *this;
}

QString quoted(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString dateText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

Statement dateRange(const QString& column, const QDate& first, const QDate& last) {
    // Dates are compared as text. "2022-03-31 08:15:00" sorts after "2022-03-31", so the plain
    // date as upper bound would lose the last day's timed rows.
    return Statement(QStringLiteral("[%1] between ? AND ?").arg(column),
                     {dateText(first), dateText(last) + QStringLiteral(" 23:59:59")});
}

QString tableOrder() {
    return QStringLiteral(" ORDER BY rowid");
}

Statement periodRows(const QString& table, const QString& dateColumn, const QDate& first, const QDate& last) {
    Statement s(QStringLiteral("rowid IN (SELECT rowid FROM [%1] WHERE ").arg(table));
    return s.append(dateRange(dateColumn, first, last)).append(QStringLiteral(")"));
}

// Conditions are joined with AND, so one that contains OR must bring its own parentheses. Empty
// ones, as prefixMatch() gives for blank text, are skipped.
Statement periodSelect(const QString& table, const QString& dateColumn, const QDate& first, const QDate& last,
                       const QList<Statement>& conditions) {
    const bool indexed = periodUsesIndex(first, last);
    Statement s(QStringLiteral("SELECT * FROM %1 WHERE ").arg(periodSource(table, first, last)));
    s.append(indexed ? periodRows(table, dateColumn, first, last) : dateRange(dateColumn, first, last));
    for (const Statement& c : conditions)
        if (!c.isEmpty()) s.append(QStringLiteral(" AND ")).append(c);
    // A scan of the whole table gives table order by itself.
    if (indexed) s.append(tableOrder());
    return s;
}

Statement prefixMatch(const QString& column, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QString literal = t;
    // The backslash must come first, or those added before % and _ would be doubled. The text 5%_a
    // is bound as 5\%\_a%.
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return Statement(QStringLiteral("[%1] like ? escape '\\'").arg(column), {literal + QLatin1Char('%')});
}

Statement nameMatch(const QString& column, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    return Statement(QStringLiteral("pinyin_match([%1], ?)").arg(column), {t});
}

} // namespace db
