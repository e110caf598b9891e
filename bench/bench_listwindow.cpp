// The class list window filled with 100,000 rows, beside the raw SQLite
// query on the same rows. Run by hand:
//     build/bench/bench_listwindow [rows] [--runs N]
// The clerk opens the class list from the main window, in a process that has
// shown windows before: the fonts and the style are set up by then. So the
// figures are taken in a warm process, in rounds of the same steps one after
// the other (raw query, database layer, window opened, refilled, scrolled),
// and each is the median of the rounds, in wall and processor time. What a
// fresh process pays once is printed on its own before them: its first
// window (the department list, a few rows) and the first class list.
// "--opens N" only opens the class list N times in a warm process (for a
// profiler).
#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/HugePages.h"
#include "records/Classes.h"
#include "records/DepartmentWindow.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// Answers Yes to the delete question and records nothing.
class YesMessages : public MessageBackend {
public:
    QMessageBox::StandardButton box(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton) override {
        return buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString directory(QWidget*, const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&,
                                     QLineEdit::EchoMode) override {
        return std::nullopt;
    }
};

// Every column of every row read as text, as the sqlite3 program does.
int rawQuery(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM [班级]", -1, &st, nullptr);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            sqlite3_column_text(st, c);
            sqlite3_column_bytes(st, c);
        }
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

std::unique_ptr<ClassListWindow> openClassList() {
    auto w = std::make_unique<ClassListWindow>();
    w->show(); // fills the list
    bench::painted(w->list());
    return w;
}

// The label padded to a column of the terminal (a Chinese character is two wide).
QByteArray label(const char* what) {
    const QString text = QString::fromUtf8(what);
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x2e80 ? 2 : 1;
    return (text + QString(std::max(0, 42 - width), QLatin1Char(' '))).toUtf8();
}

void printTiming(const char* what, const bench::Timing& t) {
    std::printf("  %s wall %7.1f ms  processor %7.1f ms\n", label(what).constData(), t.wall * 1e3, t.cpu * 1e3);
}

void printRatio(const char* what, const bench::Timing& t, const bench::Timing& raw) {
    std::printf("  %s wall %7.1f ms  processor %7.1f ms  (%.2fx, %.2fx the raw query)\n", label(what).constData(),
                t.wall * 1e3, t.cpu * 1e3, t.wall / raw.wall, t.cpu / raw.cpu);
}

} // namespace

int main(int argc, char** argv) {
    HugePages::useForHeap(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const char* name, int fallback) {
        const int at = int(args.indexOf(QLatin1String(name)));
        return at > 0 ? std::max(1, args.value(at + 1).toInt()) : fallback;
    };
    const int count = argc > 1 && argv[1][0] != '-' ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = option("--runs", 9);
    const int profileOpens = option("--opens", 0);

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Data"));
    const QString dbFile = dir.filePath("Data/Data.db");
    if (!QFile::copy(QStringLiteral(KG_INSTALLED_DB), dbFile)) {
        std::fprintf(stderr, "cannot copy the installed database %s\n", KG_INSTALLED_DB);
        return 1;
    }
    QFile(dbFile).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    AppPaths::setAppDir(dir.path());
    {
        db::Connection c = db::Connection::open();
        db::Transaction t(c);
        db::PreparedInsert ins(c, "班级", 4);
        for (int i = 0; i < count; ++i) {
            ins.bindText(2, QStringLiteral("班级%1").arg(i));
            ins.bindText(3, QStringLiteral("老师%1").arg(i % 97));
            ins.bindText(4, QStringLiteral("第 %1 个班级的简要描述，用来占一些宽度").arg(i));
            ins.run();
        }
        t.commit();
    }
    YesMessages yes;
    Msg::setBackend(&yes);
    const int rows = rawQuery(dbFile); // the file in the system's cache

    // What a fresh process pays once.
    const bench::Timing firstWindow = bench::timed([] {
        DepartmentWindow d;
        d.show();
        bench::painted(d.list());
    });
    const bench::Timing firstList = bench::timed([] { openClassList(); });

    if (profileOpens > 0) {
        printTiming("class list opened and painted, median",
                    bench::medianOf(profileOpens, [] { openClassList(); }));
        Msg::setBackend(nullptr);
        return 0;
    }

    // Rounds of the same steps, so that a change of load falls on all alike.
    std::vector<bench::Timing> raw, layer, opened, refilled, scrolled;
    int shown = 0;
    for (int i = 0; i < runs; ++i) {
        raw.push_back(bench::timed([&] { rawQuery(dbFile); }));
        layer.push_back(bench::timed([] {
            db::Connection c = db::Connection::open();
            const db::Result r = c.query(db::Statement("SELECT * FROM [班级]"));
            (void)r;
        }));
        std::unique_ptr<ClassListWindow> w;
        opened.push_back(bench::timed([&] { w = openClassList(); }));
        refilled.push_back(bench::timed([&] {
            w->列出班级();
            bench::painted(w->list());
        }));
        scrolled.push_back(bench::timed([&] {
            w->list()->scrollToBottom();
            bench::painted(w->list());
        }));
        shown = w->model()->rowCount();
    }
    const bench::Timing rawMedian = bench::median(raw);

    std::printf("rows in 班级: %d (the list shows %d); medians of %d rounds in a warm process\n", rows, shown,
                runs);
    printTiming("raw SQLite query, all rows and columns", rawMedian);
    printRatio("database layer, the same query", bench::median(layer), rawMedian);
    printRatio("class list window opened and painted", bench::median(opened), rawMedian);
    printRatio("列出班级 (refill) and painted", bench::median(refilled), rawMedian);
    printTiming("scroll to the last row and paint", bench::median(scrolled));
    std::printf("once, in the fresh process:\n");
    printTiming("its first window (部门 list, fonts, style)", firstWindow);
    printTiming("its first class list opened and painted", firstList);

    // Every other row selected and deleted with one statement (once: it
    // changes the table).
    auto w = openClassList();
    QItemSelection sel;
    for (int r = 0; r < w->model()->rowCount(); r += 2)
        sel.select(w->model()->index(r, 0), w->model()->index(r, w->model()->columnCount() - 1));
    w->list()->selectionModel()->select(sel, QItemSelectionModel::Select);
    const bench::Timing deleted = bench::timed([&] { w->删除班级(); });
    std::printf("delete every other row (%d items), once:\n", count / 2 + count % 2);
    printTiming(qPrintable(QStringLiteral("%1 rows left").arg(w->model()->rowCount())), deleted);
    w.reset();
    Msg::setBackend(nullptr);
    return 0;
}
