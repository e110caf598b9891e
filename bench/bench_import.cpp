// Importing a roster. Run by hand:
//     build/bench/bench_import [rows]          reading, checking and storing a
//                                              CSV roster in-process (10,000)
//     build/bench/bench_import --make DIR [rows]
//                                              an installation in DIR with the
//                                              roster as roster.csv and
//                                              roster.xlsx, the program, and two
//                                              scripts timing whole processes:
//                                              DIR/ours.sh (`import children`)
//                                              and DIR/anchor.sh (`sqlite3
//                                              .import` of the same file into a
//                                              table, then INSERT … SELECT into
//                                              幼儿档案), each on a fresh copy of
//                                              the database
//     build/bench/bench_import --read FILE     reads one file as the import
//                                              does: time, peak memory, rows or
//                                              the reason it is refused
#include "BenchSupport.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/HugePages.h"
#include "records/RosterImport.h"
#include "report/Export.h"
#include "report/SheetReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const char* kClasses[] = {"大一班", "大二班", "中一班", "中二班", "小一班", "小二班"};

QStringList captions() {
    return {QStringLiteral("姓名"),     QStringLiteral("性别"),     QStringLiteral("出生年月"),
            QStringLiteral("入学年月"), QStringLiteral("班级"),     QStringLiteral("家长电话"),
            QStringLiteral("家庭住址"), QStringLiteral("父亲姓名"), QStringLiteral("母亲姓名"),
            QStringLiteral("备注")};
}

QStringList rosterRow(int i) {
    static const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    static const QString given = QStringLiteral("子涵欣怡梓轩浩宇一诺雨泽思彤俊熙可馨宇航");
    const QString name = surnames.mid(i % surnames.size(), 1) + given.mid((i / 7) % (given.size() - 1), 2) +
                         QString::number(i);
    return {name,
            i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
            QDate(2019, 1, 1).addDays(i % 1000).toString(QStringLiteral("yyyy-MM-dd")),
            QStringLiteral("2022-09-01"),
            QString::fromUtf8(kClasses[i % 6]),
            QStringLiteral("1380013%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
            QStringLiteral("幸福路%1号%2单元%3室").arg(i % 300).arg(i % 6 + 1).arg(100 + i % 50),
            name.left(1) + QStringLiteral("爸爸"),
            QStringLiteral("李妈妈"),
            i % 10 ? QString() : QStringLiteral("对花生过敏，午餐另备")};
}

QByteArray rosterCsv(int rows) {
    QByteArray out = captions().join(QLatin1Char(',')).toUtf8() + '\n';
    for (int i = 0; i < rows; ++i)
        out += rosterRow(i).join(QLatin1Char(',')).toUtf8() + '\n';
    return out;
}

bool installDatabase(const QString& dir) {
    QDir().mkpath(QDir(dir).filePath(QStringLiteral("Data")));
    const QString file = QDir(dir).filePath(QStringLiteral("Data/Data.db"));
    QFile::remove(file);
    if (!QFile::copy(QStringLiteral(KG_INSTALLED_DB), file)) {
        std::fprintf(stderr, "cannot copy the installed database %s\n", KG_INSTALLED_DB);
        return false;
    }
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    AppPaths::setAppDir(dir);
    db::Connection c = db::Connection::open();
    for (const char* name : kClasses)
        c.execute(db::Statement("INSERT INTO [班级]([班级名称]) VALUES (?)", {QString::fromUtf8(name)}));
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

int make(const QString& dir, int rows) {
    QDir().mkpath(dir);
    if (!installDatabase(dir)) return 1;
    const QDir d(dir);
    QFile::remove(d.filePath(QStringLiteral("base.db")));
    QFile::copy(d.filePath(QStringLiteral("Data/Data.db")), d.filePath(QStringLiteral("base.db")));
    QFile::remove(d.filePath(QStringLiteral("kindergarten")));
    const QString exe = QFileInfo(QStringLiteral(KG_INSTALLED_DB)).dir().filePath(QStringLiteral("../kindergarten"));
    if (!QFile::copy(exe, d.filePath(QStringLiteral("kindergarten")))) {
        std::fprintf(stderr, "cannot copy the program %s\n", qPrintable(exe));
        return 1;
    }
    if (!writeFile(d.filePath(QStringLiteral("roster.csv")), rosterCsv(rows))) return 1;
    Export::Table t;
    t.title = QStringLiteral("幼儿名单");
    t.headers = captions();
    for (int i = 0; i < rows; ++i) {
        QVariantList row;
        for (const QString& cell : rosterRow(i))
            row << cell;
        t.rows << row;
    }
    const QString error = Export::write(t, d.filePath(QStringLiteral("roster.xlsx")));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString abs = QFileInfo(dir).absoluteFilePath();
    const QByteArray ours = QStringLiteral("#!/bin/sh\n# import children of the roster, on a fresh database\n"
                                           "cp '%1/base.db' '%1/Data/Data.db' && exec '%1/kindergarten' import "
                                           "children '%1/roster.csv' >/dev/null\n")
                                .arg(abs)
                                .toUtf8();
    const QByteArray anchor =
        QStringLiteral(
            "#!/bin/sh\n# sqlite3 .import of the roster into a table, then INSERT … SELECT, on a fresh database\n"
            "cp '%1/base.db' '%1/Data/Data.db' && exec sqlite3 '%1/Data/Data.db' -cmd '.mode csv' "
            "'.import %1/roster.csv 导入暂存' "
            "'INSERT INTO [幼儿档案]([姓名],[性别],[出生年月],[入学年月],[班级名称],[联系电话],[家庭住址],"
            "[父亲姓名],[母亲姓名],[备注]) SELECT [姓名],[性别],[出生年月],[入学年月],[班级],[家长电话],"
            "[家庭住址],[父亲姓名],[母亲姓名],[备注] FROM [导入暂存]; DROP TABLE [导入暂存];'\n")
            .arg(abs)
            .toUtf8();
    if (!writeFile(d.filePath(QStringLiteral("ours.sh")), ours, true) ||
        !writeFile(d.filePath(QStringLiteral("anchor.sh")), anchor, true))
        return 1;
    std::printf("made %s: %d rows in roster.csv and roster.xlsx; time ours.sh beside anchor.sh\n",
                qPrintable(abs), rows);
    return 0;
}

int readOne(const QString& path) {
    SheetReader::Rows rows;
    QString error;
    const bench::Timing t = bench::timed([&] { error = SheetReader::read(path, rows); });
    std::printf("read %s: wall %.3f s, processor %.3f s, peak %ld MiB\n", qPrintable(path), t.wall, t.cpu,
                bench::peakMiB());
    if (error.isEmpty())
        std::printf("%lld rows\n", static_cast<long long>(rows.size()));
    else
        std::printf("refused: %s\n", qPrintable(error));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    HugePages::useForHeap(); // as the program does
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--make") && args.size() >= 2)
        return make(args[1], args.size() > 2 ? std::max(1, args[2].toInt()) : 10000);
    if (args.value(0) == QLatin1String("--read") && args.size() == 2) return readOne(args[1]);
    const int count = args.isEmpty() ? 10000 : std::max(1, args[0].toInt());

    QTemporaryDir dir;
    if (!installDatabase(dir.path())) return 1;
    const QString csv = dir.filePath(QStringLiteral("roster.csv"));
    if (!writeFile(csv, rosterCsv(count))) return 1;

    using namespace RosterImport;
    std::vector<bench::Timing> reads, checks, stores;
    for (int run = 0; run < 5; ++run) {
        {
            db::Connection c = db::Connection::open();
            c.execute(db::Statement("DELETE FROM [幼儿档案]"));
        }
        SheetReader::Rows rows;
        reads.push_back(bench::timed([&] { SheetReader::read(csv, rows); }));
        Checked checked;
        checks.push_back(bench::timed([&] {
            const int captionsAt = captionRow(rows);
            checked = check(Kind::Children, rows, captionsAt, guessMapping(Kind::Children, rows.value(captionsAt)));
        }));
        int added = 0;
        stores.push_back(bench::timed([&] { added = store(Kind::Children, checked, {}); }));
        if (added != count || !checked.problems.isEmpty()) {
            std::fprintf(stderr, "stored %d of %d rows\n", added, count);
            return 1;
        }
    }
    const bench::Timing r = bench::median(reads), c = bench::median(checks), s = bench::median(stores);
    std::printf("import children of %d CSV rows, in-process, medians of 5 (wall / processor):\n", count);
    std::printf("  read the file     %7.1f / %7.1f ms\n", r.wall * 1e3, r.cpu * 1e3);
    std::printf("  check the rows    %7.1f / %7.1f ms\n", c.wall * 1e3, c.cpu * 1e3);
    std::printf("  store (one txn)   %7.1f / %7.1f ms\n", s.wall * 1e3, s.cpu * 1e3);
    std::printf("  together          %7.1f / %7.1f ms\n", (r.wall + c.wall + s.wall) * 1e3,
                (r.cpu + c.cpu + s.cpu) * 1e3);
    std::printf("peak memory %ld MiB\n", bench::peakMiB());
    return 0;
}
