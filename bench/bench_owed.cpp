// Fees owed and the overview over 5,000 children and 200,000 fee rows spread
// over two years (and 50,000 movements of each other kind for the journal).
// Prints, side by side: the raw SQLite run of the owed statement for one
// month, the owed rows read in-process with their totals, the reminder's
// count, and the overview's twelve months (journal sums and collection rate).
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/HugePages.h"
#include "finance/Overview.h"
#include "finance/OwedFees.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {
constexpr int Children = 5000;
constexpr int Fees = 200000;
constexpr int Movements = 50000;
// Dates run over the last 730 days, so 200,000 fee rows come to about 274 a day, and 5,000
// children have 40 fee rows each.
constexpr int Days = 730;

// Fills the copied database in one transaction. More than 400,000 inserts go through here, and
// without the transaction SQLite would commit each of them on its own, which would take far
// longer.
void makeRows() {
    auto conn = db::Connection::open();
    db::Transaction t(conn);
    const QDate today = QDate::currentDate();
    // The remainder wraps the index into 0 to 729 days ago: 0 and 730 both give today, 729 gives
    // the oldest day.
    auto date = [&](int i) { return db::dateText(today.addDays(-(i % Days))); };
    conn.execute(
        db::Statement("INSERT INTO [收费标准]([标准名称],[费用总计]) VALUES('全托',1250.5),('半托',800)"));
    // Numbers start at 1 because the fee rows below refer to children as i % Children + 1. Two
    // children in three get 全托. The step of 7 days shares no factor with 730, so the enrolment
    // dates reach every day of the two years.
    for (int i = 1; i <= Children; ++i)
        conn.execute(db::Statement("INSERT INTO [幼儿档案]([学号],[姓名],[班级名称],[收费标准],[入学年月]) "
                                   "VALUES(?,?,?,?,?)",
                                   {i, QStringLiteral("幼儿%1").arg(i), QStringLiteral("班%1").arg(i % 12),
                                    i % 3 ? "全托" : "半托", date(i * 7)}));
    // Row 0 belongs to child 1 and row 5000 to child 1 again, with the name built from the same
    // number as in the child's own row. Every 17th row carries the negative amount -100.1, so that
    // the sums also meet negative values.
    for (int i = 0; i < Fees; ++i)
        conn.execute(
            db::Statement("INSERT INTO [幼儿收退费]([日期],[合计金额],[学号],[学生姓名]) VALUES(?,?,?,?)",
                          {date(i), i % 17 ? 1250.5 : -100.1, QString::number(i % Children + 1),
                           QStringLiteral("幼儿%1").arg(i % Children + 1)}));
    // The shifts i + 1, i + 2 and i + 3 put the four movements of one turn on four different days;
    // past 729 the date wraps round to today.
    for (int i = 0; i < Movements; ++i) {
        conn.execute(db::Statement("INSERT INTO [借贷登记]([日期],[借贷类型],[金额]) VALUES(?,?,?)",
                                   {date(i), i % 2 ? "借入" : "归还", 1000}));
        conn.execute(
            db::Statement("INSERT INTO [其他收支]([日期],[收支项目],[类型],[金额]) VALUES(?,'x',?,?)",
                          {date(i + 1), i % 2 ? "收入" : "支出", 50.5}));
        conn.execute(
            db::Statement("INSERT INTO [支付工资]([日期],[合计金额]) VALUES(?,3000)", {date(i + 2)}));
        conn.execute(db::Statement("INSERT INTO [支付佣金]([日期],[介绍人姓名],[支付金额]) VALUES(?,'x',88)",
                                   {date(i + 3)}));
    }
    t.commit();
}

// The time covers opening the file, preparing, binding, stepping and closing, but not building the
// statement, which the caller has done already. Rows are only counted and their columns never
// read, so little beyond SQLite's own work is measured.
double rawSeconds(const db::Statement& st, int* rows) {
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(AppPaths::databaseFile()).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, st.sql().toUtf8().constData(), -1, &s, nullptr);
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so these byte
    // arrays must stay alive and unchanged until the statement is finalized. Growing the list
    // moves the array objects but not the bytes they point to.
    QList<QByteArray> values;
    for (int i = 0; i < st.values().size(); ++i) {
        values << st.values().at(i).toString().toUtf8();
        // SQLite counts parameters from 1 while the list counts from 0. Each value is bound as
        // text, whatever type the QVariant holds.
        sqlite3_bind_text(s, i + 1, values.last().constData(), -1, SQLITE_STATIC);
    }
    *rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        ++*rows;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return timer.nsecsElapsed() / 1e9;
}

// The statement with its values written in, for the sqlite3 shell.
QString inlined(const db::Statement& st) {
    // Values are taken in order, one for each question mark, so the statement must not contain a
    // question mark inside a quoted text. Integers are written bare; other values are quoted with
    // inner quotes doubled, so a'b becomes 'a''b'.
    QString sql = st.sql(), out;
    int next = 0;
    for (const QChar c : sql) {
        if (c != QLatin1Char('?')) {
            out += c;
            continue;
        }
        const QVariant v = st.values().value(next++);
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            out += v.toString();
        else
            out += QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    return out;
}

// Wall time of one call. The callable's return value is dropped, so results leave through
// variables it captures by reference.
template <typename F> double seconds(F&& f) {
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char** argv) {
    HugePages::useForHeap(); // as the program does
    QCoreApplication app(argc, argv);
    // "--make DIR": an installation holding the rows in DIR (put the program
    // beside its Data folder to time the command line from outside) and
    // DIR/owed.sql, the month's statement for the sqlite3 shell.
    const QStringList args = app.arguments();
    const bool make = args.size() > 2 && args.at(1) == QLatin1String("--make");
    QTemporaryDir temp;
    const QString dir = make ? args.at(2) : temp.path();
    QDir(dir).mkpath(QStringLiteral("Data"));
    // Must come before the first use of databaseFile(), which from here on is expected to lie
    // under this directory.
    AppPaths::setAppDir(dir);
    // QFile::copy refuses to overwrite, so a database left in DIR by an earlier --make has to go
    // first.
    QFile::remove(AppPaths::databaseFile());
    QFile::copy(QStringLiteral(KG_INSTALLED_DB), AppPaths::databaseFile());
    // The copy takes over the permissions of the installed file, which may be read-only, and
    // makeRows has to write to it.
    QFile(AppPaths::databaseFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    std::printf("rows made in %.2f s\n", seconds(makeRows));
    if (make) {
        OwedFees::Query q{OwedFees::Period::month(QDate::currentDate()), OwedFees::allClasses(), true};
        QFile sql(QDir(dir).filePath(QStringLiteral("owed.sql")));
        if (!sql.open(QIODevice::WriteOnly)) return 1;
        sql.write(inlined(OwedFees::statement(q)).toUtf8() + ";\n");
        return 0;
    }

    const OwedFees::Query month{OwedFees::Period::month(QDate::currentDate()), OwedFees::allClasses(), false};
    int rawRows = 0;
    const double raw = rawSeconds(OwedFees::statement(month), &rawRows);
    OwedFees::Totals totals;
    // Opening the connection and building the statement are inside the timed call, as is adding up
    // the totals; the raw figure includes an open too, but no totals.
    const double inProcess =
        seconds([&] { totals = OwedFees::totals(db::Connection::open().query(OwedFees::statement(month))); });
    int owing = 0;
    const double reminder =
        seconds([&] { owing = OwedFees::periodTotals(OwedFees::Period::month(QDate::currentDate())).owing; });
    QList<Overview::Month> months;
    const double overview =
        seconds([&] { months = Overview::months(Overview::firstMonth(0, QDate::currentDate()), QDate::currentDate()); });
    std::printf("owed month: %d rows raw %.3f s, in-process with totals %.3f s (%d children, %d owing)\n",
                rawRows, raw, inProcess, totals.children, totals.owing);
    // The cast fits the size to %lld, since the width of Qt's size type depends on the platform.
    std::printf("reminder count %.3f s (%d owing); overview 12 months %.3f s (%lld months)\n", reminder,
                owing, overview, static_cast<long long>(months.size()));
    return 0;
}
