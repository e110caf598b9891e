/*
 * Drives backup, restore, compaction and initialisation against a throwaway copy of the database,
 * with message boxes answered by a script instead of a person. A test queues its answers, calls
 * the window's method directly, then looks at the messages shown and at the rows or files left on
 * disk. The order matters: an answer has to be queued before the call that asks for it. Backup and
 * restore report back through the event loop, so their results are awaited with the QTRY macros.
 * Contents are read through fresh connections, so a check sees what the database file holds and
 * not what a window remembers.
 */
#include "TestSupport.h"
#include "admin/Backup.h"
#include "admin/Maintenance.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/DatabaseCheck.h"
#include "data/IniFile.h"
#include "data/Session.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

class TestMaintenance : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    // Gives queued answers to questions in the order they were queued and records what was
    // displayed: last() is the newest message, shown the whole list from the oldest on.
    std::unique_ptr<ScriptedMessages> m_msg;

    // Brackets let table names with Chinese characters stand in the statement. A table name cannot
    // be bound as a parameter, so it is put into the text; callers pass fixed names.
    static int rows(const QString& table) {
        auto c = db::Connection::open();
        return c.query(db::Statement(QStringLiteral("SELECT * FROM [%1]").arg(table))).rowCount();
    }
    // A class row is the marker of these tests. The installed database starts with none, so the
    // count of rows in 班级 tells which state of the data is in place.
    static void addClass(const QString& name) {
        auto c = db::Connection::open();
        c.execute(db::Statement(QStringLiteral("INSERT INTO [班级]([班级名称]) VALUES(?)"), {name}));
    }
    // Reads the raw file, so that a comparison also notices changes that a query would not show,
    // such as a rewritten header or page.
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a data-driven one, so no
    // test sees the rows, settings or messages of another. The signed-in name matters because the
    // maintenance commands look up that operator's permissions.
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        m_msg = std::make_unique<ScriptedMessages>();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    // The same object serves all tests, so both members must be released here. Left to the
    // assignment in init(), the old folder would still exist while the new one was being built, as
    // make_unique runs before the old pointer is freed.
    void cleanup() {
        m_msg.reset();
        m_dir.reset();
    }

    void backupNames_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // With nothing typed the name comes from the time passed in. Month, day, hour, minute and
        // second are padded to two digits, so 14:03:09 gives 14时03分09秒 and names sort by time.
        QTest::newRow("empty name") << "/b"
                                    << ""
                                    << "/b/2010年05月01日14时03分09秒.TanuBak";
        // Blanks inside the name go as well as those at its ends: " a b c " becomes abc.
        QTest::newRow("blanks removed") << "/b"
                                        << " a b c "
                                        << "/b/abc.TanuBak";
        // A folder that already ends in a separator of either kind gets no second one.
        QTest::newRow("trailing backslash") << "/b\\"
                                            << "x"
                                            << "/b/x.TanuBak";
        QTest::newRow("trailing slash") << "/b/"
                                        << "x"
                                        << "/b/x.TanuBak";
    }
    // The clock is passed in as a fixed date and time, which is what lets the row without a name
    // have a predictable result.
    void backupNames() {
        QFETCH(QString, dir);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(BackupFiles::fileName(dir, typed, QDateTime(QDate(2010, 5, 1), QTime(14, 3, 9))), expected);
    }

    void backupRecognitionSizeAndProgress() {
        QVERIFY(BackupFiles::isBackup(QStringLiteral("x.TANUBAK")));
        QVERIFY(BackupFiles::isBackup(QStringLiteral("x.tanubak")));
        // The ending must be the last part of the name, in whatever letter case. An ending in the
        // middle, or on a folder in the path, does not count.
        QVERIFY(!BackupFiles::isBackup(QStringLiteral("x.tanubak.old")));
        QVERIFY(!BackupFiles::isBackup(QStringLiteral("x.tanubak/evil.txt")));
        QVERIFY(!BackupFiles::isBackup(QStringLiteral("x.bak")));
        // 1264128 / 1024 is exactly 1234.5, shown with a thousands comma and one decimal.
        QCOMPARE(BackupFiles::sizeText(1264128), QStringLiteral("1,234.5 KB"));
        // The first argument is what is still left, not what is done, so 0 of 3000 means finished.
        QCOMPARE(BackupFiles::progress(0, 3000), 100);
        QCOMPARE(BackupFiles::progress(2999, 3000), 1);
        // Percentages round up: 3000 - 1976 = 1024 done, which is 34.13 percent and shows as 35.
        // In the same way a single unit out of 3000 already shows 1.
        QCOMPARE(BackupFiles::progress(1976, 3000), 35);
    }

    void backupThenRestore() {
        QTemporaryDir backups;
        addClass(QStringLiteral("大一班"));
        BackupDialog b;
        b.startBackup();
        QVERIFY(m_msg->last().text.startsWith(QStringLiteral("检测到您未设置备份文件的保存目录")));
        // The folder is queued as the answer to the chooser. It does not exist, which choosing
        // accepts and starting the backup then reports.
        m_msg->answer(backups.path() + QStringLiteral("/gone"));
        b.chooseDirectory();
        b.startBackup();
        QCOMPARE(m_msg->last().text, QStringLiteral("检测到您设置的备份文件的保存目录不存在，请重新设置！"));
        m_msg->answer(backups.path());
        b.chooseDirectory();
        QCOMPARE(Settings::read(QStringLiteral("备份"), QStringLiteral("备份文件保存目录")), backups.path());
        // The blanks typed here are dropped from the file name, which is why 第一次.TanuBak is looked
        // for below.
        b.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(QStringLiteral("第 一 次"));
        b.startBackup();
        // The copy is still running when startBackup() returns; the macro keeps the event loop
        // turning until the window closes itself as accepted.
        QTRY_COMPARE(b.result(), int(QDialog::Accepted));
        QCOMPARE(m_msg->last().text, QStringLiteral("成功创建备份文件"));
        QCOMPARE(m_msg->last().title, QStringLiteral("恭喜"));
        const QString file = backups.filePath(QStringLiteral("第一次.TanuBak"));
        QCOMPARE(querySql(db::Statement(QStringLiteral("SELECT [班级名称] FROM [班级]"))).textAt(0, 0),
                 QStringLiteral("大一班"));
        {
            // The backup is opened as a database of its own to show that it holds the row. The
            // block ends the connection before the file is restored from.
            auto copy = db::Connection::open(file);
            QCOMPARE(copy.query(db::Statement("SELECT [班级名称] FROM [班级]")).textAt(0, 0), QStringLiteral("大一班"));
        }

        // Added after the backup, so two rows mean the current data and one row means the restored
        // data.
        addClass(QStringLiteral("大二班"));
        // Creates an empty file with a foreign ending, which the list must leave out.
        QFile(backups.filePath(QStringLiteral("notes.bak"))).open(QIODevice::WriteOnly);
        RestoreDialog r;
        QCOMPARE(r.list()->topLevelItemCount(), 1);
        QCOMPARE(r.list()->topLevelItem(0)->text(1), QStringLiteral("第一次.TanuBak"));
        m_msg->answer(QMessageBox::No);
        // No row has been picked, so this relies on the window opening with a backup already
        // chosen.
        r.restoreSelected();
        QCOMPARE(rows(QStringLiteral("班级")), 2);
        QCOMPARE(m_msg->last().defaultButton, QMessageBox::No); // a stray Enter restores nothing
        m_msg->answer(QMessageBox::Yes);
        r.restoreSelected();
        // On a timeout the last message is printed, since that is where the reason of a failed
        // restore appears.
        QTRY_VERIFY2(r.result() == int(QDialog::Accepted), qPrintable(m_msg->last().text));
        QVERIFY(m_msg->last().text.startsWith(QStringLiteral("成功还原备份数据\n\n还原前的数据已另存为：")));
        QCOMPARE(rows(QStringLiteral("班级")), 1);
        // The safety copy holds the data as it was before the restore.
        const QStringList safety = QDir(backups.path()).entryList({QStringLiteral("还原前*.TanuBak")});
        QCOMPARE(safety.size(), 1);
        QVERIFY(m_msg->last().text.endsWith(safety.first()));
        auto c = db::Connection::open(backups.filePath(safety.first()));
        QCOMPARE(c.query(db::Statement("SELECT * FROM [班级]")).rowCount(), 2);
    }

    // Nothing that is not a whole, sound database of this program replaces
    // the database, and a refused file leaves it byte for byte as it was.
    // Damaged copies are made from a copy of the installed database: cut at
    // its end, or changed by statements.
    void restoreRefusesWhatIsNotABackup_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("problem");
        QByteArray installed = bytes(QStringLiteral(KG_INSTALLED_DB));
        QByteArray random(8192, Qt::Uninitialized);
        // A fixed formula instead of a random generator gives the same bytes in each run: 13, 151,
        // 38 and so on, with values from 0 to 250. A failure can therefore be repeated.
        for (int i = 0; i < random.size(); ++i)
            random[i] = char((i * 7919 + 13) % 251);
        // A row uses either content, written as it is, or cut and sql, which alter a copy of the
        // database. An empty problem means that the general refusal is checked without a
        // particular reason.
        QTest::newRow("empty") << QByteArray() << 0 << QString() << QStringLiteral("空");
        QTest::newRow("truncated") << installed.left(installed.size() / 2) << 0 << QString() << QString();
        QTest::newRow("random") << random << 0 << QString() << QString();
        QTest::newRow("text") << QByteArray("备份\n这不是数据库\n") << 0 << QString() << QString();
        QTest::newRow("other schema") << QByteArray() << 0 << QStringLiteral("DROP TABLE x.[幼儿收退费]")
                                      << QStringLiteral("缺少数据表");
        // Small cuts leave the header and nearly all pages intact, so they are found by comparing
        // the length and not by failing to open the file.
        for (int cut : {1, 8, 16})
            QTest::addRow("cut by %d bytes", cut)
                << QByteArray() << cut << QString() << QStringLiteral("文件不完整");
        // The tables are complete here; what is refused is the additional trigger, which would
        // delete fee records whenever a class is added.
        QTest::newRow("extra trigger")
            << QByteArray() << 0
            << QStringLiteral("CREATE TRIGGER x.[清空] AFTER INSERT ON [班级] BEGIN DELETE FROM [幼儿收退费]; END")
            << QStringLiteral("触发器 [清空]");
        // Two statements, parted by a line break. Afterwards a SELECT on 用户 still works, so a
        // check that merely queried the name would miss that it is no longer a table.
        QTest::newRow("view for 用户")
            << QByteArray() << 0
            << QStringLiteral("ALTER TABLE x.[用户] RENAME TO [用户表]\n"
                              "CREATE VIEW x.[用户] AS SELECT * FROM [用户表]")
            << QStringLiteral("[用户] 是视图");
        // The table remains but is empty, and a database restored in that state would have nobody
        // to sign in as.
        QTest::newRow("no built-in operator")
            << QByteArray() << 0 << QStringLiteral("DELETE FROM x.[用户]") << QStringLiteral("缺少内置操作员");
    }
    void restoreRefusesWhatIsNotABackup() {
        QFETCH(QByteArray, content);
        QFETCH(int, cut);
        QFETCH(QString, sql);
        QFETCH(QString, problem);
        QTemporaryDir backups;
        const QString file = backups.filePath(QStringLiteral("x.TanuBak"));
        if (!sql.isEmpty() || cut > 0) {
            auto c = db::Connection::open(AppPaths::databaseFile());
            // VACUUM INTO writes a complete new database file, which is then attached as x. The
            // statements name x, so the damage goes to the copy and the installed database stays
            // whole.
            c.execute(db::Statement(QStringLiteral("VACUUM INTO ?"), {file}));
            c.execute(db::Statement("ATTACH ? AS x", {file}));
            // Split at line breaks and not at semicolons, because the trigger's body contains a
            // semicolon of its own.
            for (const QString& statement : sql.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                c.execute(db::Statement(statement));
            // Detaching closes the copy, so its length is final before bytes are cut from the end.
            c.execute(db::Statement("DETACH x"));
            if (cut > 0) QVERIFY(QFile::resize(file, QFileInfo(file).size() - cut));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Added after the copy was made, so that a file wrongly let through would show as a count
        // of 0 instead of 1.
        addClass(QStringLiteral("大一班"));
        const QByteArray before = bytes(AppPaths::databaseFile());
        QString safety, error;
        QVERIFY(!BackupFiles::restore(file, {}, &safety, &error));
        QVERIFY2(error.contains(QStringLiteral("没有还原")), qPrintable(error));
        if (!problem.isEmpty()) QVERIFY2(error.contains(problem), qPrintable(error));
        QCOMPARE(bytes(AppPaths::databaseFile()), before);
        QCOMPARE(rows(QStringLiteral("班级")), 1);
        // A refusal must also leave no safety copy behind: no name is returned, and the Backup
        // folder is either absent or empty.
        QVERIFY(safety.isEmpty());
        QVERIFY(!QDir(m_dir->file(QStringLiteral("Backup"))).exists() ||
                QDir(m_dir->file(QStringLiteral("Backup"))).isEmpty());
        // The check command finds the same in an installed database.
        if (!sql.isEmpty()) {
            // QFile::copy does not overwrite, so the installed file has to go first. The damaged
            // copy then takes its place and is checked there directly.
            QFile::remove(AppPaths::databaseFile());
            QVERIFY(QFile::copy(file, AppPaths::databaseFile()));
            QVERIFY(!DatabaseCheck::check(AppPaths::databaseFile(), DatabaseCheck::Level::Full).ok());
        }
    }

    // A journal left by a crash beside the old database is rolled back into
    // the old one by SQLite (never applied to the restored one): the result
    // is the backup's rows and passes the check.
    void restoreOverALeftoverJournal() {
        if (testsOnServer()) QSKIP("a rollback journal is a file's own: a server has none beside it");
        QTemporaryDir backups;
        addClass(QStringLiteral("备份里的班"));
        QString file, error;
        QVERIFY2(BackupFiles::backup(backups.path(), QStringLiteral("b"), QDateTime::currentDateTime(), {},
                                     &file, &error),
                 qPrintable(error));
        const QString journal = AppPaths::databaseFile() + QStringLiteral("-journal");
        {
            auto c = db::Connection::open();
            // With room for two pages SQLite cannot hold the 400 long rows in memory. It has to
            // write changed pages to the database before the commit, and for that the journal must
            // first be complete on disk, just as in a crash during a large write.
            c.execute(db::Statement("PRAGMA cache_size=2"));
            c.begin();
            for (int i = 0; i < 400; ++i)
                c.execute(db::Statement(QStringLiteral("INSERT INTO [班级]([班级名称]) VALUES(?)"),
                                        {QString(200, QChar(u'班')) + QString::number(i)}));
            QVERIFY(QFile::exists(journal));
            QFile::remove(journal + QStringLiteral(".kept"));
            // Copied while the transaction is open, because the rollback below removes the real
            // journal. An earlier copy is deleted first, as QFile::copy refuses an existing
            // target.
            QVERIFY(QFile::copy(journal, journal + QStringLiteral(".kept")));
            c.rollback();
        }
        // Puts the journal back once the connection is gone, which looks to SQLite like an
        // interrupted transaction. QFile::rename does not replace an existing file, so success
        // also shows that the rollback had removed its own journal.
        QVERIFY(QFile::rename(journal + QStringLiteral(".kept"), journal));
        QString safety;
        QVERIFY2(BackupFiles::restore(file, {}, &safety, &error), qPrintable(error));
        QVERIFY(!QFile::exists(journal));
        QVERIFY(DatabaseCheck::check(AppPaths::databaseFile(), DatabaseCheck::Level::Full).ok());
        auto c = db::Connection::open();
        QCOMPARE(c.query(db::Statement("SELECT [班级名称] FROM [班级]")).textAt(0, 0),
                 QStringLiteral("备份里的班"));
        // One row means that none of the 400 interrupted ones came back with the journal.
        QCOMPARE(rows(QStringLiteral("班级")), 1);
        QCOMPARE(c.query(db::Statement("PRAGMA integrity_check")).textAt(0, 0), QStringLiteral("ok"));
    }

    void backupNamesThatLeaveTheFolderAreRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("parent") << "../escaped";
        QTest::newRow("slash") << "sub/escaped";
        QTest::newRow("backslash") << "sub\\escaped";
        // Two dots contain no separator, so this name needs a rule beyond looking for slashes.
        QTest::newRow("dots only") << "..";
    }
    void backupNamesThatLeaveTheFolderAreRefused() {
        QFETCH(QString, typed);
        QTemporaryDir root;
        const QString backups = root.filePath(QStringLiteral("b"));
        // The subfolder exists, so a name such as sub/escaped could really be written there; the
        // refusal cannot come from a missing folder.
        QDir().mkpath(backups + QStringLiteral("/sub"));
        QString file, error;
        QVERIFY(!BackupFiles::backup(backups, typed, QDateTime::currentDateTime(), {}, &file, &error));
        QVERIFY(error.contains(QStringLiteral("备份名称不能含有")));
        // The root is the parent of the backup folder, where ../escaped would have landed.
        QCOMPARE(QDir(root.path()).entryList(QDir::Files).size(), 0);
        QCOMPARE(QDir(backups + QStringLiteral("/sub")).entryList(QDir::Files).size(), 0);
        // The window says so before its progress face.
        Settings::write(QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), backups);
        BackupDialog b;
        b.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(typed);
        b.startBackup();
        QCOMPARE(m_msg->last().title, QStringLiteral("警告"));
        QVERIFY(m_msg->last().text.contains(QStringLiteral("备份名称不能含有")));
    }

    void failedRestoreKeepsTheDatabase() {
        QTemporaryDir backups;
        QFile f(backups.filePath(QStringLiteral("x.TanuBak")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Settings::write(QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), backups.path());
        addClass(QStringLiteral("大一班"));
        // The window reads the folder when it is built, so it must be created while the file
        // exists. Removing the file afterwards leaves a listed backup that can no longer be read.
        RestoreDialog r;
        QFile::remove(backups.filePath(QStringLiteral("x.TanuBak"))); // gone before the copy
        m_msg->answer(QMessageBox::Yes);
        r.restoreSelected();
        // The failure arrives through the event loop after the question has been answered, so the
        // title is polled.
        QTRY_COMPARE(m_msg->last().title, QStringLiteral("错误"));
        QCOMPARE(rows(QStringLiteral("班级")), 1);
        QVERIFY(r.isVisible() || r.result() != QDialog::Accepted);
    }

    void deleteBackups() {
        QTemporaryDir backups;
        for (const char* n : {"a.TanuBak", "b.tanubak"})
            QFile(backups.filePath(QString::fromLatin1(n))).open(QIODevice::WriteOnly);
        Settings::write(QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), backups.path());
        RestoreDialog r;
        QCOMPARE(r.list()->topLevelItemCount(), 2);
        r.list()->topLevelItem(0)->setSelected(true);
        m_msg->answer(QMessageBox::Cancel);
        r.deleteSelected();
        QCOMPARE(m_msg->shown.size(), 1);
        // QDir::count() includes the entries . and .. by default, so 4 means that both files are
        // still there after Cancel.
        QCOMPARE(QDir(backups.path()).count(), 4u);
        m_msg->answer(QMessageBox::Ok);
        r.deleteSelected();
        QCOMPARE(m_msg->last().text, QStringLiteral("删除备份文件成功！"));
        QCOMPARE(r.list()->topLevelItemCount(), 1);
    }

    // Automatic backups: once a day, the newest N automatic ones kept, the
    // manual ones never touched; the reminder line follows the last backup.
    void automaticBackupsRotate() {
        QTemporaryDir backups;
        Settings::write(QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), backups.path());
        // Four old automatic backups, one manual one, and a text file that shares the automatic
        // prefix but lacks the backup ending.
        for (const char* n :
             {"手工.TanuBak", "自动备份2020年01月01日08时00分00秒.TanuBak",
              "自动备份2020年01月02日08时00分00秒.TanuBak", "自动备份2020年01月03日08时00分00秒.TanuBak",
              "自动备份2020年01月04日08时00分00秒.TanuBak", "自动备份说明.txt"})
            QVERIFY(QFile::copy(AppPaths::databaseFile(), backups.filePath(QString::fromUtf8(n))));
        // Switched on, keeping 3. The new backup counts among them: four old ones plus the new one
        // make five, so the two oldest, of 1 and 2 January, are deleted.
        BackupFiles::setAutoBackupSettings({true, 3});
        const QDateTime now(QDate(2026, 12, 15), QTime(8, 30, 0));
        QString file, error;
        QVERIFY2(BackupFiles::autoBackupIfDue(now, &file, &error), qPrintable(error));
        QCOMPARE(file, backups.filePath(QStringLiteral("自动备份2026年12月15日08时30分00秒.TanuBak")));
        QCOMPARE(QDir(backups.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("手工.TanuBak"),
                              QStringLiteral("自动备份2020年01月03日08时00分00秒.TanuBak"),
                              QStringLiteral("自动备份2020年01月04日08时00分00秒.TanuBak"),
                              QStringLiteral("自动备份2026年12月15日08时30分00秒.TanuBak"),
                              QStringLiteral("自动备份说明.txt")}));
        // Once a day only.
        QVERIFY(BackupFiles::autoBackupIfDue(now.addSecs(3600), &file, &error));
        // Nothing being due is a success, not an error: the call returns true and empties the file
        // name, which still held the morning's backup.
        QVERIFY(file.isEmpty());
        QCOMPARE(BackupFiles::lastBackupText(now.addDays(1)), QStringLiteral("上次备份：2026-12-15 08:30"));
        bool old = false;
        // Eight days after the backup the text carries the warning and the optional flag is set;
        // after one day the text was just the time.
        QVERIFY(BackupFiles::lastBackupText(now.addDays(8), &old).contains(QStringLiteral("已超过 7 天")));
        QVERIFY(old);
        // Turned off: nothing is made the next day.
        BackupFiles::setAutoBackupSettings({false, 3});
        QVERIFY(BackupFiles::autoBackupIfDue(now.addDays(1), &file, &error));
        QVERIFY(file.isEmpty());
        // Five files plus the entries . and .. make 7.
        QCOMPARE(QDir(backups.path()).count(), 7u);
    }

    // The automatic backups can be found: the backup window names their
    // folder, and the restore window lists them, marked, beside the backups
    // of the chosen folder; one of them restores.
    void automaticBackupsCanBeFound() {
        QString file, error;
        // No settings have been written, so this also shows that automatic backups are on by
        // default and go to Backup in the program's folder.
        QVERIFY2(BackupFiles::autoBackupIfDue(QDateTime::currentDateTime(), &file, &error), qPrintable(error));
        QVERIFY(file.startsWith(m_dir->file(QStringLiteral("Backup/"))));
        BackupDialog b;
        QVERIFY(b.findChild<QLabel*>(QStringLiteral("lblAutoDir"))
                    ->text()
                    .contains(QDir::toNativeSeparators(m_dir->file(QStringLiteral("Backup")))));
        QTemporaryDir chosen;
        QVERIFY(BackupFiles::backup(chosen.path(), QStringLiteral("手工"), QDateTime::currentDateTime(), {},
                                    nullptr, &error));
        // Set after the automatic backup was made, so the two backups lie in different folders and
        // the list has to gather both.
        Settings::write(QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), chosen.path());
        // Exists in neither backup, so a count of 0 at the end proves that the restore took place.
        addClass(QStringLiteral("之后的班"));
        RestoreDialog r;
        QCOMPARE(r.list()->topLevelItemCount(), 2);
        QCOMPARE(r.list()->topLevelItem(0)->text(1), QStringLiteral("手工.TanuBak"));
        // The mark follows the file name in the displayed text, so that text cannot serve as a
        // file name as it stands.
        QCOMPARE(r.list()->topLevelItem(1)->text(1), QFileInfo(file).fileName() + QStringLiteral("（自动）"));
        r.list()->setCurrentItem(r.list()->topLevelItem(1));
        m_msg->answer(QMessageBox::Yes);
        r.restoreSelected();
        QTRY_COMPARE(r.result(), int(QDialog::Accepted));
        QCOMPARE(rows(QStringLiteral("班级")), 0);
    }

    void compact() {
        addClass(QStringLiteral("小班"));
        m_msg->answer(QMessageBox::Yes);
        Maintenance::compactDatabase(nullptr);
        QCOMPARE(m_msg->last().text, QStringLiteral("数据库压缩完成！"));
        QCOMPARE(rows(QStringLiteral("班级")), 1);
    }

    void initialise() {
        addClass(QStringLiteral("小班"));
        // No to the second question: nothing changes.
        m_msg->answer(QMessageBox::Yes);
        m_msg->answer(QMessageBox::No);
        Maintenance::initialiseSystem(nullptr);
        QCOMPARE(rows(QStringLiteral("班级")), 1);
        QCOMPARE(m_msg->shown[0].defaultButton, QMessageBox::No);
        QCOMPARE(m_msg->shown[1].defaultButton, QMessageBox::No);
        QCOMPARE(
            m_msg->shown[0].text,
            QStringLiteral(
                "初始化系统功能是用于清空整个数据库中除用户之外的所有数据，执行该操作将会永久清空数据！！！"
                "\n\n您确定需要初始化系统吗？"));
        m_msg->answer(QMessageBox::Yes);
        m_msg->answer(QMessageBox::Yes);
        Maintenance::initialiseSystem(nullptr);
        QVERIFY(
            m_msg->last().text.startsWith(QStringLiteral("系统初始化完成！\n\n初始化前的数据已另存为：")));
        QCOMPARE(rows(QStringLiteral("班级")), 0);
        // No backup folder set: the safety copy sits in Backup beside the program.
        const QStringList safety =
            QDir(m_dir->file(QStringLiteral("Backup"))).entryList({QStringLiteral("初始化前*.TanuBak")});
        QCOMPARE(safety.size(), 1);
        // The copy was taken before the clearing, so it still has the class that is gone from the
        // live database.
        auto c = db::Connection::open(m_dir->file(QStringLiteral("Backup/") + safety.first()));
        QCOMPARE(c.query(db::Statement("SELECT * FROM [班级]")).rowCount(), 1);
        // Clearing spares the operators and the menu table, so somebody can still sign in.
        QCOMPARE(rows(QStringLiteral("用户")), 1);
        QVERIFY(rows(QStringLiteral("列表菜单")) > 0);
    }

    void refusedBeforeAnyQuestion() {
        auto c = db::Connection::open();
        // Takes both permissions from the signed-in operator. No answers are queued, since neither
        // command may get as far as asking.
        c.execute(db::Statement("UPDATE [用户] SET [数据压缩]=0, [初始化系统]=0"));
        Maintenance::compactDatabase(nullptr);
        Maintenance::initialiseSystem(nullptr);
        // Two commands, two messages: the refusal is the first and last thing that either of them
        // shows.
        QCOMPARE(m_msg->shown.size(), 2);
        for (const auto& s : m_msg->shown)
            QCOMPARE(s.text, QStringLiteral("您无权浏览或进行此项操作，请联系管理员！"));
    }

    void failedInitialisationChangesNothing() {
        addClass(QStringLiteral("小班"));
        auto c = db::Connection::open();
        // A table that initialisation needs is missing, so it fails after both questions were
        // answered with Yes. The error has to name the table, and the class row must survive
        // whatever was done before the failure.
        c.execute(db::Statement("DROP TABLE [收支项目]"));
        m_msg->answer(QMessageBox::Yes);
        m_msg->answer(QMessageBox::Yes);
        Maintenance::initialiseSystem(nullptr);
        QCOMPARE(m_msg->last().title, QStringLiteral("错误"));
        QVERIFY2(m_msg->last().text.contains(QStringLiteral("收支项目")), qPrintable(m_msg->last().text));
        QCOMPARE(rows(QStringLiteral("班级")), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// the complete class; without it the program does not link.
QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
