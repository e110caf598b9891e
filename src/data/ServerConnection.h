#pragma once
// The PostgreSQL side of db::Connection (internal to src/data).
#include <QByteArray>
#include <QString>
#include <QVariantList>

struct pg_conn;

namespace db {

class Connection;

// Runs statements written for PostgreSQL as they are (no rewriting), several
// separated by semicolons.
void serverScript(Connection& connection, const QString& sql);

// Prepares an INSERT of the program's form ("Insert Into [t] Values(?,…)")
// under a name of its own, after checking that it gives every column a
// value, as SQLite does; returns the name.
QByteArray serverPrepare(pg_conn* pg, const QString& insertSql);
void serverRunPrepared(pg_conn* pg, const QByteArray& name, const QVariantList& values);
void serverDeallocate(pg_conn* pg, const QByteArray& name);

} // namespace db
