#pragma once
#include "Statement.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace db {

// A failure of the database, carrying SQLite's own message text.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// All rows of a SELECT, read before the caller looks at them: the row count is
// known in advance. Columns are found by name without regard to ASCII case.
class Result {
public:
    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columnNames() const { return m_columns; }
    int columnIndex(const QString& name) const; // -1 when absent

    // Cursor over the rows.
    bool atEnd() const { return m_current >= m_rows; }
    bool atStart() const { return m_current == 0; }
    void next() { ++m_current; }
    void first() { m_current = 0; }
    int position() const { return m_current; }

    // The current row's value; NULL (invalid) for an absent column or past the end.
    QVariant value(const QString& column) const { return at(m_current, columnIndex(column)); }
    QString text(const QString& column) const { return value(column).toString(); }

    QVariant at(int row, int column) const;
    QString textAt(int row, int column) const { return at(row, column).toString(); }

private:
    friend class Connection;
    // Cells are kept compactly (16 bytes each, texts as SQLite gives them,
    // UTF-8, in one shared buffer with the blobs), so that a list of a few
    // hundred thousand rows stays small and is read quickly; values are made
    // when asked for.
    enum class Type : quint8 { Null, Integer, Real, Text, Blob };
    struct Cell {
        union {
            qint64 integer;
            double real;
            struct {
                quint32 offset;
                quint32 length;
            } span;
        };
        Type type;
    };
    // Cells in blocks of a fixed size: a growing result never copies the
    // cells it holds, and each block is an allocation the heap can reuse.
    static constexpr size_t BlockCells = 4096;
    const Cell& cellAt(size_t index) const { return m_blocks[index / BlockCells][index % BlockCells]; }
    void addCell(const Cell& cell);
    QStringList m_columns;
    std::vector<std::vector<Cell>> m_blocks;
    QByteArray m_bytes;
    int m_rows = 0;
    int m_current = 0;
};

// How long a statement waits for another program's write to end.
constexpr int busyTimeoutMs = 2000;

// One connection to an existing database, closed when released: a file
// through SQLite, or a database on a PostgreSQL server through libpq (the
// statements are then rewritten by Dialect.h on their way).
class Connection {
public:
    // Opens the file for reading and writing; a missing file is an error,
    // never a new empty database. Without a path: the installation's
    // database, its own file or the server it is set to (ServerMode.h).
    static Connection open(const QString& path = QString());
    // A database on a PostgreSQL server, by libpq connection string.
    static Connection openServer(const QString& conninfo);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    Result query(const Statement& statement);
    // Runs a statement to completion; returns the number of rows changed.
    int execute(const Statement& statement);

    void begin();
    void commit();
    void rollback();

    qint64 lastInsertId() const;
    // The SQLite handle; null on a server.
    sqlite3* handle() const { return m_db; }
    pg_conn* serverHandle() const { return m_pg; }
    bool isServer() const { return m_pg != nullptr; }
    QString lastError() const;

private:
    explicit Connection(sqlite3* db) : m_db(db) {}
    explicit Connection(pg_conn* pg) : m_pg(pg) {}
    sqlite3_stmt* prepare(const Statement& statement);
    Result serverQuery(const Statement& statement, int* changed);
    sqlite3* m_db = nullptr;
    pg_conn* m_pg = nullptr;
    friend class PreparedInsert;
};

// BEGIN on construction; rolls back when released without commit().
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_connection;
    bool m_done = false;
};

// "Insert Into [table] Values(?,?,…)" with one placeholder per column; values
// bound by 1-based position, positions left unbound stay NULL.
class PreparedInsert {
public:
    PreparedInsert(Connection& connection, const QString& table, int columns);
    ~PreparedInsert();
    PreparedInsert(const PreparedInsert&) = delete;
    PreparedInsert& operator=(const PreparedInsert&) = delete;

    static QString sqlFor(const QString& table, int columns);

    void bind(int position, const QVariant& value);
    void bindText(int position, const QString& text) { bind(position, text); }
    void bindReal(int position, double value) { bind(position, value); }
    void bindDate(int position, const QDate& day) { bind(position, day); }
    void bindFlag(int position, bool flag) { bind(position, flag ? 1 : 0); }
    void run();

private:
    Connection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    // On a server: the prepared statement's name and the bound values.
    QByteArray m_name;
    QVariantList m_values;
};

// Binds one value: text, integer, real, date (as "yyyy-mm-dd"), bytes or NULL.
void bindValue(sqlite3* db, sqlite3_stmt* stmt, int position, const QVariant& value);

} // namespace db
