#pragma once
// The income and expense overview: month by month the cash journal's sums
// (from the journal's own statement) beside the fee collection rate of the
// fees owed computation, and the children on roll by class. No widgets here.
#include "CashJournal.h"
#include "OwedFees.h"

#include "report/Export.h"

#include <QPair>

namespace Overview {

struct Month {
    CashJournal::MonthSums sums;
    OwedFees::Totals fees; // 应收 and 已收 of every child on roll that month
    bool future = false;   // after the month of today: nothing due yet, no rate
};

// Twelve months: the last twelve up to the month of `today` when `year` is 0,
// otherwise January to December of that year. Throws db::Error.
QDate firstMonth(int year, const QDate& today);
QList<Month> months(const QDate& firstMonth, const QDate& today, int count = 12);

// The children on roll on a day (entry on or before it, or no entry date),
// counted by class in class order; a child without a class counts under
// "未分班". Throws db::Error.
QList<QPair<QString, int>> childrenByClass(const QDate& day);

// The table under the charts: 月份, 收入, 支出, 结余 (operating: fees, other
// income and expense, salaries, commissions), 借入/收回, 归还/借出 (loans,
// apart), 应收, 已收, 收费率.
const QStringList& captions();
// One month's texts in that order: "2024年03月", "￥12,345.00", …, "85.0%"
// (empty when nothing was due); 应收, 已收 and 收费率 empty for a month to come.
QStringList rowTexts(const Month& m);
// "2024年01月 至 2024年12月"
QString periodText(const QList<Month>& months);
// The table as a workbook: amounts as numbers with two decimals, the rate
// as its text.
Export::Table exportTable(const QList<Month>& months);

} // namespace Overview
