// The class list window filled with 100,000 rows, beside the raw SQLite
// query on the same rows. Run by hand:
//     build/bench/bench_listwindow [rows]
#include "data/AppPaths.h"
#include "data/Database.h"
#include "records/Classes.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <sqlite3.h>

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

double rawQuery(const QString& file, int* rows) {
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM [班级]", -1, &st, nullptr);
    size_t bytes = 0;
    *rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            sqlite3_column_text(st, c);
            bytes += size_t(sqlite3_column_bytes(st, c));
        }
        ++*rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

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

    int rows = 0;
    rawQuery(dbFile, &rows); // warm the file cache
    const double raw = rawQuery(dbFile, &rows);

    QElapsedTimer t;
    t.start();
    {
        db::Connection c = db::Connection::open();
        const db::Result r = c.query(db::Statement("SELECT * FROM [班级]"));
        (void)r;
    }
    const double layer = t.nsecsElapsed() / 1e6;

    t.restart();
    ClassListWindow w;
    w.show(); // fills the list
    QApplication::processEvents();
    w.list()->viewport()->grab(); // one painted screen of rows
    const double shown = t.nsecsElapsed() / 1e6;

    t.restart();
    w.列出班级();
    QApplication::processEvents();
    const double refill = t.nsecsElapsed() / 1e6;

    t.restart();
    w.list()->scrollToBottom();
    w.list()->viewport()->grab();
    const double scroll = t.nsecsElapsed() / 1e6;

    // Every other row selected and deleted with one statement.
    QItemSelection sel;
    for (int r = 0; r < w.model()->rowCount(); r += 2)
        sel.select(w.model()->index(r, 0), w.model()->index(r, w.model()->columnCount() - 1));
    w.list()->selectionModel()->select(sel, QItemSelectionModel::Select);
    t.restart();
    w.删除班级();
    const double deleted = t.nsecsElapsed() / 1e6;

    std::printf("rows in 班级:                          %d (list shows %d before the delete)\n", rows, count);
    std::printf("raw SQLite query, all rows and columns: %8.1f ms\n", raw);
    std::printf("database layer, the same query:         %8.1f ms\n", layer);
    std::printf("class list window opened and painted:   %8.1f ms\n", shown);
    std::printf("列出班级 (refill):                      %8.1f ms\n", refill);
    std::printf("scroll to the last row and paint:       %8.1f ms\n", scroll);
    std::printf("delete every other row (%d items):  %8.1f ms, %d rows left\n", count / 2 + count % 2,
                deleted, w.model()->rowCount());
    Msg::setBackend(nullptr);
    return 0;
}
