// Report 7 (the fee list) over 10,000 fee rows: built from the database and
// written to PDF through the same replay as the preview. Prints the time of
// each phase and the peak memory of the process.
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/HugePages.h"
#include "data/Session.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportEngine.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <time.h>

namespace {
// Processor time of the process, which a loaded machine does not inflate.
qint64 cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
// The resident memory now, from /proc.
double residentMiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}
} // namespace

int main(int argc, char** argv) {
    HugePages::useForHeap(); // as the program does
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nobody clicks here: a message (the page limit) goes to stderr and ends the run.
    Msg::useStandardError();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    const QString dbFile = dir.filePath(QStringLiteral("Data/Data.db"));
    QFile::copy(QStringLiteral(KG_INSTALLED_DB), dbFile);
    QFile(dbFile).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    AppPaths::setAppDir(dir.path());
    Session::本园名称() = QStringLiteral("阳光幼儿园");
    Session::当前用户() = QStringLiteral("超级管理员");
    {
        db::Connection c = db::Connection::open();
        db::Transaction t(c);
        db::PreparedInsert insert(c, QStringLiteral("幼儿收退费"), 18);
        for (int i = 0; i < rows; ++i) {
            insert.bind(2, QStringLiteral("2024-%1-%2")
                               .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                               .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            insert.bind(3, 2680.5 + i % 100);
            insert.bind(4, QStringLiteral("大一班"));
            insert.bind(5, QString::number(i % 500 + 1));
            insert.bind(6, QStringLiteral("王小明%1").arg(i % 500));
            for (int k = 7; k <= 17; ++k)
                insert.bind(k, k == 17 ? QVariant() : QVariant(100.0 + k));
            insert.bind(18, QStringLiteral("备注"));
            insert.run();
        }
        t.commit();
    }
    QElapsedTimer timer;
    timer.start();
    const qint64 cpu0 = cpuMs();
    ReportEngine e;
    ReportBuilders::installPageNumbers(e);
    ReportBuilders::build(e, 7, db::Statement(QStringLiteral("SELECT * FROM [幼儿收退费] ORDER BY [日期]")),
                          nullptr);
    const qint64 build = timer.restart();
    if (e.stopped()) return 1;
    const double builtRss = residentMiB();
    const double held = double(e.document().heldBytes()) / (1024.0 * 1024.0);
    const qint64 cpu1 = cpuMs();
    const QString pdf = dir.filePath(QStringLiteral("report7.pdf"));
    e.exportPdf(pdf);
    const qint64 write = timer.elapsed();
    const qint64 cpu2 = cpuMs();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("rows %d, pages %d\n", rows, e.GetPages());
    std::printf("build %lld ms, PDF %lld ms, total %lld ms, %lld KiB\n", build, write, build + write,
                QFileInfo(pdf).size() / 1024);
    std::printf("processor time: build %lld ms, PDF %lld ms\n", cpu1 - cpu0, cpu2 - cpu1);
    std::printf("peak memory %.1f MiB (after building: resident %.1f MiB, page texts %.1f MiB)\n",
                usage.ru_maxrss / 1024.0, builtRss, held);
    if (argc > 2) QFile::copy(pdf, QString::fromLocal8Bit(argv[2]));
    return 0;
}
