#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// Backups are copies of the database file named "….TanuBak", each taken
// from one consistent snapshot of the database (others may be writing) and
// checked after writing before it takes its name. A restore puts only a
// checked database of this program in place of the installed one.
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

// Where backups go when no folder is given: the backup directory of the
// settings, or "Backup" beside the executable when none is set or the set
// one cannot be used (created when needed). `notice` says so when a set
// folder was unavailable; `error` when the folder could not be made.
struct Destination {
    QString directory;
    QString notice;
    QString error;
};
Destination destination();
QString defaultDirectory();

// A backup of the installed database into `directory` under the typed name
// (see fileName), read back and checked (opens, integrity ok, the snapshot's
// size) before it takes its name. A name made from the moment is never
// reused: a second backup in the same second gets "_2". The backup's path in
// `*file`; "上次备份" is updated.
bool backup(const QString& directory, const QString& typed, const QDateTime& now, const Progress& onProgress,
            QString* file, QString* error);

// A checked copy of the installed database in the backup directory, named
// after the reason and the moment ("还原前2026年…秒.TanuBak"), made before
// the database is replaced or emptied. Its path in `*file`. It is not a
// backup of the office's choosing: "上次备份" stays as it was.
bool safetyCopy(const QString& reason, QString* file, QString* error);

// Puts the backup `from` in place of the installed database. The file must be
// a whole, sound database of this program (everything `check` checks). The
// installed database is held with SQLite's exclusive lock for the whole
// replacement (refused when another program uses it); a journal a crash left
// is rolled back by SQLite first, and a safety copy of the result is made
// (its path in `*safety`). The new file is written beside the database, put
// in the rollback-journal mode, checked, and renamed over it in one step.
// On any failure the installed database is left exactly as it was.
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
// What the last automatic backup had to say (the set folder was unavailable
// and where the backup went instead); empty when all was well.
QString autoBackupNotice();
// Whether two paths lie on the same disk (file system).
bool sameDisk(const QString& a, const QString& b);
// The reminders' lines about backups beyond the last one: the note of the
// last automatic backup, and a suggestion to keep backups on another disk
// when the backup folder is on the program's own.
QStringList backupAdvice();
QString lastBackupText(const QDateTime& now, bool* old = nullptr);

// The success message of a restore, saying where the safety copy went.
QString restoredText(const QString& safety);

} // namespace BackupFiles
