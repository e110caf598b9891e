#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace db {

// An SQL statement with its bound values. This is what a list window keeps
// as "its current contents" and hands to printing and export: user text
// never becomes part of the SQL text itself.
class Statement {
public:
    Statement() = default;
    Statement(QString sql, QVariantList values = {}) : m_sql(std::move(sql)), m_values(std::move(values)) {}
    Statement(const char* sql) : m_sql(QString::fromUtf8(sql)) {}

    const QString& sql() const { return m_sql; }
    const QVariantList& values() const { return m_values; }
    bool isEmpty() const { return m_sql.trimmed().isEmpty(); }

    // Appends SQL text, and the values its placeholders take.
    Statement& append(const QString& sql, const QVariantList& values = {});
    Statement& append(const Statement& other) { return append(other.m_sql, other.m_values); }
    Statement& bind(const QVariant& value) {
        m_values.append(value);
        return *this;
    }

    bool operator==(const Statement& o) const { return m_sql == o.m_sql && m_values == o.m_values; }

private:
    QString m_sql;
    QVariantList m_values;
};

// A text as an SQL literal: in single quotes, every quote inside doubled.
QString quoted(const QString& text);

// "yyyy-mm-dd", the stored form of a date.
QString dateText(const QDate& day);

// A period filter including both end days:
// [column] between 'first' AND 'last 23:59:59' with both bounds bound.
Statement dateRange(const QString& column, const QDate& first, const QDate& last);

// " ORDER BY rowid": rows in the order they were stored (table order), as a
// scan of the table gives them. A statement that may read through an index
// asks for it, or it would get the rows in the index's order.
QString tableOrder();

// The rows of a table dated from the first to the last day (both included),
// found through the date column's index alone:
// rowid IN (SELECT rowid FROM [table] WHERE <dateRange>). The rows are then
// read in table order, one pass over the table with no sorting, where a
// search of the index for whole rows would read them in date order and sort
// them back.
Statement periodRows(const QString& table, const QString& dateColumn, const QDate& first, const QDate& last);

// The rows of a table dated from the first to the last day (both included)
// that meet every non-empty condition, in table order:
// SELECT * FROM [table] WHERE <periodRows> AND <condition> … ORDER BY rowid,
// or for a long period "FROM [table] NOT INDEXED WHERE <dateRange> AND …"
// without the ORDER BY (see periodUsesIndex in Indexes.h).
Statement periodSelect(const QString& table, const QString& dateColumn, const QDate& first, const QDate& last,
                       const QList<Statement>& conditions = {});

// A prefix filter, [column] like 'text%' with the text taken literally (a
// typed % or _ is no wildcard); empty when the trimmed text is empty.
Statement prefixMatch(const QString& column, const QString& text);

// A filter on a name column: the name begins with the text (taken literally)
// or the text is the pinyin initials of the name (see Pinyin.h), as
// pinyin_match([column], ?); empty when the trimmed text is empty.
Statement nameMatch(const QString& column, const QString& text);

} // namespace db
