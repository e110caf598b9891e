// The recorder: exact page texts, pagination, figures, cells and replay.
#include "TestSupport.h"
#include "report/engine/ReportEngine.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns only the command words of a page in recorded order, fields dropped, so a test can
// compare the exact sequence. Page 0 goes through the same parser as the numbered pages.
QStringList words(const QString& pageText) {
    QStringList out;
    for (const ReportCommand& c : ReportCommands::parse(pageText))
        out << c.word;
    return out;
}
// With an empty word the filter is off and the whole page comes back. Recorded order is kept
// either way, which is why callers may use first() and last() to mean the earliest and the latest
// command.
QList<ReportCommand> commands(const ReportEngine& e, int page, const QString& word = {}) {
    QList<ReportCommand> out;
    for (const ReportCommand& c : ReportCommands::parse(e.pageText(page)))
        if (word.isEmpty() || c.word == word) out << c;
    return out;
}
QStringList texts(const ReportEngine& e, int page) {
    QStringList out;
    for (const ReportCommand& c : commands(e, page, QStringLiteral("t")))
        out << c.field(0);
    return out;
}
// Needs the pdftotext tool on the search path. "-" sends its result to standard output. If the
// tool can't be started the returned string is empty, so a missing tool shows up as a failed text
// comparison in replayToPdf().
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// The class holds no state of its own: a test builds the engine or document it needs, so tests can
// run alone or in another order. Expected text positions are mostly calculated from the engine's
// own TextWidth() and TextHeight(), because the real sizes depend on the fonts of the machine.
class TestEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. Default-constructed QLocale objects then treat numbers alike on
    // every machine, whatever its decimal separator.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void myWriteFields() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        // NewPage() has already recorded the page state, so the text up to here is cut off below
        // and only what MyWrite() appends is compared.
        const QString before = e.pageText(1);
        e.MyWrite(QStringLiteral("lineout"), QStringLiteral("10"), QString(), QStringLiteral("30"),
                  QStringLiteral("40"));
        // The long word "lineout" is recorded as "l", and the empty second value becomes a single
        // space. Without that space two tabs would meet, and two tabs are what begins a new
        // command.
        QCOMPARE(e.pageText(1).mid(before.size()), QStringLiteral("\t\tl\t10\t \t30\t40"));
        // Field counts: one for the short words, seven for unknown ones.
        QCOMPARE(
            ReportCommands::encode(QStringLiteral("FontBold"), {QStringLiteral("1"), QStringLiteral("x")}),
            QStringLiteral("\t\tb\t1"));
        // "dotout" has no short form and takes three fields: one value is given, so two blanks
        // fill the rest. Too many values are cut instead, as the "x" after FontBold shows.
        QCOMPARE(ReportCommands::encode(QStringLiteral("dotout"), {QStringLiteral("1")}),
                 QStringLiteral("\t\tdotout\t1\t \t "));
        QCOMPARE(ReportCommands::encode(QStringLiteral("zz"), {}),
                 QStringLiteral("\t\tzz\t \t \t \t \t \t \t "));
    }

    void numbersAndSizes_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 850.0 << "850";
        QTest::newRow("fraction") << 0.2 << "0.2";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("negative") << -850.0 << "-850";
        QTest::newRow("zero") << 0.0 << "0";
    }
    // The two font size checks don't use the row, so they simply repeat for each one. They show
    // that sizes are rounded, 9.123456 to 9.1235, while 10.5 gets no trailing zeros.
    void numbersAndSizes() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ReportCommands::number(value), text);
        QCOMPARE(ReportCommands::fontSize(10.5), QStringLiteral("10.5"));
        QCOMPARE(ReportCommands::fontSize(9.123456), QStringLiteral("9.1235"));
    }

    // Pages are kept as they are finished (deflated past the 500th); what is
    // appended to a finished page follows it on reading, and setPage replaces both.
    void pageTextsKept() {
        ReportDocument d;
        auto append = [&d](int page, const QString& text) { ReportCommands::appendUtf8(d.appendTo(page), text); };
        auto body = [](int page) { return QStringLiteral("\t\tt\t第%1页").arg(page); };
        // 505 pages go past the point where finished pages are deflated, so both ways of keeping a
        // page are read back below.
        for (int i = 1; i <= 505; ++i)
            append(i, body(i));
        const QString footer = QStringLiteral("\t\tt\t第[&P]页 共505页");
        // The footer goes to pages finished long ago, on both sides of the 500 limit, and to 505,
        // the last one written. Pages 2 and 503 get none, and the loop below checks that nothing
        // was added to them.
        for (int i : {1, 499, 500, 504, 505})
            append(i, footer);
        for (int i : {1, 2, 499, 500, 503, 504, 505}) {
            const bool withFooter = i != 2 && i != 503;
            const QString expected = body(i) + (withFooter ? footer : QString());
            QCOMPARE(d.page(i), expected);
            // The UTF-8 form must be the same text byte for byte, since the replay reads that one
            // and not the QString.
            QCOMPARE(d.pageUtf8(i), expected.toUtf8());
        }
        // Page 506 was never written. Asking about it is allowed and reports an empty page.
        QVERIFY(d.isEmpty(506));
        QVERIFY(!d.isEmpty(500));
        // Page 500 has a body and an appended footer by now. Reading back only the new text proves
        // that neither survives; an empty text, as for page 505, makes the page count as empty
        // again.
        d.setPage(500, QStringLiteral("\t\tt\t另"));
        QCOMPARE(d.page(500), QStringLiteral("\t\tt\t另"));
        d.setPage(505, QString());
        QVERIFY(d.isEmpty(505));
        QVERIFY(d.heldBytes() > 0);
    }

    // The replay reads the UTF-8 text: the same commands as parse() finds in
    // the text, whatever it holds (a report file may hold anything).
    void commandsOfAnyText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("written") << QStringLiteral("\t\tt\t幼儿\t\tl\t1\t2\t3\t4\t\tb\t1");
        QTest::newRow("empty command ends") << QStringLiteral("\t\tt\ta\t\t\t\tt\tb");
        QTest::newRow("eight fields") << QStringLiteral("\t\tzz\t1\t2\t3\t4\t5\t6\t7\t8\t9\t\tT\tx");
        QTest::newRow("tab at the end") << QStringLiteral("\t\tt\tabc\t");
        QTest::newRow("three tabs") << QStringLiteral("\t\tx\t1\t\t\ty\t2");
        QTest::newRow("no leading tabs") << QStringLiteral("ab\t\tt\tz");
        QTest::newRow("wide first character") << QStringLiteral("中\t\tt\tz");
        // Here one letter stands before the emoji, so a cut after two UTF-16 units falls between
        // its two surrogates. In the next row the emoji comes first and the same cut falls cleanly
        // behind it.
        QTest::newRow("pair cut") << QStringLiteral("a😀t\tq\t\tt\tz");
        QTest::newRow("pair whole") << QStringLiteral("😀t\tq\t\tt\t😀");
        QTest::newRow("tabs only") << QStringLiteral("\t\t");
        QTest::newRow("one tab") << QStringLiteral("\t");
    }
    // Reads the same text in two ways, parse() on UTF-16 and forEach() on UTF-8, and wants equal
    // commands. The expected list comes from parse() itself, so this test shows that the two
    // agree, not that either one is right.
    void commandsOfAnyText() {
        QFETCH(QString, text);
        QList<QStringList> expected;
        for (const ReportCommand& c : ReportCommands::parse(text)) {
            // A command that starts inside a character has no word to read.
            if (!c.word.isEmpty() && c.word.at(0).isLowSurrogate()) continue;
            // Only seven fields are compared, as forEach() hands out no more: of the values 1 to 9
            // in the row "eight fields", 1 to 7 remain.
            expected << (QStringList{c.word} + c.fields.mid(0, 7));
        }
        QList<QStringList> read;
        const QByteArray utf8 = text.toUtf8();
        ReportCommands::forEach(utf8, [&read](const ReportCommands::CommandView& c) {
            // parse() gives the word in lower case, so the word of the view is lowered before
            // comparing. The command "T" in the row "eight fields" depends on it.
            QStringList one{QString::fromUtf8(c.word).toLower()};
            for (int i = 0; i < c.count; ++i)
                one << c.text(i);
            read << one;
        });
        QCOMPARE(read, expected);
    }

    // Recorded numbers are read exactly as from_chars reads them.
    void numbersRead_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "850" << 850.0;
        QTest::newRow("negative") << "-12.5" << -12.5;
        QTest::newRow("decimals") << "1234.5678" << 1234.5678;
        QTest::newRow("tenth") << "0.1" << 0.1;
        QTest::newRow("fifteen digits") << "12345.6789012345" << 12345.6789012345;
        QTest::newRow("sixteen digits") << "1.234567890123456" << 1.234567890123456;
        QTest::newRow("spaces") << " 7 " << 7.0;
        QTest::newRow("ideographic space") << "\u30007" << 7.0;
        QTest::newRow("plus") << "+3" << 3.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // Only ASCII digits count. A field that can't be read as a whole gives 0 and no partial
        // value, so "1.2.3" below is 0 and not 1.2.
        QTest::newRow("full-width digits") << "１２" << 0.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("space") << " " << 0.0;
    }
    void numbersRead() {
        QFETCH(QString, field);
        QFETCH(double, value);
        const QString text = QStringLiteral("\t\tx\t") + field;
        // Starts at -1, a value no row expects, so the rows that expect 0 fail if the callback is
        // never called.
        double read = -1;
        ReportCommands::forEach(text.toUtf8(), [&read](const ReportCommands::CommandView& c) { read = c.number(0); });
        // Compares with == because QCOMPARE on doubles allows a small difference, and a last-digit
        // error has to show here. The message prints 17 digits, enough to tell any two doubles
        // apart.
        QVERIFY2(read == value, qPrintable(QString::number(read, 'g', 17)));
        QVERIFY(ReportCommands::parse(text).at(0).number(0) == value);
    }

    void oneLineDocument() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        e.TextOut(QStringLiteral("幼儿园"));
        e.EndDoc();
        QCOMPARE(words(e.pageText(0)), QStringList({"papersize", "orientation", "leftmargin", "topmargin",
                                                    "bottommargin", "rightmargin"}));
        QCOMPARE(commands(e, 0).at(0).field(0), QStringLiteral("9"));
        // The first eleven words are the state that NewPage() records, and only "t" comes from
        // TextOut(). Other tests skip this state with mid(11), so a change to its length must be
        // carried over to them.
        QCOMPARE(words(e.pageText(1)),
                 QStringList({"f", "s", "b", "u", "a", "c", "d", "m", "w", "x", "y", "t"}));
        QCOMPARE(commands(e, 1).at(0).field(0), QStringLiteral("宋体"));
        QCOMPARE(commands(e, 1).at(1).field(0), QStringLiteral("12"));
        QCOMPARE(e.GetPages(), 1);
        QCOMPARE(e.GetCurrentPage(), 1);
        // EndDoc() ends the recording, yet the pages stay readable and the current page is still
        // valid.
        QVERIFY(!e.recording());
        QCOMPARE(e.statusText(), QStringLiteral("总共 1 页 当前显示的是第 1 页"));
    }

    // TextOut() leaves the position behind the text it wrote, so the next text has a new x but the
    // same y, font and colour. Only what differs from the last recorded state is written.
    void stateRecordedOnlyOnChange() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        e.TextOut(QStringLiteral("一"));
        e.TextOut(QStringLiteral("二"));
        const QStringList w = words(e.pageText(1)).mid(11);
        // The second text only moves x.
        QCOMPARE(w, QStringList({"t", "x", "t"}));
        e.setFontBold(true);
        e.TextOut(QStringLiteral("三"));
        // 14 is the eleven words of page state plus the three checked above. "b" comes after "x"
        // although the font was set before the third text, so the setter records nothing itself:
        // the change is written when the text is.
        QCOMPARE(words(e.pageText(1)).mid(14), QStringList({"x", "b", "t"}));
    }

    void carriageReturnsMakeRows() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        // "\r\n" counts as one break. Two breaks would leave an empty row between the texts and
        // move the second y further down.
        e.TextOut(QStringLiteral("甲\r\n乙"));
        QCOMPARE(texts(e, 1), QStringList({"甲", "乙"}));
        const auto ys = commands(e, 1, QStringLiteral("y"));
        QCOMPARE(ys.size(), 2); // page state y 0, then the second row
        const double th = e.TextHeight(QStringLiteral("测试"));
        // Positions are kept as float, so the expected sum is rounded to float before it is
        // compared with the recorded number.
        QCOMPARE(ys.last().number(0), double(float(th + th * e.RowSpace())));
        QCOMPARE(e.CurrentX(), e.TextWidth(QStringLiteral("乙")));
    }

    // Checks the break from both sides: the first row fits the printable width, and the same row
    // with one more character doesn't. Joining the rows must give the text back, so no character
    // is lost or doubled at a break.
    void wrapsAtTheCharacterThatNoLongerFits() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        const QString text = QString(300, QChar(u'宽'));
        e.TextOut(text);
        const QStringList t = texts(e, 1);
        QVERIFY(t.size() >= 2);
        QCOMPARE(t.join(QString()), text);
        const double printable = e.GetPrintWidth();
        QVERIFY(e.TextWidth(t.first()) <= printable);
        QVERIFY(e.TextWidth(t.first() + QStringLiteral("宽")) > printable);
        // The rows after the first start at x = 0 again.
        const auto xs = commands(e, 1, QStringLiteral("x"));
        QCOMPARE(xs.last().number(0), 0.0);
    }

    // Alignment 2 centres the text, with x at half of the free width. Alignment 1 makes it end at
    // the right edge, so the position left behind equals the printable width.
    void centredAndRightAligned() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        e.TextOut(QStringLiteral("标题"), 2);
        const double w = e.TextWidth(QStringLiteral("标题"));
        QCOMPARE(commands(e, 1, QStringLiteral("x")).last().number(0),
                 double(float((e.GetPrintWidth() - w) / 2)));
        e.Newrow();
        e.TextOut(QStringLiteral("右"), 1);
        QCOMPARE(e.CurrentX(), e.GetPrintWidth());
    }

    // NewPage() adds a page only when the current one is the last. From page 1 of 3 it moves to
    // page 2 and the count stays 3; page 2 keeps its old content and the new state is appended.
    void newPageAfterGoingBack() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        e.NewPage();
        e.NewPage();
        QCOMPARE(e.GetPages(), 3);
        e.setCurrentPage(1);
        e.NewPage();
        QCOMPARE(e.GetPages(), 3);
        QCOMPARE(e.GetCurrentPage(), 2);
        // Page 2 received a second page state.
        QCOMPARE(words(e.pageText(2)).count(QStringLiteral("f")), 2);
    }

    void paginationTolerance() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        // The usable height is stretched by a tolerance of 15. With y at bottom - 100, a height of
        // 100 reaches the limit exactly and 101 passes it by one, which separates the two
        // functions below.
        const double bottom = e.ScaleHeight() - e.BottomMargin() + 15 - e.TopMargin();
        e.setCurrentY(bottom - 100);
        QVERIFY(e.CheckNewPage(100)); // equal counts as not fitting
        QVERIFY(!e.IsNewpage(100));   // but begins no page
        QCOMPARE(e.GetPages(), 1);
        QVERIFY(e.IsNewpage(101));
        QCOMPARE(e.GetPages(), 2);
        QCOMPARE(e.CurrentY(), 0.0f);
    }

    // The signals come once the page count is known, as F1/3 already carries the total. For each
    // page the footer is recorded before the header, so the footer text comes first on page 3.
    // [&P] and [&N] are replaced by the page number and the count.
    void headerAndFooterPass() {
        ReportEngine e;
        QStringList calls;
        connect(&e, &ReportEngine::PrintFooter, this, [&](int p, int n) {
            calls << QStringLiteral("F%1/%2").arg(p).arg(n);
            e.FooterOut(QString(), QStringLiteral("第[&P]页 共[&N]页"), QString());
        });
        connect(&e, &ReportEngine::PrintHeader, this, [&](int p, int n) {
            calls << QStringLiteral("H%1/%2").arg(p).arg(n);
            e.HeaderOut(QStringLiteral("[&P]"), QString(), QString());
        });
        e.NewDoc();
        for (int i = 0; i < 3; ++i)
            e.NewPage();
        e.EndDoc();
        QCOMPARE(calls, QStringList({"F1/3", "H1/3", "F2/3", "H2/3", "F3/3", "H3/3"}));
        QCOMPARE(texts(e, 3), QStringList({"第3页 共3页", "3"}));
        // The header records the full state again (it cannot trust the last one).
        const QStringList w = words(e.pageText(2));
        // The header is recorded last, so the last "t" is its text, and the words just before it
        // are the state written for it.
        const int headerStart = int(w.lastIndexOf(QStringLiteral("t")));
        QVERIFY(w.mid(headerStart - 6, 6).contains(QStringLiteral("f")));
        // The footer font.
        QVERIFY(e.pageText(1).contains(QStringLiteral("\tf\t楷体_GB2312")));
    }

    void pageLimit() {
        ScriptedMessages msgs;
        ReportEngine e;
        e.NewDoc();
        // Two calls go beyond the limit of 2000. The second one shows that the message comes only
        // once and that the count still doesn't move.
        for (int i = 0; i < 2002; ++i)
            e.NewPage();
        QCOMPARE(e.GetPages(), 2000);
        QCOMPARE(msgs.texts(), QStringList({"总页数超出本程序设置的可打印的页数"}));
        QVERIFY(!e.pageText(2000).isEmpty());
    }

    // ---- Figures ---------------------------------------------------------------

    void figureRecording() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        e.setForeColor(255);
        e.BoxOut(0, 0, 100, 100);
        QCOMPARE(commands(e, 1).last().word, QStringLiteral("e"));
        // The fore colour 255 doesn't reach the box: its fifth field is 0, and
        // blackBoxAndRedLineOnTheImage() finds its edge black.
        QCOMPARE(commands(e, 1).last().field(4), QStringLiteral("0"));
        const qsizetype before = words(e.pageText(1)).size();
        e.LineOut(0, 0, 10, 10);
        e.LineOut(0, 10, 10, 20);
        // No "c" stands before the lines because the changed colour was already recorded along
        // with the box. The second engine below draws a line first, and there the "c" does appear.
        QCOMPARE(words(e.pageText(1)).mid(before), QStringList({"l", "l"}));

        ReportEngine f;
        f.NewDoc();
        f.NewPage();
        f.setForeColor(255);
        f.LineOut(0, 0, 10, 10);
        QCOMPARE(words(f.pageText(1)).mid(11), QStringList({"c", "l"}));
        f.setDrawWidth(2);
        f.setDrawStyle(1);
        f.DotOut(5, 5, 0);
        // The width is set before the style, yet "d" is recorded before "w". The order is that of
        // the recorder and not that of the setter calls.
        QCOMPARE(words(f.pageText(1)).mid(13), QStringList({"d", "w", "dotout"}));
        f.CircleOut(100, 100, 50, 0, 0, 400);
        // Six values were given. The closing "1" is added by CircleOut().
        QCOMPARE(commands(f, 1).last().fields, QStringList({"100", "100", "50", "0", "0", "400", "1"}));
    }

    // The same image on three pages is stored once, and each page refers to it by number. Numbers
    // start at 1, so the first picture is pictures.at(1).
    void pictureStoredOnce() {
        ReportEngine e;
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        e.NewDoc();
        for (int i = 0; i < 3; ++i) {
            e.NewPage();
            e.recordPicture(img, 100, 100, 0, 0);
        }
        QCOMPARE(e.document().pictureCount(), 1);
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(commands(e, i, QStringLiteral("p")).first().field(0), QStringLiteral("1"));
        const QByteArray bytes = e.document().pictures.at(1);
        QVERIFY(bytes.startsWith("BM"));
        // The stored data ends with a zero byte. In a 24-bit bitmap 20 pixels fill 60 bytes a row
        // without padding, and a red pixel ends in 0xFF, so this zero isn't pixel data.
        QCOMPARE(bytes.back(), '\0');
        // 20 pixels at 96 dpi are 300 twips.
        QVERIFY(qAbs(commands(e, 1, QStringLiteral("p")).first().number(3) - 300.0) < 1);
    }

    void missingPictureFile() {
        ScriptedMessages msgs;
        TestAppDir dir;
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        e.PictureNameOut(QStringLiteral("/no/such.bmp"), 0, 0);
        QCOMPARE(msgs.texts(), QStringList({"图片文件 /no/such.bmp 不存在"}));
        QVERIFY(commands(e, 1, QStringLiteral("p")).isEmpty());
    }

    void blackBoxAndRedLineOnTheImage() {
        ReportEngine e;
        // Without margins the coordinates count from the corner of the paper, so twips turn into
        // pixels by dividing by 15: the box edge at 150 is pixel row 10 and the line at 3000 is
        // row 200.
        e.setLeftMargin(0);
        e.setTopMargin(0);
        e.NewDoc();
        e.NewPage();
        // Colours hold red in the lowest byte, so 255 is pure red here, while QRgb would read the
        // same number as blue.
        e.setForeColor(255);
        e.BoxOut(150, 150, 1500, 1500);
        e.LineOut(150, 3000, 1500, 3000);
        e.EndDoc();
        const QImage img = e.renderPage(1, 100);
        QCOMPARE(img.size(), QSize(794, 1123)); // 210 × 297 mm at 96 dpi: 793.7 × 1122.5 pixels
        QCOMPARE(QColor(img.pixel(50, 10)), QColor(Qt::black));
        QCOMPARE(QColor(img.pixel(50, 200)), QColor(Qt::red));
        const QImage half = e.renderPage(1, 50);
        QCOMPARE(half.width(), 397);
    }

    // ---- Cells -------------------------------------------------------------

    void naturalCellWidth() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        const float bottom = e.CellOut(QStringLiteral("姓名"));
        // Without a given width a cell takes its rounded text width plus 100 for the padding. The
        // cell starts at x = 0, so its width, its recorded right edge and the new CurrentX() are
        // the same number.
        const double w = std::nearbyint(e.TextWidth(QStringLiteral("姓名"))) + 100;
        QCOMPARE(e.CurrentX(), float(w));
        QCOMPARE(bottom, e.GetHeightByLine(1));
        QCOMPARE(commands(e, 1, QStringLiteral("e")).first().field(2), ReportCommands::number(w));
    }

    void borderTexts_data() {
        QTest::addColumn<QString>("border");
        QTest::addColumn<QStringList>("figures");
        QTest::addColumn<QString>("width");
        QTest::newRow("three characters") << "111" << QStringList{"e"} << "1";
        QTest::newRow("left only") << "2000" << QStringList{"l"} << "2";
        QTest::newRow("none") << "0000" << QStringList{} << "";
        QTest::newRow("letters count as one") << "x0x0" << QStringList{"l", "l"} << "1";
        QTest::newRow("all two") << "2222" << QStringList{"e"} << "2";
    }
    // The border text has one character per side, giving the line width or 0 for no line. Four
    // equal sides become one box "e", otherwise each visible side is a line "l". Text shorter than
    // four characters still gives the full box.
    void borderTexts() {
        QFETCH(QString, border);
        QFETCH(QStringList, figures);
        QFETCH(QString, width);
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        const qsizetype before = words(e.pageText(1)).size();
        e.CellOut(QStringLiteral("甲"), 1000, 2, border);
        QStringList got;
        for (const QString& w : words(e.pageText(1)).mid(before))
            if (w == u"e" || w == u"l") got << w;
        QCOMPARE(got, figures);
        const auto ws = commands(e, 1, QStringLiteral("w"));
        // The first "w" belongs to the page state. A second one exists only if the border width
        // differs from 1, so at(1) must not be read for the other rows.
        if (!width.isEmpty() && width != u"1") QCOMPARE(ws.at(1).field(0), width);
        // The cell puts the draw width back, so a wide border doesn't leak into the next figure.
        QCOMPARE(e.DrawWidth(), 1);
    }

    void cellSplitOverTwoPages() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        const double room = e.GetPrintHeight();
        // The cell is 3000 high with 1000 left on the page, so 1000 stay on page 1 and the rest
        // goes to the top of page 2, at the same x.
        e.setCurrentY(room - 1000);
        e.setCurrentX(500);
        e.CellOut(QStringLiteral("长"), 2000, 0, QStringLiteral("1111"), 3000);
        QCOMPARE(e.GetPages(), 2);
        const auto first = commands(e, 1, QStringLiteral("e"));
        QCOMPARE(first.size(), 1);
        // The first part fills the page down to the bottom margin.
        QCOMPARE(first.first().number(3), double(float(room)));
        const auto second = commands(e, 2, QStringLiteral("e"));
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.first().number(0), 500.0);
        QCOMPARE(second.first().number(1), 0.0);

        ReportEngine f;
        f.NewDoc();
        f.NewPage();
        f.setCurrentY(room - 1000);
        // The last argument switches the splitting off. The box then runs over the page end, to
        // room - 1000 + 3000 = room + 2000; the fourth field is the bottom edge and not the
        // height.
        f.CellOut(QStringLiteral("长"), 2000, 0, QStringLiteral("1111"), 3000, true, 2, true, -1, false);
        QCOMPARE(f.GetPages(), 1);
        QCOMPARE(commands(f, 1, QStringLiteral("e")).first().number(3), double(float(room + 2000)));
    }

    void cellLines() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        const QString text = QString(40, QChar(u'字'));
        // Ten characters plus the padding of 100, so 40 characters give exactly four full rows.
        const double w = e.TextWidth(QString(10, QChar(u'字'))) + 100;
        e.CellOut(text, w);
        QCOMPARE(texts(e, 1), QStringList(4, QString(10, QChar(u'字'))));
        QCOMPARE(e.GetLineS(text, w), 4);
        // A cell narrower than one character writes nothing but its border.
        ReportEngine f;
        f.NewDoc();
        f.NewPage();
        f.CellOut(QStringLiteral("字字"), 100);
        QVERIFY(texts(f, 1).isEmpty());
        QCOMPARE(commands(f, 1, QStringLiteral("e")).size(), 1);
    }

    void characterGrid_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cols");
        QTest::addColumn<bool>("fillLeft");
        QTest::addColumn<QStringList>("chars");
        QTest::newRow("padded left") << "123" << 5 << true << QStringList{" ", " ", "1", "2", "3"};
        QTest::newRow("padded right") << "123" << 5 << false << QStringList{"1", "2", "3", " ", " "};
        QTest::newRow("cut keeps right") << "123456" << 4 << true << QStringList{"3", "4", "5", "6"};
        QTest::newRow("cut keeps left") << "123456" << 4 << false << QStringList{"1", "2", "3", "4"};
    }
    // Text shorter than the grid is filled with blanks on the chosen side, and text that is too
    // long loses characters on that same side: with fillLeft, "123456" in four columns keeps
    // "3456". Each column gets its own box, and together they take up the 2500 given.
    void characterGrid() {
        QFETCH(QString, text);
        QFETCH(int, cols);
        QFETCH(bool, fillLeft);
        QFETCH(QStringList, chars);
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        e.CellColOut(text, 2500, 400, cols, true, 2, 2, true, true, -1, false, fillLeft);
        QCOMPARE(texts(e, 1), chars);
        const auto boxes = commands(e, 1, QStringLiteral("e"));
        QCOMPARE(boxes.size(), cols);
        QCOMPARE(e.CurrentX(), 2500.0f);
    }

    void gridBorders() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        // With this flag off only the dividers between columns are drawn, not the outer frame.
        // Both neighbours draw the shared one, so three columns with two dividers give four lines.
        e.CellColOut(QStringLiteral("ab"), 1000, 400, 3, true, 2, 2, false, true);
        // "0010", "1010", "1000": four single edges.
        QCOMPARE(commands(e, 1, QStringLiteral("l")).size(), 4);
        QVERIFY(commands(e, 1, QStringLiteral("e")).isEmpty());
    }

    // n rows need n text heights, n - 1 gaps of a fifth of that height, and the padding of 100;
    // zero rows need nothing, not even the padding. GetLineSByHeight() is the inverse and rounds
    // down, so one unit less than five rows counts as four.
    void lineHeights() {
        ReportEngine e;
        const double th = e.TextHeight(QStringLiteral("测试"));
        QCOMPARE(e.GetHeightByLine(0), 0.0f);
        QCOMPARE(e.GetHeightByLine(1), float(th + 100));
        QCOMPARE(e.GetHeightByLine(3), float(3 * th + 2 * th * 0.2f + 100));
        QCOMPARE(e.GetLineSByHeight(th + 99), 0);
        QCOMPARE(e.GetLineSByHeight(th + 100), 1);
        QCOMPARE(e.GetLineSByHeight(e.GetHeightByLine(5)), 5);
        QCOMPARE(e.GetLineSByHeight(e.GetHeightByLine(5) - 1), 4);
        QStringList lines;
        QCOMPARE(e.GetStringLines(QStringLiteral("a\rb\rc"), lines), 3);
        // The list still holds the three rows of the call before, yet the result is 1, so old
        // entries aren't counted.
        QCOMPARE(e.GetStringLines(QStringLiteral("abc"), lines), 1);
    }

    void datesAndNumbersKeepOneLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numberMulline");
        QTest::addColumn<bool>("dateMulline");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("date") << "2008-5-1" << false << false << true;
        QTest::newRow("date may wrap") << "2008-5-1" << false << true << false;
        QTest::newRow("number") << "12345678901234567890" << false << true << true;
        QTest::newRow("number may wrap") << "12345678901234567890" << true << true << false;
        QTest::newRow("text") << "abcdefghijklmnopqrst" << false << false << false;
    }
    void datesAndNumbersKeepOneLine() {
        QFETCH(QString, text);
        QFETCH(bool, numberMulline);
        QFETCH(bool, dateMulline);
        QFETCH(bool, oneLine);
        ReportEngine e;
        e.setNumberMulline(numberMulline);
        e.setDateMulline(dateMulline);
        // Room for one and a half wide characters: every text of the rows is too long for it and
        // must wrap unless it is held on one line.
        const double narrow = e.TextWidth(QStringLiteral("中")) * 1.5 + 100;
        QCOMPARE(e.GetCellHeight(text, true, narrow) == e.GetHeightByLine(1), oneLine);
        // Text that may not wrap gains nothing from a second row, so it still asks for its full
        // natural width.
        if (oneLine)
            QCOMPARE(e.GetCellWidthByHeight(text, e.GetHeightByLine(2)), e.GetCellWidth(text, false));
    }

    // The width found must be enough for the height and close to the smallest: taking off the
    // width of one "A" already costs another row.
    void widthByHeight() {
        ReportEngine e;
        const QString text = QString(30, QChar(u'字'));
        const float h = e.GetHeightByLine(3);
        const float w = e.GetCellWidthByHeight(text, h);
        QVERIFY(e.GetCellHeight(text, true, w) <= h);
        QVERIFY(e.GetCellHeight(text, true, w - e.TextWidth(QStringLiteral("A"))) > h);
    }

    void fontShrinksToFit() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        e.setFontSize(12);
        const QString text = QString(8, QChar(u'字'));
        // The cell has only half the width that the text needs at size 12. A smaller size is
        // recorded for it, but FontSize() must be 12 again afterwards.
        e.CellOut(text, e.TextWidth(text) / 2, 2, QStringLiteral("1111"), 0, false, 2, true, 6);
        const auto sizes = commands(e, 1, QStringLiteral("s"));
        QVERIFY(sizes.last().number(0) < 12);
        QCOMPARE(e.FontSize(), 12.0f);
    }

    // ---- Replay -------------------------------------------------------------

    void replayToPdf() {
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        e.TitleOut(QStringLiteral("幼儿花名册"), 16);
        e.CellOut(QStringLiteral("Hello"), 2000);
        e.CellOut(QStringLiteral("学号00042"), 2000);
        e.NewPage();
        e.TextOut(QStringLiteral("第二页内容"));
        e.EndDoc();

        const QImage img = e.renderPage(1, 100);
        int dark = 0;
        // Looks at every second pixel in both directions, which is enough to tell a drawn page
        // from a blank one.
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                dark += qGray(img.pixel(x, y)) < 128;
        QVERIFY(dark > 50);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        // This is the engine's own printer, taken by reference, so the PDF settings must be made
        // before StartPrint() uses it.
        QPrinter& printer = e.printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        e.StartPrint(1, 2);
        QVERIFY(!e.IsrealPrintt());
        // The file is read while the temporary directory still exists; it is deleted with its
        // content when dir goes out of scope.
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("幼儿花名册")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Hello")));
        QVERIFY(text.contains(QStringLiteral("学号00042")));
        QVERIFY(text.contains(QStringLiteral("第二")));
    }
};

// Creates the application object before the tests run, which Qt needs for measuring fonts and
// painting. The moc file is included after it because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_MAIN(TestEngine)
#include "test_engine.moc"
