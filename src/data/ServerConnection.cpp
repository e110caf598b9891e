#include "ServerConnection.h"
#include "Database.h"
#include "DatabaseFile.h"
#include "Dialect.h"
#include "Libpq.h"
#include "Pinyin.h"
#include "ResultBytes.h"
#include "ServerMode.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <poll.h>
#include <unordered_map>
#include <vector>

namespace db {

namespace {

constexpr Oid kByteaOid = 17;

struct ResultGuard {
    PGresult* r;
    ~ResultGuard() { PQclear(r); }
};

QString serverText(const char* message) {
    QString text = QString::fromUtf8(message).trimmed();
    for (const char* prefix : {"ERROR:", "FATAL:"})
        if (text.startsWith(QLatin1String(prefix))) text = text.mid(int(qstrlen(prefix))).trimmed();
    return text;
}

// A lost connection is said in the office's words, with what to do.
[[noreturn]] void failConnection(pg_conn* pg, const char* message) {
    if (PQstatus(pg) == CONNECTION_BAD)
        throw Error(QStringLiteral("与数据库服务器的连接已断开，这次操作没有保存任何内容。"
                                   "请检查网络和服务器后重新打开窗口再试。（%1）")
                        .arg(serverText(message)));
    throw Error(serverText(message));
}

void check(pg_conn* pg, PGresult* r) {
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const QByteArray message = r ? QByteArray(PQresultErrorMessage(r)) : QByteArray(PQerrorMessage(pg));
    // A lock another desk kept past the busy time: said as on the file.
    const bool busy = r && qstrcmp(PQresultErrorField(r, PG_DIAG_SQLSTATE), "55P03") == 0;
    PQclear(r);
    if (busy) throw Error(DatabaseFile::busyText());
    failConnection(pg, message.constData());
}

// Parameters in libpq's form: texts (their type found by the server from
// where they stand) and bytes in binary as bytea.
struct Params {
    std::vector<QByteArray> data;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;

    explicit Params(const QVariantList& list) {
        data.reserve(size_t(list.size()));
        for (const QVariant& v : list)
            add(v);
    }
    void add(const QVariant& value) {
        Oid type = 0;
        int format = 0;
        bool null = value.isNull() || !value.isValid();
        QByteArray bytes;
        if (!null) {
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                bytes = QByteArray::number(value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                bytes = QByteArray::number(value.toDouble(), 'g', 17);
                break;
            case QMetaType::QDate:
                bytes = dateText(value.toDate()).toUtf8();
                break;
            case QMetaType::QByteArray:
                bytes = value.toByteArray();
                type = kByteaOid;
                format = 1;
                break;
            default:
                bytes = value.toString().toUtf8();
            }
        }
        data.push_back(bytes);
        values.push_back(nullptr); // a NULL, or pointed at its bytes by fix()
        nulls.push_back(null);
        lengths.push_back(int(bytes.size()));
        formats.push_back(format);
        types.push_back(type);
    }
    // Points each value at its bytes, once the list is complete.
    void fix() {
        for (size_t i = 0; i < data.size(); ++i)
            values[i] = nulls[i] ? nullptr : data[i].constData();
    }
    std::vector<bool> nulls;
};

QByteArray arrayLiteral(const QStringList& texts) {
    QByteArray out("{");
    for (int i = 0; i < texts.size(); ++i) {
        QByteArray t = texts[i].toUtf8();
        t.replace('\\', "\\\\").replace('"', "\\\"");
        if (i) out += ',';
        out += '"' + t + '"';
    }
    return out + '}';
}

// A fresh connection, set up for the program's statements.
pg_conn* connectTo(const QString& conninfo) {
    pg_conn* pg = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(pg) != CONNECTION_OK) {
        const QString why = serverText(PQerrorMessage(pg));
        PQfinish(pg);
        throw Error(QStringLiteral("无法连接%1。（%2）").arg(ServerMode::describe(conninfo), why));
    }
    PQsetNoticeProcessor(pg, [](void*, const char*) {}, nullptr);
    // Texts in UTF-8; 'now' and 'localtime' as on this computer; a lock
    // another desk holds is waited for as long as SQLite waits for the file.
    QByteArray zone = QTimeZone::systemTimeZoneId();
    if (zone.isEmpty() || zone.contains('\'')) zone = "UTC";
    const QByteArray setup = "SET client_encoding TO 'UTF8'; SET standard_conforming_strings TO on; SET TimeZone TO '" +
                             zone + "'; SET lock_timeout TO " + QByteArray::number(busyTimeoutMs);
    PGresult* r = PQexec(pg, setup.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) PQclear(PQexec(pg, "SET client_encoding TO 'UTF8'; SET TimeZone TO 'UTC'"));
    return pg;
}

// What the process knows of each of its open server connections.
struct Known {
    QString kept;           // the connection string it is kept for; empty: closed when released
    quint64 generation = 0; // of the settings it was opened under
    QHash<QString, QByteArray> inserts; // prepared INSERTs by their SQL
};

constexpr size_t kKeptIdle = 2; // an operation may open a second connection inside another

struct Keeper {
    std::mutex mutex;
    std::unordered_map<pg_conn*, Known> open;
    std::vector<pg_conn*> idle; // the most recently released last
    quint64 generation = 1;
    // A connection being made ahead of its first use, and for which server.
    std::future<pg_conn*> ahead;
    QString aheadFor;
};

Keeper& keeper() {
    // Never destroyed: a connection may be released during the process's exit.
    static Keeper* k = [] {
        auto* made = new Keeper;
        std::atexit([] { serverCloseKept(); });
        return made;
    }();
    return *k;
}

void remember(pg_conn* pg, const QString& kept) {
    Keeper& k = keeper();
    const std::lock_guard<std::mutex> lock(k.mutex);
    Known& known = k.open[pg];
    known.kept = kept;
    known.generation = k.generation;
}

// Whether a kept connection may be handed out again. Nothing comes unasked
// on an idle connection of this program but the server's word that it ends
// the session (restarted, idle too long, terminated), sent before it closes:
// anything waiting to be read means the session is gone.
bool stillConnected(pg_conn* pg) {
    if (PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE) return false;
    pollfd waiting{PQsocket(pg), POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 0;
}

// A database set up by an earlier version of the program may lack server
// functions today's statements call: once a process, on its first connection
// to the installation's database, they are made where some are missing.
// Nothing is made for a database that already has them all (a desk whose
// user may not own them).
void ensureFunctions(pg_conn* pg, const QString& conninfo) {
    static std::mutex mutex;
    static QSet<QString> done;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (done.contains(conninfo)) return;
    }
    static const QByteArray script = Dialect::serverFunctions().toUtf8();
    static const int expected = int(script.count("CREATE OR REPLACE FUNCTION") + script.count("CREATE AGGREGATE"));
    PGresult* counted = PQexec(pg, "SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                   "WHERE n.nspname = current_schema() AND p.proname LIKE 'kg\\_%'");
    check(pg, counted);
    const int present = std::atoi(PQgetvalue(counted, 0, 0));
    PQclear(counted);
    if (present < expected) {
        PGresult* made = PQexec(pg, script.constData());
        try {
            check(pg, made);
        } catch (const Error& e) {
            throw Error(QStringLiteral("服务器上的数据库缺少本程序需要的函数，无法补建（%1）。"
                                       "请用该数据库所有者的用户连接一次后再试。")
                            .arg(e.message()));
        }
        PQclear(made);
    }
    const std::lock_guard<std::mutex> lock(mutex);
    done.insert(conninfo);
}

// A connection just made for the installation, ready for use.
pg_conn* readyKept(pg_conn* pg, const QString& conninfo) {
    try {
        ensureFunctions(pg, conninfo);
    } catch (...) {
        PQfinish(pg);
        throw;
    }
    remember(pg, conninfo);
    return pg;
}

} // namespace

pg_conn* serverOpenOnce(const QString& conninfo) {
    pg_conn* pg = connectTo(conninfo);
    remember(pg, QString());
    return pg;
}

void serverConnectAhead(const QString& conninfo) {
    Keeper& k = keeper();
    const std::lock_guard<std::mutex> lock(k.mutex);
    if (k.ahead.valid()) return;
    k.aheadFor = conninfo;
    k.ahead = std::async(std::launch::async, [conninfo] { return connectTo(conninfo); });
}

pg_conn* serverOpenKept(const QString& conninfo) {
    Keeper& k = keeper();
    std::future<pg_conn*> ahead;
    {
        const std::lock_guard<std::mutex> lock(k.mutex);
        if (k.ahead.valid() && k.aheadFor == conninfo) ahead = std::move(k.ahead);
    }
    if (ahead.valid()) {
        // Waits for it to be made; a failure is this open's failure.
        return readyKept(ahead.get(), conninfo);
    }
    for (;;) {
        pg_conn* pg = nullptr;
        {
            const std::lock_guard<std::mutex> lock(k.mutex);
            for (auto it = k.idle.rbegin(); it != k.idle.rend(); ++it) {
                if (k.open[*it].kept != conninfo) continue;
                pg = *it;
                k.idle.erase(std::next(it).base());
                break;
            }
        }
        if (!pg) break;
        if (stillConnected(pg)) return pg;
        {
            const std::lock_guard<std::mutex> lock(k.mutex);
            k.open.erase(pg);
        }
        PQfinish(pg);
    }
    return readyKept(connectTo(conninfo), conninfo);
}

void serverRelease(pg_conn* pg) {
    Keeper& k = keeper();
    std::vector<pg_conn*> closing;
    {
        const std::lock_guard<std::mutex> lock(k.mutex);
        const auto it = k.open.find(pg);
        const bool keep = it != k.open.end() && !it->second.kept.isEmpty() && it->second.generation == k.generation &&
                          PQstatus(pg) == CONNECTION_OK && PQtransactionStatus(pg) == PQTRANS_IDLE;
        if (keep) {
            k.idle.push_back(pg);
            while (k.idle.size() > kKeptIdle) {
                closing.push_back(k.idle.front());
                k.open.erase(k.idle.front());
                k.idle.erase(k.idle.begin());
            }
        } else {
            if (it != k.open.end()) k.open.erase(it);
            closing.push_back(pg);
        }
    }
    for (pg_conn* c : closing)
        PQfinish(c);
}

void serverCloseKept() {
    Keeper& k = keeper();
    std::vector<pg_conn*> closing;
    std::future<pg_conn*> ahead;
    {
        const std::lock_guard<std::mutex> lock(k.mutex);
        ++k.generation;
        closing.swap(k.idle);
        for (pg_conn* c : closing)
            k.open.erase(c);
        ahead = std::move(k.ahead);
    }
    if (ahead.valid()) {
        try {
            closing.push_back(ahead.get());
        } catch (const Error&) {
        }
    }
    for (pg_conn* c : closing)
        PQfinish(c);
}

std::vector<int> serverOwnBackends() {
    Keeper& k = keeper();
    const std::lock_guard<std::mutex> lock(k.mutex);
    std::vector<int> pids;
    for (const auto& [pg, known] : k.open)
        pids.push_back(PQbackendPID(pg));
    return pids;
}

Connection Connection::openServer(const QString& conninfo) {
    return Connection(serverOpenOnce(conninfo));
}

Result Connection::serverQuery(const Statement& statement, int* changed) {
    const Dialect::Translated t = Dialect::toPostgres(statement.sql());
    if (t.parameters != statement.values().size())
        throw Error(QStringLiteral("%1 values for %2 parameters").arg(statement.values().size()).arg(t.parameters));
    QVariantList values = statement.values();
    // A name found by its pinyin: the matching names are picked here by the
    // same matcher SQLite calls, among the names the column holds.
    for (const Dialect::PinyinUse& use : t.pinyin) {
        if (use.table.isEmpty()) throw Error(QStringLiteral("pinyin_match: no table"));
        const Result names = query(Statement(QStringLiteral("SELECT DISTINCT [%1] FROM [%2] WHERE [%1] IS NOT NULL")
                                                 .arg(use.column, use.table)));
        const QString typed = values.value(use.parameter).toString();
        QStringList found;
        for (int i = 0; i < names.rowCount(); ++i) {
            const QString name = names.textAt(i, 0);
            if (Pinyin::matches(name, typed)) found << name;
        }
        values[use.parameter] = QString::fromUtf8(arrayLiteral(found));
    }
    Params p(values);
    p.fix();
    const QByteArray sql = t.sql.toUtf8();
    PGresult* raw = PQexecParams(m_pg, sql.constData(), int(p.values.size()), p.types.data(), p.values.data(),
                                 p.lengths.data(), p.formats.data(), 0);
    check(m_pg, raw);
    ResultGuard g{raw};
    if (!t.after.isEmpty()) {
        PGresult* after = PQexec(m_pg, t.after.toUtf8().constData());
        check(m_pg, after);
        PQclear(after);
    }
    if (changed) *changed = QByteArray(PQcmdTuples(raw)).toInt();
    Result r;
    const int cols = PQnfields(raw);
    const int rows = PQntuples(raw);
    r.m_columns.reserve(cols);
    std::vector<Oid> types(size_t(qMax(cols, 0)));
    for (int c = 0; c < cols; ++c) {
        r.m_columns << QString::fromUtf8(PQfname(raw, c));
        types[size_t(c)] = PQftype(raw, c);
    }
    ResultBytes bytes(r.m_bytes);
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < cols; ++c) {
            Result::Cell cell{};
            if (PQgetisnull(raw, row, c)) {
                cell.type = Result::Type::Null;
                r.addCell(cell);
                continue;
            }
            const char* v = PQgetvalue(raw, row, c);
            const int n = PQgetlength(raw, row, c);
            auto text = [&](const char* p, int length, Result::Type type) {
                cell.type = type;
                cell.span = {bytes.size(), quint32(length)};
                bytes.append(p, length);
            };
            switch (types[size_t(c)]) {
            case 16: // bool
                cell.type = Result::Type::Integer;
                cell.integer = v[0] == 't' ? 1 : 0;
                break;
            case 20: // int8
            case 21: // int2
            case 23: // int4
            case 26: // oid
                cell.type = Result::Type::Integer;
                cell.integer = QByteArray::fromRawData(v, n).toLongLong();
                break;
            case 700: // float4
            case 701: // float8
                cell.type = Result::Type::Real;
                cell.real = QByteArray::fromRawData(v, n).toDouble();
                break;
            case 1700: { // numeric: a sum of whole numbers stays whole, as in SQLite
                const QByteArray b = QByteArray::fromRawData(v, n);
                bool whole = false;
                const qint64 i = b.contains('.') ? 0 : b.toLongLong(&whole);
                if (whole) {
                    cell.type = Result::Type::Integer;
                    cell.integer = i;
                } else {
                    cell.type = Result::Type::Real;
                    cell.real = b.toDouble();
                }
                break;
            }
            case kByteaOid: {
                const QByteArray bytes =
                    n >= 2 && v[0] == '\\' && v[1] == 'x' ? QByteArray::fromHex(QByteArray::fromRawData(v + 2, n - 2))
                                                          : QByteArray(v, n);
                text(bytes.constData(), int(bytes.size()), Result::Type::Blob);
                break;
            }
            default:
                text(v, n, Result::Type::Text);
            }
            r.addCell(cell);
        }
        ++r.m_rows;
    }
    bytes.finish();
    return r;
}

QByteArray serverPrepare(pg_conn* pg, const QString& insertSql) {
    Keeper& k = keeper();
    {
        const std::lock_guard<std::mutex> lock(k.mutex);
        const auto it = k.open.find(pg);
        if (it != k.open.end()) {
            const QByteArray name = it->second.inserts.value(insertSql);
            if (!name.isEmpty()) return name;
        }
    }
    // Names are unique within the process, whichever connection prepares.
    static std::atomic<int> counter{0};
    const Dialect::Translated t = Dialect::toPostgres(insertSql);
    // "Insert Into [t] Values(…)": SQLite refuses a row of the wrong width.
    const QString table = insertSql.section(QLatin1Char('['), 1).section(QLatin1Char(']'), 0, 0);
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    PGresult* r = PQexecParams(pg,
                               "SELECT count(*) FROM pg_attribute WHERE attrelid = to_regclass(quote_ident($1)) "
                               "AND attnum > 0 AND NOT attisdropped",
                               1, nullptr, values, nullptr, nullptr, 0);
    check(pg, r);
    const int columns = QByteArray(PQgetvalue(r, 0, 0)).toInt();
    PQclear(r);
    if (columns == 0) throw Error(QStringLiteral("no such table: %1").arg(table));
    if (columns != t.parameters)
        throw Error(QStringLiteral("table %1 has %2 columns but %3 values were supplied")
                        .arg(table)
                        .arg(columns)
                        .arg(t.parameters));
    const QByteArray statementName = "kg_insert_" + QByteArray::number(++counter);
    PGresult* prepared = PQprepare(pg, statementName.constData(), t.sql.toUtf8().constData(), 0, nullptr);
    check(pg, prepared);
    PQclear(prepared);
    const std::lock_guard<std::mutex> lock(k.mutex);
    const auto it = k.open.find(pg);
    if (it != k.open.end()) it->second.inserts.insert(insertSql, statementName);
    return statementName;
}

void serverRunPrepared(pg_conn* pg, const QByteArray& name, const QVariantList& values) {
    Params p(values);
    p.fix();
    PGresult* r = PQexecPrepared(pg, name.constData(), int(p.values.size()), p.values.data(), p.lengths.data(),
                                 p.formats.data(), 0);
    check(pg, r);
    PQclear(r);
}

void serverScript(Connection& connection, const QString& sql) {
    if (!connection.isServer()) throw Error(QStringLiteral("not a server connection"));
    PGresult* r = PQexec(connection.serverHandle(), sql.toUtf8().constData());
    check(connection.serverHandle(), r);
    PQclear(r);
}

} // namespace db
