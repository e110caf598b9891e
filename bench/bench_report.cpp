// Records a 1,000-page table report and replays every page to a PDF file.
// Prints the time of each phase and pages per second.
#include "data/HugePages.h"
#include "report/engine/ReportEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    HugePages::useForHeap(); // as the program does
    // Has to be set before QApplication is constructed, which picks the platform then. A value
    // from the environment is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rowsPerPage = 22;
    // Column c takes widths[c] and header[c], so both arrays must keep the same six entries in the
    // same order.
    const double widths[] = {900, 1500, 800, 1500, 1600, 3000};
    const char* header[] = {"序号", "姓名", "性别", "出生日期", "班级", "备注"};

    ReportEngine e;
    // Connected before the document begins, because a signal emitted earlier would not reach the
    // handler.
    QObject::connect(&e, &ReportEngine::PrintFooter, [&](int, int) {
        e.FooterOut(QString(), QStringLiteral("第[&P]页 共[&N]页"), QString());
    });

    QElapsedTimer t;
    t.start();
    e.setFontSize(10.5);
    e.NewDoc();
    int row = 0;
    for (int p = 0; p < pages; ++p) {
        e.NewPage();
        e.TitleOut(QStringLiteral("幼儿花名册"), 16);
        for (int c = 0; c < 6; ++c)
            e.CellOut(QString::fromUtf8(header[c]), widths[c], 2, QStringLiteral("1111"), 400);
        e.NewCellRow(400);
        // The row number runs on across pages: the second page starts at 00023.
        for (int r = 0; r < rowsPerPage; ++r, ++row) {
            e.CellOut(QString::number(row + 1).rightJustified(5, QLatin1Char('0')), widths[0], 2,
                      QStringLiteral("1111"), 400);
            e.CellOut(QStringLiteral("王小明%1").arg(row % 97), widths[1], 0, QStringLiteral("1111"), 400);
            e.CellOut(row % 2 ? QStringLiteral("男") : QStringLiteral("女"), widths[2], 2,
                      QStringLiteral("1111"), 400);
            e.CellOut(QStringLiteral("2019-05-%1").arg(row % 28 + 1), widths[3], 2, QStringLiteral("1111"),
                      400);
            e.CellOut(QStringLiteral("大班(%1)").arg(row % 5 + 1), widths[4], 0, QStringLiteral("1111"), 400);
            e.CellOut(QStringLiteral("家住幸福路%1号，由外婆接送，对花生过敏").arg(row), widths[5], 0,
                      QStringLiteral("1111"), 400, true, 2, false, 7);
            e.NewCellRow(400);
        }
    }
    e.EndDoc();
    // restart() returns the recording time and sets the clock back to zero, so the replay is
    // measured by itself, together with the small cost of setting up the printer.
    const qint64 record = t.restart();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
    QPrinter& printer = e.printer();
    // Format and file name must be set before StartPrint, so that the pages go to the PDF file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    e.StartPrint(1, e.GetPages());
    const qint64 replay = t.elapsed();

    qint64 chars = 0;
    // Pages count from 1. Their text is gathered after both timings have been taken, so it adds to
    // neither.
    for (int i = 1; i <= e.GetPages(); ++i)
        chars += e.pageText(i).size();
    std::printf("pages %d, average page text %lld characters\n", e.GetPages(),
                chars / std::max(1, e.GetPages()));
    // At least 1 ms is assumed, to avoid dividing by zero on a very short run; 1,000 pages in 500
    // ms print as 2000 pages/s.
    std::printf("record: %lld ms (%.0f pages/s)\n", record,
                e.GetPages() * 1000.0 / std::max<qint64>(1, record));
    std::printf("replay to PDF: %lld ms (%.0f pages/s), %lld KiB\n", replay,
                e.GetPages() * 1000.0 / std::max<qint64>(1, replay), QFileInfo(pdf).size() / 1024);
    // A second argument names an image file for page 1, to check the layout by eye.
    if (argc > 2) e.renderPage(1, 100).save(QString::fromLocal8Bit(argv[2]));
    return 0;
}
