#pragma once
#include "data/Statement.h"

#include <QList>
#include <QStringList>

class QWidget;
class ReportEngine;

// The report catalogue: each builder reads its rows and fills the engine, or
// shows its no-data message and leaves the engine empty. Builders need no
// window besides the parent of their messages.
namespace ReportBuilders {

// Reports 0 to 11 from a statement over the installed database. False when
// nothing was built (no rows, unknown number).
bool build(ReportEngine& engine, int templateNo, const db::Statement& statement, QWidget* parent);
// Report 12 from the rows the cash journal shows: six texts per row (date,
// amount, teacher, child, introducer, remark), in list order.
bool buildJournal(ReportEngine& engine, const QList<QStringList>& rows, QWidget* parent);

// The page numbers "第[&P]页 共[&N]页" at the right of the bottom margin, on
// reports of two pages or more.
void installPageNumbers(ReportEngine& engine);

// 学号 and 工号 print with five digits below 10000.
QString fiveDigits(const QString& number);

} // namespace ReportBuilders
