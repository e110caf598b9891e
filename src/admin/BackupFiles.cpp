#include "BackupFiles.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/DatabaseCheck.h"
#include "data/DatabaseFile.h"
#include "data/SafeFile.h"
#include "data/IniFile.h"
#include "data/Indexes.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BackupFiles {

namespace {
const QString kSection = QStringLiteral("备份");
const QString kKey = QStringLiteral("备份文件保存目录");
const QString kNoticeKey = QStringLiteral("备份目录提示");

QString moment(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyy年MM月dd日HH时mm分ss秒"));
}

// The written backup, before it takes its name: it must open, pass the
// check and be exactly the snapshot's pages.
QString verifyWritten(const QString& temporary, qint64 expectedSize) {
    const DatabaseCheck::Result written =
        DatabaseCheck::check(temporary, DatabaseCheck::Level::Integrity, true);
    if (!written.ok())
        return QStringLiteral("备份文件写入后检查未通过：%1").arg(written.problems.join(QLatin1Char('\n')));
    if (QFileInfo(temporary).size() != expectedSize)
        return QStringLiteral("备份文件写入后检查未通过：大小 %1 字节与数据库的 %2 字节不同")
            .arg(QFileInfo(temporary).size())
            .arg(expectedSize);
    return {};
}

// Writes a snapshot as a backup named `base` in `directory`. A unique
// backup never replaces a file: a name already taken (two backups in one
// second) gets "_2", "_3", … after the moment.
bool writeBackup(const QByteArray& bytes, const QString& directory, const QString& base, bool unique,
                 const Progress& onProgress, QString* file, QString* error) {
    SafeFile::Options options;
    options.noReplace = unique;
    options.check = [&bytes](const QString& temporary) { return verifyWritten(temporary, bytes.size()); };
    if (onProgress) options.progress = [&onProgress](int p) { onProgress(50 + p / 2); };
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("_%1").arg(n);
        const QString target = fileName(directory, name, QDateTime());
        const SafeFile::Result r = SafeFile::write(target, bytes, options);
        if (r.ok()) {
            if (file) *file = target;
            return true;
        }
        if (!(unique && r.exists)) {
            *error = r.error;
            return false;
        }
    }
    *error = QStringLiteral("备份文件名已全部被占用：%1").arg(base);
    return false;
}

// A backup of the installed database: one consistent snapshot, written
// whole and checked. Real backups are remembered as "上次备份"; safety
// copies are not.
bool makeBackup(const QString& directory, const QString& base, bool unique, bool remember, const QDateTime& now,
                const Progress& onProgress, QString* file, QString* error) {
    QByteArray bytes;
    const QString server = db::ServerMode::connection();
    if (server.isEmpty() ? !DatabaseFile::snapshot(AppPaths::databaseFile(), &bytes, error)
                         : !db::ServerSetup::snapshot(server, &bytes, error))
        return false;
    if (onProgress) onProgress(50);
    if (!writeBackup(bytes, directory, base, unique, onProgress, file, error)) return false;
    if (remember &&
        !Settings::write(kSection, QStringLiteral("上次备份"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))))
        qWarning("Setting.ini: the time of the last backup could not be written");
    return true;
}

// Makes the folder (and its parents); false with the reason.
bool makeFolder(const QString& dir, QString* error) {
    if (QFileInfo(dir).isDir()) return true;
    const QString parent = QFileInfo(dir).absolutePath();
    if (parent != dir && !makeFolder(parent, error)) return false;
    if (::mkdir(QFile::encodeName(dir).constData(), 0777) != 0 && errno != EEXIST) {
        *error = QStringLiteral("无法建立文件夹“%1”：%2").arg(QDir::toNativeSeparators(dir), SafeFile::reason(errno));
        return false;
    }
    return true;
}
} // namespace

QString fileName(const QString& directory, const QString& typed, const QDateTime& now) {
    QString dir = directory.trimmed();
    if (dir.endsWith(QLatin1Char('\\')) || (dir.endsWith(QLatin1Char('/')) && dir.size() > 1)) dir.chop(1);
    QString base = typed;
    base.remove(QLatin1Char(' '));
    if (base.trimmed().isEmpty()) base = moment(now);
    return QDir(dir).filePath(base + QStringLiteral(".TanuBak"));
}

bool isBackup(const QString& name) {
    return name.endsWith(QStringLiteral(".tanubak"), Qt::CaseInsensitive);
}

std::optional<QString> badName(const QString& typed) {
    if (typed.contains(QLatin1Char('/')) || typed.contains(QLatin1Char('\\')) ||
        typed.contains(QStringLiteral("..")))
        return QStringLiteral("备份名称不能含有“/”、“\\”或“..”，请只输入文件名称。");
    return std::nullopt;
}

QString sizeText(qint64 bytes) {
    return QLocale(QLocale::English).toString(bytes / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QString dateText(const QDateTime& modified) {
    return modified.toString(QStringLiteral("yyyy年MM月dd日"));
}

int progress(qint64 remaining, qint64 total) {
    if (total <= 0) return 100;
    return 100 - int(remaining * 100 / total);
}

bool copy(const QString& from, const QString& to, const Progress& onProgress, QString* error) {
    SafeFile::Options options;
    options.progress = onProgress;
    const SafeFile::Result r = SafeFile::copy(from, to, options);
    if (!r.ok() && error) *error = r.error;
    return r.ok();
}

Destination destination() {
    Destination d;
    const QString set = QDir::fromNativeSeparators(Settings::read(kSection, kKey).trimmed());
    if (!set.isEmpty() && QFileInfo(set).isDir()) {
        d.directory = set;
        return d;
    }
    d.directory = AppPaths::file(QStringLiteral("Backup"));
    if (!makeFolder(d.directory, &d.error)) return d;
    if (!set.isEmpty())
        d.notice = QStringLiteral("设置的备份目录“%1”现在不能使用（例如移动硬盘或U盘没有接上），备份保存到了“%2”。")
                       .arg(QDir::toNativeSeparators(set), QDir::toNativeSeparators(d.directory));
    return d;
}

QString defaultDirectory() {
    return destination().directory;
}

bool backup(const QString& directory, const QString& typed, const QDateTime& now, const Progress& onProgress,
            QString* file, QString* error) {
    if (auto why = badName(typed)) {
        *error = *why;
        return false;
    }
    QString base = typed;
    base.remove(QLatin1Char(' '));
    const bool named = !base.trimmed().isEmpty();
    // A typed name replaces its earlier backup (with a complete new one); a
    // name made from the moment never replaces anything.
    return makeBackup(directory, named ? base : moment(now), !named, true, now, onProgress, file, error);
}

bool safetyCopy(const QString& reason, QString* file, QString* error) {
    const Destination d = destination();
    if (!d.error.isEmpty()) {
        *error = d.error;
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    return makeBackup(d.directory, reason + moment(now), true, false, now, {}, file, error);
}

namespace {
// The backup's bytes as they will be installed, checked on the complete,
// synced file beside the database before it takes the database's name: put
// in the rollback-journal mode this program uses, then every check the
// `check` command makes.
QString prepareIncoming(const QString& temporary) {
    QString why;
    if (!DatabaseFile::useRollbackJournal(temporary, &why)) return why;
    const DatabaseCheck::Result written = DatabaseCheck::check(temporary, DatabaseCheck::Level::Full, true);
    if (!written.ok())
        return QStringLiteral("还原的文件写入后检查未通过，没有还原。\n%1")
            .arg(written.problems.join(QLatin1Char('\n')));
    return {};
}

// The installed database, held with SQLite's exclusive lock for the whole
// replacement: no other program reads or writes it meanwhile.
struct Lock {
    sqlite3* db = nullptr;
    ~Lock() {
        if (db) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
    }
};
} // namespace

namespace {
// A restore on the server: refused while another desk is connected; the
// current data kept as a backup first; then every table emptied and filled
// from the backup in one transaction.
bool restoreOnServer(const QString& server, const QByteArray& bytes, const Progress& onProgress, QString* safety,
                     QString* error) {
    try {
        db::Connection s = db::Connection::openServer(server);
        const QStringList others = db::ServerSetup::otherDesks(s);
        if (!others.isEmpty()) {
            *error = QStringLiteral("其他电脑（%1）正在使用数据库，不能还原。请先在这些电脑上退出程序再试，现有数据没有改动。")
                         .arg(others.join(QStringLiteral("、")));
            return false;
        }
        if (!safetyCopy(QStringLiteral("还原前"), safety, error)) {
            *error = QStringLiteral("还原前无法保存现有数据库的安全副本，没有还原：%1").arg(*error);
            return false;
        }
        if (onProgress) onProgress(60);
        // The backup is read from a copy: opening a file may add its indexes.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("restore.db"));
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
            *error = QStringLiteral("无法读取备份文件，没有还原：%1").arg(out.errorString());
            return false;
        }
        out.close();
        db::Connection file = db::Connection::open(copy);
        db::ServerSetup::replaceAll(file, s);
    } catch (const db::Error& e) {
        if (safety) safety->clear();
        *error = QStringLiteral("还原失败，现有数据没有改动：%1").arg(e.message());
        return false;
    }
    if (onProgress) onProgress(100);
    return true;
}
} // namespace

bool restore(const QString& from, const Progress& onProgress, QString* safety, QString* error) {
    if (!isBackup(from)) {
        *error = QStringLiteral("所选文件不是备份文件（名称应以 .TanuBak 结尾）：%1").arg(from);
        return false;
    }
    // The backup must be a whole, sound database of this program: everything
    // `check` checks.
    const DatabaseCheck::Result checked = DatabaseCheck::check(from, DatabaseCheck::Level::Full, true);
    if (!checked.ok()) {
        *error = QStringLiteral("所选文件不是本系统完好的备份数据库，没有还原，现有数据没有改动。\n%1")
                     .arg(checked.problems.join(QLatin1Char('\n')));
        return false;
    }
    QByteArray bytes;
    {
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly) || (bytes = in.readAll()).size() != in.size()) {
            *error = QStringLiteral("无法读取备份文件，没有还原：%1").arg(in.errorString());
            return false;
        }
    }
    if (onProgress) onProgress(20);
    if (const QString server = db::ServerMode::connection(); !server.isEmpty())
        return restoreOnServer(server, bytes, onProgress, safety, error);

    const QString database = AppPaths::databaseFile();
    // The new file takes the database's place in its folder: a folder that
    // cannot be written (a read-only program folder or disk) is said as
    // such before anything is copied.
    const QString folder = QFileInfo(database).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        *error = QStringLiteral("数据库所在的文件夹“%1”不能写入：%2。没有还原，现有数据没有改动。")
                     .arg(QDir::toNativeSeparators(folder), SafeFile::reason(errno));
        return false;
    }
    Lock lock;
    bool damaged = false;
    if (QFileInfo::exists(database)) {
        // Opened read-write: a journal a crash left is rolled back by SQLite,
        // so what is kept below is the last committed state.
        QString why;
        bool busy = false;
        lock.db = DatabaseFile::openReadWrite(database, &why, &busy);
        int rc = lock.db ? SQLITE_OK : SQLITE_CANTOPEN;
        // A database left in WAL mode is brought back to the rollback journal
        // by SQLite itself (its pending pages written back first).
        if (rc == SQLITE_OK) rc = sqlite3_exec(lock.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(lock.db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(lock.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (DatabaseFile::isBusy(rc)) {
            *error = QStringLiteral("数据库正被其他程序使用，不能还原。请关闭正在使用数据库的程序后再试，现有数据没有改动。");
            return false;
        }
        if (rc != SQLITE_OK) {
            damaged = true;
        } else {
            // Checked through the connection that holds the lock.
            sqlite3_stmt* stmt = nullptr;
            damaged = sqlite3_prepare_v2(lock.db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK ||
                      sqlite3_step(stmt) != SQLITE_ROW ||
                      qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") != 0;
            sqlite3_finalize(stmt);
        }
        // The way back: the current data kept as a backup first.
        const Destination d = destination();
        if (!d.error.isEmpty()) {
            *error = QStringLiteral("还原前无法保存现有数据库的安全副本，没有还原：%1").arg(d.error);
            return false;
        }
        // Under the exclusive lock, with nothing pending (a hot journal was
        // rolled back on opening, the lock's transaction writes nothing), the
        // file's bytes are exactly the last committed database.
        // They are read through SQLite's own handle: opening and closing the
        // file a second time would drop this process's locks on it.
        QByteArray current;
        sqlite3_file* handle = nullptr;
        sqlite3_int64 size = 0;
        if (lock.db && sqlite3_file_control(lock.db, "main", SQLITE_FCNTL_FILE_POINTER, &handle) == SQLITE_OK &&
            handle && handle->pMethods && handle->pMethods->xFileSize(handle, &size) == SQLITE_OK) {
            current.resize(qsizetype(size));
            if (size > 0 && handle->pMethods->xRead(handle, current.data(), int(size), 0) != SQLITE_OK) {
                *error = QStringLiteral("还原前无法读取现有数据库，没有还原。");
                return false;
            }
        } else {
            // Not a database SQLite can open: no lock to keep.
            QFile f(database);
            if (!f.open(QIODevice::ReadOnly) || (current = f.readAll()).size() != f.size()) {
                *error = QStringLiteral("还原前无法读取现有数据库，没有还原：%1").arg(f.errorString());
                return false;
            }
        }
        const QDateTime now = QDateTime::currentDateTime();
        // A damaged database is what a restore mends: it is kept as it is,
        // unchecked, under a name that says so.
        const QString base = QStringLiteral("还原前") + moment(now) + (damaged ? QStringLiteral("已损坏") : QString());
        bool kept = false;
        if (damaged) {
            SafeFile::Options o;
            o.noReplace = true;
            for (int n = 1; n < 1000 && !kept; ++n) {
                const QString target = fileName(d.directory, n == 1 ? base : base + QStringLiteral("_%1").arg(n), now);
                const SafeFile::Result r = SafeFile::write(target, current, o);
                kept = r.ok();
                if (kept && safety) *safety = target;
                if (!r.ok() && !r.exists) {
                    why = r.error;
                    break;
                }
            }
        } else {
            kept = writeBackup(current, d.directory, base, true, {}, safety, &why);
        }
        if (!kept) {
            *error = QStringLiteral("还原前无法保存现有数据库的安全副本，没有还原：%1").arg(why);
            return false;
        }
    }
    if (onProgress) onProgress(60);
    // Written beside the database, checked, and renamed over it in one step
    // while the lock is held; nothing is pending for the old file (the lock's
    // transaction wrote nothing), so no journal is left to be applied.
    SafeFile::Options options;
    options.check = prepareIncoming;
    const SafeFile::Result r = SafeFile::write(database, bytes, options);
    if (!r.ok()) {
        if (safety) safety->clear();
        *error = r.error.contains(QStringLiteral("没有还原"))
                     ? r.error
                     : QStringLiteral("无法用备份替换数据库文件，没有还原，现有数据没有改动：%1").arg(r.error);
        return false;
    }
    if (onProgress) onProgress(100);
    // A backup made by an earlier version lacks the date indexes.
    db::ensureIndexes(database);
    return true;
}

AutoBackup autoBackupSettings() {
    AutoBackup a;
    const QString on = Settings::read(kSection, QStringLiteral("自动备份")).trimmed();
    a.on = on.isEmpty() || IniFile::toNumber(on) != 0;
    const int keep = Settings::readNumber(kSection, QStringLiteral("自动备份保留份数"));
    if (keep > 0) a.keep = keep;
    return a;
}

void setAutoBackupSettings(const AutoBackup& a) {
    Settings::write(kSection, QStringLiteral("自动备份"), a.on ? QStringLiteral("1") : QStringLiteral("0"));
    Settings::write(kSection, QStringLiteral("自动备份保留份数"), QString::number(qMax(1, a.keep)));
}

QStringList rotate(const QString& directory, int keep) {
    QStringList autos;
    for (const QString& name : QDir(directory).entryList(QDir::Files, QDir::Name))
        if (name.startsWith(AutoPrefix) && isBackup(name)) autos << name;
    // The moment in the name sorts by time: the oldest come first.
    QStringList removed;
    for (qsizetype i = 0; i + qMax(1, keep) < autos.size(); ++i)
        if (QFile::remove(QDir(directory).filePath(autos[i]))) removed << autos[i];
    return removed;
}

bool autoBackupIfDue(const QDateTime& now, QString* file, QString* error) {
    if (file) file->clear();
    const AutoBackup a = autoBackupSettings();
    if (!a.on) return true;
    const QString today = now.date().toString(Qt::ISODate);
    if (Settings::read(kSection, QStringLiteral("上次自动备份")) == today) return true;
    const Destination d = destination();
    if (!d.error.isEmpty()) {
        *error = d.error;
        return false;
    }
    if (!makeBackup(d.directory, AutoPrefix + moment(now), true, true, now, {}, file, error)) return false;
    Settings::write(kSection, QStringLiteral("上次自动备份"), today);
    // Said in the reminders until a backup goes to the set folder again.
    Settings::write(kSection, kNoticeKey, d.notice);
    rotate(d.directory, a.keep);
    return true;
}

QString autoBackupNotice() {
    return Settings::read(kSection, kNoticeKey);
}

bool sameDisk(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev;
}

QStringList backupAdvice() {
    QStringList lines;
    const QString notice = autoBackupNotice();
    if (!notice.isEmpty()) lines << QStringLiteral("上次自动备份：") + notice;
    const Destination d = destination();
    if (d.error.isEmpty() && sameDisk(d.directory, AppPaths::appDir()))
        lines << QStringLiteral("备份目录“%1”和程序在同一块磁盘上，磁盘损坏时备份会和数据一起丢失。"
                                "建议在“数据备份”中把备份目录设在另一块磁盘或U盘上。")
                     .arg(QDir::toNativeSeparators(d.directory));
    return lines;
}

QDateTime lastBackup() {
    return QDateTime::fromString(Settings::read(kSection, QStringLiteral("上次备份")).trimmed(),
                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString lastBackupText(const QDateTime& now, bool* old) {
    const QDateTime last = lastBackup();
    const bool tooOld = !last.isValid() || last.daysTo(now) > 7;
    if (old) *old = tooOld;
    if (!last.isValid()) return QStringLiteral("上次备份：没有备份记录，请尽快备份数据！");
    QString text = QStringLiteral("上次备份：") + last.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (tooOld) text += QStringLiteral("（已超过 7 天，请尽快备份数据！）");
    return text;
}

QString restoredText(const QString& safety) {
    if (safety.isEmpty()) return QStringLiteral("成功还原备份数据");
    return QStringLiteral("成功还原备份数据\n\n还原前的数据已另存为：%1")
        .arg(QDir::toNativeSeparators(safety));
}

} // namespace BackupFiles
