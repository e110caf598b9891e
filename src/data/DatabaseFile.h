#pragma once
#include <QByteArray>
#include <QString>

struct sqlite3;

// Whole-file operations on a database: letting SQLite finish what a crash
// left pending, and taking one consistent copy while others may write.
namespace DatabaseFile {

// What the user is told when another program holds the database.
QString busyText();
// Whether SQLite's result code means another connection holds a lock.
bool isBusy(int sqliteCode);

// Opens the file for reading and writing (never creating it) with the busy
// wait; nullptr with the reason on failure (*busy when it was locked).
sqlite3* openReadWrite(const QString& path, QString* error, bool* busy = nullptr);

// Lets SQLite recover the database: opened read-write and read once, a
// journal left by a crash is rolled back, so the file holds the last
// committed state. Journal files are never removed by hand. False with the
// reason (*busy when another program holds it) on failure.
bool recover(const QString& path, QString* error, bool* busy = nullptr);

// One consistent copy of the whole database as it was at one moment
// (SQLite's online backup under one read lock), as the bytes of a database
// file. False with the reason on failure.
bool snapshot(sqlite3* source, QByteArray* bytes, QString* error);
bool snapshot(const QString& path, QByteArray* bytes, QString* error, bool* busy = nullptr);

// Puts the database file at path in the rollback-journal mode this program
// uses (a file saved in WAL mode is converted by SQLite). False with the
// reason on failure.
bool useRollbackJournal(const QString& path, QString* error);

} // namespace DatabaseFile
