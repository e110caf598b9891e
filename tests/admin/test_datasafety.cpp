// Backups and restores on a bad day: another program writing, a crash that
// left a journal, a full disk, another program holding the database.
#include "TestSupport.h"
#include "admin/BackupFiles.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/DatabaseCheck.h"
#include "data/IniFile.h"
#include "data/SafeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray bytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QStringList classNames(const QString& file) {
    QStringList names;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT [班级名称] FROM [班级] ORDER BY [ID]", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return names;
}

void addClass(const QString& name) {
    execSql(QStringLiteral("INSERT INTO [班级]([班级名称]) VALUES(?)"), {name});
}

// Every file in the folder, hidden ones too (a temporary file left behind).
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Makes a folder and everything in it read-only for everyone (or writable
// again for its owner).
void setWritable(const QString& root, bool writable) {
    const auto apply = [writable](const QString& path) {
        QFile::Permissions p = QFile::permissions(path) | QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        p &= ~(QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther | QFile::WriteUser);
        if (writable) p |= QFile::WriteOwner | QFile::WriteUser;
        QFile::setPermissions(path, p);
    };
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        apply(it.next());
    apply(root);
}

// Runs the program as a user without privileges: the tests may run as
// root, whom no permission stops. Fails when that cannot be arranged.
ProgramRun runUnprivileged(const QString& exe, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty()) return {-1, {}, QStringLiteral("setpriv (util-linux) is needed to run as nobody")};
        p.start(setpriv, QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                     QStringLiteral("--clear-groups"), exe} +
                             args);
    } else {
        p.start(exe, args);
    }
    return waitForProgram(p);
}

} // namespace

class TestDataSafety : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;

    QString journal() const { return AppPaths::databaseFile() + QStringLiteral("-journal"); }

    // A process that had committed one class, began a transaction, wrote
    // many rows (spilled into the database file) and was killed: the file
    // holds uncommitted pages and the journal beside it is hot.
    void crashMidTransaction() {
        addClass(QStringLiteral("已提交的班"));
        const QByteArray path = AppPaths::databaseFile().toUtf8();
        const pid_t child = fork();
        if (child == 0) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db, "PRAGMA cache_size=2; BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO [班级]([班级名称]) VALUES(?)", -1, &s, nullptr);
            const std::string name(600, 'x');
            for (int i = 0; i < 400; ++i) {
                sqlite3_bind_text(s, 1, name.c_str(), int(name.size()), SQLITE_STATIC);
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            ::kill(::getpid(), SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFSIGNALED(status));
        QVERIFY(QFileInfo(journal()).size() > 0);
        // Kept aside, to be put back before each operation.
        QFile::remove(m_dir->file(QStringLiteral("crash.db")));
        QFile::remove(m_dir->file(QStringLiteral("crash.journal")));
        QVERIFY(QFile::copy(AppPaths::databaseFile(), m_dir->file(QStringLiteral("crash.db"))));
        QVERIFY(QFile::copy(journal(), m_dir->file(QStringLiteral("crash.journal"))));
    }
    void putCrashBack() {
        QFile::remove(AppPaths::databaseFile());
        QFile::remove(journal());
        QVERIFY(QFile::copy(m_dir->file(QStringLiteral("crash.db")), AppPaths::databaseFile()));
        QVERIFY(QFile::copy(m_dir->file(QStringLiteral("crash.journal")), journal()));
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        SafeFile::failNthWrite(0);
    }
    void cleanup() {
        SafeFile::failNthWrite(0);
        m_dir.reset();
    }

    // Another connection commits two always-equal values in a loop while
    // backups, automatic backups and safety copies are taken: each holds the
    // two values of one moment, and each has a name of its own.
    void backupsWhileAnotherWrites() {
        addClass(QStringLiteral("0"));
        addClass(QStringLiteral("0"));
        QTemporaryDir backups;
        Settings::write(QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), backups.path());
        std::atomic<bool> stop{false};
        std::atomic<int> commits{0};
        const QByteArray path = AppPaths::databaseFile().toUtf8();
        const QString server = m_dir->serverConnection();
        std::thread writer([&] {
            if (!server.isEmpty()) {
                // Another desk on the server.
                auto desk = db::Connection::openServer(server);
                for (int n = 1; !stop; ++n) {
                    try {
                        db::Transaction t(desk);
                        for (int id : {1, 2})
                            desk.execute(db::Statement("UPDATE [班级] SET [班级名称]=? WHERE [ID]=?",
                                                       {QString::number(n), id}));
                        t.commit();
                        ++commits;
                    } catch (const db::Error&) {
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                return;
            }
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(db, 10000);
            for (int n = 1; !stop; ++n) {
                const QByteArray sql = QStringLiteral("BEGIN IMMEDIATE;"
                                                      "UPDATE [班级] SET [班级名称]='%1' WHERE [ID]=1;"
                                                      "UPDATE [班级] SET [班级名称]='%1' WHERE [ID]=2;COMMIT")
                                           .arg(n)
                                           .toUtf8();
                if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) ++commits;
                else sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                // A busy office, not a stampede: others get their turn.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            sqlite3_close(db);
        });
        const QDateTime now = QDateTime::currentDateTime();
        QStringList made, failures;
        for (int i = 0; i < 6; ++i) {
            QString file, error;
            if (BackupFiles::backup(backups.path(), QString(), now, {}, &file, &error)) made << file;
            else failures << error;
            if (BackupFiles::safetyCopy(QStringLiteral("还原前"), &file, &error)) made << file;
            else failures << error;
            BackupFiles::setAutoBackupSettings({true, 30});
            if (BackupFiles::autoBackupIfDue(now.addDays(i + 1), &file, &error)) made << file;
            else failures << error;
        }
        stop = true;
        writer.join();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(made.size(), 18);
        QVERIFY(commits > 0);
        QCOMPARE(QSet<QString>(made.begin(), made.end()).size(), made.size());
        for (const QString& file : made) {
            const QStringList names = classNames(file);
            QCOMPARE(names.size(), 2);
            QVERIFY2(names[0] == names[1], qPrintable(file + QLatin1Char(' ') + names.join(QLatin1Char(','))));
            QVERIFY(DatabaseCheck::check(file, DatabaseCheck::Level::Full, true).ok());
        }
        // Safety copies do not count as the office's backups.
        QCOMPARE(BackupFiles::lastBackup(), QDateTime::fromString(now.addDays(6).toString(
                                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

    void safetyCopiesAreNotTheLastBackup() {
        QString file, error;
        QVERIFY2(BackupFiles::safetyCopy(QStringLiteral("初始化前"), &file, &error), qPrintable(error));
        QVERIFY(!BackupFiles::lastBackup().isValid());
    }

    // After a crash mid-transaction, check, backup and restore each see the
    // last committed state: SQLite rolls the journal back, nothing is
    // deleted by hand.
    void hotJournalIsRolledBackFirst() {
        if (testsOnServer()) QSKIP("a journal left by a crash belongs to the file; a server rolls back by itself");
        crashMidTransaction();
        const QStringList committed{QStringLiteral("已提交的班")};

        putCrashBack();
        ProgramRun r = runProgram(*m_dir, {QStringLiteral("check")});
        QVERIFY2(r.exitCode == 0 && r.out.contains(QStringLiteral("正常")), qPrintable(r.out + r.err));
        QCOMPARE(classNames(AppPaths::databaseFile()), committed);

        putCrashBack();
        r = runProgram(*m_dir, {QStringLiteral("backup")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(classNames(r.out.trimmed()), committed);
        const QString backup = r.out.trimmed();

        putCrashBack();
        QString safety, error;
        QVERIFY2(BackupFiles::restore(backup, {}, &safety, &error), qPrintable(error));
        QVERIFY2(!safety.contains(QStringLiteral("已损坏")), qPrintable(safety));
        QCOMPARE(classNames(safety), committed);
        QCOMPARE(classNames(AppPaths::databaseFile()), committed);
        QVERIFY(!QFile::exists(journal()));
        QVERIFY(DatabaseCheck::check(AppPaths::databaseFile(), DatabaseCheck::Level::Full).ok());
    }

    // A backup saved in WAL mode goes in in the rollback-journal mode, with
    // no side files left beside either file.
    void walBackupIsPutInRollbackMode() {
        if (testsOnServer()) QSKIP("the journal mode belongs to the installed file; a server keeps no file");
        QTemporaryDir backups;
        const QString file = backups.filePath(QStringLiteral("wal.TanuBak"));
        execSql(QStringLiteral("VACUUM INTO ?"), {file});
        {
            sqlite3* db = nullptr;
            sqlite3_open(file.toUtf8().constData(), &db);
            sqlite3_exec(db, "PRAGMA journal_mode=WAL; INSERT INTO [班级]([班级名称]) VALUES('WAL里的班')", nullptr,
                         nullptr, nullptr);
            sqlite3_close(db);
        }
        QCOMPARE(bytes(file).at(18), char(2));
        QString safety, error;
        QVERIFY2(BackupFiles::restore(file, {}, &safety, &error), qPrintable(error));
        QCOMPARE(bytes(AppPaths::databaseFile()).at(18), char(1));
        QCOMPARE(querySql(db::Statement("PRAGMA journal_mode")).textAt(0, 0), QStringLiteral("delete"));
        QCOMPARE(classNames(AppPaths::databaseFile()), QStringList{QStringLiteral("WAL里的班")});
        QCOMPARE(filesIn(backups.path()), QStringList{QStringLiteral("wal.TanuBak")});
        QCOMPARE(filesIn(m_dir->file(QStringLiteral("Data"))), QStringList{QStringLiteral("Data.db")});
    }

    // Another program in the middle of a write: the restore waits the busy
    // time, then refuses, and that program's work is untouched.
    void restoreRefusedWhileAnotherWrites() {
        if (testsOnServer()) QSKIP("on a server any other connected desk refuses a restore (server_test_server_commands)");
        QString backup, error, safety;
        QVERIFY(BackupFiles::backup(BackupFiles::defaultDirectory(), QStringLiteral("b"),
                                    QDateTime::currentDateTime(), {}, &backup, &error));
        auto writer = db::Connection::open();
        writer.execute(db::Statement("BEGIN IMMEDIATE"));
        writer.execute(db::Statement(QStringLiteral("INSERT INTO [班级]([班级名称]) VALUES('写入中的班')")));
        QVERIFY(!BackupFiles::restore(backup, {}, &safety, &error));
        QVERIFY2(error.startsWith(QStringLiteral("数据库正被其他程序使用")), qPrintable(error));
        QVERIFY(safety.isEmpty());
        writer.commit();
        QCOMPARE(classNames(AppPaths::databaseFile()), QStringList{QStringLiteral("写入中的班")});
        QCOMPARE(filesIn(m_dir->file(QStringLiteral("Data"))), QStringList{QStringLiteral("Data.db")});
    }

    // Another program holds the database: check and backup wait the busy
    // time, then say so in Chinese; a sound database is never called
    // unusable.
    // The report and import commands the same, and they write nothing.
    void busyDatabaseIsSaidToBeBusy() {
        const QString roster = m_dir->file(QStringLiteral("roster.csv"));
        {
            QFile f(roster);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("姓名,出生年月,班级\n甲,2019-01-01,大一班\n").toUtf8());
        }
        const QString pdf = m_dir->file(QStringLiteral("j.pdf")), xlsx = m_dir->file(QStringLiteral("j.xlsx"));
        auto holder = db::Connection::open();
        holder.execute(db::Statement("BEGIN EXCLUSIVE"));
        // A server desk holds the tables so that nobody else may even read them.
        if (holder.isServer())
            holder.execute(db::Statement(
                "LOCK TABLE [用户],[列表菜单],[班级],[幼儿档案],[幼儿收退费],[借贷登记],[其他收支],[支付工资],[支付佣金] "
                "IN ACCESS EXCLUSIVE MODE"));
        const QList<QStringList> commands{{"check"},
                                          {"backup"},
                                          {"report", "journal", "--pdf", pdf},
                                          {"report", "journal", "--xlsx", xlsx},
                                          {"import", "children", roster, "--create-missing"}};
        for (const QStringList& command : commands) {
            const ProgramRun r = runProgram(*m_dir, command);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(QStringLiteral("数据库正被其他程序使用")),
                     qPrintable(command.join(' ') + ": " + r.out + r.err));
            QVERIFY(!r.out.contains(QStringLiteral("不是可用的数据库")));
            QVERIFY2(!r.err.contains(QStringLiteral("没有可用于打印的数据")), qPrintable(r.err));
        }
        holder.rollback();
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!QFile::exists(xlsx));
    }

    // Two restores (and so two safety copies) in one second keep both.
    void twoRestoresInOneSecond() {
        QString backup, error;
        QVERIFY(BackupFiles::backup(BackupFiles::defaultDirectory(), QStringLiteral("b"),
                                    QDateTime::currentDateTime(), {}, &backup, &error));
        addClass(QStringLiteral("第一次之前"));
        QString first, second;
        QVERIFY2(BackupFiles::restore(backup, {}, &first, &error), qPrintable(error));
        QVERIFY2(BackupFiles::restore(backup, {}, &second, &error), qPrintable(error));
        QVERIFY(first != second);
        QCOMPARE(classNames(first), QStringList{QStringLiteral("第一次之前")});
        QCOMPARE(classNames(second), QStringList{});
    }

    // A full disk part-way: failure said, nothing partial, the earlier
    // files as they were.
    void fullDiskDuringBackupAndRestore() {
        QTemporaryDir backups;
        QString file, error, safety;
        SafeFile::failNthWrite(1);
        QVERIFY(!BackupFiles::backup(backups.path(), QString(), QDateTime::currentDateTime(), {}, &file, &error));
        QVERIFY2(error.contains(QStringLiteral("磁盘空间不足")), qPrintable(error));
        QCOMPARE(filesIn(backups.path()), QStringList{});

        QVERIFY(BackupFiles::backup(backups.path(), QStringLiteral("b"), QDateTime::currentDateTime(), {}, &file,
                                    &error));
        addClass(QStringLiteral("现有的班"));
        const QByteArray before = bytes(AppPaths::databaseFile());
        // The safety copy is written; the new database file is not. (A
        // server's restore writes only the safety copy: that one fails.)
        SafeFile::failNthWrite(testsOnServer() ? 1 : 2);
        QVERIFY(!BackupFiles::restore(file, {}, &safety, &error));
        QVERIFY2(error.contains(QStringLiteral("磁盘空间不足")), qPrintable(error));
        QCOMPARE(bytes(AppPaths::databaseFile()), before);
        QCOMPARE(countSql(QStringLiteral("SELECT count(*) FROM [班级]")), 1);
        QCOMPARE(filesIn(m_dir->file(QStringLiteral("Data"))), QStringList{QStringLiteral("Data.db")});
    }

    // The whole program folder read-only (a write-protected disk, or an
    // installation the office's account may not change): restore refuses
    // and says why, whether the backup folder is missing, read-only too, or
    // set to a writable disk elsewhere; nothing is changed or left behind.
    void readOnlyProgramFolder_data() {
        QTest::addColumn<QString>("backupFolder"); // "none", "read-only" or "elsewhere"
        QTest::newRow("no backup folder") << QStringLiteral("none");
        QTest::newRow("read-only backup folder") << QStringLiteral("read-only");
        QTest::newRow("backup folder on another disk") << QStringLiteral("elsewhere");
    }
    void readOnlyProgramFolder() {
        if (testsOnServer()) QSKIP("a read-only Data folder stops only a restore into the file");
        QFETCH(QString, backupFolder);
        // Folders others may enter: the program runs as another user.
        QTemporaryDir outside;
        QFile::setPermissions(outside.path(), QFile::Permissions(0x7755));
        QFile::setPermissions(m_dir->path(), QFile::Permissions(0x7755));
        QString backup, error;
        QVERIFY(BackupFiles::backup(outside.path(), QStringLiteral("b"), QDateTime::currentDateTime(), {}, &backup,
                                    &error));
        QFile::setPermissions(backup, QFile::Permissions(0x6444));
        const QString elsewhere = outside.filePath(QStringLiteral("备份"));
        QVERIFY(QDir().mkpath(elsewhere));
        QFile::setPermissions(elsewhere, QFile::Permissions(0x7777));
        if (backupFolder == QStringLiteral("read-only")) QVERIFY(QDir().mkpath(m_dir->file(QStringLiteral("Backup"))));
        if (backupFolder == QStringLiteral("elsewhere"))
            Settings::write(QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), elsewhere);
        addClass(QStringLiteral("现有的班"));
        const QString exe = m_dir->file(QStringLiteral("kindergarten"));
        QVERIFY(QFile::copy(QStringLiteral(KG_EXECUTABLE), exe));
        const QByteArray before = bytes(AppPaths::databaseFile());

        setWritable(m_dir->path(), false);
        const ProgramRun r = runUnprivileged(exe, {QStringLiteral("restore"), backup});
        setWritable(m_dir->path(), true);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("不能写入：没有写入权限")) &&
                     r.err.contains(QDir::toNativeSeparators(m_dir->file(QStringLiteral("Data")))),
                 qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("不存在")), qPrintable(r.err));
        QCOMPARE(bytes(AppPaths::databaseFile()), before);
        QCOMPARE(filesIn(m_dir->file(QStringLiteral("Data"))), QStringList{QStringLiteral("Data.db")});
        QCOMPARE(filesIn(elsewhere), QStringList{});
    }

    // The set backup folder is missing (a USB disk not plugged in): the
    // backup goes beside the program and says so.
    void missingBackupFolderIsSaid() {
        const QString gone = m_dir->file(QStringLiteral("U盘/备份"));
        Settings::write(QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), gone);
        const ProgramRun r = runProgram(*m_dir, {QStringLiteral("backup")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("现在不能使用")) && r.err.contains(QDir::toNativeSeparators(gone)),
                 qPrintable(r.err));
        QVERIFY(r.out.trimmed().startsWith(m_dir->file(QStringLiteral("Backup/"))));
        QString file, error;
        QVERIFY(BackupFiles::autoBackupIfDue(QDateTime::currentDateTime(), &file, &error));
        QVERIFY(BackupFiles::autoBackupNotice().contains(QDir::toNativeSeparators(gone)));
        // Plugged in again: the next automatic backup goes there, and the note goes.
        QDir().mkpath(gone);
        QVERIFY(BackupFiles::autoBackupIfDue(QDateTime::currentDateTime().addDays(1), &file, &error));
        QVERIFY(file.startsWith(gone));
        QVERIFY(BackupFiles::autoBackupNotice().isEmpty());
    }
};

QTEST_MAIN(TestDataSafety)
#include "test_datasafety.moc"
