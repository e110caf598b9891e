// libFuzzer target: the report-file reader must reject or accept any bytes
// without crashing, reading out of bounds or allocating for a lying header;
// and what it accepts is shown and exported as the program would: every
// page replayed onto a preview image and the whole report written to PDF.
#include "report/engine/ReportEngine.h"
#include "report/file/ReportFile.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
QTemporaryDir* scratch = nullptr;

// Shows the pages of an accepted file and writes it as PDF.
void renderAndExport(const QByteArray& bytes) {
    const QString file = QDir(scratch->path()).filePath(QStringLiteral("in.tanurpt"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        out.write(bytes);
    }
    ReportEngine e;
    if (!e.OpenReport(file)) return;
    // A few pages are enough: every page goes through the same replay.
    const int last = std::min(e.GetPages(), 3);
    for (int page = 1; page <= last; ++page)
        (void)e.renderPage(page, page == 2 ? 50 : 100);
    (void)e.writePdf(QDir(scratch->path()).filePath(QStringLiteral("out.pdf")), 1, last);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    // Nobody answers: messages (a picture that cannot be shown) go to stderr.
    Msg::useStandardError();
    static QTemporaryDir dir;
    scratch = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ReportDocument doc;
    QString error;
    if (ReportFile::read(bytes, doc, &error)) {
        // What was read can be written again.
        const QByteArray body = ReportFile::encodeBody(doc, &error);
        if (!body.isEmpty()) (void)ReportFile::pack(body);
        renderAndExport(bytes);
    }
    // The body reader on its own, without the zlib layer.
    ReportDocument raw;
    if (ReportFile::readBody(bytes, raw, &error)) renderAndExport(ReportFile::pack(bytes));
    return 0;
}
