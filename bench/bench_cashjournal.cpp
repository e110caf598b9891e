// The cash journal over 50,000 movements of each kind (loans, other income
// and expense, fees, salaries, commissions) spread over two years. For a
// month and for the whole range it prints, side by side: the five raw
// SQLite queries of the sources (every column of every row read as text,
// as the sqlite3 program does), the journal's statement run raw, the
// journal's lines as texts without a window, and the journal window rebuilt
// and painted by "查询".
#include "BenchSupport.h"
#include "app/Registry.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/HugePages.h"
#include "finance/CashJournal.h"
#include "finance/CashJournalWindow.h"
#include "ui/DateBox.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <sqlite3.h>

namespace {
constexpr int Rows = 50000;
constexpr int Days = 730;

void makeRows() {
    auto conn = db::Connection::open();
    db::Transaction t(conn);
    const QDate today = QDate::currentDate();
    const QStringList loanTypes{"借入", "归还", "借出", "收回"};
    auto date = [&](int i) { return db::dateText(today.addDays(-(i % Days))); };
    for (int i = 0; i < Rows; ++i) {
        conn.execute(db::Statement("INSERT INTO [借贷登记] VALUES(NULL,?,?,?,?,?)",
                                   {date(i), loanTypes[i % 4], 1000 + i % 7,
                                    QStringLiteral("相关人%1").arg(i % 50), QStringLiteral("借贷备注")}));
        conn.execute(db::Statement("INSERT INTO [其他收支] VALUES(NULL,?,?,?,?,?)",
                                   {date(i + 1), QStringLiteral("项目%1").arg(i % 20),
                                    i % 2 ? "收入" : "支出", 50.5 + i % 3, QStringLiteral("其他备注")}));
        conn.execute(db::Statement(
            "INSERT INTO [幼儿收退费]([日期],[合计金额],[班级名称],[学号],[学生姓名],[管理费],[退费],[备注]) "
            "VALUES(?,?,?,?,?,?,?,?)",
            {date(i + 2), 1250.5, "大班", i % 500 + 1, QStringLiteral("幼儿%1").arg(i % 500 + 1), 1250.5, 0,
             QStringLiteral("幼儿收退费")}));
        conn.execute(db::Statement(
            "INSERT INTO [支付工资]([日期],[合计金额],[工号],[教师姓名],[基本工资],[备注]) "
            "VALUES(?,?,?,?,?,?)",
            {date(i + 3), 3000, i % 40 + 1, QStringLiteral("教师%1").arg(i % 40 + 1), 3000, "工资"}));
        conn.execute(db::Statement("INSERT INTO [支付佣金] VALUES(NULL,?,?,?,?)",
                                   {date(i + 4), QStringLiteral("介绍人%1").arg(i % 30), 88, "佣金"}));
    }
    t.commit();
}

int rawRun(sqlite3* db, const db::Statement& st) {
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
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            if (sqlite3_column_text(s, c)) bytes += sqlite3_column_bytes(s, c);
        ++n;
    }
    sqlite3_finalize(s);
    return bytes < 0 ? -1 : n;
}

// Runs the statements raw on one connection; answers seconds and rows.
double raw(const QList<db::Statement>& statements, int* rows) {
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(AppPaths::databaseFile()).constData(), &db, SQLITE_OPEN_READWRITE,
                    nullptr);
    *rows = 0;
    for (const db::Statement& s : statements)
        *rows += rawRun(db, s);
    sqlite3_close(db);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    HugePages::useForHeap(); // as the program does
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    AppPaths::setAppDir(dir.path());
    QFile::copy(QStringLiteral(KG_INSTALLED_DB), AppPaths::databaseFile());
    QFile(AppPaths::databaseFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    registerAllWindows();

    QElapsedTimer made;
    made.start();
    makeRows();
    std::printf("%d movements of each of 5 kinds over %d days made in %.2f s\n", Rows, Days,
                made.nsecsElapsed() / 1e9);

    auto* w = qobject_cast<CashJournalWindow*>(Windows::create(QStringLiteral("frm收支日记账"), nullptr));
    w->show();
    QApplication::processEvents();
    // "查询" for the period, the list painted once as the pending events are handled.
    auto query = [w](const QDate& first, const QDate& last) {
        w->findChild<DateBox*>(QStringLiteral("DTPicker1"))->setDate(first);
        w->findChild<DateBox*>(QStringLiteral("DTPicker2"))->setDate(last);
        w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QApplication::processEvents();
    };

    const QDate today = QDate::currentDate();
    // "--month-queries N": only "查询" on the month, N times (for a profiler).
    const QStringList args = app.arguments();
    if (const int at = int(args.indexOf(QStringLiteral("--month-queries"))); at > 0) {
        const bench::Timing t =
            bench::medianOf(args.value(at + 1).toInt(), [&] { query(today.addMonths(-1), today); });
        std::printf("查询 on the month, median: wall %.4f s, processor %.4f s\n", t.wall, t.cpu);
        delete w;
        return 0;
    }
    struct Case {
        const char* name;
        QDate first, last;
        int runs;
    };
    const Case cases[] = {{"one month", today.addMonths(-1), today, 9},
                          {"whole range", today.addDays(-Days), today, 1}};
    std::printf("%-12s %8s %12s %12s %12s %13s %13s\n", "range", "lines", "5 raw (s)", "journal raw",
                "lines (s)", "window (s)", "(processor)");
    for (const Case& c : cases) {
        QList<db::Statement> sources;
        for (const CashJournal::Source& s : CashJournal::sources()) {
            db::Statement st(QStringLiteral("SELECT * FROM [%1] WHERE ").arg(s.table));
            sources << st.append(db::dateRange(QStringLiteral("日期"), c.first, c.last));
        }
        int rawRows = 0, journalRows = 0;
        const double rawSources = raw(sources, &rawRows);
        const double rawJournal = raw({CashJournal::statement(c.first, c.last)}, &journalRows);

        qsizetype lines = 0;
        const bench::Timing texts = bench::timed([&] { lines = CashJournal::lines(c.first, c.last).size(); });
        // The window's "查询", median of the runs.
        const bench::Timing window = bench::medianOf(c.runs, [&] { query(c.first, c.last); });

        const bool same = rawRows == journalRows && journalRows == lines && lines == w->model()->rowCount();
        std::printf("%-12s %8d %12.4f %12.4f %12.4f %13.4f %13.4f%s\n", c.name, journalRows, rawSources,
                    rawJournal, texts.wall, window.wall, window.cpu, same ? "" : "  (line counts differ!)");
    }
    delete w;
    std::printf("peak memory %ld MiB\n", bench::peakMiB());
    return 0;
}
