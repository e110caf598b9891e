#pragma once
// Indexes on the date columns that the period filters compare. The stored
// tables and columns stay as they are: an index adds no row and no column,
// and a database without them (one made by an earlier version) works the
// same, only slower. The installed database has them from data/schema.sql;
// any other database gets them the first time this process opens it.
#include <QDate>
#include <QList>
#include <QString>

namespace db {

class Connection;

struct DateIndex {
    QString name;
    QString table;
    QString column;
    QString createSql() const; // CREATE INDEX IF NOT EXISTS …
};

// Whether a period is read through its date index. A short period is: it
// reads only its own rows, then puts them back in table order. A long one
// (more than two months) reads the whole table in table order instead, which
// costs less than fetching and sorting most of its rows one by one.
bool periodUsesIndex(const QDate& first, const QDate& last);

// The table of a period query as the FROM clause names it: "[table]", or
// "[table] NOT INDEXED" for a long period.
QString periodSource(const QString& table, const QDate& first, const QDate& last);

// One index per date-filtered table.
const QList<DateIndex>& dateIndexes();

// Creates the indexes that the connection's database lacks. Reads only the
// schema when they are all there; a database that cannot be written (read-only
// file, locked by another program) is left as it is.
void createMissingIndexes(Connection& connection);

// Makes sure the database file at path (the installed database when empty)
// has the indexes, whether or not this process has opened it before. Called
// after the file has been replaced, as by a restore.
void ensureIndexes(const QString& path = QString());

// Connection::open's check: the first time this process opens a database file
// (the same path on another file counts as another file) its indexes are made.
void ensureIndexesOnce(Connection& connection, const QString& absolutePath);

} // namespace db
