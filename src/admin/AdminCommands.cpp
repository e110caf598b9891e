// The data-safety commands: backup, restore and check.
#include "AdminCommands.h"
#include "BackupFiles.h"
#include "data/AppPaths.h"
#include "data/DatabaseCheck.h"
#include "data/DatabaseFile.h"
#include "data/ServerMode.h"
#include "ui/command/Commands.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// Succeeds with the full path of the finished backup through cli::out and exit code 0; a refusal
// goes through cli::err and gives 1.
int backupCommand(const QStringList& args) {
    const cli::Options o = cli::parse(args, {QStringLiteral("to")});
    // A parse error is told first; only well-formed options get to the complaint about spare
    // words, so "backup a b" reports "a b".
    if (!o.ok() || !o.positional.isEmpty()) {
        cli::err(o.ok() ? QStringLiteral("多余的参数：%1").arg(o.positional.join(QLatin1Char(' ')))
                        : o.error);
        return 1;
    }
    QString dir;
    // A folder given with --to is created with its parents if missing. A folder from the settings
    // is not: destination() turns to the program's own Backup folder instead.
    if (o.has(QStringLiteral("to"))) {
        dir = QDir::fromNativeSeparators(o.value(QStringLiteral("to")));
        if (!QDir().mkpath(dir)) {
            cli::err(QStringLiteral("备份目录无法创建：%1").arg(dir));
            return 1;
        }
    } else {
        const BackupFiles::Destination d = BackupFiles::destination();
        if (!d.error.isEmpty()) {
            cli::err(QStringLiteral("备份失败：%1").arg(d.error));
            return 1;
        }
        // The set folder was unavailable: say where the backup goes instead.
        if (!d.notice.isEmpty()) cli::err(d.notice);
        dir = d.directory;
    }
    QString file, error;
    // The empty name makes backup() name the file from the moment, and such a name never replaces
    // an existing file.
    if (!BackupFiles::backup(QFileInfo(dir).absoluteFilePath(), QString(), QDateTime::currentDateTime(), {},
                             &file, &error)) {
        cli::err(QStringLiteral("备份失败：%1").arg(error));
        return 1;
    }
    cli::out(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    return 0;
}

// Takes exactly one backup file; none or several give the usage text.
int restoreCommand(const QStringList& args) {
    const cli::Options o = cli::parse(args, {});
    if (!o.ok() || o.positional.size() != 1) {
        cli::err(o.ok() ? QStringLiteral("用法：kindergarten restore 备份文件") : o.error);
        return 1;
    }
    // The windows read the database at any moment: never swap it under them.
    QLockFile lock(AppPaths::instanceLockFile());
    // With 0 the age of the lock never makes it stale, so windows left open for hours still count
    // as running. tryLock(0) refuses at once instead of waiting, and the lock taken here is held
    // until this function returns.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        cli::err(QStringLiteral("本系统的窗口程序正在运行，不能还原。请先退出窗口程序，再运行还原命令。"));
        return 1;
    }
    const QString file = QFileInfo(QDir::fromNativeSeparators(o.positional.first())).absoluteFilePath();
    QString safety, error;
    // The safety path stays empty when there was no database file to keep; restoredText() then
    // leaves that sentence out.
    if (!BackupFiles::restore(file, {}, &safety, &error)) {
        cli::err(QStringLiteral("还原失败：%1").arg(error));
        return 1;
    }
    cli::out(BackupFiles::restoredText(safety));
    return 0;
}

// Problems found are results and go through cli::out; wrong arguments and a busy database go
// through cli::err. Both give exit code 1.
int checkCommand(const QStringList& args) {
    const cli::Options o = cli::parse(args, {});
    if (!o.ok() || !o.positional.isEmpty()) {
        cli::err(o.ok() ? QStringLiteral("多余的参数：%1").arg(o.positional.join(QLatin1Char(' ')))
                        : o.error);
        return 1;
    }
    // With a server configured, the journal recovery below does not apply, as it concerns the
    // database file only.
    if (const QString server = db::ServerMode::connection(); !server.isEmpty()) {
        const DatabaseCheck::Result r = DatabaseCheck::checkServer(server);
        if (r.busy) {
            cli::err(DatabaseFile::busyText());
            return 1;
        }
        for (const QString& p : r.problems)
            cli::out(p);
        if (r.ok()) cli::out(QStringLiteral("正常"));
        return r.ok() ? 0 : 1;
    }
    // A journal a crash left is rolled back by SQLite first: what is checked
    // is the last committed state.
    QString error;
    bool busy = false;
    // Only a busy file ends the command here. Any other failure to recover falls through to the
    // full check, which examines the file itself.
    if (!DatabaseFile::recover(AppPaths::databaseFile(), &error, &busy) && busy) {
        cli::err(error);
        return 1;
    }
    // The same level that restore() demands of a backup file.
    const DatabaseCheck::Result r =
        DatabaseCheck::check(AppPaths::databaseFile(), DatabaseCheck::Level::Full);
    if (r.busy) {
        cli::err(DatabaseFile::busyText());
        return 1;
    }
    if (!r.ok()) {
        for (const QString& p : r.problems)
            cli::out(p);
        return 1;
    }
    cli::out(QStringLiteral("正常"));
    return 0;
}

} // namespace

void registerAdminCommands() {
    // The help text gives the folders in the order backupCommand tries them: --to, then the two
    // that destination() chooses between.
    cli::add(
        {QStringLiteral("backup"), QStringLiteral("backup [--to 目录]"),
         QStringLiteral("备份数据库并检查备份文件，打印备份文件的完整路径。目录依次为 --to、备份设置的目录、"
                        "程序目录下的 Backup。"),
         backupCommand});
    cli::add(
        {QStringLiteral("restore"), QStringLiteral("restore 备份文件"),
         QStringLiteral("检查备份文件后用它替换数据库，替换前把现有数据库另存为“还原前…”备份。窗口程序运行时"
                        "不能还原。"),
         restoreCommand});
    cli::add({QStringLiteral("check"), QStringLiteral("check"),
              QStringLiteral("检查数据库：完整性、数据表和字段、内置操作员。正常时打印“正常”。"),
              checkCommand});
}
