#pragma once
// Where this installation's data lives: its own file (Data/Data.db, the
// default) or a database on a PostgreSQL server. The server is named by a
// libpq connection string kept in Setting.ini ([数据库] 服务器连接), never with
// a password: libpq takes that from the user's ~/.pgpass or a service file.
#include <QString>

namespace db::ServerMode {

// The connection string; empty when the installation uses its own file.
QString connection();
// Keeps the connection string in Setting.ini (empty: back to the file).
// Connections kept open under the former settings are closed.
bool setConnection(const QString& conninfo);

// On a server: starts connecting now, while the program sets itself up, so
// that the sign-in window finds the connection made (or its failure).
void connectAhead();

// The server and database a connection string names, as the office reads
// them ("服务器 host 上的数据库 name"); "本机数据文件" for the file.
QString describe(const QString& conninfo);

// Whether a connection string holds a password (which is not kept).
bool hasPassword(const QString& conninfo);

} // namespace db::ServerMode
