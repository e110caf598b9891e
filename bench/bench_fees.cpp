// The fee list over 200,000 fee rows: a month of them in range, and a range
// covering all. Prints the time of the raw SQLite query (every column of
// every row read as text, as the sqlite3 program does), of the query
// materialised by the database layer, and of the list window filled and
// painted, side by side.
#include "app/Registry.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "finance/FeeEntry.h"
#include "finance/FeeWindows.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

namespace {
constexpr int Rows = 200000;

// Processor time of the process in seconds, which a loaded machine does not inflate.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}
constexpr int Days = 730;

void makeRows() {
    auto conn = db::Connection::open();
    db::Transaction t(conn);
    const QDate today = QDate::currentDate();
    const QStringList classes{"大班", "中班", "小班", "托班"};
    for (int i = 0; i < Rows; ++i) {
        db::PreparedInsert ins(conn, QStringLiteral("幼儿收退费"), 18);
        ins.bindDate(2, today.addDays(-(i % Days)));
        ins.bindText(3, QStringLiteral("1250.5"));
        ins.bindText(4, classes[i % 4]);
        ins.bindText(5, QString::number(i % 500 + 1));
        ins.bindText(6, QStringLiteral("幼儿%1").arg(i % 500 + 1));
        for (int p = 7; p <= 16; ++p)
            ins.bindReal(p, p == 7 ? 1200 : (p == 14 ? 50.5 : 0));
        ins.bindReal(17, 0);
        ins.bindText(18, QStringLiteral("幼儿收退费"));
        ins.run();
    }
    t.commit();
}

double rawQuery(const db::Statement& st, int* rows) {
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(AppPaths::databaseFile()).constData(), &db, SQLITE_OPEN_READWRITE,
                    nullptr);
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = st.sql().toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    QList<QByteArray> values;
    for (int i = 0; i < st.values().size(); ++i) {
        values << st.values().at(i).toString().toUtf8();
        sqlite3_bind_text(s, i + 1, values.last().constData(), -1, SQLITE_STATIC);
    }
    long long bytes = 0;
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const unsigned char* text = sqlite3_column_text(s, c);
            if (text) bytes += sqlite3_column_bytes(s, c);
        }
        ++n;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    *rows = n;
    return timer.nsecsElapsed() / 1e9 + (bytes < 0 ? 1 : 0);
}

double layerQuery(const db::Statement& st) {
    QElapsedTimer timer;
    timer.start();
    auto conn = db::Connection::open();
    db::Result r = conn.query(st);
    return timer.nsecsElapsed() / 1e9 + (r.rowCount() < 0 ? 1 : 0);
}

// Opens the list window (which lists the last month) and, for another
// range, runs its fill operation as "查询" does; each step timed with the
// list painted.
struct WindowTimes {
    double open = 0, query = 0;
    double openCpu = 0, queryCpu = 0;
    int rows = 0;
};
WindowTimes listWindow(const QDate& first, const QDate& last) {
    WindowTimes t;
    QElapsedTimer timer;
    timer.start();
    double cpu = cpuSeconds();
    auto* w = qobject_cast<FeeListWindow*>(Windows::create(QStringLiteral("frm幼儿收退费"), nullptr));
    w->show();
    QApplication::processEvents();
    w->list()->viewport()->repaint();
    t.open = timer.nsecsElapsed() / 1e9;
    t.openCpu = cpuSeconds() - cpu;
    if (first.isValid()) {
        timer.restart();
        cpu = cpuSeconds();
        w->列出幼儿收退费(db::dateText(first), db::dateText(last));
        QApplication::processEvents();
        w->list()->viewport()->repaint();
        t.query = timer.nsecsElapsed() / 1e9;
        t.queryCpu = cpuSeconds() - cpu;
    }
    t.rows = w->model()->rowCount();
    delete w;
    return t;
}

long peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}
} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // "--window-only": the list window alone, for its peak memory.
    const bool windowOnly = app.arguments().contains(QStringLiteral("--window-only"));
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    AppPaths::setAppDir(dir.path());
    QFile::copy(QStringLiteral(KG_INSTALLED_DB), AppPaths::databaseFile());
    QFile(AppPaths::databaseFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    registerAllWindows();

    QElapsedTimer made;
    made.start();
    makeRows();
    std::printf("%d fee rows over %d days made in %.2f s (peak memory so far %ld MiB)\n", Rows, Days,
                made.nsecsElapsed() / 1e9, peakMiB());

    const QDate today = QDate::currentDate();
    struct Case {
        const char* name;
        QDate first, last;
    };
    const Case cases[] = {{"last month", QDate(), QDate()},
                          {"range covering all", today.addDays(-Days - 1), today}};
    std::printf("%-20s %8s %9s %10s %13s %13s\n", "range", "rows", "raw (s)", "query (s)", "window open",
                "window fill");
    for (const Case& c : cases) {
        const QDate first = c.first.isValid() ? c.first : today.addMonths(-1);
        const QDate last = c.last.isValid() ? c.last : today;
        const db::Statement st = Fees::listStatement(first, last, QString(), Fees::allClasses());
        int rawRows = -1;
        const double raw = windowOnly ? 0 : rawQuery(st, &rawRows);
        const double layer = windowOnly ? 0 : layerQuery(st);
        const WindowTimes w = listWindow(c.first, c.last);
        std::printf("%-20s %8d %9.3f %10.3f %13.3f %13s%s\n", c.name, rawRows, raw, layer, w.open,
                    c.first.isValid() ? qPrintable(QString::number(w.query, 'f', 3)) : "-",
                    w.rows == rawRows || windowOnly ? "" : "  (row counts differ!)");
        std::printf("%-20s processor time: window open %.3f s, window fill %.3f s\n", "", w.openCpu,
                    w.queryCpu);
    }
    std::printf("peak memory %ld MiB\n", peakMiB());
    return 0;
}
