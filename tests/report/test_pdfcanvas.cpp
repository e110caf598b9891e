// The PDF canvas: pages drawn into a file look like the same drawing on the
// painter, and the file's text layer gives back the characters drawn.
#include "data/SafeFile.h"
#include "report/engine/PdfCanvas.h"
#include "report/engine/ReplayCanvas.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
const QSizeF A4(11906, 16838);
// Letter is whole points, so Qt's file and ours have the same page height.
const QSizeF Letter(12240, 15840);

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A page drawn on any canvas: rules, figures, a picture and, when asked,
// texts in several faces.
void drawPage(ReplayCanvas& c, double pixelsPerTwip, bool withText) {
    c.beginPage(pixelsPerTwip);
    CanvasPen pen;
    pen.color = Qt::black;
    pen.width = 12;
    c.setPen(pen);
    c.rect(QRectF(1000, 1000, 6000, 3000));
    c.line(QPointF(1000, 5000), QPointF(10000, 5000));
    pen.color = QColor(200, 0, 0);
    pen.fill = QColor(0, 0, 220);
    c.setPen(pen);
    c.rect(QRectF(8000, 1000, 2000, 2000));
    c.ellipse(QPointF(4000, 9000), 1500, 1000);
    pen.fill.reset();
    c.setPen(pen);
    c.arc(QRectF(7000, 8000, 3000, 2000), 0, 180 * 16);
    QImage picture(60, 40, QImage::Format_ARGB32);
    picture.fill(QColor(0, 160, 0));
    c.image(QRectF(1000, 12000, 3000, 2000), picture);
    if (!withText) {
        c.endPage();
        return;
    }
    FontSpec song;
    song.size = 28;
    c.text(QPointF(1500, 2500), QStringLiteral("幼儿收退费 2024"), song, 0, Qt::black);
    FontSpec hei;
    hei.name = QStringLiteral("黑体");
    hei.bold = true;
    c.text(QPointF(1500, 3800), QStringLiteral("合计金额"), hei, 30, Qt::black);
    c.endPage();
}

// A page rendered at 72 dots per inch, grey.
QImage pdfPage(const QString& pdf, int page) {
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).filePath(QStringLiteral("p"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// The same drawing through Qt's own PDF writer, as the reports were written before.
void writeWithQt(const QString& file, int pages) {
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    PainterCanvas canvas(p);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) writer.newPage();
        drawPage(canvas, PdfCanvas::pixelsPerTwip(), page > 0);
    }
}

// Share of pixels whose grey differs by more than a quarter, at half the
// resolution: edges drawn a fraction of a pixel apart do not count.
double differing(const QImage& fullA, const QImage& fullB) {
    const QImage a = fullA.scaled(fullA.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = fullB.scaled(fullB.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (a.size() != b.size()) return 1;
    const int w = a.width(), h = a.height();
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n += std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])) > 64;
    return double(n) / (w * h);
}
} // namespace

class TestPdfCanvas : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString file(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromUtf8(name)); }

private Q_SLOTS:
    void looksLikeQtsPdf() {
        PdfCanvas pdf(Letter);
        drawPage(pdf, PdfCanvas::pixelsPerTwip(), false);
        drawPage(pdf, PdfCanvas::pixelsPerTwip(), true);
        QCOMPARE(pdf.pageCount(), 2);
        QVERIFY(pdf.save(file("p.pdf"), QStringLiteral("测试"), nullptr));
        const QString info = run(QStringLiteral("pdfinfo"), {file("p.pdf")});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));

        writeWithQt(file("qt.pdf"), 2);
        for (int page : {1, 2}) {
            const QImage expected = pdfPage(file("qt.pdf"), page);
            const QImage got = pdfPage(file("p.pdf"), page);
            // Glyph edges differ a little: Qt embeds outlines it converted itself.
            const double limit = page == 1 ? 0.0005 : 0.008;
            QVERIFY2(differing(got, expected) < limit, qPrintable(QString::number(differing(got, expected))));
        }
        const QImage got = pdfPage(file("p.pdf"), 2);
        // The blue fill, the green picture, white paper.
        QVERIFY(qGray(got.pixel(9000 / 20, 2000 / 20)) < 100);
        QVERIFY(qGray(got.pixel(2500 / 20, 13000 / 20)) < 140);
        QCOMPARE(qGray(got.pixel(2, 2)), 255);
    }

    void textReadsBack_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        // 儿 and the radical ⼉ share one glyph in the Song face: each reads back as drawn.
        QTest::newRow("song") << QStringLiteral("宋体") << false
                              << QStringLiteral("幼儿园 儿童 ⼉ 2024-01-05 ￥12.50");
        QTest::newRow("emboldened") << QStringLiteral("宋体") << true << QStringLiteral("制表日期 合计");
        QTest::newRow("hei bold") << QStringLiteral("黑体") << true << QStringLiteral("幼儿收退费报表");
        QTest::newRow("kai") << QStringLiteral("楷体") << false << QStringLiteral("王小明 李𠀾");
        QTest::newRow("tab") << QStringLiteral("宋体") << false << QStringLiteral("学费\t三月");
        QTest::newRow("combining") << QStringLiteral("宋体") << false << QStringLiteral("Zoe\u0308 ok");
    }
    void textReadsBack() {
        QFETCH(QString, font);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        PdfCanvas pdf(A4);
        pdf.beginPage(PdfCanvas::pixelsPerTwip());
        FontSpec spec;
        spec.name = font;
        spec.bold = bold;
        pdf.text(QPointF(1000, 2000), text, spec, 0, Qt::black);
        pdf.endPage();
        QVERIFY(pdf.save(file("t.pdf"), QStringLiteral("测试"), nullptr));
        const QString got = run(QStringLiteral("pdftotext"), {file("t.pdf"), QStringLiteral("-")}).trimmed();
        QCOMPARE(got.normalized(QString::NormalizationForm_C), text.normalized(QString::NormalizationForm_C));
        // Every reader extracts an emboldened line once: poppler above,
        // MuPDF and Ghostscript here (blanks aside, which each places its own way).
        if (bold) {
            auto bare = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
            const QString mupdf = run(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"),
                                                                 QStringLiteral("-F"), QStringLiteral("txt"),
                                                                 QStringLiteral("-o"), QStringLiteral("-"),
                                                                 file("t.pdf")});
            QCOMPARE(bare(mupdf), bare(text));
            const QString gs =
                run(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                                           QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                                           QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-sOutputFile=-"),
                                           file("t.pdf")});
            QCOMPARE(bare(gs), bare(text));
        }
        const QString fonts = run(QStringLiteral("pdffonts"), {file("t.pdf")});
        QVERIFY2(!fonts.contains(QStringLiteral(" no ")),
                 qPrintable(fonts)); // embedded, subset, with a text map
    }

    void unwritableFileFails() {
        PdfCanvas pdf(A4);
        drawPage(pdf, PdfCanvas::pixelsPerTwip(), true);
        QString error;
        const QString target = file("missing/folder/x.pdf");
        QVERIFY(!pdf.save(target, QStringLiteral("测试"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(target));
    }

    // The file is laid out by the writer plugin: where it cannot be found,
    // saving fails and names the files looked for; found again, it works.
    void missingWriterFails() {
        QTemporaryDir empty;
        PdfCanvas::setWriterFolders({empty.path()});
        PdfCanvas pdf(A4);
        drawPage(pdf, PdfCanvas::pixelsPerTwip(), true);
        QString error;
        const bool saved = pdf.save(file("nowriter.pdf"), QStringLiteral("测试"), &error);
        PdfCanvas::useDefaultWriterFolders();
        QVERIFY(!saved);
        QVERIFY2(error.contains(QDir::toNativeSeparators(QDir(empty.path()).filePath(QStringLiteral("kgpdf.so")))),
                 qPrintable(error));
        QVERIFY(!QFile::exists(file("nowriter.pdf")));
        // The command line tells the reason it learns from the lower layer.
        QCOMPARE(SafeFile::lastFailure(), error);

        PdfCanvas again(A4);
        drawPage(again, PdfCanvas::pixelsPerTwip(), true);
        QVERIFY(again.save(file("writer.pdf"), QStringLiteral("测试"), &error));
        QVERIFY(QFile::exists(file("writer.pdf")));
    }
};

QTEST_MAIN(TestPdfCanvas)
#include "test_pdfcanvas.moc"
