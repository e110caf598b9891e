#include "ServerConnection.h"
#include "Database.h"
#include "DatabaseFile.h"
#include "Dialect.h"
#include "Pinyin.h"
#include "ServerMode.h"

#include <QTimeZone>
#include <libpq-fe.h>
#include <memory>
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

} // namespace

Connection Connection::openServer(const QString& conninfo) {
    pg_conn* pg = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(pg) != CONNECTION_OK) {
        const QString why = serverText(PQerrorMessage(pg));
        PQfinish(pg);
        throw Error(QStringLiteral("无法连接%1。（%2）").arg(ServerMode::describe(conninfo), why));
    }
    PQsetNoticeProcessor(pg, [](void*, const char*) {}, nullptr);
    Connection connection(pg);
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
    return connection;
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
    if (!t.then.isEmpty()) {
        PGresult* next = PQexec(m_pg, t.then.toUtf8().constData());
        check(m_pg, next);
        PQclear(next);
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
                cell.span = {quint32(r.m_bytes.size()), quint32(length)};
                r.m_bytes.append(p, length);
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
    r.m_bytes.squeeze();
    return r;
}

QByteArray serverPrepare(pg_conn* pg, const QString& insertSql) {
    static int counter = 0;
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

void serverDeallocate(pg_conn* pg, const QByteArray& name) {
    if (PQstatus(pg) == CONNECTION_OK) PQclear(PQexec(pg, ("DEALLOCATE " + name).constData()));
}

} // namespace db
