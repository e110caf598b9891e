#pragma once
#include "data/Statement.h"

#include <QImage>
#include <QList>
#include <QStringList>

class QWidget;
class ReportEngine;

// The report catalogue: each builder reads its rows and fills the engine, or
// shows its no-data message and leaves the engine empty. Builders need no
// window besides the parent of their messages.
namespace ReportBuilders {

// Reports 0 to 11 and 13 (幼儿欠费明细表, over the fees owed statement, its
// period in the heading) from a statement over the installed database. False when
// nothing was built (no rows, unknown number).
bool build(ReportEngine& engine, int templateNo, const db::Statement& statement, QWidget* parent);
// Report 12 from the rows the cash journal shows: six texts per row (date,
// amount, teacher, child, introducer, remark), in list order.
bool buildJournal(ReportEngine& engine, const QList<QStringList>& rows, QWidget* parent);

// One A4 landscape page of pictures (charts) side by side above a table, with
// the title, a subtitle and the footer line of the table reports.
struct PictureSheet {
    QString title;
    QString subtitle;
    QList<QImage> pictures;
    QList<double> pictureShares; // each picture's share of the width (equal when empty)
    double pictureHeightMm = 64;
    QStringList headers;
    QList<QStringList> rows;
};
bool buildPictureSheet(ReportEngine& engine, const PictureSheet& sheet, QWidget* parent);

// The page numbers "第[&P]页 共[&N]页" at the right of the bottom margin, on
// reports of two pages or more.
void installPageNumbers(ReportEngine& engine);

// 学号 and 工号 print with five digits below 10000.
QString fiveDigits(const QString& number);

} // namespace ReportBuilders
