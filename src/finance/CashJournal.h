#pragma once
// The cash journal: every money movement of a range of days, gathered from
// the five tables that record them into lines of one list. Loans first, then
// other income and expense, fees and refunds, salaries and commissions, each
// in table order; amounts as recorded, unsigned, unsorted, without a running
// balance. No widgets here.
#include "data/Statement.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace CashJournal {

// Where a line comes from and how its cells are made.
struct Source {
    QString table;
    QString amount;     // "金额"
    QString teacher;    // "相关教师" (salaries)
    QString child;      // "相关幼儿" (fees)
    QString introducer; // "相关介绍人" (commissions)
    QStringList remark; // "备注": these columns joined by "，"
};
const QList<Source>& sources();

// The captions of the journal list: "序号", "日期", "金额", "相关教师",
// "相关幼儿", "相关介绍人", "备注".
const QStringList& captions();

// One statement for the whole journal: the lines of every source dated from
// the first to the last day (both included), with the columns 日期, 金额,
// 相关教师, 相关幼儿, 相关介绍人 and 备注 (then 来源 and 行号, which only
// order the lines), in source order, each source in table order.
db::Statement statement(const QDate& first, const QDate& last);

// The journal's lines as texts: 日期, 金额 (shortest decimal text),
// 相关教师, 相关幼儿, 相关介绍人, 备注; a missing value is an empty text.
// Throws db::Error.
QList<QStringList> lines(const QDate& first, const QDate& last);

// The lines the open journal window shows, in list order, six texts each as
// above: what the printed journal prints. Empty when the window is not open.
QList<QStringList> shownLines();

} // namespace CashJournal
