#pragma once
// Emptying tables of the installation's database, all of them or none.
#include <QStringList>

namespace db {

class Connection;

// Deletes every row of the tables in one transaction. Other writers are held
// off from its start (the file's write lock; on a server the tables locked
// against writing, reading goes on): no row added meanwhile survives, and a
// desk that keeps a table busy past the busy time makes it give up before
// anything is emptied. Throws db::Error; on any failure every table is as it
// was.
void emptyTables(Connection& connection, const QStringList& tables);

} // namespace db
