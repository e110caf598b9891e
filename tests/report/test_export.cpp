// Export to a spreadsheet: the workbook read back from the file, the view's
// rows as shown, the gate, the save dialog and the failures.
#include "TestSupport.h"
#include "WorkbookReader.h"
#include "data/Database.h"
#include "data/Session.h"
#include "report/Export.h"
#include "ui/list/ListActions.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>
#include <QTreeView>

// Checks the spreadsheet export at two levels: some tests build or read an Export::Table directly,
// others go through OutExcel or OutExcelView with scripted dialogs. Qt Test runs init before and
// cleanup after each test slot, so each starts with a fresh folder, message script and list of
// opened files. Answers are queued in msgs before the export call, because the dialogs come up
// inside it. Afterwards the tests look at the dialogs shown, the paths handed to the opener and
// the cells in the written file.
class TestExport : public QObject {
    Q_OBJECT
    TestAppDir* app = nullptr;
    ScriptedMessages* msgs = nullptr;
    // Paths the export passed to the opener. An empty list is how the tests tell that an export
    // stopped before its end.
    QStringList opened;

private slots:
    void init() {
        app = new TestAppDir;
        msgs = new ScriptedMessages;
        // The current user outlives a single test, and refusedWithoutPermission changes it, so it
        // is set again each time.
        Session::当前用户() = "超级管理员";
        opened.clear();
        // Records the path instead of starting a program. The lambda holds this, so cleanup takes
        // it out again.
        Export::setOpener([this](const QString& p) { opened << p; });
    }
    void cleanup() {
        Export::setOpener({});
        delete msgs;
        delete app;
    }

    void workbookReadBack() {
        Export::Table t;
        t.title = "收退费信息";
        t.headers = {"日期", "合计金额", "学生姓名"};
        // One double, one 64-bit integer and one empty string, to cover both number types and the
        // blank cell.
        t.rows = {{"2024-01-05", 1250.5, "O'Neil"}, {"2024-01-06", qint64(300), ""}};
        const QString path = app->file("out.xlsx");
        QCOMPARE(Export::write(t, path), QString());
        const auto cells = sheetCells(path);
        QCOMPARE(cells.value("A1"), QStringLiteral("收退费信息"));
        QCOMPARE(cells.value("A2"), QStringLiteral("日期"));
        QCOMPARE(cells.value("C2"), QStringLiteral("学生姓名"));
        QCOMPARE(cells.value("A3"), QStringLiteral("2024-01-05"));
        // sheetCells puts "#" before a numeric cell, so this also proves that the amount was not
        // stored as text. Row 1 is the title and row 2 the headers, hence data from row 3.
        QCOMPARE(cells.value("B3"), QStringLiteral("#1250.5"));
        QCOMPARE(cells.value("C3"), QStringLiteral("O'Neil"));
        QCOMPARE(cells.value("B4"), QStringLiteral("#300"));
        // An empty string writes no cell at all, and no row follows the last record.
        QVERIFY(!cells.contains("C4"));
        QVERIFY(!cells.contains("A5"));
        // Widths follow the contents.
        QVERIFY(zipMember(path, "xl/worksheets/sheet1.xml").contains("<col "));
    }

    void viewRowsAsShownWithoutHiddenColumns() {
        db::Connection c = db::Connection::open();
        // The doubled quote is SQL escaping: the stored name is 张'三, with one quote.
        c.execute(
            db::Statement("INSERT INTO [借贷登记] VALUES (7, '2024-01-05', '借入', 300, '张''三', NULL)"));
        ListModel m;
        // The hidden key is column 0 of the model but is left out of the export, so exported
        // column 0 is 日期.
        m.setColumns({ListColumn::hiddenKey(), ListColumn::of("日期"), ListColumn::of("金额"),
                      ListColumn::of("相关人员"), ListColumn::of("备注")});
        QTreeView* v = makeListView("lvJieDai", &m, nullptr);
        fillList(&m, v, db::Statement("SELECT * FROM [借贷登记]"));
        const Export::Table t = Export::fromView(v, "借贷信息记录表");
        QCOMPARE(t.headers, (QStringList{"日期", "金额", "相关人员", "备注"}));
        QCOMPARE(t.rows.size(), 1);
        QCOMPARE(t.rows[0][0].toString(), QStringLiteral("2024-01-05"));
        // The amount must stay a number in the table; that is what makes B3 read "#300" below.
        QCOMPARE(t.rows[0][1].typeId(), int(QMetaType::Double));
        QCOMPARE(t.rows[0][2].toString(), QStringLiteral("张'三"));
        // The NULL remark comes out as an empty string.
        QCOMPARE(t.rows[0][3].toString(), QString());

        msgs->answer(app->file("借贷.xlsx"));
        OutExcel("借贷信息记录表", v, db::Statement("SELECT * FROM [借贷登记]"));
        QCOMPARE(opened, QStringList{app->file("借贷.xlsx")});
        QCOMPARE(sheetCells(opened[0]).value("B3"), QStringLiteral("#300"));
        delete v;
    }

    // A remark of two lines shows on one line in the list ("↵") but is
    // exported, and reads back from the workbook, as the two lines stored.
    void lineBreaksExportedWhole() {
        db::Connection c = db::Connection::open();
        // The remarks are bound as parameters, one with \n and one with \r\n, to cover both kinds
        // of line break.
        c.execute(db::Statement(QStringLiteral("INSERT INTO [借贷登记] VALUES (1, '2024-01-05', '借入', 300, "
                                               "'张三', ?), (2, '2024-01-06', '借出', 20, '李四', ?)"),
                                {QStringLiteral("第一行\n第二行"), QStringLiteral("甲\r\n乙")}));
        ListModel m;
        m.setColumns({ListColumn::hiddenKey(), ListColumn::of("日期"), ListColumn::of("备注")});
        QTreeView* v = makeListView("lvJieDai", &m, nullptr);
        fillList(&m, v, db::Statement("SELECT * FROM [借贷登记] ORDER BY [ID]"));
        // The remark is column 2 here but column 1 in the exported table, which lacks the hidden
        // key.
        QCOMPARE(m.data(m.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("第一行↵第二行"));
        const Export::Table t = Export::fromView(v, "借贷信息记录表");
        QCOMPARE(t.rows[0][1].toString(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(t.rows[1][1].toString(), QStringLiteral("甲\r\n乙"));
        msgs->answer(app->file("两行.xlsx"));
        // The statement is empty, yet the cells below are filled: the rows come from the view.
        OutExcel("借贷信息记录表", v, db::Statement());
        const auto cells = sheetCells(app->file("两行.xlsx"));
        QCOMPARE(cells.value("B3"), QStringLiteral("第一行\n第二行"));
        // For the \r\n remark only the missing marker and the second line's text are checked, not
        // the exact break.
        QVERIFY(!cells.value("B4").contains(QStringLiteral("↵")));
        QVERIFY(cells.value("B4").contains(QStringLiteral("乙")));
        delete v;
    }

    void refusedWithoutPermission() {
        db::Connection c = db::Connection::open();
        c.execute(db::Statement("INSERT INTO [用户] ([用户名]) VALUES ('无权')"));
        Session::当前用户() = "无权";
        ListModel m;
        QTreeView v;
        v.setModel(&m);
        OutExcelView("幼儿生日提醒", &v);
        QCOMPARE(msgs->texts(), QStringList{"您无权浏览或进行此项操作，请联系管理员！"});
        // The single entry is the refusal itself.
        QCOMPARE(msgs->shown.size(), 1); // no save dialog
        QVERIFY(opened.isEmpty());
    }

    void cancelledDialogWritesNothing() {
        ListModel m;
        QTreeView v;
        v.setModel(&m);
        OutExcelView("近期日常工作安排", &v);
        // No answer was queued, which counts as cancelling the save dialog.
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].kind, QStringLiteral("save"));
        QVERIFY(opened.isEmpty());
    }

    void unwritablePathGetsErrorAndLeavesNothing() {
        // A plain file stands where the path needs a folder, so creating anything below it fails
        // whatever rights the user has.
        QFile blocker(app->file("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = app->file("not-a-folder/out.xlsx");
        ListModel m;
        QTreeView v;
        v.setModel(&m);
        msgs->answer(path);
        OutExcelView("标题", &v);
        QCOMPARE(msgs->last().title, QStringLiteral("错误"));
        QCOMPARE(msgs->last().icon, QMessageBox::Critical);
        QVERIFY(msgs->last().text.contains("out.xlsx"));
        QVERIFY(!QFile::exists(path));
        QVERIFY(opened.isEmpty());
    }

    void failedWriteKeepsTheOldFile() {
        // A folder where the file should go cannot be replaced; the old
        // contents around it stay as they were.
        const QString path = app->file("old.xlsx");
        QVERIFY(QDir().mkpath(path));
        Export::Table t;
        t.title = "x";
        // write returns the error text; an empty string means success.
        QVERIFY(!Export::write(t, path).isEmpty());
        QVERIFY(QFileInfo(path).isDir());
        // The trailing * also catches leftovers such as old.xlsx.tmp, while QDir::Files leaves out
        // the folder old.xlsx itself.
        QCOMPARE(QDir(app->path()).entryList({"*.xlsx*"}, QDir::Files), QStringList());
    }

    void defaultName() {
        QCOMPARE(Export::defaultFileName("2024-01-01 至 2024-01-31 收支日记账", QDate(2024, 2, 3)),
                 QStringLiteral("2024-01-01 至 2024-01-31 收支日记账_20240203.xlsx"));
        // A slash would split the name into folder and file, so it becomes an underscore.
        QCOMPARE(Export::defaultFileName("a/b", QDate(2024, 2, 3)), QStringLiteral("a_b_20240203.xlsx"));
    }

    void addsExtension() {
        ListModel m;
        QTreeView v;
        v.setModel(&m);
        msgs->answer(app->file("plain"));
        OutExcelView("t", &v);
        QCOMPARE(opened, QStringList{app->file("plain.xlsx")});
        // The model has no columns or rows, and a file is still written.
        QVERIFY(QFile::exists(app->file("plain.xlsx")));
    }

    // After the export the clerk is told where the file went, with a button
    // that opens its folder; an existing file is asked about once.
    void saysWhereAndOpensTheFolder() {
        QStringList desktop;
        Msg::setDesktopOpener([&](const QString& p) {
            desktop << p;
            return false; // no program on this desktop
        });
        ListModel m;
        QTreeView v;
        v.setModel(&m);
        const QString file = app->file("名单.xlsx");
        msgs->answer(file);
        // Answers are used in order: the path for the save dialog, then Open for the message that
        // follows.
        msgs->answer(QMessageBox::Open);
        OutExcelView("t", &v);
        // The save dialog, the message with the path, and the one shown because the folder could
        // not be opened.
        QCOMPARE(msgs->shown.size(), 3);
        QCOMPARE(msgs->shown[1].text, QStringLiteral("已导出到 ") + QDir::toNativeSeparators(file));
        QVERIFY(msgs->shown[1].buttons.testFlag(QMessageBox::Open));
        QCOMPARE(desktop, QStringList{app->path()});
        // Nothing opened the folder: the clerk still reads where it is.
        QVERIFY(msgs->last().text.contains(QDir::toNativeSeparators(app->path())));

        // Again under the same name: one question, then nothing more on No.
        msgs->clear();
        desktop.clear();
        // The name is given without its extension, yet the question below names 名单.xlsx: the check
        // for an existing file comes after the extension is added.
        msgs->answer(app->file("名单"));
        msgs->answer(QMessageBox::No);
        OutExcelView("t", &v);
        // The save dialog and the question; answering No ends the export without a further
        // message.
        QCOMPARE(msgs->shown.size(), 2);
        QCOMPARE(msgs->last().text, QStringLiteral("文件") + QDir::toNativeSeparators(file) +
                                        QStringLiteral("已经存在,是否覆盖?"));
        QVERIFY(desktop.isEmpty());
        Msg::setDesktopOpener({});
    }
};

QTEST_MAIN(TestExport)
#include "test_export.moc"
