/*
 * Runs SQL for the program through a Connection that holds a SQLite handle or a PostgreSQL one,
 * and sends each operation to whichever is set. A query reads its whole answer into a Result
 * before returning, so no statement stays open while the caller walks the rows. Failures on the
 * SQLite side are thrown as Error with text taken from the handle, which must therefore still be
 * open at that moment. Transaction and PreparedInsert keep a reference to their Connection, so it
 * has to stay in place while they are used. An insert is bound position by position, then run, and
 * can be run again.
 */
#include "Database.h"
#include "AppPaths.h"
#include "DatabaseFile.h"
#include "Pinyin.h"
#include "Indexes.h"
#include "ServerConnection.h"
#include "Libpq.h"
#include "ResultBytes.h"
#include "ServerMode.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace db {

namespace {

// SQLite keeps only the latest error of a handle, so this is called before anything else uses it.
// The handle is null when an open could not even allocate one.
QString errorText(sqlite3* db) {
    if (!db) return QStringLiteral("out of memory");
    // Another program holding the database is no fault of the data: say so,
    // after the busy wait, in the words the office reads.
    if (DatabaseFile::isBusy(sqlite3_errcode(db))) return DatabaseFile::busyText();
    return QString::fromUtf8(sqlite3_errmsg(db));
}

[[noreturn]] void fail(sqlite3* db) {
    throw Error(errorText(db));
}

// Finalizes the statement when query() or execute() is left, also by a throw from fail().
struct StmtGuard {
    sqlite3_stmt* s;
    ~StmtGuard() { sqlite3_finalize(s); }
};

} // namespace

QVariant Result::at(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns.size()) return {};
    // Cells lie row after row: with 5 columns, row 2, column 3 is cell 2 * 5 + 3 = 13. The product
    // is taken in size_t because a large result can hold more cells than an int counts.
    const Cell& c = cellAt(size_t(row) * size_t(m_columns.size()) + size_t(column));
    switch (c.type) {
    case Type::Integer:
        return QVariant(c.integer);
    case Type::Real:
        return QVariant(c.real);
    case Type::Text:
        // The cell holds only an offset and a length into m_bytes; the string is built anew at
        // each call.
        return QVariant(QString::fromUtf8(m_bytes.constData() + c.span.offset, c.span.length));
    case Type::Blob:
        return QVariant(QByteArray(m_bytes.constData() + c.span.offset, c.span.length));
    default:
        return {};
    }
}

// Cells must be added row by row, one for each column, since at() finds them by arithmetic alone.
// Blocks before the last are full, so cell 9000 is in block 9000 / 4096 = 2, at place 9000 % 4096
// = 808.
void Result::addCell(const Cell& cell) {
    if (m_blocks.empty() || m_blocks.back().size() == BlockCells) {
        m_blocks.emplace_back();
        // The first block grows with the result; the next ones are full at once.
        if (m_blocks.size() > 1) m_blocks.back().reserve(BlockCells);
    }
    m_blocks.back().push_back(cell);
}

// The first match wins when two columns share a name. Characters outside ASCII, such as Chinese
// column names, must be identical.
int Result::columnIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString& c = m_columns[i];
        if (c.size() != name.size()) continue;
        bool same = true;
        for (int k = 0; k < c.size() && same; ++k) {
            const QChar a = c[k], b = name[k];
            if (a == b) continue;
            // ASCII letters only compare without case.
            same = a.unicode() < 128 && b.unicode() < 128 && a.toLower() == b.toLower();
        }
        if (same) return i;
    }
    return -1;
}

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int position, const QVariant& value) {
    int rc = SQLITE_OK;
    // In Qt 6 a variant holding a null QString is not itself null, so it goes on to the text
    // branch; only an empty variant becomes NULL here.
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(stmt, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(stmt, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, position, value.toDouble());
            break;
        case QMetaType::QDate: {
            const QByteArray t = dateText(value.toDate()).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes now; t is gone before the statement is
            // stepped.
            rc = sqlite3_bind_text(stmt, position, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, position, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, position, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK) fail(db);
}

// A given path means a SQLite file even when the installation is set to a server; only an empty
// path asks ServerMode.
Connection Connection::open(const QString& path) {
    if (path.isEmpty()) {
        const QString server = ServerMode::connection();
        if (!server.isEmpty()) return Connection(serverOpenKept(server));
    }
    const QString file = QFileInfo(path.isEmpty() ? AppPaths::databaseFile() : path).absoluteFilePath();
    sqlite3* db = nullptr;
    // READWRITE without CREATE: the installed file must exist. A connection
    // is used by one thread at a time (the one that opened it), so SQLite
    // need not lock it around every call (each column of each row read).
    const int rc =
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can return a handle from a failed open. Its message is copied first, because
        // closing frees the handle it is read from.
        const QString msg = errorText(db);
        sqlite3_close(db);
        throw Error(msg);
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    Pinyin::registerFunction(db);
    // From here the handle has an owner, so a throw while the indexes are ensured still closes it.
    Connection connection(db);
    ensureIndexesOnce(connection, file);
    return connection;
}

// The source gives up both handles, so its destructor releases nothing and each handle is closed
// once.
Connection::Connection(Connection&& other) noexcept : m_db(other.m_db), m_pg(other.m_pg) {
    other.m_db = nullptr;
    other.m_pg = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        this->~Connection();
        m_db = other.m_db;
        m_pg = other.m_pg;
        other.m_db = nullptr;
        other.m_pg = nullptr;
    }
    return *this;
}

Connection::~Connection() {
    if (m_pg) {
        // Kept for the next operation when idle; else closed, which ends an
        // open transaction without its changes.
        serverRelease(m_pg);
        m_pg = nullptr;
    }
    if (m_db) {
        // An open transaction is rolled back when its connection is released.
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // Unlike sqlite3_close, this accepts a handle with unfinalized statements and frees it
        // when the last of them is finalized.
        sqlite3_close_v2(m_db);
    }
}

QString Connection::lastError() const {
    if (m_pg) return QString::fromUtf8(PQerrorMessage(m_pg)).trimmed();
    return errorText(m_db);
}

// Returns a statement with all values bound, which the caller must finalize. When it throws, the
// statement has already been freed.
sqlite3_stmt* Connection::prepare(const Statement& statement) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = statement.sql().toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) fail(m_db);
    // Empty text or a lone comment compiles without error, but to a null statement.
    if (!stmt) throw Error(QStringLiteral("not an SQL statement"));
    const int expected = sqlite3_bind_parameter_count(stmt);
    // SQLite would run an unbound parameter as NULL without complaint, so a wrong count is refused
    // here: one value for two marks gives "1 values for 2 parameters".
    if (expected != statement.values().size()) {
        sqlite3_finalize(stmt);
        throw Error(
            QStringLiteral("%1 values for %2 parameters").arg(statement.values().size()).arg(expected));
    }
    for (int i = 0; i < statement.values().size(); ++i) {
        try {
            bindValue(m_db, stmt, i + 1, statement.values()[i]);
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
    }
    return stmt;
}

Result Connection::query(const Statement& statement) {
    if (m_pg) return serverQuery(statement, nullptr);
    StmtGuard g{prepare(statement)};
    Result r;
    const int cols = sqlite3_column_count(g.s);
    r.m_columns.reserve(cols);
    for (int c = 0; c < cols; ++c)
        r.m_columns << QString::fromUtf8(sqlite3_column_name(g.s, c));
    ResultBytes bytes(r.m_bytes);
    for (;;) {
        const int rc = sqlite3_step(g.s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fail(m_db);
        for (int c = 0; c < cols; ++c) {
            // The column's value read in place: one look-up of the column
            // instead of one per call (the connection is this thread's alone).
            sqlite3_value* v = sqlite3_column_value(g.s, c);
            Result::Cell cell{};
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                cell.type = Result::Type::Integer;
                cell.integer = sqlite3_value_int64(v);
                break;
            case SQLITE_FLOAT:
                cell.type = Result::Type::Real;
                cell.real = sqlite3_value_double(v);
                break;
            case SQLITE_TEXT: {
                // The text is asked for before its length: the call may convert the value to
                // UTF-8, and the length must be that of the converted form.
                const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const int n = sqlite3_value_bytes(v);
                cell.type = Result::Type::Text;
                // The offset is the buffer's size before the append, so the order matters: with 10
                // bytes stored, a text of 4 gets {10, 4} and the next one starts at 14.
                cell.span = {bytes.size(), quint32(n)};
                bytes.append(p, n);
                break;
            }
            case SQLITE_BLOB: {
                const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
                const int n = sqlite3_value_bytes(v);
                cell.type = Result::Type::Blob;
                cell.span = {bytes.size(), quint32(n)};
                bytes.append(p, n);
                break;
            }
            default:
                cell.type = Result::Type::Null;
            }
            r.addCell(cell);
        }
        ++r.m_rows;
    }
    bytes.finish();
    return r;
}

int Connection::execute(const Statement& statement) {
    if (m_pg) {
        int changed = 0;
        serverQuery(statement, &changed);
        return changed;
    }
    StmtGuard g{prepare(statement)};
    int rc;
    // Rows are stepped over and dropped, because the statement has run to its end only at
    // SQLITE_DONE.
    while ((rc = sqlite3_step(g.s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(m_db);
    // SQLite counts the latest INSERT, UPDATE or DELETE of the connection, so after a statement
    // such as BEGIN the number is still that of an earlier change.
    return sqlite3_changes(m_db);
}

void Connection::begin() {
    execute(Statement("BEGIN"));
}
void Connection::commit() {
    execute(Statement("COMMIT"));
}
// Does nothing without an open transaction and ignores a failed ROLLBACK instead of throwing,
// since ~Transaction() calls it, possibly while another error is on its way up.
void Connection::rollback() {
    if (m_pg) {
        // After a failed statement PostgreSQL refuses further work in the transaction until it is
        // rolled back, so the error state counts as open too.
        if (PQtransactionStatus(m_pg) == PQTRANS_INTRANS || PQtransactionStatus(m_pg) == PQTRANS_INERROR)
            PQclear(PQexec(m_pg, "ROLLBACK"));
        return;
    }
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}
qint64 Connection::lastInsertId() const {
    if (m_pg) {
        // The numbering trigger keeps the key of the row it saw last.
        PGresult* r = PQexec(m_pg, "SELECT current_setting('kg.last_id', true)");
        // With true as second argument, a setting never made gives NULL instead of an error; libpq
        // returns that as empty text, which converts to 0.
        const qint64 id = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1
                              ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong()
                              : 0;
        PQclear(r);
        return id;
    }
    return sqlite3_last_insert_rowid(m_db);
}

// If BEGIN fails, no Transaction exists and its destructor does not run. On SQLite a second one
// inside an open transaction thus throws without rolling back the outer one.
Transaction::Transaction(Connection& connection) : m_connection(connection) {
    m_connection.begin();
}
Transaction::~Transaction() {
    if (!m_done) m_connection.rollback();
}
// m_done is set only once COMMIT has succeeded; if it throws, the destructor still rolls back.
void Transaction::commit() {
    m_connection.commit();
    m_done = true;
}

// Three columns of table T give "Insert Into [T] Values(?,?,?)". No columns are named, so the
// values follow the table's own column order and the count must match it.
QString PreparedInsert::sqlFor(const QString& table, int columns) {
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("Insert Into [%1] Values(%2)").arg(table, marks.join(QLatin1Char(',')));
}

PreparedInsert::PreparedInsert(Connection& connection, const QString& table, int columns)
    : m_connection(connection) {
    if (connection.m_pg) {
        m_name = serverPrepare(connection.m_pg, sqlFor(table, columns));
        // Starts as empty variants, which stand for NULL until bind() replaces them.
        m_values = QVariantList(columns);
        return;
    }
    const QByteArray sql = sqlFor(table, columns).toUtf8();
    if (sqlite3_prepare_v2(connection.m_db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(connection.m_db);
}

PreparedInsert::~PreparedInsert() {
    // A statement prepared on the server stays there for the next insert.
    sqlite3_finalize(m_stmt);
}

void PreparedInsert::bind(int position, const QVariant& value) {
    // A non-empty name marks the server case; bind() and run() both decide by it.
    if (!m_name.isEmpty()) {
        // Positions are kept as SQLite keeps them: bound values stay for the
        // next run, a position out of range is an error.
        if (position < 1 || position > m_values.size()) throw Error(QStringLiteral("column index out of range"));
        m_values[position - 1] = value;
        return;
    }
    bindValue(m_connection.m_db, m_stmt, position, value);
}

void PreparedInsert::run() {
    if (!m_name.isEmpty()) {
        serverRunPrepared(m_connection.m_pg, m_name, m_values);
        return;
    }
    if (sqlite3_step(m_stmt) != SQLITE_DONE) fail(m_connection.m_db);
    // Makes the statement ready for the next row but keeps its bindings: a position not bound
    // again repeats the previous row's value, so a NULL there must be bound explicitly.
    sqlite3_reset(m_stmt);
}

} // namespace db
