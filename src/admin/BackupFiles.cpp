#include "BackupFiles.h"
#include "data/AppPaths.h"
#include "data/DatabaseCheck.h"
#include "data/IniFile.h"
#include "data/Indexes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace BackupFiles {

namespace {
const QString kSection = QStringLiteral("备份");
const QString kKey = QStringLiteral("备份文件保存目录");

QString moment(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyy年MM月dd日HH时mm分ss秒"));
}

// The copy is read back: it must open, pass integrity_check and have as many
// pages as the database it came from.
bool verifyCopy(const QString& original, const QString& copy, QString* error) {
    const DatabaseCheck::Result source = DatabaseCheck::check(original, DatabaseCheck::Level::Integrity);
    const DatabaseCheck::Result written = DatabaseCheck::check(copy, DatabaseCheck::Level::Integrity);
    if (!written.ok()) {
        *error = QStringLiteral("备份文件写入后检查未通过：%1").arg(written.problems.join(QLatin1Char('\n')));
        return false;
    }
    if (source.ok() && source.pageCount != written.pageCount) {
        *error = QStringLiteral("备份文件写入后检查未通过：页数 %1 与数据库的 %2 不同")
                     .arg(written.pageCount)
                     .arg(source.pageCount);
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
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error) *error = out.errorString();
        return false;
    }
    const qint64 total = in.size();
    qint64 remaining = total;
    char block[1024];
    while (remaining > 0) {
        const qint64 n = in.read(block, qMin<qint64>(sizeof block, remaining));
        if (n <= 0 || out.write(block, n) != n) {
            if (error) *error = n <= 0 ? in.errorString() : out.errorString();
            out.cancelWriting();
            return false;
        }
        remaining -= n;
        if (onProgress) onProgress(progress(remaining, total));
    }
    if (!out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}

QString defaultDirectory() {
    const QString set = QDir::fromNativeSeparators(Settings::read(kSection, kKey).trimmed());
    if (!set.isEmpty() && QFileInfo(set).isDir()) return set;
    const QString dir = AppPaths::file(QStringLiteral("Backup"));
    QDir().mkpath(dir);
    return dir;
}

bool backup(const QString& directory, const QString& typed, const QDateTime& now, const Progress& onProgress,
            QString* file, QString* error) {
    if (auto why = badName(typed)) {
        *error = *why;
        return false;
    }
    const QString target = fileName(directory, typed, now);
    if (!copy(AppPaths::databaseFile(), target, onProgress, error)) return false;
    if (!verifyCopy(AppPaths::databaseFile(), target, error)) {
        QFile::remove(target);
        return false;
    }
    if (file) *file = target;
    Settings::write(kSection, QStringLiteral("上次备份"),
                    now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return true;
}

bool safetyCopy(const QString& reason, QString* file, QString* error) {
    const QString name = reason + moment(QDateTime::currentDateTime());
    return backup(defaultDirectory(), name, QDateTime::currentDateTime(), {}, file, error);
}

bool restore(const QString& from, const Progress& onProgress, QString* safety, QString* error) {
    if (!isBackup(from)) {
        *error = QStringLiteral("所选文件不是备份文件（名称应以 .TanuBak 结尾）：%1").arg(from);
        return false;
    }
    const DatabaseCheck::Result checked = DatabaseCheck::check(from, DatabaseCheck::Level::Schema);
    if (!checked.ok()) {
        *error = QStringLiteral("所选文件不是本系统完好的备份数据库，没有还原，现有数据没有改动。\n%1")
                     .arg(checked.problems.join(QLatin1Char('\n')));
        return false;
    }
    const QString database = AppPaths::databaseFile();
    if (QFileInfo::exists(database) &&
        !DatabaseCheck::check(database, DatabaseCheck::Level::Integrity).ok()) {
        // A damaged database is what a restore mends: it is kept as it is,
        // unchecked, under a name that says so, and the restore goes on.
        const QString kept = fileName(defaultDirectory(),
                                      QStringLiteral("还原前") + moment(QDateTime::currentDateTime()) +
                                          QStringLiteral("已损坏"),
                                      QDateTime::currentDateTime());
        QString why;
        if (!copy(database, kept, {}, &why)) {
            *error = QStringLiteral("还原前无法保存现有数据库的副本，没有还原：%1").arg(why);
            return false;
        }
        if (safety) *safety = kept;
    } else if (QFileInfo::exists(database)) {
        QString why;
        if (!safetyCopy(QStringLiteral("还原前"), safety, &why)) {
            *error = QStringLiteral("还原前无法保存现有数据库的安全副本，没有还原：%1").arg(why);
            return false;
        }
    }
    // The new file is written and checked beside the database, then renamed
    // over it in one step.
    const QString incoming = database + QStringLiteral(".restoring");
    QFile::remove(incoming);
    if (!copy(from, incoming, onProgress, error)) return false;
    const DatabaseCheck::Result written = DatabaseCheck::check(incoming, DatabaseCheck::Level::Schema);
    if (!written.ok() || written.pageCount != checked.pageCount) {
        QFile::remove(incoming);
        *error = QStringLiteral("还原的文件写入后检查未通过，没有还原。\n%1")
                     .arg(written.problems.join(QLatin1Char('\n')));
        return false;
    }
    // What was pending for the old file must never be applied to the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(database + QString::fromLatin1(suffix));
    if (std::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(database).constData()) != 0) {
        QFile::remove(incoming);
        *error =
            QStringLiteral("无法用备份替换数据库文件：%1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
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
    const QString dir = defaultDirectory();
    if (!backup(dir, AutoPrefix + moment(now), now, {}, file, error)) return false;
    Settings::write(kSection, QStringLiteral("上次自动备份"), today);
    rotate(dir, a.keep);
    return true;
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
