#include "TestSupport.h"

#include <QtTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpListsCommandsAndExitsZero() {
        TestAppDir dir;
        const ProgramRun r = runProgram(dir, {QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("用法")));
    }
};

QTEST_MAIN(TestCommandLine)
#include "test_commandline.moc"
