#pragma once
// Reading a roster kept in a spreadsheet: the first worksheet of an .xlsx
// workbook (minizip for the archive, Qt's XML stream reader for the parts),
// or a .csv file in UTF-8 (with or without BOM) or GBK. Cells come back as
// the text a person sees: dates as yyyy-mm-dd, numbers without a needless
// fraction. Row i of the result is row i + 1 of the file.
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
// breaks; the encoding is UTF-8 when the bytes are valid UTF-8, else GBK.
Rows parseCsv(const QByteArray& bytes);

// The rows of the first worksheet of an .xlsx file; the reason on failure.
QString readXlsx(const QString& path, Rows& rows);

} // namespace SheetReader
