// The report file: byte layout, round trips, a hand-written file, bad files.
#include "TestSupport.h"
#include "data/Digest.h"
#include "data/SafeFile.h"
#include "report/engine/ReportEngine.h"
#include "report/file/ReportFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

namespace {
// A file that cannot be opened gives an empty array, which then fails the comparison in the
// calling test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// Replaces any earlier content. The file is closed when the function returns, so the engine can
// open it straight away.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
// Undoes the outer layer of a report file: four bytes with the length of the body, little-endian,
// then a zlib stream. The stated length sizes the buffer, so the file must hold at least those
// four bytes. A broken stream, or one longer than stated, gives an empty result.
QByteArray inflateBody(const QByteArray& file) {
    const qint32 len = qFromLittleEndian<qint32>(file.constData());
    QByteArray out(len, Qt::Uninitialized);
    uLongf size = uLongf(len);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(file.constData() + 4), uLong(file.size() - 4)) != Z_OK)
        return {};
    // uncompress sets size to the number of bytes it produced. Cutting the buffer to that lets
    // layoutWithPicture compare the stated length with the real one.
    out.resize(qsizetype(size));
    return out;
}
QImage redPicture() {
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    return img;
}
// Written from the format alone: lengths little-endian, zlib via Qt's own compressor.
QByteArray handWrittenFile(const QByteArray& picture) {
    QByteArray body;
    auto i32 = [&body](qint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        body.append(b, 4);
    };
    auto u16 = [&body](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        body.append(b, 2);
    };
    // One picture and two pages.
    i32(1);
    i32(2);
    // Entry 0 holds the page settings and the real pages start at 1. In each entry a command is a
    // name and its fields divided by tabs.
    const QList<QByteArray> pages = {
        toGbk(QStringLiteral("\t\tpapersize\t11\t\torientation\t2\t\tleftmargin\t500\t\ttopmargin\t600"
                             "\t\tbottommargin\t700\t\trightmargin\t800")),
        toGbk(QStringLiteral("\t\tf\t宋体\t\ts\t10.5\t\tx\t100\t\ty\t200\t\tt\t外来的报表\t\t\t\t")),
        toGbk(QStringLiteral("\t\tlinetextout\t第二页\t\tp\t1\t0\t0\t0\t0")),
    };
    // Slots 0 to 2000 are all present whatever the page count. The three filled ones are followed
    // by 1998 empty ones, each just a length of zero.
    for (int i = 0; i <= 2000; ++i) {
        const QByteArray t = i < pages.size() ? pages.at(i) : QByteArray();
        // The length counts GBK bytes, not characters; a Chinese character takes two.
        u16(quint16(t.size()));
        body.append(t);
    }
    // Picture slot 0 is unused and is a single zero. Slot 1 then gives one dimension, the number
    // of bytes, a lower bound of 0 and the bytes themselves.
    u16(0);
    u16(1);
    i32(qint32(picture.size()));
    i32(0);
    body.append(picture);
    QByteArray file;
    char b[4];
    qToLittleEndian(qint32(body.size()), b);
    file.append(b, 4);
    file.append(qCompress(body).mid(4)); // qCompress puts its own big-endian length first
    return file;
}
} // namespace

class TestReportFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // All tests share one directory, so each uses file names of its own.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Makes three pages, with page settings that differ from the defaults so that a value lost on
    // the way shows up. The settings come before NewDoc so that they are part of the document.
    // With picture set, every page records the same picture.
    static void buildTwoPages(ReportEngine& e, bool picture) {
        e.setOrientation(2);
        e.setLeftMargin(1000);
        e.setTopMargin(900);
        e.setRightMargin(800);
        e.setBottomMargin(700);
        e.NewDoc();
        for (int i = 1; i <= 3; ++i) {
            e.NewPage();
            e.TextOut(QStringLiteral("第%1页 幼儿园").arg(i));
            if (picture) e.recordPicture(redPicture(), 0, 500, 0, 0);
        }
        e.EndDoc();
    }

private Q_SLOTS:
    void roundTrip() {
        ScriptedMessages msgs;
        ReportEngine a;
        buildTwoPages(a, true);
        const QString file = path(QStringLiteral("a.tanurpt"));
        QVERIFY(a.SaveReport(file));

        ReportEngine b;
        QVERIFY(b.OpenReport(file));
        QCOMPARE(b.GetPages(), 3);
        // Starts at 0 because that entry carries the page settings.
        for (int i = 0; i <= 3; ++i)
            QCOMPARE(b.pageText(i), a.pageText(i));
        QCOMPARE(b.Orientation(), 2);
        QCOMPARE(b.LeftMargin(), 1000);
        QCOMPARE(b.TopMargin(), 900);
        QCOMPARE(b.RightMargin(), 800);
        QCOMPARE(b.BottomMargin(), 700);
        QCOMPARE(b.ScaleWidth(), a.ScaleWidth());
        // Three pages use the same picture, but it is stored once. It sits at index 1, as slot 0
        // stays unused.
        QCOMPARE(b.document().pictureCount(), 1);
        QCOMPARE(b.document().pictures.at(1), a.document().pictures.at(1));
        QVERIFY(b.isFromFile());
        QCOMPARE(b.GetCurrentPage(), 1);
        // Nothing can be appended, and the page set-up is refused.
        b.NewPage();
        b.TextOut(QStringLiteral("多余"));
        QCOMPARE(b.pageText(2), a.pageText(2));
        b.PageSetup();
        QCOMPARE(msgs.last().text,
                 QStringLiteral(
                     "不能进行页面设置,当前显示的是打开的报表文件内容,其页面参数从文件中获取,页面设置无效"));
        QCOMPARE(msgs.last().title, QStringLiteral("提示信息"));

        // Saved again under another name: an equivalent file.
        const QString again = path(QStringLiteral("again.tanurpt"));
        QVERIFY(b.SaveReport(again));
        // The bodies are compared after inflating, so the test rests on the content and not on the
        // compressed bytes.
        QCOMPARE(inflateBody(readAll(again)), inflateBody(readAll(file)));
        // The next NewDoc ends the state from a file.
        b.NewDoc();
        QVERIFY(!b.isFromFile());
        QVERIFY(b.recording());
    }

    void layoutWithPicture() {
        ReportEngine e;
        buildTwoPages(e, true);
        const QString file = path(QStringLiteral("p.tanurpt"));
        QVERIFY(e.SaveReport(file));
        const QByteArray bytes = readAll(file);
        const QByteArray body = inflateBody(bytes);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData()), qint32(body.size()));
        QCOMPARE(qFromLittleEndian<qint32>(body.constData()), 1);     // P
        QCOMPARE(qFromLittleEndian<qint32>(body.constData() + 4), 3); // N
        const QByteArray pic = e.document().pictures.at(1);
        // The end of the body as it should be for one picture, built by hand. Checking the end
        // makes it unnecessary to work out where the page texts stop.
        QByteArray tail;
        tail.append(2, '\0');       // slot 0
        // The length is given because the second byte is zero and would otherwise end the string.
        tail.append("\x01\x00", 2); // one dimension
        char b[4];
        qToLittleEndian(qint32(pic.size()), b);
        tail.append(b, 4);
        tail.append(4, '\0'); // lower bound
        tail.append(pic);
        QVERIFY(body.endsWith(tail));
        // The stream is zlib's default level.
        QCOMPARE(quint8(bytes.at(4)), quint8(0x78));
        QCOMPARE(quint8(bytes.at(5)), quint8(0x9c));
    }

    void layoutWithoutPictures() {
        ReportEngine e;
        buildTwoPages(e, false);
        const QString file = path(QStringLiteral("n.tanurpt"));
        QVERIFY(e.SaveReport(file));
        const QByteArray body = inflateBody(readAll(file));
        QCOMPARE(qFromLittleEndian<qint32>(body.constData()), 0);
        // Eight bytes for the two counts, then two for the length of each of the 2001 texts plus
        // the text: 4010 bytes before any text is counted. The exact match shows that without
        // pictures no picture section is written, not even the empty slot 0.
        qsizetype expected = 8;
        for (int i = 0; i <= 2000; ++i)
            expected += 2 + toGbk(e.pageText(i)).size();
        QCOMPARE(body.size(), expected);
        QVERIFY(body.endsWith(QByteArray(2, '\0'))); // page text 2000 is empty
    }

    void readsAFileFromElsewhere() {
        ScriptedMessages msgs;
        QByteArray picture;
        {
            QBuffer buf(&picture);
            buf.open(QIODevice::WriteOnly);
            redPicture().save(&buf, "BMP");
            // One byte more than the bitmap needs. The reader has to accept a picture followed by
            // surplus data.
            picture.append('\0');
        }
        const QString file = path(QStringLiteral("other.tanurpt"));
        writeAll(file, handWrittenFile(picture));
        ReportEngine e;
        QVERIFY(e.OpenReport(file));
        QVERIFY(msgs.shown.isEmpty());
        QCOMPARE(e.GetPages(), 2);
        QCOMPARE(e.PaperSize(), 11); // A5
        QCOMPARE(e.Orientation(), 2);
        QCOMPARE(e.LeftMargin(), 500);
        QCOMPARE(e.BottomMargin(), 700);
        // The command is followed by further tabs in the file, yet the text command is still the
        // last one and its field has no tabs left in it.
        QCOMPARE(ReportCommands::parse(e.pageText(1)).last().field(0), QStringLiteral("外来的报表"));
        QCOMPARE(e.document().pictureCount(), 1);
        // Page 2 refers to the picture, so drawing it shows that the stored bytes can be decoded.
        const QImage img = e.renderPage(2, 100);
        QVERIFY(!img.isNull());
        QVERIFY(msgs.shown.isEmpty()); // the picture replayed without error
    }

    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        e.TextOut(QStringLiteral("内容"));
        e.EndDoc();
        // A sound file to start from; the variants below each damage one thing, so a refusal can
        // be traced to it.
        const QByteArray good = ReportFile::pack(ReportFile::encodeBody(e.document(), nullptr));
        QByteArray shortLength = good;
        // The first four bytes are the stated length. The real body is at least 4010 bytes, so 100
        // is too small.
        qToLittleEndian(qint32(100), shortLength.data());
        QByteArray hugeLength = good;
        qToLittleEndian(qint32(0x7fffffff), hugeLength.data());
        QByteArray negative = good;
        qToLittleEndian(qint32(-5), negative.data());
        // A plausible length followed by bytes that are no zlib stream.
        QByteArray garbage = good.left(4);
        garbage.append(QByteArray(200, 'x'));
        // A complete stream whose body stops in the middle of the page texts.
        const QByteArray body = ReportFile::encodeBody(e.document(), nullptr);
        // Packed again after cutting, so the length and the stream agree and the fault is found
        // only when the page texts are read.
        const QByteArray shortBody = ReportFile::pack(body.left(body.size() / 2));
        // Counts and lengths that lie, and streams that inflate to far more
        // than a report holds: refused before anything that large is made.
        QByteArray manyPictures = body;
        // The body begins with the picture count, so this claims over two billion pictures where
        // none follow.
        qToLittleEndian(qint32(0x7fffffff), manyPictures.data());
        QByteArray bigPicture = body;
        qToLittleEndian(qint32(1), bigPicture.data());
        // Slot 0 is empty and slot 1 has one dimension. The next eight bytes give a length of
        // 0x7fffffff and a lower bound of 0, with no picture data behind them. The lengths are
        // passed because the strings contain zero bytes.
        bigPicture.append(QByteArray("\0\0\1\0", 4));
        bigPicture.append(QByteArray("\xff\xff\xff\x7f\0\0\0\0", 8));
        // 16 MB of zeros shrink to a small file, so the size of the file says little about what it
        // inflates to.
        const QByteArray zeros(16 * 1024 * 1024, '\0');
        QTest::newRow("huge picture count") << ReportFile::pack(manyPictures);
        QTest::newRow("huge picture length") << ReportFile::pack(bigPicture);
        QTest::newRow("stream of zeros") << ReportFile::pack(zeros);
        QTest::newRow("data after the body") << ReportFile::pack(body + zeros);
        // Values no page can draw: refused on opening, never handed to the
        // preview or the PDF writer.
        auto withPage = [&e](const QString& commands) {
            ReportDocument d = e.document();
            d.setPage(1, d.page(1) + commands);
            return ReportFile::pack(ReportFile::encodeBody(d, nullptr));
        };
        QTest::newRow("3277 pt text") << withPage(QStringLiteral("\t\ts\t3277\t\tt\t大"));
        QTest::newRow("absurd font size") << withPage(QStringLiteral("\t\tfontsize\t1e30\t\tt\t大"));
        // Qt's number parsing accepts "nan" and "inf" without an error, and every ordering
        // comparison with NaN is false. A limit written as "greater than" would therefore let NaN
        // through.
        QTest::newRow("NaN picture place") << withPage(QStringLiteral("\t\tp\t1\tnan\t100\t200\t200"));
        QTest::newRow("NaN picture size") << withPage(QStringLiteral("\t\tmypictureout\t1\t0\t0\tnan\t200"));
        QTest::newRow("NaN coordinate") << withPage(QStringLiteral("\t\tx\tnan\t\tt\t大"));
        QTest::newRow("infinite coordinate") << withPage(QStringLiteral("\t\tl\t0\t0\tinf\t10"));
        QTest::newRow("huge coordinate") << withPage(QStringLiteral("\t\tY\t9.3e15\t\tt\t大"));
        QTest::newRow("huge box") << withPage(QStringLiteral("\t\te\t0\t0\t-1e300\t10\t0"));
        QTest::newRow("NaN line width") << withPage(QStringLiteral("\t\tw\tnan"));
        QTest::newRow("huge colour") << withPage(QStringLiteral("\t\tc\t1e12"));
        QTest::newRow("NaN margin") << withPage(QStringLiteral("\t\tleftmargin\tnan"));
        // The stated length is right here, but the stream stops halfway.
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("length too small") << shortLength;
        QTest::newRow("length too large") << hugeLength;
        QTest::newRow("negative length") << negative;
        QTest::newRow("not zlib") << garbage;
        QTest::newRow("short body") << shortBody;
        // The first four bytes of this text, read as a length, make a negative number.
        QTest::newRow("plain text") << QByteArray("这不是报表文件, just text\n").repeated(20);
        QTest::newRow("empty") << QByteArray();
        // Shorter than the length field itself.
        QTest::newRow("three bytes") << QByteArray("abc");
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        ScriptedMessages msgs;
        const QString file = path(QStringLiteral("bad.tanurpt"));
        writeAll(file, bytes);
        ReportEngine e;
        // The engine holds a document before the attempt, so the checks below show that a refused
        // file leaves it empty and not with the earlier pages.
        e.NewDoc();
        e.NewPage();
        e.EndDoc();
        QVERIFY(!e.OpenReport(file));
        // One message for each refusal, whichever layer found the fault. Its opening is the same
        // for all rows, and only that part is compared.
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(msgs.last().title, QStringLiteral("打开文件失败"));
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("打开报表文件失败,可能是不正确的报表文件格式\n")));
        QCOMPARE(e.GetPages(), 0);
        QVERIFY(e.pageText(0).isEmpty());
        QVERIFY(!e.isFromFile());
    }

    // A named file that does not exist is a plain false without a message. An empty name opens the
    // file dialog instead, and with no answer queued that counts as cancelled.
    void missingFileIsQuiet() {
        ScriptedMessages msgs;
        ReportEngine e;
        QVERIFY(!e.OpenReport(path(QStringLiteral("none.tanurpt"))));
        QVERIFY(msgs.shown.isEmpty());
        QVERIFY(!e.OpenReport(QString())); // the dialog is cancelled
        QCOMPARE(msgs.last().kind, QStringLiteral("open"));
    }

    void overwriteQuestion() {
        ScriptedMessages msgs;
        ReportEngine e;
        buildTwoPages(e, false);
        const QString file = path(QStringLiteral("exists.tanurpt"));
        writeAll(file, "old");
        msgs.answer(file);
        msgs.answer(QMessageBox::No);
        // A name of blanks is treated like no name at all and leads to the file dialog, which
        // takes the first queued answer; the question about overwriting takes the second.
        QVERIFY(!e.SaveReport(QStringLiteral("  ")));
        QCOMPARE(readAll(file), QByteArray("old"));
        QCOMPARE(msgs.last().text, QStringLiteral("文件") + file + QStringLiteral("已经存在,是否覆盖?"));
        QCOMPARE(msgs.last().title, QStringLiteral("提示信息"));
        QCOMPARE(msgs.shown.first().title, QStringLiteral("请选择要保存的报表文件"));
        msgs.answer(file);
        msgs.answer(QMessageBox::Yes);
        QVERIFY(e.SaveReport(QString()));
        // The old content was three bytes, so more than ten means it was replaced.
        QVERIFY(readAll(file).size() > 10);
    }

    // A save that fails part-way (a full disk) says so and leaves the earlier
    // file as it was, with nothing partial beside it.
    void failedSaveKeepsTheEarlierFile() {
        ScriptedMessages msgs;
        // A folder of its own, because the listing at the end must hold nothing from other tests.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("报表.tanurpt"));
        writeAll(file, "earlier");
        ReportEngine e;
        buildTwoPages(e, true);
        SafeFile::failNthWrite(1);
        // The result is kept and checked after the failure is switched off. A failed check ends
        // the test at once and would otherwise leave later writes failing.
        const bool saved = e.SaveReport(file);
        SafeFile::failNthWrite(0);
        QVERIFY(!saved);
        QCOMPARE(msgs.last().title, QStringLiteral("错误"));
        QVERIFY2(msgs.last().text.contains(QStringLiteral("磁盘空间不足")), qPrintable(msgs.last().text));
        QCOMPARE(readAll(file), QByteArray("earlier"));
        // Hidden files are listed too, so a leftover temporary file would be noticed under a
        // hidden name as well.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("报表.tanurpt")});
    }

    // A typed bare name gets ".tanurpt" (the open dialog lists only those),
    // and an existing file of that full name is asked about once.
    void bareNameGetsTheExtension() {
        ScriptedMessages msgs;
        ReportEngine e;
        buildTwoPages(e, false);
        const QString bare = path(QStringLiteral("月报"));
        const QString file = bare + QStringLiteral(".tanurpt");
        msgs.answer(bare);
        QVERIFY(e.SaveReport(QString()));
        QVERIFY(QFile::exists(file));
        QVERIFY(!QFile::exists(bare));
        QCOMPARE(msgs.shown.size(), 1); // the dialog alone: nothing existed

        const QByteArray first = readAll(file);
        msgs.clear();
        msgs.answer(bare);
        msgs.answer(QMessageBox::No);
        QVERIFY(!e.SaveReport(QString()));
        QCOMPARE(msgs.shown.size(), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("文件") + QDir::toNativeSeparators(file) +
                                       QStringLiteral("已经存在,是否覆盖?"));
        QCOMPARE(readAll(file), first);

        // A name typed with the extension in capitals keeps it.
        msgs.clear();
        msgs.answer(path(QStringLiteral("B.TANURPT")));
        QVERIFY(e.SaveReport(QString()));
        QVERIFY(QFile::exists(path(QStringLiteral("B.TANURPT"))));
    }

    void noDocumentSavesNothing() {
        ReportEngine e;
        const QString file = path(QStringLiteral("nothing.tanurpt"));
        // Without NewDoc there is nothing to write, and no empty file may appear.
        QVERIFY(!e.SaveReport(file));
        QVERIFY(!QFile::exists(file));
    }

    void overlongPageIsNotSaved() {
        ScriptedMessages msgs;
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        // Each text is 12 characters or 24 bytes in GBK, so 3000 of them make 36,000 characters
        // but 72,000 bytes. The page would fit if characters were counted; it is too long because
        // the 16-bit length field holds at most 65535 bytes.
        for (int i = 0; i < 3000; ++i)
            e.MyWrite(QStringLiteral("t"), QString(12, QChar(u'长')));
        const QString file = path(QStringLiteral("long.tanurpt"));
        writeAll(file, "keep");
        QVERIFY(!e.SaveReport(file));
        // The refusal has to come before the existing file is touched.
        QCOMPARE(readAll(file), QByteArray("keep"));
        QCOMPARE(msgs.last().title, QStringLiteral("错误"));
        QVERIFY(msgs.last().text.contains(QStringLiteral("65535")));
    }
};

// Drawing text and pictures in renderPage relies on the application object that this macro sets
// up.
QTEST_MAIN(TestReportFile)
#include "test_reportfile.moc"
