// The launcher: the one command it runs itself ("report owed" writing a
// workbook) loads neither the program module nor Qt's GUI libraries and
// writes what the program writes; everything else loads the module; a
// module missing or broken is named.
#include "TestSupport.h"
#include "WorkbookReader.h"
#include "app/Launcher.h"
#include "data/AppPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the installation's executable with the dynamic loader naming on
// stderr every library it loads ("file=<name> [0]; needed by …").
ProgramRun runTracingLoads(const TestAppDir& dir, const QStringList& args) {
    // The copy is made once per directory, so a test that runs the program twice on the same dir
    // starts the same file both times. QFile::copy carries the permissions over, which keeps the
    // copy executable.
    const QString exe = dir.file(QStringLiteral("kindergarten"));
    if (!QFile::exists(exe)) QFile::copy(QStringLiteral(KG_EXECUTABLE), exe);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the test's environment. Without this line a display platform chosen for
    // the test run would reach the program too.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The dynamic loader reads LD_DEBUG when the process starts and also reports libraries opened
    // later at run time, so the program module shows up. Its trace shares stderr with the
    // program's own messages, which is why the tests search r.err with contains() and never
    // compare it whole.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    p.setProcessEnvironment(env);
    p.start(exe, args);
    return waitForProgram(p);
}

// The pattern allows a path before the name and is open at the end, so "libQt6Core.so" also finds
// "file=/usr/lib/libQt6Core.so.6". escape() keeps the dots literal.
bool loaded(const ProgramRun& r, const QString& library) {
    return r.err.contains(QRegularExpression(QStringLiteral("file=\\S*") + QRegularExpression::escape(library)));
}

// March 2024: one child who paid 400 of 1000, one who paid in full.
void fillMarch() {
    execSql("INSERT INTO [收费标准]([标准名称],[管理费],[费用总计]) VALUES('全托',1000,1000)");
    execSql("INSERT INTO [幼儿档案]([学号],[姓名],[班级名称],[收费标准],[入学年月]) "
            "VALUES(1,'部分','大一班','全托','2023-09-01'),(2,'全额','大一班','全托','2023-09-01')");
    // Both children are on 全托 at 1000 a month: 1000 − 400 leaves 600 owed for 部分, and 1000 − 1000
    // leaves nothing for 全额.
    execSql("INSERT INTO [幼儿收退费]([日期],[合计金额],[学号],[学生姓名],[退费]) "
            "VALUES('2024-03-06','400','1','部分',0),('2024-03-05','1000','2','全额',0)");
}

} // namespace

class TestLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows leave out the program name, which the test puts in front. The launcher's own case
    // is "report owed" with --xlsx and with neither --pdf nor --help; the place of --xlsx among
    // the options makes no difference.
    void runsItselfOnlyAWorkbookOfOwed_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("itself");
        QTest::newRow("owed, workbook") << QStringList{"report", "owed", "--month", "2024-03", "--xlsx", "a"} << true;
        QTest::newRow("owed, workbook first") << QStringList{"report", "owed", "--xlsx", "a", "--all"} << true;
        QTest::newRow("owed, PDF") << QStringList{"report", "owed", "--month", "2024-03", "--pdf", "a"} << false;
        QTest::newRow("owed, both") << QStringList{"report", "owed", "--xlsx", "a", "--pdf", "b"} << false;
        QTest::newRow("owed, help") << QStringList{"report", "owed", "--xlsx", "a", "--help"} << false;
        QTest::newRow("owed, no output") << QStringList{"report", "owed", "--month", "2024-03"} << false;
        QTest::newRow("overview, workbook") << QStringList{"report", "overview", "--last12", "--xlsx", "a"} << false;
        QTest::newRow("windows") << QStringList{} << false;
        QTest::newRow("help") << QStringList{"--help"} << false;
    }
    void runsItselfOnlyAWorkbookOfOwed() {
        QFETCH(QStringList, args);
        QFETCH(bool, itself);
        args.prepend(QStringLiteral("kindergarten"));
        // bytes owns the text that argv points into, so it has to live until runsItself returns.
        // argv has no closing null pointer as main's has; only the count bounds it.
        QList<QByteArray> bytes;
        QList<char*> argv;
        for (const QString& a : args)
            bytes << a.toUtf8();
        for (QByteArray& b : bytes)
            argv << b.data();
        QCOMPARE(Launcher::runsItself(int(argv.size()), argv.data()), itself);
    }

    void owedWorkbookWithoutTheProgram() {
        TestAppDir dir;
        fillMarch();
        const QString out = dir.file(QStringLiteral("owed.xlsx"));
        const ProgramRun r =
            runTracingLoads(dir, {"report", "owed", "--month", "2024-03", "--xlsx", out});
        QCOMPARE(r.exitCode, 0);
        // This proves that the trace works. With an empty trace the "not loaded" checks below
        // would pass without showing anything.
        QVERIFY2(loaded(r, QStringLiteral("libQt6Core.so")), "the loader's trace is read");
        QVERIFY(loaded(r, QStringLiteral("libxlsxwriter.so")));
        for (const QString& library : {QStringLiteral("kgprogram.so"), QStringLiteral("libQt6Gui.so"),
                                       QStringLiteral("libQt6Widgets.so"), QStringLiteral("libfontconfig.so")})
            QVERIFY2(!loaded(r, library), qPrintable(library));
        QVERIFY(r.out.contains(out));
        const QHash<QString, QString> cells = sheetCells(out);
        QCOMPARE(cells.value("B3"), QStringLiteral("部分"));
        // mid(1) drops the first character of the cell's text; what is left must be 1000 − 400 =
        // 600. Text that is no number would convert to 0 and fail.
        QCOMPARE(cells.value("G3").mid(1).toDouble(), 600.0); // 欠费, a number
        QVERIFY(!cells.contains("B4")); // the child who paid in full is not listed

        // A refusal said as the program says it: no file, exit 1.
        const ProgramRun refused =
            runTracingLoads(dir, {"report", "owed", "--month", "2024-13", "--xlsx", dir.file("x.xlsx")});
        QCOMPARE(refused.exitCode, 1);
        // The bad month is refused without handing the command on to the module.
        QVERIFY(!loaded(refused, QStringLiteral("kgprogram.so")));
        QVERIFY(refused.err.contains(QStringLiteral("月份不对：2024-13")));
        QVERIFY(refused.err.contains(QStringLiteral("用法：kindergarten report owed")));
        QVERIFY(!QFile::exists(dir.file("x.xlsx")));
    }

    void everythingElseLoadsTheProgram() {
        TestAppDir dir;
        fillMarch();
        const ProgramRun help = runTracingLoads(dir, {"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(loaded(help, QStringLiteral("kgprogram.so")));
        QVERIFY(help.out.contains(QStringLiteral("kindergarten report owed")));
        QVERIFY(help.out.contains(QStringLiteral("kindergarten report notices")));

        const QString pdf = dir.file(QStringLiteral("owed.pdf"));
        // Command and month are those of the workbook test; only --pdf in place of --xlsx brings
        // the module in.
        const ProgramRun owed = runTracingLoads(dir, {"report", "owed", "--month", "2024-03", "--pdf", pdf});
        QCOMPARE(owed.exitCode, 0);
        QVERIFY(loaded(owed, QStringLiteral("kgprogram.so")));
        // size() is 0 for a missing file as well, so this covers both a PDF never written and an
        // empty one.
        QVERIFY(QFile(pdf).size() > 0);
    }

    void moduleMissingOrBrokenIsNamed() {
        // The two folders fail differently: one has no module at all, the other a file of the
        // right name that the loader cannot open. The message has to mention both.
        QTemporaryDir empty, broken;
        QFile bad(broken.filePath(QStringLiteral("kgprogram.so")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a library");
        bad.close();

        QString error;
        QVERIFY(!Launcher::loadProgram({empty.path(), broken.path()}, &error));
        QVERIFY2(error.startsWith(QStringLiteral("缺少程序组件 kgprogram.so，或它不能载入（查找过：")), qPrintable(error));
        QVERIFY2(error.contains(empty.filePath(QStringLiteral("kgprogram.so"))), qPrintable(error));
        // The broken one is named with the loader's reason.
        QVERIFY2(error.contains(bad.fileName() + QStringLiteral("（")), qPrintable(error));

        // Beside the executable first, then the build's folder.
        const QStringList folders = AppPaths::componentFolders();
        // first() must not be called on an empty list, so this check comes before it.
        QVERIFY(!folders.isEmpty());
        QCOMPARE(folders.first(), QCoreApplication::applicationDirPath());
    }
};

QTEST_MAIN(TestLauncher)
#include "test_launcher.moc"
