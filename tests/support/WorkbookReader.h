#pragma once
// Reads back what the spreadsheet export wrote: a member of the .xlsx zip
// file and the cells of its first sheet.
#include <QByteArray>
#include <QHash>
#include <QString>

// One member of a zip file, inflated (empty when absent).
QByteArray zipMember(const QString& zipPath, const QString& member);

// The cells of the first sheet: "A1" → text, or the number's text marked "#".
QHash<QString, QString> sheetCells(const QString& path);
