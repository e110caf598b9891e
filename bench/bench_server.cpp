// The server mode beside the file, the installation set to each engine in
// turn: one fee saved as the fee window saves it (connection opened, row
// added, committed); on the connection the program then opens (kept from the
// fee's on a server), the fee list over 200,000 fee rows (all of them, and one
// month) materialised by the data layer and one fee added in a transaction of
// its own; and a fresh connection made, on SQLite, on PostgreSQL over its Unix socket and over TCP
// on 127.0.0.1, interleaved and as medians. Needs a server: KG_PG_CONNINFO names a database
// the program may make a database beside (the test cluster of
// scripts/pgcluster.sh will do), e.g.
//   KG_PG_CONNINFO="host=/tmp/kgpg port=5432 user=kg dbname=postgres" bench_server
#include "BenchSupport.h"
#include "data/AppPaths.h"
#include "data/HugePages.h"
#include "finance/FeeEntry.h"
#include "data/Database.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"
#include "data/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>

namespace {
constexpr int Rows = 200000;
constexpr int Runs = 7;

// The fee rows, the same on both engines: made by the database itself.
const char* const kFeeRows =
    "INSERT INTO [幼儿收退费] SELECT NULL, %1, 1250.5, "
    "CASE i % 4 WHEN 0 THEN '大班' WHEN 1 THEN '中班' WHEN 2 THEN '小班' ELSE '托班' END, "
    "(i % 500 + 1) || '', '幼儿' || (i % 500 + 1), 1200, 0, 0, 0, 0, 0, 0, 50.5, 0, 0, 0, '幼儿收退费' FROM %2";

double listSeconds(db::Connection& c, const db::Statement& s, int* rows) {
    const bench::Timing t = bench::timed([&] { *rows = c.query(s).rowCount(); });
    return t.wall;
}

double saveSeconds(db::Connection& c) {
    return bench::timed([&] {
               db::Transaction t(c);
               db::PreparedInsert ins(c, QStringLiteral("幼儿收退费"), 18);
               ins.bindDate(2, QDate::currentDate());
               ins.bindReal(3, 300);
               ins.bindText(4, QStringLiteral("大班"));
               ins.bindText(5, QStringLiteral("1"));
               ins.bindText(6, QStringLiteral("幼儿1"));
               ins.run();
               t.commit();
           })
        .wall;
}

// A fee as the fee window saves it: the operation opens its connection.
double feeSavedSeconds() {
    Fees::FeeForm form;
    form.日期 = QDate::currentDate().toString(Qt::ISODate);
    form.合计金额 = QStringLiteral("300");
    form.班级名称 = QStringLiteral("大班");
    form.学号 = QStringLiteral("1");
    form.学生姓名 = QStringLiteral("幼儿1");
    form.项目 = QStringList{QStringLiteral("300")};
    return bench::timed([&] { Fees::insert(form); }).wall;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    HugePages::useForHeap(); // as the program does
    QCoreApplication app(argc, argv);
    const QString admin = qEnvironmentVariable("KG_PG_CONNINFO");
    if (admin.isEmpty()) {
        std::fprintf(stderr, "KG_PG_CONNINFO is not set (see the head of bench/bench_server.cpp)\n");
        return 1;
    }
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    AppPaths::setAppDir(dir.path());
    QFile::copy(QStringLiteral(KG_INSTALLED_DB), AppPaths::databaseFile());
    QFile(AppPaths::databaseFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString name = QStringLiteral("kg_bench_%1").arg(QCoreApplication::applicationPid());
    db::Connection::openServer(admin).execute(db::Statement(
        QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(name)));
    const QString socket = db::ServerSetup::withDatabase(admin, name);
    // The same server over TCP: the port of the connection string on 127.0.0.1.
    QString tcp;
    {
        db::Connection c = db::Connection::openServer(socket);
        tcp = db::ServerSetup::withDatabase(admin + QStringLiteral(" host=127.0.0.1 port=") +
                                                QString::fromUtf8(PQport(c.serverHandle())),
                                            name);
        db::ServerSetup::installSchema(c);
        db::Connection file = db::Connection::open();
        db::ServerSetup::copyRows(file, c);
        c.execute(db::Statement(QString::fromUtf8(kFeeRows).arg(QStringLiteral("to_char(current_date - (i % 730), 'YYYY-MM-DD')"),
                                                               QStringLiteral("generate_series(0, %1) AS g(i)").arg(Rows - 1))));
        c.execute(db::Statement("VACUUM"));
        file.execute(db::Statement(
            QString::fromUtf8(kFeeRows)
                .arg(QStringLiteral("date('now','localtime',-(i % 730) || ' days')"),
                     QStringLiteral("(WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "SELECT i FROM n)")
                         .arg(Rows - 1))));
    }
    const QDate today = QDate::currentDate();
    const db::Statement all = db::periodSelect(QStringLiteral("幼儿收退费"), QStringLiteral("日期"), today.addDays(-800), today);
    const db::Statement month = db::periodSelect(QStringLiteral("幼儿收退费"), QStringLiteral("日期"), today.addMonths(-1), today);
    struct Engine {
        const char* name;
        QString setting; // the installation's 服务器连接 (empty: its file)
        std::vector<double> all, month, save, fee, connect;
        int rows = 0, monthRows = 0;
    };
    std::vector<Engine> engines{
        {"SQLite file", QString(), {}, {}, {}, {}, {}},
        {"PostgreSQL, Unix socket", socket, {}, {}, {}, {}, {}},
        {"PostgreSQL, TCP 127.0.0.1", tcp, {}, {}, {}, {}, {}},
    };
    for (int run = 0; run < Runs; ++run) {
        for (Engine& e : engines) {
            db::ServerMode::setConnection(e.setting);
            {
                const double opened = bench::wallSeconds();
                db::Connection fresh =
                    e.setting.isEmpty() ? db::Connection::open() : db::Connection::openServer(e.setting);
                e.connect.push_back(bench::wallSeconds() - opened);
            }
            // The first operation under new settings connects; the next ones
            // find that connection kept, as the program's windows do.
            feeSavedSeconds();
            e.fee.push_back(feeSavedSeconds());
            db::Connection c = db::Connection::open();
            e.all.push_back(listSeconds(c, all, &e.rows));
            e.month.push_back(listSeconds(c, month, &e.monthRows));
            e.save.push_back(saveSeconds(c));
        }
    }
    db::ServerMode::setConnection(QString());
    std::printf("%d fee rows; medians of %d interleaved runs (wall time)\n", Rows, Runs);
    std::printf("%-28s %10s %14s %12s %10s %10s\n", "", "connect ms", "all rows ms", "month ms", "save ms",
                "fee ms");
    for (const Engine& e : engines)
        std::printf("%-28s %10.1f %8.0f (%6d) %6.1f (%4d) %10.2f %10.2f   all: %.2f× SQLite\n", e.name,
                    median(e.connect) * 1e3, median(e.all) * 1e3, e.rows, median(e.month) * 1e3, e.monthRows,
                    median(e.save) * 1e3, median(e.fee) * 1e3, median(e.all) / median(engines[0].all));
    std::printf("connect: a fresh connection; fee: as the fee window saves one (connection opened, added, "
                "committed); all, month, save: on the connection the program opens next\n");
    db::Connection::openServer(admin).execute(
        db::Statement(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(name)));
    return 0;
}
