// libFuzzer target: the report-file reader must reject or accept any bytes
// without crashing, reading out of bounds or allocating for a lying header.
#include "report/file/ReportFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ReportDocument doc;
    QString error;
    if (ReportFile::read(bytes, doc, &error)) {
        // What was read can be written again.
        const QByteArray body = ReportFile::encodeBody(doc, &error);
        if (!body.isEmpty()) (void)ReportFile::pack(body);
    }
    // The body reader on its own, without the zlib layer.
    ReportDocument raw;
    (void)ReportFile::readBody(bytes, raw, &error);
    return 0;
}
