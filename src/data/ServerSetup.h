#pragma once
// Setting up a database on a PostgreSQL server for the program.
#include <QString>
#include <QStringList>

namespace db {

class Connection;

namespace ServerSetup {

// The program's tables as data/schema.sql makes them, and the functions its
// statements call, made in one transaction. Refuses a database that holds
// tables already.
void installSchema(Connection& server);

// The rows a new installation starts with (data/seed.sql), in one transaction.
void installSeed(Connection& server);

// The program's tables (data/schema.sql).
QStringList programTables();

// The names of the tables the server database holds (its current schema).
QStringList serverTables(Connection& server);

// Copies every row of every table of the program from one database to
// another (of either engine), in one transaction on the destination.
void copyRows(Connection& from, Connection& to);

// The same into a server database in place of all its rows, in one
// transaction holding every table locked: other desks wait, and a failure
// midway leaves the rows as they were.
void replaceAll(Connection& from, Connection& server);

// The other sessions on the server database: the computers they come from.
QStringList otherDesks(Connection& server);

// A per-table checksum of every value (texts as stored, numbers as numbers)
// and the row count, the same on both engines for the same rows.
struct TableSum {
    QString table;
    qint64 rows = 0;
    QByteArray digest;
    bool operator==(const TableSum& o) const { return table == o.table && rows == o.rows && digest == o.digest; }
};
QList<TableSum> checksums(Connection& connection);

// The server database as the bytes of a database file of the program (what a
// backup holds), read from one consistent snapshot of the server (a
// repeatable-read transaction); false with the reason.
bool snapshot(const QString& conninfo, QByteArray* bytes, QString* error);

// A connection string with the database name replaced.
QString withDatabase(const QString& conninfo, const QString& database);

} // namespace ServerSetup
} // namespace db
