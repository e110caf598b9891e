#include "DatabaseFile.h"
#include "Database.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace DatabaseFile {

namespace {
QString sqliteText(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}
int run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}
} // namespace

QString busyText() {
    return QStringLiteral("数据库正被其他程序使用，请稍后再试。");
}

bool isBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

sqlite3* openReadWrite(const QString& path, QString* error, bool* busy) {
    if (busy) *busy = false;
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("文件不存在：%1").arg(QDir::toNativeSeparators(file));
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = sqliteText(db);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, db::busyTimeoutMs);
    return db;
}

bool recover(const QString& path, QString* error, bool* busy) {
    sqlite3* db = openReadWrite(path, error, busy);
    if (!db) return false;
    // The first read takes a shared lock, and SQLite rolls a hot journal back
    // before it reads anything.
    const int rc = run(db, "SELECT count(*) FROM sqlite_master");
    if (rc != SQLITE_OK) {
        if (busy) *busy = isBusy(rc);
        *error = isBusy(rc) ? busyText() : QStringLiteral("文件不是可用的数据库：%1").arg(sqliteText(db));
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

bool snapshot(sqlite3* source, QByteArray* bytes, QString* error) {
    sqlite3* memory = nullptr;
    // An in-memory database of its own (the memdb store can be serialised
    // directly into the bytes of a database file).
    if (sqlite3_open_v2("snapshot", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "memdb") !=
        SQLITE_OK) {
        *error = sqliteText(memory);
        sqlite3_close(memory);
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
    if (!backup) {
        *error = sqliteText(memory);
        sqlite3_close(memory);
        return false;
    }
    // All pages in one step: one read lock for the whole copy, so the copy
    // is the database as one commit left it.
    // A writer that commits again and again may keep the read lock from
    // being taken for one busy wait: a few more are given.
    int step = SQLITE_BUSY;
    for (int attempt = 0; attempt < 4 && isBusy(step); ++attempt)
        step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        const int rc = step != SQLITE_DONE ? step : finish;
        *error = isBusy(rc) ? busyText()
                            : QStringLiteral("无法读取数据库：%1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close(memory);
        return false;
    }
    sqlite3_int64 size = 0;
    unsigned char* data = sqlite3_serialize(memory, "main", &size, 0);
    if (!data) {
        *error = QStringLiteral("无法读取数据库：内存不足");
        sqlite3_close(memory);
        return false;
    }
    *bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    sqlite3_free(data);
    sqlite3_close(memory);
    return true;
}

bool snapshot(const QString& path, QByteArray* bytes, QString* error, bool* busy) {
    // Read-write, so that a journal left by a crash is rolled back first.
    sqlite3* db = openReadWrite(path, error, busy);
    if (!db) return false;
    const bool ok = snapshot(db, bytes, error);
    if (!ok && busy) *busy = error->startsWith(busyText());
    sqlite3_close(db);
    return ok;
}

bool useRollbackJournal(const QString& path, QString* error) {
    sqlite3* db = openReadWrite(path, error);
    if (!db) return false;
    sqlite3_stmt* stmt = nullptr;
    QString mode;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &stmt, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    const bool ok = mode.compare(QStringLiteral("delete"), Qt::CaseInsensitive) == 0;
    if (!ok)
        *error = isBusy(rc) ? busyText()
                            : QStringLiteral("无法把数据库设为本系统使用的日志方式：%1").arg(sqliteText(db));
    sqlite3_close(db);
    return ok;
}

} // namespace DatabaseFile
