#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// Backups are plain copies of the database file named "….TanuBak". Every
// backup is checked after writing before it counts as done, and a restore
// puts only a checked database of this program in place of the installed one.
// No window here: the backup windows and the command line both call these.
namespace BackupFiles {

using Progress = std::function<void(int)>;

// The directory, a base name (the typed name without blanks, or the moment as
// "yyyy年MM月dd日hh时mm分ss秒") and ".TanuBak"; one trailing separator removed.
QString fileName(const QString& directory, const QString& typed, const QDateTime& now);
// The name ends in ".TanuBak", in any case.
bool isBackup(const QString& fileName);
// Why a typed backup name cannot be used (it holds "/", "\" or ".."), or nothing.
std::optional<QString> badName(const QString& typed);
// "1,234.5 KB"
QString sizeText(qint64 bytes);
QString dateText(const QDateTime& modified);
// Progress after a block: 100 - int(remaining * 100 / total).
int progress(qint64 remaining, qint64 total);
// Copies in blocks of 1024 bytes into a temporary file beside the target and
// puts it in the target's place only when complete, so the target is never
// left half written. False with an error text on failure.
bool copy(const QString& from, const QString& to, const Progress& onProgress, QString* error);

// The backup directory of the settings, or "Backup" beside the executable
// when none is set (created when needed).
QString defaultDirectory();

// A backup of the installed database into `directory` under the typed name
// (see fileName), read back and checked (opens, integrity ok, same page count)
// before it counts as done; a backup that fails the check is removed. The
// backup's path in `*file`.
bool backup(const QString& directory, const QString& typed, const QDateTime& now, const Progress& onProgress,
            QString* file, QString* error);

// A checked copy of the installed database in the backup directory, named
// after the reason and the moment ("还原前2026年…秒.TanuBak"), made before
// the database is replaced or emptied. Its path in `*file`.
bool safetyCopy(const QString& reason, QString* file, QString* error);

// Puts the backup `from` in place of the installed database. The file must be
// a sound database of this program; a safety copy of the current database is
// made first (its path in `*safety`). The new file is written beside the
// database, checked, and swapped in whole; a journal or WAL left beside the
// old database is removed with it, never applied to the restored one. On any
// failure the installed database is left exactly as it was.
bool restore(const QString& from, const Progress& onProgress, QString* safety, QString* error);

// Automatic backups, kept in the settings (section "备份"): on unless turned
// off, once a day, into defaultDirectory(), named "自动备份<moment>.TanuBak";
// only the newest `keep` automatic backups stay, manual ones are never touched.
struct AutoBackup {
    bool on = true;
    int keep = 30;
};
AutoBackup autoBackupSettings();
void setAutoBackupSettings(const AutoBackup& settings);
inline const QString AutoPrefix = QStringLiteral("自动备份");
// Makes today's automatic backup when it is on and none was made today, then
// removes the automatic backups beyond the newest `keep`. True when nothing
// was due or the backup succeeded; its path in `*file` (empty when not due).
bool autoBackupIfDue(const QDateTime& now, QString* file, QString* error);
// Removes the oldest automatic backups of the directory beyond `keep`; the
// names removed.
QStringList rotate(const QString& directory, int keep);

// The moment of the last good backup of any kind (invalid when none), and
// the reminder line about it: "上次备份：…", with a warning past 7 days.
QDateTime lastBackup();
QString lastBackupText(const QDateTime& now, bool* old = nullptr);

// The success message of a restore, saying where the safety copy went.
QString restoredText(const QString& safety);

} // namespace BackupFiles
