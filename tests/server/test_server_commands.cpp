// kindergarten server init|migrate|use|off and the commands that work in
// either mode, run as processes on a test installation and the test cluster.
#include "TestSupport.h"
#include "WorkbookReader.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "data/ServerConnection.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace db;

namespace {
// Spreads the rows over the year without an invalid date: the month cycles through 1 to 12 and the
// day stops at 28. Row i = 59 gets month 59 % 12 + 1 = 12 and day 59 % 28 + 1 = 4, so 2024-12-04.
// Its amount is 100.25 + 9 = 109.25, a quarter that binary holds exactly.
void addFees(Connection& c, int count) {
    Transaction t(c);
    PreparedInsert insert(c, QStringLiteral("幼儿收退费"), 18);
    for (int i = 0; i < count; ++i) {
        insert.bind(2, QStringLiteral("2024-%1-%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        insert.bind(3, 100.25 + i % 50);
        insert.bind(4, i % 2 ? QStringLiteral("大一班") : QStringLiteral("小班"));
        insert.bind(5, QString::number(i + 1));
        insert.bind(6, QStringLiteral("王小明%1").arg(i));
        insert.run();
    }
    // One commit covers the whole batch, so the rows appear together.
    t.commit();
}
// A year of money in every table, with cents that do not add up exactly
// in binary, a refund, and names and classes whose order depends on the
// byte order of their texts.
void fillYear() {
    execSql("INSERT INTO [收费标准]([标准名称],[管理费],[费用总计]) VALUES('全托',1000.1,1000.1),('半托',0.3,0.3)");
    const QStringList classes{"大一班", "Z班", "a班"};
    const QStringList names{"张三", "O'Neil", "abc", "Zed", "李四"};
    for (int i = 0; i < names.size(); ++i) {
        // O'Neil is bound as a value, so its quote cannot end the SQL text. The children cycle
        // through three classes and two standards: i = 3 is Zed in 大一班 on 半托.
        execSql("INSERT INTO [幼儿档案]([学号],[姓名],[班级名称],[收费标准],[入学年月],[联系电话]) VALUES(?,?,?,?,?,?)",
                {i + 1, names[i], classes[i % 3], i % 2 ? QStringLiteral("半托") : QStringLiteral("全托"),
                 QStringLiteral("2023-09-01"), QStringLiteral("1390000%1").arg(i)});
        // Children at an even index pay in each month from 1 to 6. Those at an odd index step by
        // two and pay in months 1, 3 and 5, which leaves February, April and June without a row
        // for the owed reports to meet.
        for (int m = 1; m <= 6; m += 1 + i % 2)
            execSql("INSERT INTO [幼儿收退费]([日期],[合计金额],[学号],[学生姓名],[班级名称],[退费]) VALUES(?,?,?,?,?,0)",
                    {QStringLiteral("2024-%1-0%2").arg(m, 2, 10, QLatin1Char('0')).arg(i + 1),
                     i % 2 ? 0.1 * m : 333.35 * m, QString::number(i + 1), names[i], classes[i % 3]});
    }
    // The refund belongs to the first child, who also paid on 2024-03-01. It carries a negative
    // total and the same sum as a positive 退费, so both signs reach the reports.
    execSql("INSERT INTO [幼儿收退费]([日期],[合计金额],[学号],[学生姓名],[班级名称],[退费],[备注]) "
            "VALUES('2024-03-20',-200.2,'1','张三','大一班',200.2,'退费')");
    // One remark holds text and the other is NULL.
    execSql("INSERT INTO [借贷登记]([日期],[借贷类型],[金额],[相关人员],[备注]) VALUES"
            "('2024-02-03','借入',1000,'甲','短期'),('2024-05-01','归还',300.3,'乙',NULL)");
    // The second row is dated a day before the first, so insertion order differs from date order.
    // The remarks cover an empty text, a filled one and NULL, which an engine could treat
    // differently.
    execSql("INSERT INTO [其他收支]([日期],[收支项目],[类型],[金额],[备注]) VALUES"
            "('2024-03-02','捐赠','收入',500.5,''),('2024-03-01','房租','支出',1250,'三月'),"
            "('2024-04-01','Rent','支出',0.7,NULL)");
    execSql("INSERT INTO [支付工资]([日期],[合计金额],[教师姓名],[备注]) VALUES"
            "('2024-03-02',3000.01,'李老师','三月工资'),('2024-04-02',2999.99,'Amy','')");
    // The lower-case amy here and the upper-case Amy among the salaries differ in byte order from
    // the Chinese names beside them.
    execSql("INSERT INTO [支付佣金]([日期],[介绍人姓名],[支付金额],[备注]) VALUES('2024-03-03','王阿姨',88.8,NULL),"
            "('2024-06-03','amy',12.34,'介绍两名')");
}
// The final "-" makes pdftotext write to standard output, and -layout keeps the columns in place.
// If the tool cannot be started the result is empty, so a caller must look for expected words
// before comparing two texts.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}
// Reads the settings file itself, so it shows what the program, a separate process, has written
// there. Empty means the desk works on its own file.
QString setting() {
    return IniFile::read(AppPaths::settingsFile(), QStringLiteral("数据库"), QStringLiteral("服务器连接"));
}
ProgramRun run(const TestAppDir& dir, const QStringList& args) {
    return runProgram(dir, args);
}
} // namespace

// Each test makes its own installation and server database, changes them by running the program,
// then looks at the outcome from the test process. Both processes work on the same installation
// folder, so a switch made by the program also decides where Connection::open() leads here.
class TestServerCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // This must happen before a TestAppDir is made, because its constructor reads the variable and
    // would put the installation on the server. The programs started later inherit the environment
    // too.
    void init() { qunsetenv("KG_DB_ENGINE"); } // installations start on their own file here

    // The steps build on each other: init makes the tables that the second init trips over, use
    // needs that database, and check and import need the switch that use made. After each refusal
    // the setting is looked at again, to see that a failed command left the desk where it was.
    void initUseCheckOff() {
        TestAppDir dir;
        ServerTestDatabase server;
        ProgramRun r = run(dir, {QStringLiteral("--help")});
        // The command's name doubles as the failure message, which tells which one the help text
        // lacks.
        for (const char* c : {"init", "migrate", "use", "off"})
            QVERIFY2(r.out.contains(QStringLiteral("kindergarten server ") + QLatin1String(c)), c);
        r = run(dir, {QStringLiteral("server"), QStringLiteral("init"), server.connection()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(setting().isEmpty()); // init alone does not switch the desk
        // A database holding tables is not set up again.
        r = run(dir, {QStringLiteral("server"), QStringLiteral("init"), server.connection()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("已有数据表")), qPrintable(r.err));
        // No password is ever kept.
        r = run(dir, {QStringLiteral("server"), QStringLiteral("use"), server.connection() + QStringLiteral(" password=x")});
        QCOMPARE(r.exitCode, 1);
        // The refusal points to .pgpass, the file from which PostgreSQL's client library takes
        // passwords by itself.
        QVERIFY(r.err.contains(QStringLiteral(".pgpass")));
        QVERIFY(setting().isEmpty());

        r = run(dir, {QStringLiteral("server"), QStringLiteral("use"), server.connection()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The string is stored exactly as it was given on the command line.
        QCOMPARE(setting(), server.connection());
        r = run(dir, {QStringLiteral("check")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        QCOMPARE(r.out.trimmed(), QStringLiteral("正常"));
        // The seed rows are there: the built-in operator signs in on the server.
        QCOMPARE(Connection::open().query(Statement("SELECT * FROM [列表菜单]")).rowCount(),
                 Connection::open(dir.databaseFile()).query(Statement("SELECT * FROM [列表菜单]")).rowCount());

        // A roster imported on the server: all rows, numbered there.
        const QString roster = dir.file(QStringLiteral("名单.csv"));
        {
            // The enclosing block closes the file, which flushes it to disk before the program
            // reads it from another process.
            QFile f(roster);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first row has a comma inside quotes. The second has a date with slashes and no
            // leading zeros, an empty phone number and a line break inside quotes.
            f.write(QStringLiteral("姓名,性别,出生日期,班级,家长电话,备注\n"
                                   "张三,男,2019-05-20,大一班,13800138000,\"接送：爷爷, 奶奶\"\n"
                                   "李梅,女,2019/6/1,大一班,,\"两行\n备注\"\n")
                        .toUtf8());
        }
        r = run(dir, {QStringLiteral("import"), QStringLiteral("children"), roster, QStringLiteral("--create-missing")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const Result children = Connection::open().query(Statement("SELECT [学号],[姓名],[出生年月],[备注] FROM [幼儿档案]"));
        // Two rows, not three: the quoted line break did not split the second child's record.
        QCOMPARE(children.rowCount(), 2);
        QCOMPARE(children.textAt(1, 1), QStringLiteral("李梅"));
        // 2019/6/1 from the roster is stored in the padded form with dashes.
        QCOMPARE(children.textAt(1, 2), QStringLiteral("2019-06-01"));
        QCOMPARE(children.textAt(1, 3), QStringLiteral("两行\n备注"));
        // The roster has no 学号 column, so the number 2 was given during the import.
        QCOMPARE(children.at(1, 0).toLongLong(), 2);

        r = run(dir, {QStringLiteral("server"), QStringLiteral("off")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(setting().isEmpty());
        // Opened in the test process, which follows the setting that the program has just cleared.
        QVERIFY(!Connection::open().isServer());

        // A database that is not the program's is refused.
        ServerTestDatabase other;
        // This database was created but never set up, so it holds none of the program's tables.
        r = run(dir, {QStringLiteral("server"), QStringLiteral("use"), other.connection()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(setting().isEmpty());
    }

    // A database set up by an earlier version lacks server functions today's
    // statements call: the desk's first connection makes them.
    void missingServerFunctionsAreMade() {
        // Runs init for a complete database, takes the sums away again, and only then lets the
        // desk switch to it.
        TestAppDir dir;
        ServerTestDatabase server;
        ProgramRun r = run(dir, {QStringLiteral("server"), QStringLiteral("init"), server.connection()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        {
            // The desk is still on its own file here, so the server has to be named explicitly.
            // The block ends this connection's use before the program runs.
            Connection c = Connection::openServer(server.connection());
            // PostgreSQL tells functions of one name apart by their argument types, so each of the
            // four sums is dropped by its own signature.
            serverScript(c, QStringLiteral("DROP AGGREGATE kg_sum(bigint); DROP AGGREGATE kg_sum(integer); "
                                           "DROP AGGREGATE kg_sum(double precision); DROP AGGREGATE kg_sum(numeric)"));
            c.execute(Statement("INSERT INTO [幼儿收退费]([日期],[合计金额],[学号]) VALUES('2024-03-01',100.5,'1'),"
                                "('2024-03-02',20,'1')"));
        }
        r = run(dir, {QStringLiteral("server"), QStringLiteral("use"), server.connection()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The total, 100.5 + 20 = 120.5, is exact in binary, so the comparison needs no tolerance.
        const Result total = Connection::open().query(Statement("SELECT sum([合计金额]) FROM [幼儿收退费]"));
        QCOMPARE(total.at(0, 0).toDouble(), 120.5);
        // All four kinds of sum are back.
        Connection c = Connection::openServer(server.connection());
        // pg_proc holds one row for each argument type, so four sums under one name count as 4.
        const Result made = c.query(Statement("SELECT count(*) FROM pg_proc WHERE proname = 'kg_sum'"));
        QCOMPARE(made.at(0, 0).toLongLong(), 4);
    }

    // Each report's spreadsheet, made from the file and then from the
    // database migrated from it, cell for cell.
    void migratedDatabaseGivesTheSameSpreadsheets() {
        TestAppDir dir;
        // Filled while the installation is still on its file; the migration further down carries
        // these rows over.
        fillYear();
        const QList<QStringList> reports{
            {"journal", "--from", "2024-01-01", "--to", "2024-12-31"},
            {"owed", "--from", "2024-01", "--to", "2024-06", "--all"},
            {"owed", "--month", "2024-03"},
            {"overview", "--year", "2024"},
            {"fees", "--from", "2024-01-01", "--to", "2024-12-31"},
            {"other", "--from", "2024-01-01", "--to", "2024-12-31"},
            {"loans", "--from", "2024-01-01", "--to", "2024-12-31"},
            {"salaries", "--from", "2024-01-01", "--to", "2024-12-31"},
            {"commissions", "--from", "2024-01-01", "--to", "2024-12-31"},
        };
        QTemporaryDir out;
        // The engine argument goes into the file names and nothing else. Which database answers
        // depends on the desk's setting at the time of the call, so the same commands run before
        // and after the migration.
        auto make = [&](const QString& engine) {
            QList<QHash<QString, QString>> sheets;
            for (int i = 0; i < reports.size(); ++i) {
                const QString xlsx = out.filePath(QStringLiteral("%1-%2.xlsx").arg(engine).arg(i));
                const ProgramRun r = run(dir, QStringList{"report"} + reports[i] + QStringList{"--xlsx", xlsx});
                // QVERIFY returns without a value on failure, which a lambda returning the sheets
                // cannot do. A failed report is therefore printed as a warning and left to the
                // checks on the cells.
                if (r.exitCode != 0) qWarning("%s: %s", qPrintable(reports[i].join(' ')), qPrintable(r.err));
                sheets << sheetCells(xlsx);
            }
            return sheets;
        };
        // Must come before the migration, which switches the desk to the server.
        const QList<QHash<QString, QString>> fromFile = make(QStringLiteral("file"));
        ServerTestDatabase server;
        const ProgramRun r = run(dir, {QStringLiteral("server"), QStringLiteral("migrate"), server.connection()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QList<QHash<QString, QString>> fromServer = make(QStringLiteral("server"));
        for (int i = 0; i < reports.size(); ++i) {
            const QString name = reports[i].join(' ');
            // Guards against a comparison that passes because both sheets are nearly empty.
            QVERIFY2(fromFile[i].size() > 10, qPrintable(name));
            // Walks the file's cells, so a wrong value is reported with its cell. A cell the
            // server has in addition, or an empty one it lacks, does not show here; the comparison
            // of sizes catches it.
            for (auto cell = fromFile[i].begin(); cell != fromFile[i].end(); ++cell)
                QVERIFY2(fromServer[i].value(cell.key()) == cell.value(),
                         qPrintable(QStringLiteral("%1 %2: file %3, server %4")
                                        .arg(name, cell.key(), cell.value(), fromServer[i].value(cell.key()))));
            QCOMPARE(fromServer[i].size(), fromFile[i].size());
        }
    }

    void migratedDatabaseGivesTheSameReportsAndBackups() {
        TestAppDir dir;
        {
            // The block limits this connection to the filling, so it is out of use before the
            // program opens the same file.
            auto file = Connection::open();
            addFees(file, 60);
        }
        QTemporaryDir out;
        const QStringList report = {QStringLiteral("report"), QStringLiteral("fees"), QStringLiteral("--from"),
                                    QStringLiteral("2024-01-01"), QStringLiteral("--to"), QStringLiteral("2024-12-31"),
                                    QStringLiteral("--pdf")};
        ProgramRun r = run(dir, report + QStringList{out.filePath(QStringLiteral("file.pdf"))});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));

        ServerTestDatabase server;
        r = run(dir, {QStringLiteral("server"), QStringLiteral("migrate"), server.connection()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Unlike init, migrate also switches the desk.
        QCOMPARE(setting(), server.connection());
        {
            // A path given to open() leads to that file whatever the setting says; without one,
            // the setting decides.
            auto file = Connection::open(dir.databaseFile());
            auto onServer = Connection::open();
            QVERIFY(onServer.isServer());
            QCOMPARE(ServerSetup::checksums(onServer), ServerSetup::checksums(file));
        }
        r = run(dir, report + QStringList{out.filePath(QStringLiteral("server.pdf"))});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString fileText = pdfText(out.filePath(QStringLiteral("file.pdf")));
        // Proves that the PDF has real content, a total and rows from December, before the two
        // texts are compared. Two empty texts would be equal as well.
        QVERIFY(fileText.contains(QStringLiteral("金额合计")) && fileText.contains(QStringLiteral("2024-12-")));
        QCOMPARE(pdfText(out.filePath(QStringLiteral("server.pdf"))), fileText);

        // Migrating again is refused: this desk is on the server now.
        r = run(dir, {QStringLiteral("server"), QStringLiteral("migrate"), server.connection()});
        QCOMPARE(r.exitCode, 1);

        // A backup taken on the server is a database file of the same rows.
        r = run(dir, {QStringLiteral("backup"), QStringLiteral("--to"), out.path()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The backup's path is the last line of the output. Trimming first drops the final line
        // break, which would otherwise leave an empty last part.
        const QString backup = r.out.trimmed().split(QLatin1Char('\n')).last().trimmed();
        QVERIFY2(backup.endsWith(QStringLiteral(".TanuBak")), qPrintable(r.out));
        // Declared outside the block because the sums are needed again after the restore.
        QList<ServerSetup::TableSum> backedUp;
        {
            auto copy = Connection::open(backup);
            auto onServer = Connection::open();
            backedUp = ServerSetup::checksums(copy);
            QCOMPARE(backedUp, ServerSetup::checksums(onServer));
            // Leaves 10 of the 60 rows, so a restore has something visible to bring back.
            onServer.execute(Statement("DELETE FROM [幼儿收退费] WHERE [ID] > 10"));
        }

        // Restore: refused while another desk is connected, and says so.
        {
            // A connection held by the test process plays the other desk.
            auto otherDesk = Connection::open();
            r = run(dir, {QStringLiteral("restore"), backup});
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(QStringLiteral("其他电脑")), qPrintable(r.err));
            // Still 10 rows: the refused restore changed nothing.
            QCOMPARE(otherDesk.query(Statement("SELECT * FROM [幼儿收退费]")).rowCount(), 10);
        }
        // A desk keeps its connection between operations: only once it has
        // left the program (its connections closed) may the data be restored.
        r = run(dir, {QStringLiteral("restore"), backup});
        QCOMPARE(r.exitCode, 1);
        // Sets the connection to the value it already has. The setting stays the same, but the
        // connections this process kept are closed, which is what lets the next restore through.
        ServerMode::setConnection(ServerMode::connection());
        r = run(dir, {QStringLiteral("restore"), backup});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        auto onServer = Connection::open();
        // The 50 deleted rows are back, value for value as in the backup.
        QCOMPARE(ServerSetup::checksums(onServer), backedUp);
    }
};

// No widget is used in this process, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestServerCommands)
#include "test_server_commands.moc"
