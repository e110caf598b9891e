/*
 * Follows a roster from the bytes of a file to stored records. SheetReader turns CSV or workbook
 * files into rows, captionRow and guessMapping settle which row holds the captions and which field
 * a column feeds, check sorts the rows into entries, problems, missing names and duplicates, and
 * store writes the result. The same path is exercised through ImportWindow and through the program
 * run as a separate process. Tests start from a database that init seeds with two classes and one
 * child, 王五 with number 1, so counts and expected numbers build on that unless a test deletes the
 * child first.
 */
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Session.h"
#include "records/ChildArchiveWindow.h"
#include "records/ChildRecord.h"
#include "records/ImportWindow.h"
#include "records/RosterImport.h"
#include "report/Export.h"
#include "report/SheetReader.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

using namespace RosterImport;

namespace {

// Gathers one named column over all rows of a query. The result already stands on its first row,
// so atEnd is asked before reading and an empty result gives an empty list. The order is the
// query's own.
QStringList column(const QString& sql, const QString& name) {
    db::Connection c = db::Connection::open();
    QStringList out;
    for (db::Result r = c.query(db::Statement(sql)); !r.atEnd(); r.next())
        out << r.text(name);
    return out;
}

// QVERIFY leaves the function it stands in, so this helper must return void; a failed open marks
// the running test as failed. The file is closed when f goes out of scope, so the bytes are on
// disk before a reader opens it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A roster in the program's own workbook form: title row, caption row, rows.
QString writeXlsx(const QString& path, const QStringList& headers, const QVector<QVariantList>& rows) {
    Export::Table t;
    t.title = QStringLiteral("幼儿名单");
    t.headers = headers;
    t.rows = rows;
    return Export::write(t, path);
}

// Runs the import up to check, with the mapping guessed from the captions. A read error ends the
// whole test program through qFatal, because QVERIFY cannot be used in a function that returns a
// value.
Checked checkFile(Kind kind, const QString& path) {
    SheetReader::Rows rows;
    const QString error = SheetReader::read(path, rows);
    if (!error.isEmpty()) qFatal("%s", qPrintable(error));
    const int captions = captionRow(rows);
    return check(kind, rows, captions, guessMapping(kind, rows.value(captions)));
}

// Turns problems into the sentences a user reads, so that comparisons cover the row number and the
// wording together.
QStringList lines(const QList<Problem>& problems) {
    QStringList out;
    for (const Problem& p : problems)
        out << problemLine(p);
    return out;
}

// The quoted fields hold a comma and a line break, so splitting at plain separators goes wrong:
// the four line breaks here end just three rows. The two birth dates are written in different
// styles, and the second phone is empty.
const QString kCsv = QStringLiteral("姓名,性别,出生日期,班级,家长电话,备注\n"
                                    "张三,男,2019-05-20,大一班,13800138000,\"接送：爷爷, 奶奶\"\n"
                                    "李梅,女,2019/6/1,大一班,,\"两行\n备注\"\n");

} // namespace

class RosterImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    // Runs before each test and each data row, so nothing stored by one case reaches the next. The
    // TestAppDir comes first because the inserts need its database.
    void init() {
        m_app = std::make_unique<TestAppDir>();
        m_msg = std::make_unique<ScriptedMessages>();
        Session::当前用户() = QStringLiteral("超级管理员");
        execSql(db::Statement("INSERT INTO [班级]([班级名称]) VALUES ('大一班'),('大二班')"));
        // Gets 学号 1. Many tests rely on this number and on the name and birth date when they
        // expect a duplicate.
        execSql(db::Statement("INSERT INTO [幼儿档案]([姓名],[出生年月]) VALUES ('王五','2018-03-04')"));
    }
    // Takes things down in the reverse order of init.
    void cleanup() {
        m_msg.reset();
        m_app.reset();
    }

    void captionsMatchFieldsAndVariants() {
        const QList<Field>& f = fields(Kind::Children);
        // guessMapping gives one number per caption, an index into fields() or a negative value
        // for a column that feeds nothing. This turns the numbers into column names, with an empty
        // string for no match.
        const auto fieldsOf = [&](const QStringList& captions) {
            QStringList out;
            for (int i : guessMapping(Kind::Children, captions))
                out << (i < 0 ? QString() : f[i].column);
            return out;
        };
        // 家长电话 loses here because 联系电话, the field's own caption, is also present; alone, as in
        // kCsv, it does feed 联系电话. 年龄 and 学号 match no field.
        QCOMPARE(fieldsOf({"幼儿姓名", "出生日期", "班级", "家长电话", "联系电话", "年龄", "学号"}),
                 (QStringList{"姓名", "出生年月", "班级名称", "", "联系电话", "", ""}));
        // A field's own caption wins over a variant; a field is given once.
        QCOMPARE(fieldsOf({"幼儿姓名", " 姓名(*)：", "姓名"}), (QStringList{"", "姓名", ""}));
        // These are positions in fields(Kind::Staff), so inserting or moving a staff field changes
        // the expected numbers.
        QCOMPARE(guessMapping(Kind::Staff, {"教师姓名", "入职日期", "身份证号"}), (QVector<int>{0, 16, 7}));
    }

    // The same roster in UTF-8 with and without BOM and in GBK reads alike.
    void csvEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf-8") << kCsv.toUtf8();
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + kCsv.toUtf8();
        QStringEncoder gbk("GBK");
        const QByteArray g = gbk.encode(kCsv);
        QTest::newRow("gbk") << g;
        // The replacement works on encoded bytes, which GBK allows because no second byte of a
        // character equals a line feed. It also changes the break inside the quoted remark.
        QTest::newRow("gbk crlf") << QByteArray(g).replace("\n", "\r\n");
    }
    void csvEncodings() {
        QFETCH(QByteArray, bytes);
        const QString path = m_app->file(QStringLiteral("名单.csv"));
        writeFile(path, bytes);
        SheetReader::Rows rows;
        QCOMPARE(SheetReader::read(path, rows), QString());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].value(0), QStringLiteral("姓名"));
        QCOMPARE(rows[1].value(5), QStringLiteral("接送：爷爷, 奶奶"));
        // In the CRLF case the quoted remark may keep its carriage return, so that is dropped
        // before comparing.
        QCOMPARE(rows[2].value(5).remove(QLatin1Char('\r')), QStringLiteral("两行\n备注"));

        const Checked c = checkFile(Kind::Children, path);
        QVERIFY(c.problems.isEmpty());
        // Default choices neither create missing names nor keep duplicates; the return value
        // counts the records added.
        QCOMPARE(store(Kind::Children, c, {}), 2);
        QCOMPARE(column("SELECT * FROM [幼儿档案] ORDER BY [学号]", QStringLiteral("姓名")),
                 (QStringList{"王五", "张三", "李梅"}));
        // The file says 2019/6/1; dates are brought to the form yyyy-MM-dd before storing.
        QCOMPARE(column("SELECT * FROM [幼儿档案] WHERE [姓名]='李梅'", QStringLiteral("出生年月")),
                 QStringList{"2019-06-01"});
        QCOMPARE(column("SELECT * FROM [幼儿档案] WHERE [姓名]='张三'", QStringLiteral("联系电话")),
                 QStringList{"13800138000"});
        // Numbers continue from the largest, as the editor's.
        QCOMPARE(column("SELECT * FROM [幼儿档案] ORDER BY [学号]", QStringLiteral("学号")),
                 (QStringList{"1", "2", "3"}));
    }

    // Bad rows are refused with their row numbers and nothing is stored.
    void badRowsRefusedWithTheirRows() {
        const QString path = m_app->file(QStringLiteral("名单.xlsx"));
        QCOMPARE(writeXlsx(path, {"姓名", "性别", "出生年月", "班级名称"},
                           {{"张三", "男", "2019-05-20", "大一班"},
                            {"", "女", "2019-05-20", "大一班"},
                            {"李四", "男", "2022-13-01", "大一班"},
                            {"赵六", "女", "2019-01-02", "大五班"},
                            {"王五", "男", "2018-03-04", "大二班"},
                            {"钱七", "未知", "", ""},
                            {"张三", "男", "2019-05-20", "大一班"}}),
                 QString());
        // The seven records stand in sheet rows 3 to 9. Rows 4, 5, 6 and 8 each carry one fault,
        // row 7 repeats the stored 王五 and row 9 repeats row 3.
        const Checked c = checkFile(Kind::Children, path);
        // Row 1 is the title, row 2 the captions.
        QCOMPARE(lines(blockingProblems(c, {})),
                 (QStringList{"第4行：姓名是必填项目", "第5行：出生年月“2022-13-01”不是有效的日期",
                              "第6行：班级“大五班”不存在", "第8行：性别“未知”只能是“男”或“女”"}));
        // Duplicates are kept apart from problems and do not block an import. 王五 counts as one
        // although his class differs from the stored record, which has none.
        QCOMPARE(c.duplicates.size(), 2);
        QCOMPARE(c.duplicates[0].row, 7);
        QCOMPARE(c.duplicates[0].what, QStringLiteral("已有记录（学号1，王五，出生年月2018-03-04）"));
        QCOMPARE(c.duplicates[0].number, 1);
        QCOMPARE(c.duplicates[1].row, 9);
        // A repeat within the file names the earlier row, whereas a match in the database names
        // the stored record.
        QCOMPARE(c.duplicates[1].what, QStringLiteral("第3行"));
        // store refuses blocking problems by itself, so a caller that skipped blockingProblems
        // still cannot write a bad roster.
        QVERIFY_THROWS_EXCEPTION(db::Error, store(Kind::Children, c, {}));
        QCOMPARE(countSql("SELECT count(*) FROM [幼儿档案]"), 1);
        QCOMPARE(countSql("SELECT count(*) FROM [班级]"), 2);
    }

    void missingCreatedAndDuplicatesSkippedOrKept() {
        const QString path = m_app->file(QStringLiteral("名单.xlsx"));
        QCOMPARE(writeXlsx(path, {"姓名", "出生年月", "班级名称", "介绍人", "收费标准"},
                           {{"赵六", "2019-01-02", "大五班", "刘阿姨", "全托"},
                            {"王五", "2018-03-04", "大五班", "", ""},
                            {"孙八", "2019-02-03", "大一班", "刘阿姨", ""}}),
                 QString());
        const Checked c = checkFile(Kind::Children, path);
        // One entry per missing name, not per row: 大五班 (rows 3 and 4), 刘阿姨 (rows 3 and 5) and 全托
        // (row 3).
        QCOMPARE(c.missing.size(), 3);
        QCOMPARE(c.missing[0].rows, (QList<int>{3, 4}));
        Choices choices;
        choices.createMissing = true;
        QVERIFY(blockingProblems(c, choices).isEmpty());
        QCOMPARE(store(Kind::Children, c, choices), 2); // 王五 skipped
        QCOMPARE(column("SELECT * FROM [班级]", QStringLiteral("班级名称")),
                 (QStringList{"大一班", "大二班", "大五班"}));
        QCOMPARE(column("SELECT * FROM [介绍人]", QStringLiteral("姓名")), QStringList{"刘阿姨"});
        QCOMPARE(column("SELECT * FROM [收费标准]", QStringLiteral("标准名称")), QStringList{"全托"});

        // Removes the two children just imported but leaves the class, introducer and fee
        // standard, so the second check finds nothing missing.
        execSql(db::Statement("DELETE FROM [幼儿档案] WHERE [学号]>1"));
        Choices keep;
        // Duplicates are kept by sheet row: 4 is the row of 王五, counted with title and captions.
        keep.keepDuplicates.insert(4);
        const Checked again = checkFile(Kind::Children, path);
        QVERIFY(again.missing.isEmpty());
        QCOMPARE(store(Kind::Children, again, keep), 3);
        QCOMPARE(countSql("SELECT count(*) FROM [幼儿档案] WHERE [姓名]='王五'"), 2);
    }

    // A failure in the middle of storing leaves the database as it was.
    void failureStoresNothing() {
        const QString path = m_app->file(QStringLiteral("名单.csv"));
        // 坏 is the third of four rows, so the class and two children have already been written
        // when the insert fails. Both counts below must fall back to the seeded values, which
        // requires the created names and the children to share one transaction.
        writeFile(path, QStringLiteral("姓名,班级\n甲,大九班\n乙,大九班\n坏,大九班\n丁,大九班\n").toUtf8());
        if (testsOnServer()) {
            // The same refusal is built in two ways: plpgsql needs a function for the trigger to
            // call, while SQLite holds the body in the trigger itself.
            execSql("CREATE FUNCTION refuse_one() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                    "IF NEW.[姓名] = '坏' THEN RAISE EXCEPTION 'disk full'; END IF; RETURN NEW; END $f$");
            execSql("CREATE TRIGGER refuse_one BEFORE INSERT ON [幼儿档案] FOR EACH ROW EXECUTE FUNCTION refuse_one()");
        } else {
            execSql(db::Statement("CREATE TRIGGER refuse_one BEFORE INSERT ON [幼儿档案] WHEN NEW.[姓名]='坏' "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        }
        const Checked c = checkFile(Kind::Children, path);
        Choices choices;
        choices.createMissing = true;
        QVERIFY_THROWS_EXCEPTION(db::Error, store(Kind::Children, c, choices));
        QCOMPARE(countSql("SELECT count(*) FROM [幼儿档案]"), 1);
        QCOMPARE(countSql("SELECT count(*) FROM [班级]"), 2);
    }

    // What cannot be stored as it stands is refused by row: control
    // characters (line breaks only in remark-like fields), texts longer than a
    // spreadsheet cell, characters the file's encoding did not give.
    void oddContentRefusedByRow() {
        const QString path = m_app->file(QStringLiteral("名单.csv"));
        // Captions are row 1. 甲 in row 2 is acceptable, since a remark may contain a line break;
        // rows 3 to 7 have a break in the name, a NUL, an overlong address, a bell character and
        // an unreadable byte.
        const QString csv = QStringLiteral("姓名,备注,家庭住址\n"
                                           "甲,\"两行\n备注\",幸福路\n"
                                           "\"乙\n丙\",,\n"
                                           "丁%1,,\n"
                                           "戊,,%2\n"
                                           "己,\u0007响铃,\n"
                                           "庚,,\n")
                                .arg(QChar(0))
                                .arg(QString(40000, QLatin1Char('x')));
        QStringEncoder gb18030("GB18030");
        QByteArray bytes = gb18030.encode(csv);
        const QByteArray seventh = gb18030.encode(QStringLiteral("庚"));
        // The byte goes in after encoding, since no character of a QString would produce it.
        // Placed right behind 庚, it becomes part of that name and shows up as U+FFFD in row 7.
        bytes.insert(bytes.lastIndexOf(seventh) + seventh.size(), '\xFF'); // a byte no encoding reads
        writeFile(path, bytes);
        SheetReader::Rows rows;
        QCOMPARE(SheetReader::read(path, rows), QString());
        // The captions and six records; the quoted breaks do not add rows.
        QCOMPARE(rows.size(), 7);
        const Checked c = checkFile(Kind::Children, path);
        QCOMPARE(lines(c.problems),
                 (QStringList{"第3行：姓名含有不可见的控制字符（代码 0x0A），请在表格中删除后再导入",
                              "第4行：姓名含有不可见的控制字符（代码 0x00），请在表格中删除后再导入",
                              "第5行：家庭住址有40000个字符，超过了表格单元格能容纳的32767个，请删减后再导入",
                              "第6行：备注含有不可见的控制字符（代码 0x07），请在表格中删除后再导入",
                              "第7行：姓名含有无法识别的字符“\uFFFD”：文件的编码可能不对，请在表格软件中把文件另存为"
                              "“CSV UTF-8”或 .xlsx 后再导入"}));
        // A row with a problem yields no entry, so just 甲 is left.
        QCOMPARE(c.entries.size(), 1);
        QCOMPARE(c.entries[0].row, 2);
    }

    // Names beyond GBK (GB18030) and UTF-16 files are stored exactly.
    void gb18030AndUtf16StoredExactly() {
        const QString csv = QStringLiteral("姓名,出生年月\n王㛃然,2019-01-02\n刘䶮,2019-03-04\n");
        QStringEncoder gb18030("GB18030");
        // The byte order mark is what announces this file as UTF-16.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QString a = m_app->file(QStringLiteral("a.csv")), b = m_app->file(QStringLiteral("b.csv"));
        writeFile(a, gb18030.encode(csv));
        // The years are shifted so that the second file's children differ in birth date from the
        // first file's; with equal dates they would be skipped as duplicates.
        writeFile(b, utf16.encode(QString(csv).replace(QStringLiteral("2019"), QStringLiteral("2018"))));
        QCOMPARE(store(Kind::Children, checkFile(Kind::Children, a), {}), 2);
        QCOMPARE(store(Kind::Children, checkFile(Kind::Children, b), {}), 2);
        QCOMPARE(column("SELECT * FROM [幼儿档案] WHERE [学号]>1 ORDER BY [学号]", QStringLiteral("姓名")),
                 (QStringList{"王㛃然", "刘䶮", "王㛃然", "刘䶮"}));
        // The first file took numbers 2 and 3, so those above 3 belong to the second.
        QCOMPARE(column("SELECT * FROM [幼儿档案] WHERE [学号]>3 ORDER BY [学号]", QStringLiteral("出生年月")),
                 (QStringList{"2018-01-02", "2018-03-04"}));
    }

    void staffRoster() {
        const QString path = m_app->file(QStringLiteral("教职工.csv"));
        // Covers two more date styles, 1990年3月5日 and 2015.9.1, and the variant captions 教师姓名 and
        // 入职日期; the latter feeds the column 入园日期.
        writeFile(path, QStringLiteral("教师姓名,性别,出生日期,部门,入职日期,个人简介\n"
                                       "周老师,女,1990年3月5日,教学部,2015.9.1,十年教龄\n")
                            .toUtf8());
        const Checked c = checkFile(Kind::Staff, path);
        // Row 2, because a CSV without a title has its captions in row 1. A missing department
        // blocks until createMissing is set.
        QCOMPARE(lines(blockingProblems(c, {})), QStringList{"第2行：部门“教学部”不存在"});
        Choices choices;
        choices.createMissing = true;
        QCOMPARE(store(Kind::Staff, c, choices), 1);
        db::Connection conn = db::Connection::open();
        db::Result r = conn.query(db::Statement("SELECT * FROM [教职工档案]"));
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.text(QStringLiteral("出生日期")), QStringLiteral("1990-03-05"));
        QCOMPARE(r.text(QStringLiteral("入园日期")), QStringLiteral("2015-09-01"));
        QCOMPARE(r.text(QStringLiteral("个人简介")), QStringLiteral("十年教龄"));
        QCOMPARE(
            column("SELECT * FROM [部门]", QStringLiteral("部门名称")).contains(QStringLiteral("教学部")),
            true);
    }

    // The children list exported by the program imports back into an empty
    // database as the same records.
    void exportThenImport() {
        // Without 王五 the exported list holds exactly the two records inserted next.
        execSql(db::Statement("DELETE FROM [幼儿档案]"));
        execSql(db::Statement(
            "INSERT INTO [幼儿档案]([姓名],[性别],[民族],[家庭住址],[联系电话],[出生年月],[入学年月],"
            "[父亲姓名],[父亲单位],[父亲电话],[母亲姓名],[母亲单位],[母亲电话],[班级名称],[介绍人],[评语],"
            "[收费标准],[备注],[照片]) VALUES "
            "('张三','男','汉族','幸福路1号','010-1234','2019-05-20','2022-09-01','张大','工厂','139',"
            "'李二','学校','137','大一班','','好','', '', ''),"
            "('O''Neil','女','其他民族','','','2018-12-31','2021-09-01','','','','','','','大二班','','',"
            "'','两行','')"));
        // Skips the first column and compares the 18 that follow.
        const QStringList columns = ChildRecords::columns().mid(1, 18);
        const auto records = [&] {
            QStringList out;
            db::Connection c = db::Connection::open();
            for (db::Result r = c.query(db::Statement("SELECT * FROM [幼儿档案] ORDER BY [学号]"));
                 !r.atEnd(); r.next()) {
                QStringList values;
                for (const QString& col : columns)
                    values << r.text(col);
                out << values.join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList before = records();

        std::unique_ptr<ChildArchiveWindow> w(
            qobject_cast<ChildArchiveWindow*>(Windows::create(QStringLiteral("frm幼儿档案资料"), nullptr)));
        // The export takes its rows from this window's list, so the window has to stay alive until
        // the file is written.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QString path = m_app->file(QStringLiteral("导出.xlsx"));
        QCOMPARE(Export::write(Export::fromView(w->list(), QStringLiteral("学生档案信息")), path), QString());
        w.reset();

        // Emptied so that the imported rows are not taken for duplicates of the records they came
        // from.
        execSql(db::Statement("DELETE FROM [幼儿档案]"));
        const Checked c = checkFile(Kind::Children, path);
        QVERIFY(c.problems.isEmpty());
        QCOMPARE(store(Kind::Children, c, {}), 2);
        QCOMPARE(records(), before);
    }

    // The window: columns chosen over the first rows, problems listed by row,
    // the missing class created on request, the list refilled.
    void importWindow() {
        const QString path = m_app->file(QStringLiteral("名单.csv"));
        writeFile(path, QStringLiteral("名字,生日,班\n甲,2019-1-1,大九班\n,2019-1-1,大一班\n").toUtf8());
        SheetReader::Rows rows;
        QCOMPARE(SheetReader::read(path, rows), QString());
        ImportWindow w(Kind::Children, rows);
        auto* problems = w.findChild<QTableWidget*>(QStringLiteral("tblProblems"));
        auto* third = w.findChild<QComboBox*>(QStringLiteral("cmbColumn(2)"));
        QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("cmbColumn(0)"))->currentText(),
                 QStringLiteral("姓名"));
        // 班 is not a known caption, so the column starts unassigned. For that reason 大九班 goes
        // unnoticed at first and the single problem is the missing name in row 3.
        QCOMPARE(third->currentText(), QStringLiteral("（不导入）"));
        QCOMPARE(w.findChild<QTableWidget*>(QStringLiteral("tblMapping"))->item(1, 0)->text(),
                 QStringLiteral("甲"));
        QCOMPARE(problems->rowCount(), 1);
        QCOMPARE(problems->item(0, 0)->text(), QStringLiteral("3"));

        third->setCurrentText(QStringLiteral("班级名称"));
        // Checking again with the class column assigned reports 大九班 in the label for missing
        // names, not among the problems, whose count stays at 1.
        w.findChild<QPushButton*>(QStringLiteral("cmdCheck"))->click();
        QCOMPARE(problems->rowCount(), 1);
        QVERIFY(
            w.findChild<QLabel*>(QStringLiteral("lblMissing"))->text().contains(QStringLiteral("大九班")));
        // The nameless row still blocks, so an error is shown and not even the good row is stored.
        w.findChild<QPushButton*>(QStringLiteral("cmdImport"))->click();
        QCOMPARE(m_msg->last().title, QStringLiteral("错误"));
        QCOMPARE(countSql("SELECT count(*) FROM [幼儿档案]"), 1);
    }

    // The window says what becomes of the file's 学号 column, names the
    // stored record a row repeats, and counts added and skipped apart.
    void importWindowWording() {
        const QString path = m_app->file(QStringLiteral("名单.csv"));
        writeFile(path, QStringLiteral("学号,姓名,出生年月\n1,王五,2018-03-04\n2,新人,2019-01-01\n").toUtf8());
        SheetReader::Rows rows;
        QCOMPARE(SheetReader::read(path, rows), QString());
        ImportWindow w(Kind::Children, rows);
        auto* note = w.findChild<QLabel*>(QStringLiteral("lblNumberNote"));
        QVERIFY(note);
        QCOMPARE(note->text(),
                 QStringLiteral("文件中的“学号”列不导入：学号由程序编排，新记录接着现有最大的学号依次编号。"));
        auto* duplicates = w.findChild<QTableWidget*>(QStringLiteral("tblDuplicates"));
        QCOMPARE(duplicates->rowCount(), 1);
        QCOMPARE(duplicates->item(0, 4)->text(), QStringLiteral("已有记录（学号1，王五，出生年月2018-03-04）"));
        w.findChild<QPushButton*>(QStringLiteral("cmdImport"))->click();
        QCOMPARE(m_msg->last().text, QStringLiteral("成功导入1名幼儿的档案，已跳过1名可能重复的幼儿。"));
        // The number after 王五's 1, the largest so far.
        QCOMPARE(column("SELECT * FROM [幼儿档案] WHERE [姓名]='新人'", QStringLiteral("学号")), QStringList{"2"});
    }

    void commandLine() {
        TestAppDir& dir = *m_app;
        const QString bad = dir.file(QStringLiteral("bad.csv"));
        writeFile(bad, QStringLiteral("姓名,出生年月,班级\n甲,2019-01-01,大一班\n,2019-01-01,大一班\n"
                                      "丙,2022-13-01,大一班\n丁,2019-01-01,大九班\n")
                           .toUtf8());
        // The program works on the same directory as the test, so its effects can be read back
        // with countSql and column.
        ProgramRun r = runProgram(dir, {"import", "children", bad});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("第3行：姓名是必填项目")), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("第4行：出生年月“2022-13-01”不是有效的日期")));
        QVERIFY(r.err.contains(QStringLiteral("第5行：班级“大九班”不存在")));
        QCOMPARE(countSql("SELECT count(*) FROM [幼儿档案]"), 1);

        const QString good = dir.file(QStringLiteral("good.csv"));
        writeFile(
            good,
            QStringLiteral("姓名,出生年月,班级\n甲,2019-01-01,大一班\n丁,2019-01-01,大九班\n").toUtf8());
        r = runProgram(dir, {"import", "children", good});
        QCOMPARE(r.exitCode, 1); // unknown class
        // A dry run reports the two children it would add, yet writes neither them nor the missing
        // class, as the two unchanged counts show.
        r = runProgram(dir, {"import", "children", good, "--create-missing", "--dry-run"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("2")));
        QCOMPARE(countSql("SELECT count(*) FROM [幼儿档案]"), 1);
        QCOMPARE(countSql("SELECT count(*) FROM [班级]"), 2);
        r = runProgram(dir, {"import", "children", good, "--create-missing"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("成功导入2名幼儿的档案")), qPrintable(r.out));
        QCOMPARE(countSql("SELECT count(*) FROM [幼儿档案]"), 3);

        // Again: nothing added, both skipped, each naming the record it matches;
        // the file's own numbers are not taken.
        writeFile(good, QStringLiteral("学号,姓名,出生年月,班级\n7,甲,2019-01-01,大一班\n8,丁,2019-01-01,大九班\n"
                                       "9,戊,2019-02-02,大一班\n")
                            .toUtf8());
        // 大九班 exists since the previous run, so --create-missing is no longer needed. Skipped
        // duplicates are reported on the error stream but leave the exit code at 0.
        r = runProgram(dir, {"import", "children", good});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("成功导入1名幼儿的档案，已跳过2名可能重复的幼儿。")), qPrintable(r.out));
        QVERIFY2(r.err.contains(QStringLiteral("第2行：甲可能与已有记录（学号2，甲，出生年月2019-01-01）重复")),
                 qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("第3行：丁可能与已有记录（学号3，丁，出生年月2019-01-01）重复")));
        QVERIFY(r.err.contains(QStringLiteral("文件中的“学号”列不导入：学号由程序编排")));
        // The file says 9, but the largest stored number is 3, so 戊 becomes 4.
        QCOMPARE(column("SELECT * FROM [幼儿档案] WHERE [姓名]='戊'", QStringLiteral("学号")), QStringList{"4"});

        r = runProgram(dir, {"import", "staff", dir.file(QStringLiteral("none.csv"))});
        QCOMPARE(r.exitCode, 1);
        r = runProgram(dir, {"import", "staff"});
        QCOMPARE(r.exitCode, 1);
    }

    // Two imports creating the same fee standard at once: the second takes
    // the one the first made.
    void concurrentImportsShareCreatedNames() {
        TestAppDir& dir = *m_app;
        QStringList paths;
        for (int n = 0; n < 3; ++n) {
            QString csv = QStringLiteral("姓名,收费标准,班级\n");
            // The names differ between files and rows, so no child is a duplicate; the fee
            // standard and the class are the same in all three files, and the runs compete to
            // create those.
            for (int i = 0; i < 300; ++i)
                csv += QStringLiteral("童%1_%2,同时新建,大同班\n").arg(n).arg(i);
            paths << dir.file(QStringLiteral("c%1.csv").arg(n));
            writeFile(paths.last(), csv.toUtf8());
        }
        runProgram(dir, {"check"}); // the executable copied in place before the race
        const QString exe = dir.file(QStringLiteral("kindergarten"));
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QString& p : paths) {
            runs.push_back(std::make_unique<QProcess>());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            runs.back()->setProcessEnvironment(env);
            // start returns at once. Waiting belongs in the second loop, since a wait here would
            // run the imports one after another and there would be no race.
            runs.back()->start(exe, {"import", "children", p, "--create-missing"});
        }
        for (auto& p : runs) {
            QVERIFY(p->waitForFinished(60000));
            const QString err = QString::fromUtf8(p->readAllStandardError());
            QVERIFY2(p->exitCode() == 0, qPrintable(err));
            // A run that lost the race must pick up the existing name, not report a violated
            // uniqueness constraint.
            QVERIFY2(!err.contains(QStringLiteral("UNIQUE")), qPrintable(err));
        }
        QCOMPARE(countSql("SELECT count(*) FROM [收费标准] WHERE [标准名称]='同时新建'"), 1);
        QCOMPARE(countSql("SELECT count(*) FROM [班级] WHERE [班级名称]='大同班'"), 1);
        // Three files of 300 children and the seeded 王五.
        QCOMPARE(countSql("SELECT count(*) FROM [幼儿档案]"), 901);
    }

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msg;
};

QTEST_MAIN(RosterImportTest)
#include "test_roster_import.moc"
