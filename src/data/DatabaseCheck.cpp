/*
 * Decides whether a database holds what this program needs, starting with the most basic tests and
 * returning early when later ones would tell nothing more. A file is tested for being readable and
 * intact, then for its size, its tables and columns, and at the strictest level for the built-in
 * operator and for objects that do not belong. A server is tested for tables, columns and the
 * operator. Both are compared with schemaTables(), which is read back from an in-memory database
 * built from kSchemaSql, so a change of that script changes the checks with it. Findings are
 * gathered as text, while the busy flag marks a database that was in use.
 */
#include "DatabaseCheck.h"
#include "Database.h"
#include "DatabaseFile.h"
#include "Indexes.h"

#include "kg_schema.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <sqlite3.h>

namespace DatabaseCheck {

namespace {

// Closes the database on each way out. sqlite3_close refuses while a statement is open, so
// statements are finalized before the Handle goes out of scope.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close(db); }
};

// Runs a statement and collects the first column of every row; false with
// SQLite's text on failure.
bool firstColumn(sqlite3* db, const QString& sql, QStringList* rows, QString* error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        rows->append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    // Rows read before the failure stay in the list, so the return value decides whether the list
    // is complete.
    if (rc != SQLITE_DONE) *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Field 1 of a table_info row is the column's name. An unknown table gives no rows rather than an
// error, so check() takes an empty list as a missing table. A view gives its columns just as a
// table does.
QStringList columnsOf(sqlite3* db, const QString& table) {
    QStringList columns;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    return columns;
}

// Everything in the file that is not one of the schema's tables or the
// program's own indexes, by name; and the schema's tables that are
// something else (a view standing in for a table).
QStringList foreignObjects(sqlite3* db, QString* error) {
    // Gathered at the first call and kept. The schema's index names come from a scratch database,
    // the others from dateIndexes().
    static const QSet<QString> ownIndexes = [] {
        QSet<QString> names;
        Handle h;
        if (sqlite3_open(":memory:", &h.db) == SQLITE_OK &&
            sqlite3_exec(h.db, kSchemaSql, nullptr, nullptr, nullptr) == SQLITE_OK) {
            QStringList rows;
            QString e;
            firstColumn(h.db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'"), &rows, &e);
            for (const QString& n : rows)
                names.insert(n);
        }
        for (const db::DateIndex& i : db::dateIndexes())
            names.insert(i.name);
        return names;
    }();
    QSet<QString> tables;
    // SQLite treats table names that differ only in ASCII case as the same, so both sides are
    // compared in lower case.
    for (const auto& t : schemaTables())
        tables.insert(t.first.toLower());
    QStringList problems;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name FROM sqlite_master", -1, &stmt, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return problems;
    }
    auto text = [stmt](int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
    };
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString type = text(0), name = text(1);
        if (type == QLatin1String("table")) {
            // SQLite creates these two itself, for AUTOINCREMENT and for ANALYZE, so they say
            // nothing about where the file came from.
            if (tables.contains(name.toLower()) || name == QLatin1String("sqlite_sequence") ||
                name == QLatin1String("sqlite_stat1"))
                continue;
            problems << QStringLiteral("含有不属于本系统的数据表 [%1]").arg(name);
        } else if (type == QLatin1String("index")) {
            // SQLite makes indexes with this prefix for UNIQUE and PRIMARY KEY constraints, and it
            // reserves names beginning with sqlite_ for itself.
            if (ownIndexes.contains(name) || name.startsWith(QLatin1String("sqlite_autoindex_"))) continue;
            problems << QStringLiteral("含有不属于本系统的索引 [%1]").arg(name);
        } else if (type == QLatin1String("trigger")) {
            // There is no list of accepted triggers as there is for indexes: adding one to the
            // schema would make its databases fail here.
            problems << QStringLiteral("含有不属于本系统的触发器 [%1]（在 [%2] 上）").arg(name, text(2));
        } else if (type == QLatin1String("view")) {
            // A view with the right columns passes the column test in check(), so it is only here
            // that it is told apart from a table.
            problems << (tables.contains(name.toLower())
                             ? QStringLiteral("[%1] 是视图，不是数据表").arg(name)
                             : QStringLiteral("含有不属于本系统的视图 [%1]").arg(name));
        } else {
            problems << QStringLiteral("含有不属于本系统的对象 [%1]（%2）").arg(name, type);
        }
    }
    if (rc != SQLITE_DONE) *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return problems;
}

} // namespace

QList<QPair<QString, QStringList>> schemaTables() {
    static const QList<QPair<QString, QStringList>> tables = [] {
        QList<QPair<QString, QStringList>> out;
        Handle h;
        if (sqlite3_open(":memory:", &h.db) != SQLITE_OK) return out;
        if (sqlite3_exec(h.db, kSchemaSql, nullptr, nullptr, nullptr) != SQLITE_OK) return out;
        QStringList names;
        QString error;
        // The order of rowid is the order in which the script creates the tables, and check()
        // reports missing ones in that order.
        firstColumn(h.db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"),
                    &names, &error);
        for (const QString& t : names)
            out.append({t, columnsOf(h.db, t)});
        return out;
    }();
    return tables;
}

Result check(const QString& path, Level level, bool atRest) {
    Result r;
    const QFileInfo fi(path);
    // A folder fails this test as well as a path that does not exist.
    if (!fi.isFile()) {
        r.problems << QStringLiteral("文件不存在：%1").arg(path);
        return r;
    }
    // SQLite accepts a file of zero bytes as a valid empty database, so it has to be caught before
    // opening.
    if (fi.size() == 0) {
        r.problems << QStringLiteral("文件是空的，不是数据库。");
        return r;
    }
    Handle h;
    // Read-only: checking never changes the file.
    // A file at rest is immutable to SQLite: no lock, and no -wal or -shm
    // file made beside it even when it was saved in WAL mode.
    const QByteArray uri = QStringLiteral("file:%1?mode=ro%2")
                               .arg(QString::fromUtf8(QUrl::toPercentEncoding(fi.absoluteFilePath(), "/")),
                                    atRest ? QStringLiteral("&immutable=1") : QString())
                               .toUtf8();
    if (sqlite3_open_v2(uri.constData(), &h.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        r.problems
            << QStringLiteral("文件不能作为数据库打开：%1").arg(QString::fromUtf8(sqlite3_errmsg(h.db)));
        return r;
    }
    // Extended codes carry detail above the low byte, and isBusy() looks at that byte alone: 261 &
    // 0xff is 5, SQLITE_BUSY.
    sqlite3_extended_result_codes(h.db, 1);
    sqlite3_busy_timeout(h.db, db::busyTimeoutMs);
    // One read transaction for the whole check: what is measured is one state.
    sqlite3_exec(h.db, "BEGIN", nullptr, nullptr, nullptr);
    QStringList rows;
    QString error;
    // Neither opening nor BEGIN reads the file, so this is the first statement to touch it: a file
    // that is no database, or one that is locked, shows here.
    if (!firstColumn(h.db, QStringLiteral("PRAGMA integrity_check"), &rows, &error)) {
        if (DatabaseFile::isBusy(sqlite3_extended_errcode(h.db))) {
            // A sound database another program is writing: not a fault of the file.
            r.busy = true;
            r.problems << DatabaseFile::busyText();
            return r;
        }
        r.problems << QStringLiteral("文件不是可用的数据库：%1").arg(error);
        return r;
    }
    // A sound file gives the single row "ok"; otherwise each row is a finding, and the first five
    // are enough for the message.
    if (rows != QStringList{QStringLiteral("ok")}) {
        r.problems
            << QStringLiteral("数据库完整性检查未通过：%1").arg(rows.mid(0, 5).join(QStringLiteral("；")));
        return r;
    }
    QStringList pages;
    // If the count cannot be read, pageCount stays -1 and the size test below is skipped.
    if (firstColumn(h.db, QStringLiteral("PRAGMA page_count"), &pages, &error) && !pages.isEmpty())
        r.pageCount = pages.first().toInt();
    QStringList pageSize;
    firstColumn(h.db, QStringLiteral("PRAGMA page_size"), &pageSize, &error);
    // A file cut short (or grown) by a few bytes passes integrity_check when
    // the cut falls in unused space of the last page: its size must be its
    // pages. A WAL file beside it may hold pages still to be written back.
    if (!pageSize.isEmpty() && r.pageCount >= 0 && !QFileInfo::exists(path + QStringLiteral("-wal"))) {
        // For example 10 pages of 4096 bytes must make 40960; a file of 40000 bytes is reported as
        // incomplete. The product is taken in 64 bits because large files exceed an int.
        const qint64 expected = qint64(r.pageCount) * pageSize.first().toLongLong();
        if (QFileInfo(path).size() != expected) {
            r.problems << QStringLiteral("文件不完整：大小为 %1 字节，应为 %2 字节（%3 页 × %4 字节）")
                              .arg(QFileInfo(path).size())
                              .arg(expected)
                              .arg(r.pageCount)
                              .arg(pageSize.first());
            return r;
        }
    }
    if (level == Level::Integrity) return r;

    for (const auto& [table, columns] : schemaTables()) {
        const QStringList present = columnsOf(h.db, table);
        if (present.isEmpty()) {
            r.problems << QStringLiteral("缺少数据表 [%1]").arg(table);
            continue;
        }
        QStringList missing;
        // Only absence counts: additional columns and a different column order are accepted.
        for (const QString& c : columns)
            if (!present.contains(c, Qt::CaseInsensitive)) missing << c;
        if (!missing.isEmpty())
            r.problems
                << QStringLiteral("数据表 [%1] 缺少字段：%2").arg(table, missing.join(QStringLiteral("、")));
    }
    // With tables or columns missing, the query below could fail for a reason already reported.
    if (!r.ok()) return r;
    QStringList operators;
    if (!firstColumn(h.db, QStringLiteral("SELECT [用户名] FROM [用户]"), &operators, &error)) {
        r.problems << QStringLiteral("操作员表 [用户] 读不出来：%1").arg(error);
        return r;
    }
    // The Schema level asks only that the operators can be read; which names are there matters
    // from here on.
    if (level != Level::Full) return r;
    if (!operators.contains(QStringLiteral("超级管理员")))
        r.problems << QStringLiteral("缺少内置操作员“超级管理员”");
    const QStringList foreign = foreignObjects(h.db, &error);
    r.problems << foreign;
    if (foreign.isEmpty() && !error.isEmpty()) r.problems << QStringLiteral("数据库结构读不出来：%1").arg(error);
    return r;
}

Result checkServer(const QString& conninfo) {
    Result r;
    try {
        db::Connection c = db::Connection::openServer(conninfo);
        // Only the connection's current schema is looked at, so tables of the same name elsewhere
        // on the server do not count.
        const db::Result columns = c.query(db::Statement(
            "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = current_schema() "
            "ORDER BY table_name, ordinal_position"));
        QHash<QString, QStringList> present;
        for (int i = 0; i < columns.rowCount(); ++i)
            present[columns.textAt(i, 0)] << columns.textAt(i, 1);
        for (const auto& [table, wanted] : schemaTables()) {
            // Table names must match the spelling in schemaTables() exactly, whereas columns are
            // compared without case.
            if (!present.contains(table)) {
                r.problems << QStringLiteral("缺少数据表 [%1]").arg(table);
                continue;
            }
            QStringList missing;
            for (const QString& column : wanted)
                if (!present[table].contains(column, Qt::CaseInsensitive)) missing << column;
            if (!missing.isEmpty())
                r.problems << QStringLiteral("数据表 [%1] 缺少字段：%2").arg(table, missing.join(QStringLiteral("、")));
        }
        if (!r.ok()) return r;
        // The server is asked for the one operator by name, so no row back means it is absent.
        const db::Result operators =
            c.query(db::Statement("SELECT [用户名] FROM [用户] WHERE [用户名]=?", {QStringLiteral("超级管理员")}));
        if (operators.rowCount() == 0) r.problems << QStringLiteral("缺少内置操作员“超级管理员”");
    } catch (const db::Error& e) {
        // Another desk holding the tables past the busy time: not checked.
        r.busy = e.message() == DatabaseFile::busyText();
        // A busy server adds no problem text, unlike a busy file in check(), so callers have to
        // look at busy before relying on ok().
        if (!r.busy) r.problems << e.message();
    }
    return r;
}

} // namespace DatabaseCheck
