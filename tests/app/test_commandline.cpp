/*
 * Runs the program as a separate process and judges it by exit code, standard output and standard
 * error, then by what it left on disk or in the database. A test sets up a TestAppDir, changes its
 * data through the helpers here, which work in the test's own process, and then calls runProgram.
 * The two processes share stored data, the instance lock and the environment, so rows must be
 * committed before a run and read afresh after it. Where a command is refused, the tests also look
 * for what must not have happened, such as changed data or a report file.
 */
#include "TestSupport.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/DatabaseCheck.h"
#include "data/SafeFile.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A file that cannot be opened reads as empty, so a report that was never written fails the
// signature check made on its first bytes.
QByteArray bytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// The installation's data as it stands: the file byte for byte, or every
// value of every table on a server.
QByteArray stored(const TestAppDir& dir) {
    // Comparing whole files is stricter than comparing rows: a refused command may not even
    // rewrite the file with the same content.
    if (!testsOnServer()) return bytes(dir.databaseFile());
    auto c = db::Connection::open();
    QByteArray all;
    // The digests are joined without table names, so two results are equal only when the tables
    // come in the same order both times.
    for (const db::ServerSetup::TableSum& sum : db::ServerSetup::checksums(c))
        all += sum.digest;
    return all;
}
// Opens a new connection for each count, so that it reads the data as the program run before it
// left them, a replaced database included.
int rows(const QString& sql) {
    auto c = db::Connection::open();
    return c.query(db::Statement(sql)).rowCount();
}
// Fee rows dated in 2024, `count` of them.
void addFees(int count) {
    auto c = db::Connection::open();
    // One transaction around the whole loop, which matters for the page-limit test with its 44,022
    // rows.
    db::Transaction t(c);
    db::PreparedInsert insert(c, QStringLiteral("幼儿收退费"), 18);
    for (int i = 0; i < count; ++i) {
        // Month and day run on separate cycles, and the day stops at 28 so that the date exists in
        // any month. For example i = 30 gives month 30 % 12 + 1 = 7 and day 30 % 28 + 1 = 3, so
        // 2024-07-03.
        insert.bind(2, QStringLiteral("2024-%1-%2")
                           .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                           .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        insert.bind(3, 100.0 + i % 50);
        // Odd rows go to 大一班 and even ones to 小班, so a report for one class has something to leave
        // out: of 40 rows, 20 are in 大一班.
        insert.bind(4, i % 2 ? QStringLiteral("大一班") : QStringLiteral("小班"));
        insert.bind(5, QString::number(i + 1));
        insert.bind(6, QStringLiteral("王小明%1").arg(i));
        insert.run();
    }
    // The program reads from another process and sees the rows only once they are committed.
    t.commit();
}
} // namespace

// Each test function, and each data row of one, makes its own TestAppDir, so dropped tables and
// added rows do not carry over to the next.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpListsCommandsAndExitsZero() {
        TestAppDir dir;
        const ProgramRun r = runProgram(dir, {QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("用法")));
        // The char pointer serves twice: as the command looked for and as the failure message
        // naming the one that is absent.
        for (const char* c : {"backup", "restore", "check", "report"})
            QVERIFY2(r.out.contains(QStringLiteral("kindergarten ") + QLatin1String(c)), c);
        // A known command with an option it does not have is refused, not run with the option
        // ignored.
        const ProgramRun unknown =
            runProgram(dir, {QStringLiteral("backup"), QStringLiteral("--into"), QStringLiteral("/tmp")});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY(unknown.err.contains(QStringLiteral("不认识的参数")));
    }

    void backupWritesACheckedCopyAndPrintsItsPath() {
        TestAppDir dir;
        QTemporaryDir target;
        // Neither of the two folder levels exists yet, so the command has to create both before it
        // can write.
        const QString into = target.filePath(QStringLiteral("新建/备份"));
        const ProgramRun r = runProgram(dir, {QStringLiteral("backup"), QStringLiteral("--to"), into});
        QCOMPARE(r.exitCode, 0);
        // Standard output holds the path and nothing else, so a script can use it directly; only
        // the line end is trimmed off.
        const QString file = r.out.trimmed();
        QVERIFY2(file.startsWith(into) && file.endsWith(QStringLiteral(".TanuBak")), qPrintable(file));
        // A copy of the database as it is: sound, the same rows.
        QVERIFY(DatabaseCheck::check(file, DatabaseCheck::Level::Full, true).ok());
        {
            // The inner block closes the connection to the copy before the program runs again.
            auto copy = db::Connection::open(file);
            QCOMPARE(copy.query(db::Statement("SELECT * FROM [列表菜单]")).rowCount(),
                     rows(QStringLiteral("SELECT * FROM [列表菜单]")));
        }
        // Without --to or a folder in the settings: Backup beside the program.
        const ProgramRun plain = runProgram(dir, {QStringLiteral("backup")});
        QCOMPARE(plain.exitCode, 0);
        QVERIFY(plain.out.trimmed().startsWith(dir.file(QStringLiteral("Backup/"))));

        // No folder can be made under /proc, not even by root, so this fails whoever runs the
        // test. Standard output must stay empty, or a caller would take the text there for the
        // path of a backup.
        const ProgramRun bad = runProgram(
            dir, {QStringLiteral("backup"), QStringLiteral("--to"), QStringLiteral("/proc/无此目录")});
        QCOMPARE(bad.exitCode, 1);
        QVERIFY(bad.err.contains(QStringLiteral("备份")));
        QVERIFY(bad.out.isEmpty());
    }

    void restoreChecksTheFileKeepsASafetyCopyAndRespectsTheWindow() {
        TestAppDir dir;
        // The two inserts on either side of the backup tell the states apart by row count: the
        // backup has 1 class, the database afterwards 2. This relies on the table being empty in a
        // new TestAppDir.
        execSql(QStringLiteral("INSERT INTO [班级]([班级名称]) VALUES('备份时的班')"));
        const ProgramRun made = runProgram(dir, {QStringLiteral("backup")});
        QCOMPARE(made.exitCode, 0);
        const QString backup = made.out.trimmed();
        execSql(QStringLiteral("INSERT INTO [班级]([班级名称]) VALUES('之后的班')"));

        // A text file named like a backup: refused, database untouched.
        QTemporaryDir other;
        const QString text = other.filePath(QStringLiteral("假的.TanuBak"));
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("这不是数据库\n");
        }
        // Taken after the second insert and compared after both refused restores, so it must stand
        // for the state with two classes.
        const QByteArray before = stored(dir);
        ProgramRun r = runProgram(dir, {QStringLiteral("restore"), text});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("没有还原")));
        QCOMPARE(stored(dir), before);

        // The windowed program holds the installation: no restore under it.
        {
            // The test process holds the lock in place of the window. tryLock(0) does not wait, so
            // a lock already held elsewhere fails the test at once.
            QLockFile lock(AppPaths::instanceLockFile());
            QVERIFY(lock.tryLock(0));
            r = runProgram(dir, {QStringLiteral("restore"), backup});
            QCOMPARE(r.exitCode, 1);
            QVERIFY(r.err.contains(QStringLiteral("窗口程序正在运行")));
            QCOMPARE(stored(dir), before);
            // Other commands run beside the window.
            QCOMPARE(runProgram(dir, {QStringLiteral("check")}).exitCode, 0);
        }

        // On a server this desk keeps its connection: it leaves before the restore.
        if (testsOnServer()) db::ServerMode::setConnection(db::ServerMode::connection());
        // The lock went with the block above, so the command refused a moment ago must now succeed
        // with the same arguments.
        r = runProgram(dir, {QStringLiteral("restore"), backup});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("还原前")));
        // Back to the one class of the backup; the class added later is gone from the live
        // database.
        QCOMPARE(rows(QStringLiteral("SELECT * FROM [班级]")), 1);
        const QStringList safety =
            QDir(dir.file(QStringLiteral("Backup"))).entryList({QStringLiteral("还原前*.TanuBak")});
        // The name pattern leaves out the ordinary backup in the same folder. Exactly one file is
        // expected, so the two refused attempts must not have added safety copies of their own.
        QCOMPARE(safety.size(), 1);
        auto c = db::Connection::open(dir.file(QStringLiteral("Backup/") + safety.first()));
        // Two classes show that the copy was taken before the data were replaced; one taken
        // afterwards would have 1.
        QCOMPARE(c.query(db::Statement("SELECT * FROM [班级]")).rowCount(), 2);
    }

    void checkReportsEachProblem_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        // An empty damage means that no SQL is run, and it also makes the test expect exit code 0
        // instead of 1.
        QTest::newRow("sound") << QString() << QStringLiteral("正常");
        QTest::newRow("table missing")
            << QStringLiteral("DROP TABLE [借贷登记]") << QStringLiteral("缺少数据表 [借贷登记]");
        QTest::newRow("built-in operator gone")
            << QStringLiteral("DELETE FROM [用户]") << QStringLiteral("缺少内置操作员");
    }
    void checkReportsEachProblem() {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        TestAppDir dir;
        if (!damage.isEmpty()) execSql(damage);
        const ProgramRun r = runProgram(dir, {QStringLiteral("check")});
        QCOMPARE(r.exitCode, damage.isEmpty() ? 0 : 1);
        // The findings are looked for on standard output, as they are the result of the command;
        // standard error only helps to explain a failure.
        QVERIFY2(r.out.contains(expected), qPrintable(r.out + r.err));
    }

    void reportWritesPdfAndSpreadsheet() {
        TestAppDir dir;
        addFees(40);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("收费.pdf"));
        ProgramRun r = runProgram(
            dir, {QStringLiteral("report"), QStringLiteral("fees"), QStringLiteral("--from"),
                  QStringLiteral("2024-01-01"), QStringLiteral("--to"), QStringLiteral("2024-12-31"),
                  QStringLiteral("--class"), QStringLiteral("大一班"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), pdf);
        // Only the signature at the start of the file is checked, not the content of the report.
        QVERIFY(bytes(pdf).startsWith("%PDF"));

        const QString xlsx = out.filePath(QStringLiteral("收费.xlsx"));
        r = runProgram(dir, {QStringLiteral("report"), QStringLiteral("fees"), QStringLiteral("--from"),
                             QStringLiteral("2024-01-01"), QStringLiteral("--to"),
                             QStringLiteral("2024-12-31"), QStringLiteral("--xlsx"), xlsx});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // An xlsx workbook is a ZIP archive, and those begin with PK.
        QVERIFY(bytes(xlsx).startsWith("PK"));

        const QString journal = out.filePath(QStringLiteral("日记账.pdf"));
        r = runProgram(dir, {QStringLiteral("report"), QStringLiteral("journal"), QStringLiteral("--from"),
                             QStringLiteral("2024-01-01"), QStringLiteral("--to"),
                             QStringLiteral("2024-12-31"), QStringLiteral("--pdf"), journal});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(bytes(journal).startsWith("%PDF"));
    }

    // A full disk part-way through a report file: exit 1 with the reason,
    // the earlier file of that name as it was, nothing partial beside it.
    void reportWriteFailureKeepsTheEarlierFile_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("pdf") << QStringLiteral("--pdf");
        QTest::newRow("spreadsheet") << QStringLiteral("--xlsx");
    }
    void reportWriteFailureKeepsTheEarlierFile() {
        QFETCH(QString, option);
        TestAppDir dir;
        addFees(10);
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("收费") + option.mid(1).prepend(QLatin1Char('.')));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        SafeFile::failNthWrite(0); // this process's own writes stay as they are
        // The child process inherits the variable, which is how the failure reaches the program.
        qputenv("KG_FAIL_WRITE", "1");
        const ProgramRun r = runProgram(
            dir, {QStringLiteral("report"), QStringLiteral("fees"), QStringLiteral("--from"),
                  QStringLiteral("2024-01-01"), QStringLiteral("--to"), QStringLiteral("2024-12-31"), option, file});
        // Cleared before the first check, because a failing QCOMPARE returns from the function at
        // once and would leave the variable set for the tests after it.
        qunsetenv("KG_FAIL_WRITE");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("磁盘空间不足")), qPrintable(r.err));
        QCOMPARE(bytes(file), QByteArray("earlier"));
        // Hidden files are listed too, so a temporary file left under a dotted name is noticed.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
    }

    void reportRefusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Well formed, but February 2024 has 29 days, so checking the shape of the text alone
        // would let it through.
        QTest::newRow("date that is no day")
            << QStringList{QStringLiteral("fees"), QStringLiteral("--from"), QStringLiteral("2024-02-30")}
            << QStringLiteral("开始日期不是有效的日期");
        QTest::newRow("unreadable date")
            << QStringList{QStringLiteral("fees"), QStringLiteral("--to"), QStringLiteral("下周")}
            << QStringLiteral("结束日期不是有效的日期");
        // The period is valid, but addFees dates its rows in 2024, so nothing falls in January
        // 2030.
        QTest::newRow("no rows") << QStringList{QStringLiteral("fees"), QStringLiteral("--from"),
                                                QStringLiteral("2030-01-01"), QStringLiteral("--to"),
                                                QStringLiteral("2030-01-31")}
                                 << QStringLiteral("没有符合条件的记录");
        QTest::newRow("reversed period")
            << QStringList{QStringLiteral("fees"), QStringLiteral("--from"), QStringLiteral("2024-03-01"),
                           QStringLiteral("--to"), QStringLiteral("2024-02-01")}
            << QStringLiteral("晚于结束日期");
        QTest::newRow("unknown class")
            << QStringList{QStringLiteral("fees"), QStringLiteral("--class"), QStringLiteral("无此班")}
            << QStringLiteral("没有这个班级：无此班");
        QTest::newRow("unknown report")
            << QStringList{QStringLiteral("owls")} << QStringLiteral("请给出一个报表名称");
        // The option is known to fees but not to staff; it is refused rather than dropped, which
        // would give a list wider than the one asked for.
        QTest::newRow("filter the list has not")
            << QStringList{QStringLiteral("staff"), QStringLiteral("--from"), QStringLiteral("2024-01-01")}
            << QStringLiteral("不按 --from 筛选");
    }
    // Refused alike whichever file is asked for, nothing written.
    void reportRefusals() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        TestAppDir dir;
        addFees(3);
        QTemporaryDir out;
        for (const QString& format : {QStringLiteral("--pdf"), QStringLiteral("--xlsx")}) {
            // Gives x-pdf and x-xlsx, so each format is checked for a file of its own.
            const QString file = out.filePath(QStringLiteral("x") + format.mid(1));
            const ProgramRun r =
                runProgram(dir, QStringList{QStringLiteral("report")} + args + QStringList{format, file});
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(message), qPrintable(format + r.err));
            // A line that starts with the colon would be a message with nothing in front of it,
            // where its heading belongs.
            for (const QString& line : r.err.split(QLatin1Char('\n')))
                QVERIFY2(!line.startsWith(QStringLiteral("：")), qPrintable(line));
            QVERIFY(!QFile::exists(file));
        }
    }

    // A journal that cannot be read: the reason, exit 1, no workbook.
    void reportOfAnUnreadableDatabaseWritesNothing() {
        TestAppDir dir;
        if (testsOnServer()) {
            dir.takeDatabaseAway();
        } else {
            // The QFile closes at the end of this block, so the 4096 bytes are on disk before the
            // program opens the database.
            QFile db(dir.databaseFile());
            QVERIFY(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
            db.write(QByteArray(4096, 'x'));
        }
        QTemporaryDir out;
        const QString xlsx = out.filePath(QStringLiteral("日记账.xlsx"));
        const ProgramRun r = runProgram(dir, {QStringLiteral("report"), QStringLiteral("journal"),
                                              QStringLiteral("--xlsx"), xlsx});
        QCOMPARE(r.exitCode, 1);
        // The wording is left open, since a missing server database and a garbled file fail in
        // different ways.
        QVERIFY(!r.err.trimmed().isEmpty());
        QVERIFY(!QFile::exists(xlsx));
    }

    // Anything but no arguments (or Qt's own window options) is a command:
    // an unknown one is refused at once with the usage, never a window.
    void unknownCommandsAreRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("word") << QStringList{QStringLiteral("bogus")};
        QTest::newRow("option") << QStringList{QStringLiteral("--bogus")};
        // Command names are matched by case: backup is a command, Backup is not.
        QTest::newRow("capitalised") << QStringList{QStringLiteral("Backup")};
        QTest::newRow("second word") << QStringList{QStringLiteral("report"), QStringLiteral("owls"), QStringLiteral("--pdf"), QStringLiteral("x")};
    }
    void unknownCommandsAreRefused() {
        QFETCH(QStringList, args);
        TestAppDir dir;
        const ProgramRun r = runProgram(dir, args, 20000);
        QCOMPARE(r.exitCode, 1);
        // The row with several words is refused by the report command, which has a message of its
        // own, so only its exit code is checked here.
        if (args.size() == 1) {
            QVERIFY2(r.err.contains(QStringLiteral("不认识的命令：") + args.first()), qPrintable(r.err));
            QVERIFY(r.err.contains(QStringLiteral("用法：kindergarten")));
        }
    }

    // Past the 2,000-page limit the message goes to stderr and the work ends:
    // nobody is there to click it away.
    void reportPastThePageLimitEnds() {
        TestAppDir dir;
        // At 22 rows to a page, 2001 × 22 = 44,022 rows fill 2,001 pages, one more than the limit.
        // The report therefore has to cover the whole of 2024 with no class filter; leaving out
        // rows would bring it back under.
        addFees(2001 * 22);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("x.pdf"));
        const ProgramRun r =
            runProgram(dir, {QStringLiteral("report"), QStringLiteral("fees"), QStringLiteral("--from"),
                             QStringLiteral("2024-01-01"), QStringLiteral("--to"),
                             QStringLiteral("2024-12-31"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("总页数超出本程序设置的可打印的页数")), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(TestCommandLine)
#include "test_commandline.moc"
