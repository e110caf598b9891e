// The roster reader against files that are not what they claim: cell places
// past the format's limits, a sheet that inflates without end, damaged or
// entity-laden XML, numbers that have lost digits, impossible dates, and CSV
// text in the encodings offices really save.
#include "report/SheetReader.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <zip.h>

namespace {

// One member of a zip file: a head, a body repeated, a tail (so that a large
// member is written without being held whole).
struct Member {
    // Path inside the archive. It must match the place the workbook parts point to, such as
    // xl/worksheets/sheet1.xml.
    QString name;
    QByteArray head;
    QByteArray body = {};
    // How many times body is written between head and tail. With the default 0 the member is just
    // head followed by tail.
    qint64 repeat = 0;
    QByteArray tail = {};
};

// Creates the archive at path and returns true only when every step worked. The first failure
// turns ok false, and the && chains then skip all further writing, while the archive itself is
// still closed at the end.
bool writeZip(const QString& path, const QList<Member>& members) {
    zipFile z = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z) return false;
    bool ok = true;
    for (const Member& m : members) {
        // Strong compression matters here: tens of megabytes of repeated blanks have to shrink
        // below the 1 MiB that hostileWorkbooksRefused allows for a file.
        ok = ok && zipOpenNewFileInZip(z, m.name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_BEST_COMPRESSION) == ZIP_OK;
        const auto put = [&](const QByteArray& b) {
            // The length is passed as an unsigned int, so one piece must fit in that type; bulk
            // comes from repeat instead of one huge array.
            ok = ok && (b.isEmpty() || zipWriteInFileInZip(z, b.constData(), unsigned(b.size())) == ZIP_OK);
        };
        put(m.head);
        for (qint64 i = 0; i < m.repeat; ++i)
            put(m.body);
        put(m.tail);
        ok = ok && zipCloseFileInZip(z) == ZIP_OK;
    }
    // The close stands before ok in the condition: the other way round, a failed write would
    // short-circuit past it and leave the archive open.
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

// %PR% is a placeholder that write() replaces in every book. The sheet's r:id has to equal the Id
// in kRelations, since that is how its file is found.
const QByteArray kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">%PR%<sheets><sheet name=\"名单\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Target is relative to the xl folder, so it leads to the member xl/worksheets/sheet1.xml.
const QByteArray kRelations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
// Style 0 plain, style 1 a date (built-in format 14).
const QByteArray kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
// Head and tail are kept apart so that a case can put damage or bulk between them, or leave the
// tail off altogether.
const QByteArray kSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray kSheetTail = "</sheetData></worksheet>";
// Takes up row 1, so a sheet's own cells start at row 2, which the reader returns as rows[1].
const QByteArray kCaptions = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>姓名</t></is></c>"
                             "<c r=\"B1\" t=\"inlineStr\"><is><t>出生年月</t></is></c></row>";

// Field order matters, because the cases fill this by position: {rows}, {rows, shared}, or {{},
// {}, false, {member}} to replace the sheet.
struct Book {
    QByteArray rows;                 // <row> elements after the caption row
    QByteArray shared = {};          // xl/sharedStrings.xml, when given
    bool date1904 = false;
    // When this is not empty, rows is ignored and the member must bring its own head and captions.
    QList<Member> sheetAs = {};      // the sheet written another way
};

QString write(const QTemporaryDir& dir, const Book& book) {
    // Counts over the whole run, so many books can share one directory without overwriting each
    // other.
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++n));
    QByteArray wb = kWorkbook;
    // The date system is chosen by one workbook attribute. The 1900 system is expressed by leaving
    // the element out, so the placeholder becomes empty text.
    wb.replace("%PR%", book.date1904 ? "<workbookPr date1904=\"1\"/>" : "");
    QList<Member> members{{QStringLiteral("xl/workbook.xml"), wb},
                          {QStringLiteral("xl/_rels/workbook.xml.rels"), kRelations},
                          {QStringLiteral("xl/styles.xml"), kStyles}};
    if (!book.shared.isEmpty()) members << Member{QStringLiteral("xl/sharedStrings.xml"), book.shared};
    if (book.sheetAs.isEmpty())
        members << Member{QStringLiteral("xl/worksheets/sheet1.xml"), kSheetHead + kCaptions + book.rows + kSheetTail};
    else
        members << book.sheetAs;
    // Stops the whole program: a book that could not be written would otherwise be refused by the
    // reader and might look like an expected refusal.
    if (!writeZip(path, members)) qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Builds a cell holding its text inline, so no shared strings are needed. Neither argument is
// checked or escaped: impossible places go in as given, and t must already be valid XML text.
QByteArray text(const char* ref, const QByteArray& t) {
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
}

// The digits are written exactly as given, so spellings such as 1.0E+14 or NaN reach the reader.
// style is an index into kStyles: 0 plain, 1 date.
QByteArray number(const char* ref, const QByteArray& v, int style = 0) {
    return QByteArray("<c r=\"") + ref + "\" s=\"" + QByteArray::number(style) + "\"><v>" + v + "</v></c>";
}

// Each entity repeats the one before ten times: a is 10 characters, b 100, c 1,000, d 10,000, so
// the one string would grow to 30,000. The expected refusal is for the document type definition
// itself, not for the size reached.
const QByteArray kBillionLaughs =
    "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&d;&d;&d;</t></si></sst>";

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row
// added there; QFETCH picks up the columns by name and type.
class SheetReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each file is refused (no rows, a reason naming what is wrong) instead
    // of growing rows to the size it claims or reading it as something else.
    void hostileWorkbooksRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        // Static because the files must outlive this function: the test slot opens them only after
        // the rows have been collected.
        static QTemporaryDir dir;
        QByteArray spread; // 100 rows each with a cell in the last column: 1.6 million places
        // Every one of these cells is within the limits, as XFD is column 16384. Only the total,
        // 100 × 16384 = 1,638,400 places, is too much.
        for (int r = 2; r < 102; ++r)
            spread += "<row r=\"" + QByteArray::number(r) + "\">" + text(("XFD" + std::to_string(r)).c_str(), "x") +
                      "</row>";
        // XFE is column 16385, the first one past the end. In the far row case the cell has no
        // place of its own, so the row number alone must be caught. The inflation bomb repeats
        // comments of 1,023 bytes, 1,024 × 80 times, or 83,804,160 bytes against a limit of 64 MB,
        // and the endless text is a single run of 3 MiB.
        const struct {
            const char* tag;
            Book book;
            const char* reason;
        } cases[] = {
            {"wide column", {"<row r=\"2\">" + text("ZZZZZZ2", "x") + "</row>"}, "“ZZZZZZ2”超出了表格的范围"},
            {"column after XFD", {"<row r=\"2\">" + text("XFE2", "x") + "</row>"}, "“XFE2”超出了表格的范围"},
            {"far row", {"<row r=\"2000000000\">" + QByteArray("<c t=\"inlineStr\"><is><t>x</t></is></c>") +
                             "</row>"},
             "行号“2000000000”超出了表格的范围"},
            {"far cell", {"<row r=\"2\">" + text("A2000000000", "x") + "</row>"}, "“A2000000000”超出了"},
            {"spread over the sheet", {spread}, "单元格分布过广"},
            {"broken shared strings",
             {"<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>",
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>甲</t></si><si><t>乙</sst>"},
             "“xl/sharedStrings.xml”XML 格式错误"},
            {"shared string that is not there",
             {"<row r=\"2\"><c r=\"A2\" t=\"s\"><v>7</v></c></row>",
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>甲</t></si></sst>"},
             "A2引用的文字条目“7”不存在"},
            {"entity expansion", {"<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>", kBillionLaughs},
             "“xl/sharedStrings.xml”含有文档类型定义"},
            {"sheet cut short",
             {{}, {}, false,
              {{QStringLiteral("xl/worksheets/sheet1.xml"), kSheetHead + kCaptions + "<row r=\"2\"><c r=\"A2\""}}},
             "“xl/worksheets/sheet1.xml”内容不完整"},
            // 80 MiB of comments in a zip of a few hundred KiB.
            {"inflation bomb",
             {{}, {}, false,
              {{QStringLiteral("xl/worksheets/sheet1.xml"), kSheetHead + kCaptions,
                QByteArray("<!--" + QByteArray(1016, ' ') + "-->").repeated(1024), 80, kSheetTail}}},
             "“xl/worksheets/sheet1.xml”解压后超过 64 MB"},
            {"endless text",
             {{}, {}, false,
              {{QStringLiteral("xl/worksheets/sheet1.xml"), kSheetHead + kCaptions + "<row><c t=\"inlineStr\"><is><t>",
                QByteArray(1 << 20, 'x'), 3, "</t></is></c></row>" + kSheetTail}}},
             "“xl/worksheets/sheet1.xml”含有超过 1 MB 的连续文字"},
        };
        for (const auto& c : cases)
            QTest::newRow(c.tag) << write(dir, c.book) << QString::fromUtf8(c.reason);
    }
    void hostileWorkbooksRefused() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        // Keeps the cases honest: the files are small on disk, so the refusal has to come from
        // what they contain.
        QVERIFY(QFileInfo(path).size() < 1024 * 1024);
        SheetReader::Rows rows;
        const QString error = SheetReader::read(path, rows);
        QVERIFY2(error.contains(reason), qPrintable(error));
        // A refusal must not hand over the rows read before the fault was met.
        QVERIFY(rows.isEmpty());
    }

    // The last place a workbook has is read; numbers come back in full digits,
    // dates in either date system.
    void numbersAndDatesAsShown() {
        QTemporaryDir dir;
        // Day 43000 is 2017-09-22 in the 1900 system. 1.0E+14 has 15 digits, the most a number may
        // have before it is refused, and must come back written out in full.
        Book book{"<row r=\"2\">" + text("A2", "甲") + number("B2", "43000", 1) + number("C2", "13800138000") +
                  number("D2", "1.0E+14") + number("E2", "0.1") + number("F2", "-12") + "</row>" +
                  "<row r=\"3\">" + text("XFD3", "末列") + "</row>"};
        SheetReader::Rows rows;
        QCOMPARE(SheetReader::read(write(dir, book), rows), QString());
        // The caption row counts too: captions, row 2 and row 3.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1], (QStringList{"甲", "2017-09-22", "13800138000", "100000000000000", "0.1", "-12"}));
        // The empty places before XFD are filled in so that a value's index matches its column,
        // while row 2 above keeps just its six values.
        QCOMPARE(rows[2].size(), 16384);
        QCOMPARE(rows[2].last(), QStringLiteral("末列"));

        // The 1904 system starts 1,462 days later, so the same 43000 becomes 2021-09-23. rows
        // still holds the first result, so this also shows that a second read replaces it.
        book.date1904 = true;
        QCOMPARE(SheetReader::read(write(dir, book), rows), QString());
        QCOMPARE(rows[1].value(1), QStringLiteral("2021-09-23"));
    }

    // Numbers past 15 digits and dates no calendar has are refused by row,
    // with what to do.
    void lostDigitsAndImpossibleDatesRefusedByRow_data() {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QString>("reason");
        QTest::newRow("identity number") << number("C5", "1.1010119900101101E+17")
                                         << "第5行：单元格C5以数字保存了“1.1010119900101101E+17”，超过15位的数字在表格中"
                                            "已丢失末几位。请在表格软件中把这一列设为“文本”格式";
        QTest::newRow("16 digits") << number("C5", "6222020200112233") << "第5行：单元格C5以数字保存了";
        QTest::newRow("1e300 date") << number("B5", "1E+300", 1) << "第5行：单元格B5的日期数值“1E+300”不是任何一天";
        QTest::newRow("NaN date") << number("B5", "NaN", 1) << "第5行：单元格B5的日期数值“NaN”不是任何一天";
        QTest::newRow("-1e18 date") << number("B5", "-1E+18", 1) << "第5行：单元格B5的日期数值“-1E+18”不是任何一天";
        // 2958465 is 9999-12-31, so this is the first day past the last valid one.
        QTest::newRow("after 9999") << number("B5", "2958466", 1) << "第5行：单元格B5的日期数值";
    }
    void lostDigitsAndImpossibleDatesRefusedByRow() {
        QFETCH(QByteArray, cell);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        SheetReader::Rows rows;
        // The row is the second in the file but numbered 5, so the message has to use the sheet's
        // own row number, not a count of rows.
        const QString error =
            SheetReader::read(write(dir, {"<row r=\"5\">" + text("A5", "甲") + cell + "</row>"}), rows);
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(rows.isEmpty());
    }

    // GB18030 characters beyond GBK and UTF-16 files with a BOM read exactly.
    void csvEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The quoted field holds a line break, so four lines of text make three records.
        const QString csv = QStringLiteral("姓名,备注\n王㛃然,甲\n刘䶮,\"两行\n乙\"\n");
        // No mark is written in front, so the reader has to recognise this encoding from the bytes
        // alone.
        QStringEncoder gb18030("GB18030");
        QTest::newRow("gb18030") << QByteArray(gb18030.encode(csv));
        // The mark has to be asked for; it is what tells the two byte orders apart.
        QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("utf-16le") << QByteArray(le.encode(csv));
        QStringEncoder be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("utf-16be") << QByteArray(be.encode(csv));
    }
    void csvEncodings() {
        QFETCH(QByteArray, bytes);
        SheetReader::Rows rows;
        QCOMPARE(SheetReader::parseCsv(bytes, rows), QString());
        // The quotes are gone, the line break inside them is kept, and the final newline adds no
        // empty row.
        QCOMPARE(rows, (SheetReader::Rows{{"姓名", "备注"}, {"王㛃然", "甲"}, {"刘䶮", "两行\n乙"}}));
    }

    void csvRefusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QStringEncoder gbk("GBK");
        // The mark promises UTF-8, but 姓 in GBK is D0 D5, and D5 cannot follow D0 in UTF-8. The
        // mark is taken at its word, with no fallback to another encoding.
        QTest::newRow("gbk behind a utf-8 bom")
            << QByteArray("\xEF\xBB\xBF") + QByteArray(gbk.encode(QStringLiteral("姓名,班级\n张三,大一班\n")))
            << "文件开头标明是 UTF-8 编码，内容却不是有效的 UTF-8";
        QTest::newRow("quote left open")
            << QStringLiteral("姓名,备注\n甲,好\n乙,\"没有结束\n丙,好\n").toUtf8()
            << "第3行：这一行开始的引号直到文件末尾都没有结束";
    }
    void csvRefusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        SheetReader::Rows rows;
        const QString error = SheetReader::parseCsv(bytes, rows);
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(rows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SheetReaderTest)
#include "test_sheet_reader.moc"
