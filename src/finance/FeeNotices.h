#pragma once
// Fee notices: one notice to the parents of each child who owes in a period,
// three to an A4 page with dashed cut lines between them, each with the
// kindergarten's name, the child, the period and the months it counts, every
// fee item still owed, the total in figures and in the receipt's capitals,
// the office's phone and the date. Built through the report engine, so it
// previews, prints, saves and goes to PDF like every report.
#include "OwedFees.h"

class QWidget;
class ReportEngine;

namespace FeeNotices {

// "缴费通知单"
QString title();
// Fills the engine with the notices of these children (those owing nothing
// are left out). False, after the no-data message, when none owes.
bool build(ReportEngine& engine, const QList<OwedFees::ChildOwed>& children, const OwedFees::Period& period,
           QWidget* parent);

} // namespace FeeNotices
