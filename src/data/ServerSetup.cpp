/*
 * Creates, fills, compares and exports the program's database on a server. A new database gets
 * installSchema() first and then its rows, from installSeed() or from another database through
 * copyRows(); replaceAll() needs the tables to be there. Copying, replacing and checksums walk
 * Dialect::schemaTables(), so a table absent from that list is left out of them all. The functions
 * that write to a server do so inside a Transaction and reach commit() last, so an exception on
 * the way skips it.
 */
#include "ServerSetup.h"
#include "Database.h"
#include "Dialect.h"
#include "Digest.h"
#include "ServerConnection.h"
#include "kg_schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include "Libpq.h"

namespace db::ServerSetup {

QStringList programTables() {
    return Dialect::schemaTables();
}

// information_schema.tables lists views as well as tables, so a view alone is enough to make
// installSchema() refuse the database.
QStringList serverTables(Connection& server) {
    const Result r = server.query(Statement(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() ORDER BY 1"));
    QStringList names;
    for (int i = 0; i < r.rowCount(); ++i)
        names << r.textAt(i, 0);
    return names;
}

void installSchema(Connection& server) {
    Transaction t(server);
    const QStringList existing = serverTables(server);
    if (!existing.isEmpty())
        throw Error(QStringLiteral("数据库中已有数据表（%1），不能在其中建立新的数据库。")
                        .arg(existing.mid(0, 5).join(QStringLiteral("、"))));
    serverScript(server, Dialect::serverFunctions());
    serverScript(server, Dialect::postgresSchema(QString::fromUtf8(kSchemaSql)).join(QStringLiteral(";\n")));
    t.commit();
}

void installSeed(Connection& server) {
    QString seed = QString::fromUtf8(kSeedSql);
    // The digest is filled in before the text is split, so each statement is complete when it
    // runs.
    seed.replace(QStringLiteral("@FACTORY_DIGEST@"), passwordDigest(QString::fromUtf8(kFactoryPassword)));
    Transaction t(server);
    for (const QString& sql : Dialect::statements(seed))
        server.execute(Statement(sql));
    t.commit();
}

namespace {
// Columns are matched by position, not by name: both databases must have each table's columns in
// the same order. The caller holds the transaction on the destination, since this function opens
// none.
void copyAll(Connection& from, Connection& to) {
    for (const QString& table : Dialect::schemaTables()) {
        const Result rows = from.query(Statement(QStringLiteral("SELECT * FROM [%1]").arg(table)));
        if (rows.rowCount() == 0) continue;
        PreparedInsert insert(to, table, rows.columnCount());
        for (int r = 0; r < rows.rowCount(); ++r) {
            for (int c = 0; c < rows.columnCount(); ++c)
                insert.bind(c + 1, rows.at(r, c));
            insert.run();
        }
    }
}
} // namespace

// Nothing is deleted first: rows already in the destination stay beside the copies, or clash with
// them where a key is unique.
void copyRows(Connection& from, Connection& to) {
    Transaction t(to);
    copyAll(from, to);
    t.commit();
}

void replaceAll(Connection& from, Connection& server) {
    Transaction t(server);
    QStringList tables;
    for (const QString& table : Dialect::schemaTables())
        tables << QStringLiteral("[%1]").arg(table);
    // This mode shuts out readers too, and the lock lasts until the transaction ends, so no other
    // session sees the tables between the deletion and the copy.
    server.execute(Statement(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tables.join(QLatin1Char(',')))));
    for (const QString& table : tables)
        server.execute(Statement(QStringLiteral("DELETE FROM %1").arg(table)));
    copyAll(from, server);
    t.commit();
}

QStringList otherDesks(Connection& server) {
    // This program's own connections (those it keeps open between
    // operations among them) are no other desk.
    QString own = QStringLiteral(",");
    // The list starts and ends with a comma, as in ",12,345,". The query looks for the process
    // number with its commas, so ",34," is not found inside 345 and that session still counts as
    // another desk.
    for (const int pid : serverOwnBackends())
        own += QString::number(pid) + QLatin1Char(',');
    // A session over a Unix socket has no client address and shows as 本机. DISTINCT names a
    // computer once, however many sessions it has.
    const Result r = server.query(Statement(
        "SELECT DISTINCT coalesce(client_hostname, host(client_addr), '本机') AS desk FROM pg_stat_activity "
        "WHERE datname = current_database() AND pid <> pg_backend_pid() AND backend_type = 'client backend' "
        "AND strpos(?, ',' || pid || ',') = 0 ORDER BY 1",
        {own}));
    QStringList desks;
    for (int i = 0; i < r.rowCount(); ++i)
        desks << r.textAt(i, 0);
    return desks;
}

// The digest depends on the order of rows, so each table is read in a fixed order: by its key
// column, or by all columns where there is no key and for 列表菜单. The query with LIMIT 0 fetches no
// rows and serves to count the columns, giving "1,2,3" for three.
QList<TableSum> checksums(Connection& connection) {
    QList<TableSum> sums;
    for (const QString& table : Dialect::schemaTables()) {
        const QString key = Dialect::keyColumn(table);
        QString order;
        if (key.isEmpty() || table == QStringLiteral("列表菜单")) {
            const Result cols = connection.query(Statement(QStringLiteral("SELECT * FROM [%1] LIMIT 0").arg(table)));
            QStringList all;
            for (int c = 1; c <= cols.columnCount(); ++c)
                all << QString::number(c);
            order = all.join(QLatin1Char(','));
        } else {
            order = QStringLiteral("[%1]").arg(key);
        }
        const Result r = connection.query(Statement(QStringLiteral("SELECT * FROM [%1] ORDER BY %2").arg(table, order)));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (int row = 0; row < r.rowCount(); ++row) {
            for (int c = 0; c < r.columnCount(); ++c) {
                const QVariant v = r.at(row, c);
                QByteArray cell;
                switch (v.typeId()) {
                case QMetaType::LongLong:
                    cell = "i" + QByteArray::number(v.toLongLong());
                    break;
                case QMetaType::Double:
                    // Seventeen significant digits tell any two different doubles apart.
                    cell = "r" + QByteArray::number(v.toDouble(), 'g', 17);
                    break;
                case QMetaType::QString:
                    cell = "t" + v.toString().toUtf8();
                    break;
                case QMetaType::QByteArray:
                    cell = "b" + v.toByteArray();
                    break;
                default:
                    cell = "n";
                }
                // Each cell carries a type letter and its length, so the integer 5 gives "2:i5",
                // the text 5 gives "2:t5" and a null "1:n". Without the length, the texts "a" and
                // "tb" would run together as "tatb", the same as "at" and "b" could in other
                // splits.
                hash.addData(QByteArray::number(cell.size()) + ':' + cell);
            }
        }
        sums.append({table, r.rowCount(), hash.result().toHex()});
    }
    return sums;
}

// Builds an SQLite file in a temporary directory, copies the server's rows into it and returns its
// content. The directory goes when the function returns, so the bytes must be read before that.
// *bytes is set only on success and *error only on failure.
bool snapshot(const QString& conninfo, QByteArray* bytes, QString* error) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("snapshot.db"));
    sqlite3* made = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &made, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(made, kSchemaSql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) *error = QStringLiteral("无法建立备份文件：%1").arg(QString::fromUtf8(sqlite3_errmsg(made)));
    sqlite3_close(made);
    if (!ok) return false;
    try {
        Connection server = Connection::openServer(conninfo);
        // Under this isolation level the SELECT for each table sees the same state of the server,
        // even if other desks save between two of them.
        server.execute(Statement("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        Connection file = Connection::open(path);
        copyRows(server, file);
        // The server was only read, so there is nothing to commit.
        server.rollback();
    } catch (const Error& e) {
        *error = e.message();
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取备份文件：%1").arg(f.errorString());
        return false;
    }
    *bytes = f.readAll();
    return true;
}

QString withDatabase(const QString& conninfo, const QString& database) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        const QString why = error ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        throw Error(QStringLiteral("连接字符串有误：%1").arg(why));
    }
    auto quote = [](QString v) {
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // put before a quote would be doubled too. The value a\b'c becomes 'a\\b\'c'.
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    };
    QStringList parts;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // Options without a value are left out, so libpq still applies its defaults to them when
        // connecting. The old dbname is dropped because the new one is added at the end.
        if (!o->val || qstrcmp(o->keyword, "dbname") == 0) continue;
        parts << QString::fromUtf8(o->keyword) + QLatin1Char('=') + quote(QString::fromUtf8(o->val));
    }
    PQconninfoFree(options);
    parts << QStringLiteral("dbname=") + quote(database);
    return parts.join(QLatin1Char(' '));
}

} // namespace db::ServerSetup
