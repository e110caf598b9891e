#pragma once
// Reading a roster kept in a spreadsheet: the first worksheet of an .xlsx
// workbook (minizip for the archive, Qt's XML stream reader for the parts,
// read a piece at a time), or a .csv file in UTF-8 (with or without BOM),
// UTF-16 with a BOM, or GB18030 (which includes GBK). Cells come back as the
// text a person sees: dates as yyyy-mm-dd, numbers in full digits without a
// needless fraction. Row i of the result is row i + 1 of the file.
//
// A file is never trusted: cell positions past the format's own limits, parts
// that inflate far beyond any real roster, damaged XML, numbers that have
// already lost digits and dates that cannot be dates refuse the file with a
// reason in Chinese (naming the part, or the rows) instead of growing without
// bound or reading something other than what the clerk sees.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace SheetReader {

using Rows = QVector<QStringList>;

// Reads the file by its extension (.xlsx or .csv). An empty text on
// success; otherwise the reason, in Chinese.
QString read(const QString& path, Rows& rows);

// The rows of CSV bytes: quoted fields may hold commas, quotes ("") and line
// breaks. UTF-8 when the bytes are valid UTF-8 (or carry its BOM), UTF-16
// after its BOM, else GB18030. An empty text, or the reason the bytes cannot
// be read (a quote left open names the row it opens in).
QString parseCsv(const QByteArray& bytes, Rows& rows);

// The rows of the first worksheet of an .xlsx file; the reason on failure.
QString readXlsx(const QString& path, Rows& rows);

// Limits that keep a hostile file from eating the memory: the largest number
// of bytes one part of a workbook may inflate to, and the largest number of
// cell places (filled or kept empty before a filled one) the rows may hold.
constexpr qint64 maxPartBytes = 64ll * 1024 * 1024;
constexpr qint64 maxCellPlaces = 1'000'000;

} // namespace SheetReader
