#include "Indexes.h"
#include "Database.h"

#include <QMutex>
#include <QSet>
#include <sqlite3.h>
#include <sys/stat.h>

namespace db {

QString DateIndex::createSql() const {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS [%1] ON [%2]([%3])").arg(name, table, column);
}

bool periodUsesIndex(const QDate& first, const QDate& last) {
    return first.daysTo(last) <= 62;
}

QString periodSource(const QString& table, const QDate& first, const QDate& last) {
    return periodUsesIndex(first, last) ? QStringLiteral("[%1]").arg(table)
                                        : QStringLiteral("[%1] NOT INDEXED").arg(table);
}

const QList<DateIndex>& dateIndexes() {
    static const QList<DateIndex> all = [] {
        const std::pair<const char*, const char*> columns[] = {
            {"幼儿收退费", "日期"}, {"支付工资", "日期"},     {"支付佣金", "日期"},     {"其他收支", "日期"},
            {"借贷登记", "日期"},   {"幼儿体检", "体检时间"}, {"日常工作", "办理日期"},
        };
        QList<DateIndex> list;
        for (const auto& [table, column] : columns) {
            const QString t = QString::fromUtf8(table), c = QString::fromUtf8(column);
            list.append({t + QLatin1Char('_') + c, t, c});
        }
        return list;
    }();
    return all;
}

void createMissingIndexes(Connection& connection) {
    try {
        QSet<QString> present;
        const Result r = connection.query(Statement("SELECT name FROM sqlite_master WHERE type='index'"));
        for (int row = 0; row < r.rowCount(); ++row)
            present.insert(r.textAt(row, 0));
        QList<const DateIndex*> missing;
        for (const DateIndex& index : dateIndexes())
            if (!present.contains(index.name)) missing.append(&index);
        if (missing.isEmpty()) return;
        // A table missing from a damaged database skips its index only.
        const Result tables =
            connection.query(Statement("SELECT name FROM sqlite_master WHERE type='table'"));
        QSet<QString> tableNames;
        for (int row = 0; row < tables.rowCount(); ++row)
            tableNames.insert(tables.textAt(row, 0));
        // Another program writing now: go on without waiting for it.
        sqlite3_busy_timeout(connection.handle(), 0);
        Transaction transaction(connection);
        for (const DateIndex* index : missing)
            if (tableNames.contains(index->table)) connection.execute(Statement(index->createSql()));
        transaction.commit();
    } catch (const Error&) {
        // Without the indexes the lists are slower, never wrong.
    }
    sqlite3_busy_timeout(connection.handle(), busyTimeoutMs);
}

void ensureIndexes(const QString& path) {
    try {
        Connection connection = Connection::open(path);
        createMissingIndexes(connection);
    } catch (const Error&) {
        // A file that cannot be opened is reported by the operation that needs it.
    }
}

void ensureIndexesOnce(Connection& connection, const QString& absolutePath) {
    // The file's identity beside its path: a database replaced by another file
    // (a restore renames its copy into place) is checked again.
    QString key = absolutePath;
    struct stat info {};
    if (::stat(absolutePath.toLocal8Bit().constData(), &info) == 0)
        key += QStringLiteral("|%1:%2").arg(qulonglong(info.st_dev)).arg(qulonglong(info.st_ino));
    static QMutex mutex;
    static QSet<QString> checked;
    {
        QMutexLocker lock(&mutex);
        if (checked.contains(key)) return;
        checked.insert(key);
    }
    createMissingIndexes(connection);
}

} // namespace db
