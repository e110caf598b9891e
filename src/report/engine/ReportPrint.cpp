// Printing, page set-up and rebuilding of the engine's document.
#include "PdfCanvas.h"
#include "PrintSet.h"
#include "ReportEngine.h"

#include "ui/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

// Made on first use and kept by the engine, so page set-up and printing work on the same printer
// and its settings carry over from one to the other.
QPrinter& ReportEngine::printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void ReportEngine::preparePrinter(QPrinter& p) const {
    // Full page mode comes first: outside it Qt refuses margins smaller than the device's minimum,
    // and the zero margins below would not take.
    p.setFullPage(true);
    p.setPageOrientation(m_orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (m_paperSize == 256) {
        QSizeF pt(m_scaleWidth / 20.0, m_scaleHeight / 20.0);
        // A page size is given upright and the orientation turns it. A landscape page of 16838 by
        // 11906 twips is 841.9 by 595.3 points and is passed as 595.3 by 841.9.
        if (m_orientation == 2) pt.transpose();
        p.setPageSize(QPageSize(pt, QPageSize::Point, QString(), QPageSize::ExactMatch));
    } else {
        p.setPageSize(QPageSize(QPageSize::id(m_paperSize)));
    }
    p.setPageMargins(QMarginsF(0, 0, 0, 0));
}

void ReportEngine::takeFromPrinter(const QPrinter& p) {
    const QPageLayout layout = p.pageLayout();
    setOrientation(layout.orientation() == QPageLayout::Landscape ? 2 : 1);
    const int code = layout.pageSize().windowsId();
    if (code > 0 && code != 256) {
        setPaperSize(code);
    } else {
        // A size without a usable paper code is taken by its measure. The full rectangle already
        // follows the orientation, so no transposing is needed here; 400 points become 8000 twips.
        const QSizeF pt = layout.fullRect(QPageLayout::Point).size();
        setScaleWidth(float(pt.width() * 20));
        setScaleHeight(float(pt.height() * 20));
    }
}

void ReportEngine::MyRefresh() {
    if (m_fromFile) {
        // A copy, because OpenReport takes its name by reference and m_openedFile belongs to the
        // document being replaced.
        const QString name = m_openedFile;
        OpenReport(name);
    } else {
        Q_EMIT NeedRefresh();
    }
}

// Margins go through the dialog in millimetres and back: 850 twips show as 15 mm and return as
// 850.5, kept as 850, while 900 show as 16 mm and return as 907.
void ReportEngine::PageSetup() {
    if (m_fromFile) {
        info(QStringLiteral(
                 "不能进行页面设置,当前显示的是打开的报表文件内容,其页面参数从文件中获取,页面设置无效"),
             QStringLiteral("提示信息"));
        return;
    }
    clsPrintSet set;
    // The dialog works in whole millimetres.
    set.LeftMargin = std::nearbyint(m_leftMargin / 56.7);
    set.TopMargin = std::nearbyint(m_topMargin / 56.7);
    set.RightMargin = std::nearbyint(m_rightMargin / 56.7);
    set.BottomMargin = std::nearbyint(m_bottomMargin / 56.7);
    QPrinter& p = printer();
    preparePrinter(p);
    // On cancel the engine's paper and margins are untouched; only the printer has been prepared.
    if (!set.ShowPageSet(p, m_msgParent)) return;
    takeFromPrinter(p);
    // Whole twips, halves to even as the 16-bit properties keep them.
    setLeftMargin(set.LeftMargin * 56.7);
    setTopMargin(set.TopMargin * 56.7);
    setRightMargin(set.RightMargin * 56.7);
    setBottomMargin(set.BottomMargin * 56.7);
    preparePrinter(p);
    MyRefresh();
}

void ReportEngine::StartPrint(int pagefrom, int pageto, bool showprint) {
    QPrinter& p = printer();
    int from = 1, to = m_doc.pageCount;
    if (showprint) {
        clsPrintSet set;
        set.setMax(m_doc.pageCount);
        set.setMin(1);
        set.setFromPage(1);
        set.setToPage(m_doc.pageCount);
        preparePrinter(p);
        // The printer outlives this call, so a cancelled dialog must not leave its copy count
        // behind.
        const int copies = p.copyCount();
        if (!set.ShowPrinter(p, m_msgParent)) {
            p.setCopyCount(copies);
            return;
        }
        from = std::max(1, set.FromPage());
        to = set.ToPage() > 0 ? set.ToPage() : m_doc.pageCount;
        const QPageLayout layout = p.pageLayout();
        const int chosenOrientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
        const int chosenPaper = layout.pageSize().windowsId();
        // With paper 256 only the orientation is compared, since the size is then held in the
        // scale width and height and not in the code.
        const bool changed =
            chosenOrientation != m_orientation || (m_paperSize != 256 && chosenPaper != m_paperSize);
        if (changed) {
            // A report read from a file keeps its own paper: printPages prepares the printer again
            // from the engine's values, which overrides the choice made in the dialog.
            if (m_fromFile) {
                const auto answer =
                    Msg::box(m_msgParent, QMessageBox::Question, QStringLiteral("提示信息"),
                             QStringLiteral("当前要打印的是打开的报表文件,纸张大小和方向设置将不起作用,"
                                            "程序按该报表文件保存时的打印参数进行打印\n\n"
                                            "您要打印吗?单击'是'按钮开始打印,单击'否'按钮取消打印"),
                             QMessageBox::Yes | QMessageBox::No);
                if (answer != QMessageBox::Yes) return;
            } else {
                takeFromPrinter(p);
                MyRefresh();
                // Another paper can change the page count. If page 10 was the last one chosen and
                // the rebuilt document has 8, printing ends at 8.
                to = std::min(to, m_doc.pageCount);
            }
        }
    } else {
        from = pagefrom > 0 ? pagefrom : 1;
        to = pageto > 0 ? std::min(pageto, m_doc.pageCount) : m_doc.pageCount;
    }
    // Also catches a start past the end: from page 5 of a 3-page document nothing is printed.
    if (from > to || m_doc.pageCount == 0) return;

    // The paper must be one the chosen printer takes.
    const QPrinterInfo info(p);
    // An unknown printer, a custom size or an empty list of sizes gives nothing to compare, so
    // printing goes ahead.
    if (!info.isNull() && m_paperSize != 256 && !info.supportedPageSizes().isEmpty()) {
        bool supported = false;
        for (const QPageSize& s : info.supportedPageSizes())
            if (s.windowsId() == m_paperSize) supported = true;
        if (!supported) {
            Msg::box(m_msgParent, QMessageBox::NoIcon, QStringLiteral("提示信息"),
                     QStringLiteral("对不起,当前打印机 ") + p.printerName() +
                         QStringLiteral(" 不支持当前设置的打印纸类型,"
                                        "打印失败\n请通过页面设置来查看当前设置的纸型,改变纸型后再试着打印"));
            return;
        }
    }
    if (!printPages(p, from, to))
        Msg::box(m_msgParent, QMessageBox::NoIcon, QStringLiteral("不能打印"),
                 QStringLiteral(
                     "您选择的打印机当前不可用\n请确定您选择的打印是否开机,或者与打印机相联的计算机已开机\n"
                     "如果是使用网络打印机,请确认网络是否正常"));
    p.setCopyCount(1);
}

void ReportEngine::replayPages(ReplayCanvas& canvas, double pixelsPerTwip, int from, int to,
                               const std::function<void()>& newPage) {
    ReplaySurface surface;
    surface.canvas = &canvas;
    surface.kind = ReplaySurface::Printer;
    surface.pixelsPerTwip = pixelsPerTwip;
    // IsrealPrintt() answers true only while this loop runs.
    m_printing = true;
    for (int page = from; page <= to; ++page) {
        // Called between pages only: pages 2 to 4 give two calls, and the caller provides the
        // first page.
        if (page > from) newPage();
        replayPage(page, &surface);
        // One surface serves the whole run, so a page that abandons it ends the run; callers read
        // the outcome from m_lastReplayAbandoned.
        if (surface.abandoned) break;
    }
    m_printing = false;
    m_lastReplayAbandoned = surface.abandoned;
}

bool ReportEngine::printPages(QPrinter& p, int from, int to) {
    preparePrinter(p);
    // Printing to a file writes the PDF directly.
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty()) {
        // An abandoned run counts as handled, so StartPrint does not report the printer as
        // unavailable. The flag is read after writePdf, whose replay sets it.
        return writePdf(p.outputFileName(), from, to) || m_lastReplayAbandoned;
    }
    QPainter painter;
    if (!painter.begin(&p)) return false;
    // With the full page as the coordinate space, twips land at the same
    // places on the paper as on the preview.
    PainterCanvas canvas(painter);
    // There are 1440 twips to the inch: at 1200 dots per inch a twip is 0.833 pixels, and a page
    // 11906 twips wide covers about 9922.
    replayPages(canvas, p.resolution() / 1440.0, from, to, [&p] { p.newPage(); });
    // Must precede end(), which would complete the job.
    if (m_lastReplayAbandoned) p.abort();
    if (painter.isActive()) painter.end();
    return true;
}

bool ReportEngine::writePdf(const QString& fileName, int from, int to) {
    PdfCanvas pdf(QSizeF(m_scaleWidth, m_scaleHeight));
    replayPages(pdf, PdfCanvas::pixelsPerTwip(), from, to, [] {});
    // Stopped part of the way: no file is better than a cut one.
    if (m_lastReplayAbandoned) return false;
    return pdf.save(fileName, QStringLiteral("幼儿园管理系统"), nullptr);
}

bool ReportEngine::exportPdf(const QString& fileName) {
    if (m_doc.pageCount == 0) return false;
    if (!writePdf(fileName, 1, m_doc.pageCount)) return false;
    // The file on disk is checked as well, so an empty one counts as failure.
    return QFileInfo(fileName).size() > 0;
}
