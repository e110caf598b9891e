// The fee list over 200,000 fee rows: a month of them in range, and a range
// covering all. Prints the time of the raw SQLite query (every column of
// every row read as text, as the sqlite3 program does), of the query
// materialised by the database layer, and of the list window filled and
// painted, side by side. For the month: the window opened (it lists the
// month) first in the process and again (median), and "查询" on the month in
// an open window (median), each in wall and processor time.
#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "app/Registry.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/HugePages.h"
#include "finance/FeeEntry.h"
#include "finance/FeeWindows.h"
#include "ui/DateBox.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
constexpr int Rows = 200000;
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

// The list window painted as a person sees it after a step.
void painted(FeeListWindow* w) {
    bench::painted(w->list());
}

FeeListWindow* openWindow() {
    auto* w = qobject_cast<FeeListWindow*>(Windows::create(QStringLiteral("frm幼儿收退费"), nullptr));
    w->show();
    painted(w);
    return w;
}

// "查询" clicked in the open window for the period.
void query(FeeListWindow* w, const QDate& first, const QDate& last) {
    w->findChild<DateBox*>(QStringLiteral("DTPicker1"))->setDate(first);
    w->findChild<DateBox*>(QStringLiteral("DTPicker2"))->setDate(last);
    w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    painted(w);
}

void printTiming(const char* what, const bench::Timing& t) {
    std::printf("  %-44s wall %.4f s  processor %.4f s\n", what, t.wall, t.cpu);
}

// The window opened the given number of times, each closed after its timing.
bench::Timing medianOpen(int runs) {
    std::vector<bench::Timing> all;
    for (int i = 0; i < runs; ++i) {
        FeeListWindow* w = nullptr;
        all.push_back(bench::timed([&] { w = openWindow(); }));
        delete w;
    }
    return bench::median(all);
}
} // namespace

int main(int argc, char** argv) {
    HugePages::useForHeap(); // as the program does
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // "--window-only": the list window alone, for its peak memory.
    const bool windowOnly = args.contains(QStringLiteral("--window-only"));
    // "--month-queries N" / "--month-opens N": only "查询" on the month, or
    // only the window opened, N times (for a profiler).
    const int queriesAt = int(args.indexOf(QStringLiteral("--month-queries")));
    const int opensAt = int(args.indexOf(QStringLiteral("--month-opens")));
    const int profileRuns =
        std::max(queriesAt, opensAt) > 0 ? args.value(std::max(queriesAt, opensAt) + 1).toInt() : 0;
    constexpr int Runs = 9;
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
                made.nsecsElapsed() / 1e9, bench::peakMiB());

    const QDate today = QDate::currentDate();
    const QDate monthFirst = today.addMonths(-1);
    if (profileRuns > 0 && opensAt > 0) {
        printTiming("window open, median", medianOpen(profileRuns));
        return 0;
    }
    if (profileRuns > 0) {
        FeeListWindow* w = openWindow();
        printTiming("查询 on the month, median",
                    bench::medianOf(profileRuns, [&] { query(w, monthFirst, today); }));
        delete w;
        return 0;
    }

    // The month: the window opened (it lists the month) in this fresh
    // process, then again and again, and "查询" in an open window.
    const db::Statement month = Fees::listStatement(monthFirst, today, QString(), Fees::allClasses());
    int monthRows = -1;
    if (!windowOnly) {
        const double raw = rawQuery(month, &monthRows);
        const double layer = layerQuery(month);
        std::printf("last month: %d rows; raw query %.4f s, database layer %.4f s\n", monthRows, raw, layer);
    }
    FeeListWindow* w = nullptr;
    printTiming("window open, first in the process", bench::timed([&] { w = openWindow(); }));
    const int shown = w->model()->rowCount();
    delete w;
    printTiming("window open (lists the month), median", medianOpen(Runs));
    w = openWindow();
    printTiming("查询 on the month in the open window, median",
                bench::medianOf(Runs, [&] { query(w, monthFirst, today); }));
    if (!windowOnly && shown != monthRows) std::printf("  (row counts differ: %d shown)\n", shown);
    // Where the time of "查询" goes: the statement run by the database layer,
    // the rows handed to the model, the list painted.
    std::vector<db::Result> results;
    printTiming("  of which the database layer, median",
                bench::medianOf(Runs, [&] { results.push_back(db::Connection::open().query(month)); }));
    size_t next = 0;
    printTiming("  the rows handed to the model, median",
                bench::medianOf(Runs, [&] { w->model()->setRows(std::move(results[next++])); }));
    printTiming("  the list painted, median",
                bench::medianOf(Runs, [&] { w->list()->viewport()->repaint(); }));

    // A range covering all rows, through "查询" in the open window.
    const QDate allFirst = today.addDays(-Days - 1);
    const db::Statement all = Fees::listStatement(allFirst, today, QString(), Fees::allClasses());
    int allRows = -1;
    if (!windowOnly) {
        const double raw = rawQuery(all, &allRows);
        const double layer = layerQuery(all);
        std::printf("range covering all: %d rows; raw query %.3f s, database layer %.3f s\n", allRows, raw,
                    layer);
    }
    printTiming("查询 on the range covering all", bench::timed([&] { query(w, allFirst, today); }));
    if (!windowOnly && w->model()->rowCount() != allRows)
        std::printf("  (row counts differ: %d shown)\n", int(w->model()->rowCount()));
    delete w;
    std::printf("peak memory %ld MiB\n", bench::peakMiB());
    return 0;
}
