#include "DatabaseCheck.h"

#include "kg_schema.h"

#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace DatabaseCheck {

namespace {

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
    if (rc != SQLITE_DONE) *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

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

} // namespace

QList<QPair<QString, QStringList>> schemaTables() {
    static const QList<QPair<QString, QStringList>> tables = [] {
        QList<QPair<QString, QStringList>> out;
        Handle h;
        if (sqlite3_open(":memory:", &h.db) != SQLITE_OK) return out;
        if (sqlite3_exec(h.db, kSchemaSql, nullptr, nullptr, nullptr) != SQLITE_OK) return out;
        QStringList names;
        QString error;
        firstColumn(h.db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"),
                    &names, &error);
        for (const QString& t : names)
            out.append({t, columnsOf(h.db, t)});
        return out;
    }();
    return tables;
}

Result check(const QString& path, Level level) {
    Result r;
    const QFileInfo fi(path);
    if (!fi.isFile()) {
        r.problems << QStringLiteral("文件不存在：%1").arg(path);
        return r;
    }
    if (fi.size() == 0) {
        r.problems << QStringLiteral("文件是空的，不是数据库。");
        return r;
    }
    Handle h;
    // Read-only: checking never changes the file.
    const QByteArray uri = QStringLiteral("file:%1?mode=ro")
                               .arg(QString::fromUtf8(QUrl::toPercentEncoding(fi.absoluteFilePath(), "/")))
                               .toUtf8();
    if (sqlite3_open_v2(uri.constData(), &h.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        r.problems
            << QStringLiteral("文件不能作为数据库打开：%1").arg(QString::fromUtf8(sqlite3_errmsg(h.db)));
        return r;
    }
    QStringList rows;
    QString error;
    if (!firstColumn(h.db, QStringLiteral("PRAGMA integrity_check"), &rows, &error)) {
        r.problems << QStringLiteral("文件不是可用的数据库：%1").arg(error);
        return r;
    }
    if (rows != QStringList{QStringLiteral("ok")}) {
        r.problems
            << QStringLiteral("数据库完整性检查未通过：%1").arg(rows.mid(0, 5).join(QStringLiteral("；")));
        return r;
    }
    QStringList pages;
    if (firstColumn(h.db, QStringLiteral("PRAGMA page_count"), &pages, &error) && !pages.isEmpty())
        r.pageCount = pages.first().toInt();
    if (level == Level::Integrity) return r;

    for (const auto& [table, columns] : schemaTables()) {
        const QStringList present = columnsOf(h.db, table);
        if (present.isEmpty()) {
            r.problems << QStringLiteral("缺少数据表 [%1]").arg(table);
            continue;
        }
        QStringList missing;
        for (const QString& c : columns)
            if (!present.contains(c, Qt::CaseInsensitive)) missing << c;
        if (!missing.isEmpty())
            r.problems
                << QStringLiteral("数据表 [%1] 缺少字段：%2").arg(table, missing.join(QStringLiteral("、")));
    }
    if (!r.ok()) return r;
    QStringList operators;
    if (!firstColumn(h.db, QStringLiteral("SELECT [用户名] FROM [用户]"), &operators, &error)) {
        r.problems << QStringLiteral("操作员表 [用户] 读不出来：%1").arg(error);
        return r;
    }
    if (level == Level::Full && !operators.contains(QStringLiteral("超级管理员")))
        r.problems << QStringLiteral("缺少内置操作员“超级管理员”");
    return r;
}

} // namespace DatabaseCheck
