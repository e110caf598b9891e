// Name filters by pinyin initials against the same filter by a plain prefix:
// the children list over 5,000 children and the fee list over 200,000 fee
// rows, each statement materialised by the database layer as the list
// windows do. Prints the times side by side with the old LIKE prefix filter.
//
//   bench_pinyin                      make a temporary database and compare
//   bench_pinyin --make DIR           make DIR/Data/Data.db and stop
//   bench_pinyin --dir DIR --filter T run both lists with filter T (for
//                                     timing whole runs from outside)
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/HugePages.h"
#include "finance/FeeEntry.h"
#include "records/ChildArchiveQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Children = 5000;
constexpr int FeeRows = 200000;

// Uses n like a number with mixed digits: the remainder picks a character, the quotient goes on to
// the next choice. With 34 surnames and 38 given characters, 0 gives 张三, 34 gives 张书 and 1292
// gives 张三三. About a third of the names stay at two characters. The same n always gives the same
// name.
QString nameOf(quint32 n) {
    static const QString surnames =
        QStringLiteral("张王李赵刘陈杨黄周吴徐孙胡朱高林何郭马罗梁宋郑谢韩唐冯于董萧曾单吕欧");
    static const QString given =
        QStringLiteral("三书明华丽伟芳娜静敏强磊军洋勇艳杰娟涛超秀霞平刚桂英子轩涵梓浩宇欣怡雨萱博文");
    QString name(surnames.at(int(n % quint32(surnames.size()))));
    n /= quint32(surnames.size());
    name += given.at(int(n % quint32(given.size())));
    n /= quint32(given.size());
    // The remainder by 3 decides whether there is a third character and the quotient which one, so
    // the two choices do not depend on each other.
    if (n % 3) name += given.at(int((n / 3) % quint32(given.size())));
    return name;
}

// A linear congruential generator; the unsigned product wraps at 32 bits by definition. The low 8
// bits are dropped because they repeat after short cycles in such a generator, which leaves 24
// bits. The seed is updated in place for the next call.
quint32 next(quint32& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

void makeRows() {
    auto conn = db::Connection::open();
    db::Transaction t(conn);
    // A fixed seed makes the same names on every run, so row counts can be compared between runs.
    // The first draw is 4006077, which nameOf turns into 于英娜.
    quint32 seed = 7;
    // Kept in order so that the fee rows can repeat the name of their child.
    QStringList names;
    for (int i = 0; i < Children; ++i) {
        names << nameOf(next(seed));
        db::PreparedInsert ins(conn, QStringLiteral("幼儿档案"), 20);
        ins.bindText(2, names.last());
        ins.bindText(3, i % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        ins.bindDate(7, QDate(2019, 1, 1).addDays(i % 700));
        ins.bindText(15, QStringLiteral("大一班"));
        ins.run();
    }
    const QDate today = QDate::currentDate();
    for (int i = 0; i < FeeRows; ++i) {
        db::PreparedInsert ins(conn, QStringLiteral("幼儿收退费"), 18);
        ins.bindDate(2, today.addDays(-(i % 730)));
        ins.bindText(3, QStringLiteral("1250.5"));
        ins.bindText(4, QStringLiteral("大一班"));
        // The number counts from 1 and the name list from 0: fee row 5003 gets number 4 and
        // names.at(3), the fourth child.
        ins.bindText(5, QString::number(i % Children + 1));
        ins.bindText(6, names.at(i % Children));
        ins.bindReal(7, 1200);
        ins.run();
    }
    t.commit();
}

void useDir(const QString& dir) {
    AppPaths::setAppDir(dir);
}

// The directory is set first because databaseFile() depends on it, and the old file is removed
// because QFile::copy does not overwrite. When the copy fails no rows are made and the caller ends
// with exit code 1.
bool makeDatabase(const QString& dir) {
    QDir(dir).mkpath(QStringLiteral("Data"));
    useDir(dir);
    QFile::remove(AppPaths::databaseFile());
    if (!QFile::copy(QStringLiteral(KG_INSTALLED_DB), AppPaths::databaseFile())) return false;
    QFile(AppPaths::databaseFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    makeRows();
    return true;
}

db::Statement childrenList(const QString& filter) {
    // The other two choices stay fixed, so runs of this list differ only in the name filter.
    return ChildArchiveQuery::statement(QStringLiteral("所有班级"), filter, QStringLiteral("不限"));
}

db::Statement feeList(const QString& filter) {
    const QDate today = QDate::currentDate();
    // The 800 days reach back beyond the 730 over which makeRows spreads the fees, so the period
    // leaves out none of them and the name filter alone decides the row count.
    return Fees::listStatement(today.addDays(-800), today, filter, Fees::allClasses());
}

// The former filter on the same statement: [column] like 'text%'.
db::Statement oldLike(const db::Statement& st, const QString& column, const QString& filter) {
    QString sql = st.sql();
    // The text must match the list's SQL to the letter, brackets and space included, or nothing is
    // replaced. One parameter gives way to one parameter, so the order of the values still holds.
    sql.replace(QStringLiteral("pinyin_match([%1], ?)").arg(column),
                QStringLiteral("[%1] like ?").arg(column));
    QVariantList values = st.values();
    // The filter's value is recognised by its text, 张 becoming 张%. Any other value with the same
    // text would change too, so the filter must differ from the rest.
    for (QVariant& v : values)
        if (v.toString() == filter) v = filter + QLatin1Char('%');
    return db::Statement(sql, values);
}

struct Timed {
    double seconds;
    int rows;
};

// Opening the connection and fetching the whole result are timed. The clock is read before
// rowCount(), since a braced list is evaluated from left to right, and before the result and
// connection are destroyed.
Timed run(const db::Statement& st) {
    QElapsedTimer timer;
    timer.start();
    auto conn = db::Connection::open();
    const db::Result r = conn.query(st);
    return {timer.nsecsElapsed() / 1e9, r.rowCount()};
}

// Takes a copy because sorting reorders it. The list must not be empty; of 9 values it returns the
// fifth smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    HugePages::useForHeap(); // as the program does
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int make = int(args.indexOf(QStringLiteral("--make")));
    // indexOf gives -1 for an absent option and position 0 is the program itself, hence the test
    // for more than 0. Without a directory after it, --make is passed over.
    if (make > 0 && make + 1 < args.size()) return makeDatabase(args.at(make + 1)) ? 0 : 1;
    const int dirArg = int(args.indexOf(QStringLiteral("--dir")));
    const int filterArg = int(args.indexOf(QStringLiteral("--filter")));
    // Both options are needed, and DIR must already hold a database, as --make leaves one. Nothing
    // is added to it here.
    if (dirArg > 0 && filterArg > 0 && dirArg + 1 < args.size() && filterArg + 1 < args.size()) {
        useDir(args.at(dirArg + 1));
        const QString filter = args.at(filterArg + 1);
        const Timed c = run(childrenList(filter));
        const Timed f = run(feeList(filter));
        std::printf("%s: children %d rows %.4f s, fees %d rows %.4f s\n", qPrintable(filter), c.rows,
                    c.seconds, f.rows, f.seconds);
        return 0;
    }

    QTemporaryDir dir;
    QElapsedTimer made;
    made.start();
    if (!makeDatabase(dir.path())) return 1;
    std::printf("%d children and %d fee rows made in %.2f s\n", Children, FeeRows, made.nsecsElapsed() / 1e9);

    const int runs = 9;
    // Pairs each list's statement builder with its name column, which oldLike needs to find the
    // condition to replace.
    struct List {
        const char* name;
        db::Statement (*statement)(const QString&);
        const char* column;
    };
    const List lists[] = {{"children list", childrenList, "姓名"}, {"fee list", feeList, "学生姓名"}};
    const QStringList filters{QStringLiteral("张"), QStringLiteral("zs"), QStringLiteral("zhangs"),
                              QStringLiteral("cxm")};
    std::printf("%-14s %-8s %8s %12s %14s\n", "list", "filter", "rows", "median (s)", "vs prefix 张");
    for (const List& l : lists) {
        // Runs alternate between the filters, so that drift of the machine's
        // speed touches all alike.
        std::vector<std::vector<double>> times(size_t(filters.size() + 1));
        // One slot for each filter and a last one for the LIKE version: with four filters, 0 to 3
        // and then 4.
        std::vector<int> rows(size_t(filters.size() + 1));
        for (int r = 0; r < runs; ++r) {
            for (int i = 0; i < filters.size(); ++i) {
                const Timed t = run(l.statement(filters[i]));
                times[size_t(i)].push_back(t.seconds);
                rows[size_t(i)] = t.rows;
            }
            const Timed t = run(oldLike(l.statement(filters[0]), QString::fromUtf8(l.column), filters[0]));
            times.back().push_back(t.seconds);
            rows.back() = t.rows;
        }
        // The base is the pinyin filter with 张, so that row prints 1.00x and the LIKE row shows
        // the old filter relative to it. A median of 0.03 s against a base of 0.02 s prints 1.50x.
        const double base = median(times[0]);
        for (int i = 0; i <= filters.size(); ++i) {
            const double m = median(times[size_t(i)]);
            const QString label = i < filters.size() ? filters[i] : QStringLiteral("张 (LIKE)");
            std::printf("%-14s %-8s %8d %12.4f %13.2fx\n", l.name, qPrintable(label), rows[size_t(i)], m,
                        m / base);
        }
    }
    return 0;
}
