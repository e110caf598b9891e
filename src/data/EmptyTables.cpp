#include "EmptyTables.h"
#include "Database.h"

namespace db {

void emptyTables(Connection& connection, const QStringList& tables) {
    if (tables.isEmpty()) return;
    // BEGIN IMMEDIATE takes SQLite's write lock at once; a server begins a
    // plain transaction and locks the tables next.
    connection.execute(Statement("BEGIN IMMEDIATE"));
    try {
        QStringList quoted;
        for (const QString& table : tables)
            quoted << QStringLiteral("[%1]").arg(table);
        if (connection.isServer())
            connection.execute(
                Statement(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(quoted.join(QLatin1Char(',')))));
        for (const QString& table : quoted)
            connection.execute(Statement(QStringLiteral("DELETE FROM %1").arg(table)));
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

} // namespace db
