#pragma once
// The PostgreSQL side of db::Connection (internal to src/data).
#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <vector>

struct pg_conn;

namespace db {

class Connection;

// Runs statements written for PostgreSQL as they are (no rewriting), several
// separated by semicolons.
void serverScript(Connection& connection, const QString& sql);

// The INSERT of the program's form ("Insert Into [t] Values(?,…)") prepared
// on the connection under a name of its own, after checking that it gives
// every column a value, as SQLite does; returns the name. A statement stays
// prepared as long as its connection: the next insert of the same form on
// the same connection uses it again.
QByteArray serverPrepare(pg_conn* pg, const QString& insertSql);
void serverRunPrepared(pg_conn* pg, const QByteArray& name, const QVariantList& values);

// Connecting takes a few dozen milliseconds (several round trips and the
// server starting a process), far more than most operations. So the
// connections of the installation's own server (Connection::open) are kept
// open when released and handed out again. Only one that is idle (no
// transaction open, none failed) and still connected goes back; any other
// is closed, which rolls back whatever it left open. The server may end a
// kept connection while it waits (restarted, idle timeout): that is noticed
// when it is handed out, and a fresh one is made instead. A connection is
// used by one thread at a time (the one holding it); several threads may
// each hold one.
pg_conn* serverOpenKept(const QString& conninfo);
// Starts making the first connection on a thread of its own, while the
// program sets itself up; the first serverOpenKept for that server takes it.
void serverConnectAhead(const QString& conninfo);
// A connection opened for one purpose (Connection::openServer: setting a
// server up, testing a connection string), closed when released.
pg_conn* serverOpenOnce(const QString& conninfo);
// Called when a Connection is released.
void serverRelease(pg_conn* pg);
// Closes the kept connections; those in use are closed when released. For
// when the connection settings change.
void serverCloseKept();
// The server processes of this program's own connections, in use or kept.
std::vector<int> serverOwnBackends();

} // namespace db
