// The preview face: navigation, page box, zoom, printing, saving, PDF export.
#include "data/SafeFile.h"
#include "TestSupport.h"
#include "report/engine/PrintSet.h"
#include "report/engine/ReportEngine.h"
#include "report/preview/PrintPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Makes a finished document of the given number of pages, each with its own word: i = 1 writes
// "PageA", i = 4 writes "PageD". The print tests rely on these words to tell from a PDF's text
// which pages were printed. EndDoc closes the recording, so a caller gets a complete document.
void build(ReportEngine& e, int pages) {
    e.NewDoc();
    for (int i = 1; i <= pages; ++i) {
        e.NewPage();
        e.TextOut(QStringLiteral("Page") + QChar(u'A' + i - 1));
    }
    e.EndDoc();
}
// Reads the page count from pdfinfo's output. The result is -1 when there is no "Pages:" line, as
// when the file is missing or the tool does not run, so a comparison with a real count then fails
// instead of passing by chance.
int pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}
// The "-" argument makes pdftotext write to standard output instead of a file beside the PDF. A
// failed run gives empty text, so a check that a word is absent means something only next to a
// check that another word is present.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// The tests make their own preview or engine. What outlives a single test is the temporary
// directory, where each test uses its own file names, and the static hooks that cleanup() resets.
class TestPreview : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns the enabled states in the order first, previous, next, last, which is the order of
    // the lists in navigationEnabling_data. The buttons are found by object name, so renaming one
    // in the preview breaks this lookup.
    static QList<bool> navigation(PrintPreview& v) {
        QList<bool> out;
        for (const char* name : {"btnFirst", "btnPrevious", "btnNext", "btnLast"})
            out << v.findChild<QToolButton*>(QString::fromLatin1(name))->isEnabled();
        return out;
    }

private Q_SLOTS:
    // Qt Test runs this after every test function and every data row, also after a failed one. The
    // hooks are static and some of them capture local variables by reference, so one left in place
    // would be called later with variables that no longer exist.
    void cleanup() {
        clsPrintSet::setPrintDialog({});
        clsPrintSet::setPageSetupDialog({});
        PrintPreview::setPrinterCheck({});
    }

    void navigationEnabling_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<bool>>("enabled");
        // Page 1 of 1 is both the first and the last page, so both pairs of buttons are off.
        QTest::newRow("single page") << 1 << 1 << QList<bool>{false, false, false, false};
        QTest::newRow("first") << 5 << 1 << QList<bool>{false, false, true, true};
        QTest::newRow("middle") << 5 << 3 << QList<bool>{true, true, true, true};
        QTest::newRow("last") << 5 << 5 << QList<bool>{true, true, false, false};
    }
    void navigationEnabling() {
        QFETCH(int, pages);
        QFETCH(int, page);
        QFETCH(QList<bool>, enabled);
        PrintPreview v;
        build(v.engine(), pages);
        // Building the document is enough to show page 1; no call to MyShowPage is needed for
        // that.
        QCOMPARE(v.shownPage(), 1);
        v.MyShowPage(page);
        QCOMPARE(navigation(v), enabled);
    }

    void navigationButtons() {
        PrintPreview v;
        build(v.engine(), 4);
        // The label is looked up and read on each call, so every comparison sees the text after
        // the latest click.
        auto status = [&v] { return v.findChild<QLabel*>(QStringLiteral("StatusBar1"))->text(); };
        QCOMPARE(status(), QStringLiteral("总共 4 页 当前显示的是第 1 页"));
        v.findChild<QToolButton*>(QStringLiteral("btnNext"))->click();
        QCOMPARE(v.shownPage(), 2);
        QCOMPARE(status(), QStringLiteral("总共 4 页 当前显示的是第 2 页"));
        v.findChild<QToolButton*>(QStringLiteral("btnLast"))->click();
        QCOMPARE(v.shownPage(), 4);
        v.findChild<QToolButton*>(QStringLiteral("btnPrevious"))->click();
        QCOMPARE(v.shownPage(), 3);
        v.findChild<QToolButton*>(QStringLiteral("btnFirst"))->click();
        QCOMPARE(v.shownPage(), 1);
        // Called directly because the button is disabled on page 1 and a click on it would do
        // nothing. This checks that the method itself stops at the first page.
        v.previousPage();
        QCOMPARE(v.shownPage(), 1);
    }

    // The box is tried against a three-page document. Nothing typed and "0" get the request for a
    // proper page number, while "4" and letters get the message naming the range 1 to 3. In the
    // refused rows page 1 stays shown.
    void pageBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("shown");
        QTest::newRow("empty") << ""
                               << "请正确输入页码！" << 1;
        QTest::newRow("zero") << "0"
                              << "请正确输入页码！" << 1;
        QTest::newRow("beyond") << "4"
                                << "错误,当前页码只能在1到3之间" << 1;
        QTest::newRow("letters") << "ab"
                                 << "错误,当前页码只能在1到3之间" << 1;
        QTest::newRow("valid") << "3"
                               << "" << 3;
    }
    void pageBox() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, shown);
        // Stands in for the message boxes and records them, so that a refusal does not stop the
        // test in a modal dialog.
        ScriptedMessages msgs;
        PrintPreview v;
        build(v.engine(), 3);
        auto* box = v.findChild<QLineEdit*>(QStringLiteral("txtPage"));
        // setText can place letters in the box that key presses cannot, as pageBoxTakesDigitsOnly
        // shows. That is how the "letters" row reaches the check behind the button.
        box->setText(typed);
        v.findChild<QPushButton*>(QStringLiteral("cmdGo"))->click();
        QCOMPARE(v.shownPage(), shown);
        if (message.isEmpty()) {
            QVERIFY(msgs.shown.isEmpty());
        } else {
            QCOMPARE(msgs.last().text, message);
            QCOMPARE(msgs.last().title, QStringLiteral("错误"));
            QCOMPARE(msgs.last().icon, QMessageBox::Critical);
        }
        // The box is emptied after a successful jump and after a number beyond the last page. The
        // other refused rows make no claim about what stays in it.
        if (shown == 3 || typed == u"4") QVERIFY(box->text().isEmpty());
    }

    void pageBoxTakesDigitsOnly() {
        PrintPreview v;
        build(v.engine(), 3);
        auto* box = v.findChild<QLineEdit*>(QStringLiteral("txtPage"));
        // Real key events pass through the box's input filter, which drops both letters and keeps
        // the 2. Return then does the same job as the button.
        QTest::keyClicks(box, "a2b");
        QCOMPARE(box->text(), QStringLiteral("2"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(v.shownPage(), 2);
    }

    void zoom() {
        PrintPreview v;
        build(v.engine(), 1);
        // Taken before any zoom change and compared again at the end, when the zoom is back at
        // 100.
        const QSize full = v.pageImage().size();
        auto* zoom = v.findChild<QComboBox*>(QStringLiteral("cmbZoom"));
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("50")));
        // Changing the index from code does not emit textActivated, which Qt reserves for a choice
        // made by the user, so the test emits it.
        Q_EMIT zoom->textActivated(QStringLiteral("50"));
        QCOMPARE(v.engine().Zoom(), 50);
        const QSize half = v.pageImage().size();
        // Halving an odd number of pixels has to round. A width of 793 becomes 396 or 397, and
        // doubling gives 792 or 794, one pixel away from the full size.
        QVERIFY(qAbs(half.width() * 2 - full.width()) <= 1);
        QVERIFY(qAbs(half.height() * 2 - full.height()) <= 1);
        // Values outside the range and text that is no number leave the zoom at 50. With 1001
        // refused here and 1000 accepted below, 1000 is the inclusive upper limit.
        for (const char* bad : {"0", "1001", "abc", "-5"}) {
            v.applyZoomText(QString::fromLatin1(bad));
            QCOMPARE(v.engine().Zoom(), 50);
        }
        v.applyZoomText(QStringLiteral("1000"));
        QCOMPARE(v.engine().Zoom(), 1000);
        // A fraction is rounded to the nearest whole percentage, so 99.6 becomes 100 and not 99.
        v.applyZoomText(QStringLiteral("99.6"));
        QCOMPARE(v.engine().Zoom(), 100);
        QCOMPARE(v.pageImage().size(), full);
    }

    void marginMarks() {
        // This is an A4 sheet at 96 dots per inch, where a pixel is 15 twips. A margin of 850
        // twips lies at 850 / 15 = 56.67 pixels, so the mark is looked for in row 56. Column 30 is
        // left of the margin corner, on the part of the line that gets drawn.
        QImage img(793, 1123, QImage::Format_RGB32);
        img.fill(Qt::white);
        PrintPreview::drawMarginMarks(img, 1.0, 850, 850, 850, 850);
        // The top-left mark runs along the top margin from the paper's edge towards the corner.
        QCOMPARE(QColor(img.pixel(30, 56)), QColor(236, 233, 216));
        // A point well inside the margins must stay white, since the marks belong to the margin
        // area alone.
        QCOMPARE(QColor(img.pixel(300, 300)), QColor(Qt::white));
    }

    void printTwoOfFivePages() {
        ReportEngine e;
        build(e, 5);
        const QString pdf = m_dir.filePath(QStringLiteral("range.pdf"));
        // With PDF output QPrinter writes to the named file, so the test needs no real printer.
        e.printer().setOutputFormat(QPrinter::PdfFormat);
        e.printer().setOutputFileName(pdf);
        // The range includes both ends: pages 2 and 3 carry "PageB" and "PageC". The page count
        // and the words are both checked, because two pages alone could be the wrong two.
        e.StartPrint(2, 3);
        QCOMPARE(pdfPages(pdf), 2);
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("PageB")));
        QVERIFY(text.contains(QStringLiteral("PageC")));
        QVERIFY(!text.contains(QStringLiteral("PageD")));
        QCOMPARE(e.printer().copyCount(), 1);
    }

    void printDialogRangeAndCancel() {
        ScriptedMessages msgs;
        // Lets the print button go on to the dialog on a machine without a printer too. Otherwise
        // the click would take the path tested in printingWithoutAPrinter.
        PrintPreview::setPrinterCheck([] { return true; });
        PrintPreview v;
        build(v.engine(), 5);
        const QString pdf = m_dir.filePath(QStringLiteral("dialog.pdf"));
        v.engine().printer().setOutputFormat(QPrinter::PdfFormat);
        v.engine().printer().setOutputFileName(pdf);
        int offeredMax = 0;
        // Replaces the print dialog. The hook receives the printer and the settings as they would
        // be offered, may change both, and returns true for accepted or false for cancelled. Max()
        // has to be the document's page count already when the hook runs.
        clsPrintSet::setPrintDialog([&](QPrinter&, clsPrintSet& set) {
            offeredMax = set.Max();
            set.setToPage(4);
            set.setFromPage(4);
            return true;
        });
        v.findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
        QCOMPARE(offeredMax, 5);
        QCOMPARE(pdfPages(pdf), 1);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("PageD")));

        // Removed so that its absence after the second click shows that a cancelled dialog printed
        // nothing.
        QFile::remove(pdf);
        clsPrintSet::setPrintDialog([](QPrinter& p, clsPrintSet&) {
            // The hook changes the printer before it cancels. The copy count must still be 1
            // afterwards, so a cancelled dialog leaves no trace in later print runs.
            p.setCopyCount(3);
            return false;
        });
        v.findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(v.engine().printer().copyCount(), 1);
        QVERIFY(msgs.shown.isEmpty());
    }

    void landscapeInTheDialogRebuilds() {
        PrintPreview v;
        ReportEngine& e = v.engine();
        int rebuilt = 0;
        // Plays the part of the program that owns the report: when the engine asks for a refresh,
        // the document is built again. It makes two pages where the first build made five, so the
        // PDF shows which of the two was printed.
        connect(&e, &ReportEngine::NeedRefresh, this, [&] {
            ++rebuilt;
            build(e, 2);
        });
        build(e, 5);
        e.printer().setOutputFormat(QPrinter::PdfFormat);
        e.printer().setOutputFileName(m_dir.filePath(QStringLiteral("landscape.pdf")));
        // The range 1 to 5 is chosen while the old document still has five pages. Turning the
        // paper makes the engine ask for a rebuild, and the range then has to fit the two pages
        // that exist.
        clsPrintSet::setPrintDialog([](QPrinter& p, clsPrintSet& set) {
            p.setPageOrientation(QPageLayout::Landscape);
            set.setToPage(5);
            set.setFromPage(1);
            return true;
        });
        // The third argument brings up the print dialog, here the hook above.
        e.StartPrint(0, 0, true);
        // Exactly one request is expected. The first build of five pages must not cause one, and
        // neither may the rebuild inside the handler, or it would call itself again.
        QCOMPARE(rebuilt, 1);
        QCOMPARE(e.Orientation(), 2);
        QVERIFY(e.ScaleWidth() > e.ScaleHeight());
        QCOMPARE(pdfPages(m_dir.filePath(QStringLiteral("landscape.pdf"))), 2);
    }

    void pageSetupTakesMargins() {
        PrintPreview::setPrinterCheck([] { return true; });
        PrintPreview v;
        ReportEngine& e = v.engine();
        int rebuilt = 0;
        connect(&e, &ReportEngine::NeedRefresh, this, [&] { ++rebuilt; });
        build(e, 1);
        double offered = 0;
        // The dialog works in millimetres while the engine keeps twips. The left margin of 850
        // twips is 14.99 mm and is offered as 15.
        clsPrintSet::setPageSetupDialog([&](QPrinter&, clsPrintSet& set) {
            offered = set.LeftMargin;
            set.LeftMargin = 20;
            set.TopMargin = 15;
            return true;
        });
        v.findChild<QToolButton*>(QStringLiteral("btnSetup"))->click();
        QCOMPARE(offered, 15.0);
        // At 56.7 twips to the millimetre, 20 mm is 1134 twips.
        QCOMPARE(e.LeftMargin(), 1134);
        QCOMPARE(e.TopMargin(), 850); // 850.5 rounded to even
        // Two margins changed, but the owner is asked to rebuild once.
        QCOMPARE(rebuilt, 1);
    }

    void nothingToPrintOrSave() {
        ScriptedMessages msgs;
        PrintPreview v;
        // No printer check is set, because an empty preview must refuse before it looks for a
        // printer. On a machine without one, the other order would give a different message here.
        v.findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
        v.findChild<QToolButton*>(QStringLiteral("btnSave"))->click();
        QCOMPARE(msgs.texts(),
                 QStringList({"当前没有可供打印的数据,因此不能打印", "不能保存,因为当前没有可供保存的数据"}));
        QCOMPARE(msgs.last().title, QStringLiteral("提示信息"));
        // Navigation does nothing.
        v.nextPage();
        // Page 0 means that no page is shown.
        QCOMPARE(v.shownPage(), 0);
    }

    // Carries one document through saving in one preview, opening in another and exporting from
    // there. Answers to dialogs must be queued before the click that needs them, in the order in
    // which the dialogs appear, since the click returns after the dialogs are done.
    void saveOpenAndExport() {
        ScriptedMessages msgs;
        PrintPreview v;
        build(v.engine(), 2);
        const QString file = m_dir.filePath(QStringLiteral("preview.tanurpt"));
        msgs.answer(file);
        v.findChild<QToolButton*>(QStringLiteral("btnSave"))->click();
        QCOMPARE(msgs.last().text, QStringLiteral("报表保存为文件成功"));
        QCOMPARE(msgs.last().title, QStringLiteral("提示信息"));

        PrintPreview w;
        msgs.answer(file);
        w.findChild<QToolButton*>(QStringLiteral("btnOpen"))->click();
        QCOMPARE(w.engine().GetPages(), 2);
        QCOMPARE(w.shownPage(), 1);

        // The name has no extension. The export adds ".pdf", and everything that follows looks at
        // the completed name.
        const QString pdf = m_dir.filePath(QStringLiteral("export"));
        msgs.answer(pdf);
        w.findChild<QToolButton*>(QStringLiteral("btnPdf"))->click();
        QCOMPARE(pdfPages(pdf + QStringLiteral(".pdf")), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("报表导出为PDF文件成功"));

        // The same bare name again: one question, about the real file.
        const QByteArray before = [&] {
            QFile f(pdf + QStringLiteral(".pdf"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        msgs.clear();
        msgs.answer(pdf);
        // The first answer is the file name, the second refuses to overwrite.
        msgs.answer(QMessageBox::No);
        w.findChild<QToolButton*>(QStringLiteral("btnPdf"))->click();
        QCOMPARE(msgs.shown.size(), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("文件") +
                                       QDir::toNativeSeparators(pdf + QStringLiteral(".pdf")) +
                                       QStringLiteral("已经存在,是否覆盖?"));
        QFile again(pdf + QStringLiteral(".pdf"));
        QVERIFY(again.open(QIODevice::ReadOnly));
        // Comparing the whole content shows that refusing left the file untouched, and the check
        // after it shows that no file was made under the bare name.
        QCOMPARE(again.readAll(), before);
        QVERIFY(!QFile::exists(pdf));
        msgs.clear();
        msgs.answer(pdf);
        msgs.answer(QMessageBox::Yes);
        w.findChild<QToolButton*>(QStringLiteral("btnPdf"))->click();
        QCOMPARE(msgs.last().text, QStringLiteral("报表导出为PDF文件成功"));

        // A disk that fills up: the failure says why, and no file is left.
        const QString full = m_dir.filePath(QStringLiteral("full.pdf"));
        msgs.clear();
        msgs.answer(full);
        // Makes the first write fail, as on a full disk. The setting is static and stays on until
        // it is set to 0, so it is switched off straight after the click, before a failing check
        // could end the test.
        SafeFile::failNthWrite(1);
        w.findChild<QToolButton*>(QStringLiteral("btnPdf"))->click();
        SafeFile::failNthWrite(0);
        QCOMPARE(msgs.shown.size(), 2); // the file dialog, the failure
        // The first line says what failed and the second says why. value() gives an empty string
        // for a missing line, so a message of one line fails the check without an index error.
        const QStringList lines = msgs.last().text.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("导出PDF文件失败"));
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("无法写入文件")), qPrintable(msgs.last().text));
        QVERIFY(!QFile::exists(full));
    }

    void panByDragging() {
        PrintPreview v;
        // The window is made smaller than the page so that there is something to scroll; the check
        // on the scroll bar's maximum makes sure of it.
        v.resize(400, 300);
        v.show();
        build(v.engine(), 1);
        auto* area = v.findChild<QScrollArea*>(QStringLiteral("PageArea"));
        auto* image = v.findChild<QLabel*>(QStringLiteral("PageImage"));
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QTest::mousePress(image, Qt::LeftButton, {}, QPoint(100, 200));
        // A move event has no button that caused it but reports the left one as held. Moving from
        // (100, 200) to (90, 150) drags the page 10 left and 50 up, so the scroll bars advance by
        // 10 and 50.
        QMouseEvent move(QEvent::MouseMove, QPointF(90, 150), image->mapToGlobal(QPointF(90, 150)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image, &move);
        QCOMPARE(area->verticalScrollBar()->value(), 50);
        // The horizontal bar may have less than 10 to give, depending on the width left over by
        // the window style.
        QCOMPARE(area->horizontalScrollBar()->value(), std::min(10, area->horizontalScrollBar()->maximum()));
        QTest::mouseRelease(image, Qt::LeftButton);
    }

    void zoomTypedWithEnter() {
        PrintPreview v;
        build(v.engine(), 1);
        auto* zoom = v.findChild<QComboBox*>(QStringLiteral("cmbZoom"));
        zoom->lineEdit()->setText(QStringLiteral("300"));
        // Setting the text changes nothing by itself. Return is what hands the typed value to the
        // engine, a different route from choosing an entry in the list as in zoom().
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        QCOMPARE(v.engine().Zoom(), 300);
    }

    // One row of commands: the toolbar, shown or hidden by ToolBarvisible;
    // no second strip of the same buttons, no caption without its box.
    void oneToolbarFollowsProperty() {
        PrintPreview v;
        // A child widget counts as visible only when its window is shown, so without this the
        // checks below would say nothing about the property.
        v.show();
        auto* bar = v.findChild<QWidget*>(QStringLiteral("Toolbar1"));
        QVERIFY(bar->isVisible());
        QStringList captions;
        // Hidden buttons are skipped, so each caption is counted as often as the user can see it.
        for (const QAbstractButton* b : v.findChildren<QAbstractButton*>())
            if (b->isVisible()) captions << b->text();
        QCOMPARE(captions.count(QStringLiteral("打印")), 1);
        QCOMPARE(captions.count(QStringLiteral("首页")), 1);
        // Labels are checked whether visible or not: the zoom caption must not exist at all.
        for (const QLabel* l : v.findChildren<QLabel*>())
            QVERIFY2(!l->text().startsWith(QStringLiteral("比例")), qPrintable(l->text()));
        QCOMPARE(bar->findChild<QToolButton*>(QStringLiteral("btnPrint"))->toolTip(),
                 QStringLiteral("显示打印窗口"));
        v.engine().setToolBarvisible(false);
        QVERIFY(!bar->isVisible());
        v.engine().setToolBarvisible(true);
        QVERIFY(bar->isVisible());
    }

    // This machine has no printer: printing says so, offers the PDF file
    // and writes it; page set-up opens the engine's own page properties.
    // Nothing reaches the painter or the platform's dialogs, so nothing is
    // written to the error output.
    void printingWithoutAPrinter() {
        // On a machine with a printer the check is replaced to say there is none; elsewhere the
        // real check gives the answer.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            PrintPreview::setPrinterCheck([] { return false; });
        QVERIFY(!PrintPreview::printerAvailable());
        // The message handler is a plain function pointer, so its lambda cannot capture and has to
        // collect into a static list.
        static QStringList warnings;
        warnings.clear();
        // Installed before the preview is made, so that messages from its construction are caught
        // too.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
        ScriptedMessages msgs;
        PrintPreview v;
        build(v.engine(), 2);
        int dialogs = 0;
        // Both hooks count their calls and cancel. The count must stay 0, which shows that neither
        // dialog was reached on any of the paths below.
        clsPrintSet::setPrintDialog([&](QPrinter&, clsPrintSet&) { return ++dialogs, false; });
        clsPrintSet::setPageSetupDialog([&](QPrinter&, clsPrintSet&) { return ++dialogs, false; });

        // Declining the offer ends the matter with one message and no file dialog.
        msgs.answer(QMessageBox::No);
        v.findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
        QCOMPARE(msgs.shown.size(), 1);
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("没有可用的打印机")));
        QVERIFY(msgs.last().text.contains(QStringLiteral("导出PDF")));
        QCOMPARE(msgs.last().title, QStringLiteral("不能打印"));

        const QString pdf = m_dir.filePath(QStringLiteral("noprinter.pdf"));
        msgs.clear();
        // Accepting leads straight to the file dialog of the PDF export, so two answers are
        // queued.
        msgs.answer(QMessageBox::Yes);
        msgs.answer(pdf);
        v.findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
        QCOMPARE(pdfPages(pdf), 2);
        QCOMPARE(msgs.last().text, QStringLiteral("报表导出为PDF文件成功"));

        // 设置: the property pages at 页面设置, not the platform's dialog.
        QString shownPage;
        // Has to be scheduled before the click, which blocks while the dialog is open. The timer
        // fires in the dialog's own event loop, notes the current tab and closes the dialog so
        // that the click can return. If no dialog is open, shownPage stays empty and the
        // comparison fails.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (auto* tabs = dialog->findChild<QTabWidget*>())
                shownPage = tabs->currentWidget()->objectName();
            dialog->reject();
        });
        v.findChild<QToolButton*>(QStringLiteral("btnSetup"))->click();
        QCOMPARE(shownPage, QStringLiteral("页面设置"));
        QCOMPARE(dialogs, 0);
        // Put back before the last check so that its result is reported through the handler Qt
        // Test uses.
        qInstallMessageHandler(previous);
        // Other Qt messages, for example about fonts, depend on the machine and are let through;
        // those that mention printing fail the test.
        const QStringList printing =
            warnings.filter(QRegularExpression(QStringLiteral("QPainter|QPrint|QPageSetup|printer")));
        QVERIFY2(printing.isEmpty(), qPrintable(printing.join(QLatin1Char('\n'))));
    }
};

// Widgets need a QApplication, which this macro creates in a test built with Qt Widgets. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPreview)
#include "test_preview.moc"
