#pragma once
#include "report/engine/ReportDocument.h"

#include <QByteArray>
#include <QString>

// The report file (".tanurpt"): a 32-bit little-endian length of the body,
// then the body compressed with zlib's compress() at the default level.
// Body: pictures P, pages N, 2001 page texts (16-bit byte count + GBK bytes),
// then, when P > 0, P + 1 picture records (slot 0 is the two bytes 0 0; a
// picture is 16-bit 1, 32-bit count E, 32-bit lower bound 0, E bytes).
namespace ReportFile {

inline const QString Filter = QStringLiteral("报表文件(*.tanurpt)");
inline const QString Extension = QStringLiteral(".tanurpt");

// The uncompressed body; empty with *error set when a page text does not fit
// its 16-bit count.
QByteArray encodeBody(const ReportDocument& doc, QString* error);
// The file bytes for a body.
QByteArray pack(const QByteArray& body);
// Reads a whole file; false with *error describing what is wrong.
bool read(const QByteArray& file, ReportDocument& doc, QString* error);
// Reads an uncompressed body.
bool readBody(const QByteArray& body, ReportDocument& doc, QString* error);

} // namespace ReportFile
