#pragma once
#include <QString>
#include <QStringList>

// Checks that a file is a sound database of this program before it is used
// in place of the installed one. Opens the file read-only and never changes it.
namespace DatabaseCheck {

enum class Level {
    Integrity, // opens as SQLite and PRAGMA integrity_check says ok
    Schema,    // and every table and column of the installed schema is there, 用户 readable
    Full,      // and the built-in operator "超级管理员" is present, and nothing but
               // the schema's tables and the program's own indexes is there
};

struct Result {
    QStringList problems; // in Chinese, one a line; empty when sound
    int pageCount = -1;
    bool busy = false; // another program held the database: it was not checked
    bool ok() const { return problems.isEmpty(); }
};

// The file is opened read-only and waits the busy time for a writer. A file
// at rest (a backup nobody writes) is read without locking or side files.
Result check(const QString& path, Level level, bool atRest = false);

// The same checks of a database on a PostgreSQL server (by connection
// string): every table and column of the schema, the built-in operator.
Result checkServer(const QString& conninfo);

// The schema's tables and their columns, in order.
QList<QPair<QString, QStringList>> schemaTables();

} // namespace DatabaseCheck
