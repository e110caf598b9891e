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
    // "收支": the SQL expression telling income ('收入') from expense ('支出').
    QString direction;
};
const QList<Source>& sources();

// The captions of the journal list: "序号", "日期", "金额", "相关教师",
// "相关幼儿", "相关介绍人", "备注".
const QStringList& captions();

// One statement for the whole journal: the lines of every source dated from
// the first to the last day (both included), with the columns 日期, 金额,
// 相关教师, 相关幼儿, 相关介绍人 and 备注, in source order, each source in
// table order; then 收支 ("收入" or "支出"), which tells the overview which
// way the money went, and 来源 and 行号 (the source's number and the row).
// The list shows the first six.
db::Statement statement(const QDate& first, const QDate& last);

// The journal of a month summed: income and expense in cents, amounts as
// recorded (a refund, stored negative, lowers the fee income).
struct MonthSums {
    QDate month; // its first day
    qint64 income = 0;  // operating income: fees and other income
    qint64 expense = 0; // operating expense: salaries, commissions, other expense
    qint64 borrowed = 0; // loans: 借入 and 收回 (money back from a loan made)
    qint64 repaid = 0;   // loans: 归还 and 借出
    qint64 net() const { return income - expense; }
};
// The sums of `count` months from the month of `firstMonth` on, read with
// one run of statement() over the whole span. Throws db::Error.
QList<MonthSums> monthSums(const QDate& firstMonth, int count);

// The journal's lines as texts: 日期, 金额 (shortest decimal text),
// 相关教师, 相关幼儿, 相关介绍人, 备注; a missing value is an empty text.
// Throws db::Error.
QList<QStringList> lines(const QDate& first, const QDate& last);

// The lines the open journal window shows, in list order, six texts each as
// above: what the printed journal prints. Empty when the window is not open.
QList<QStringList> shownLines();

} // namespace CashJournal
