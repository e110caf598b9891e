#pragma once
// Fees owed: for each child on roll in a period, what the child's fee
// standard asks (应收), what the fee rows of the period hold (已收, refunds
// included as stored) and the difference, all in whole cents. One statement
// gives the rows the list shows, the owed report prints and the export
// writes. No widgets here.
#include "data/Database.h"
#include "data/Statement.h"
#include "report/Export.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace OwedFees {

// The days asked about, both included, and how the heading names them.
struct Period {
    QDate first;
    QDate last;
    QString text; // "2024年03月", or "2024-03-01 至 2024-03-15"

    // The calendar months the period touches, each asking the monthly
    // standard once of every child on roll in it.
    int monthCount() const;
    // "应收按 2024年01月 至 2024年03月 共 3 个月计" (one month: "应收按 2024年03月 1 个月计").
    QString monthsText() const;

    static Period month(int year, int month);
    static Period month(const QDate& anyDay) { return month(anyDay.year(), anyDay.month()); }
    static Period range(const QDate& first, const QDate& last);
};

// A month as typed: "2024-09", "202409", "2024年9月", "2024年09月",
// "2024/9", "2024.9" (its first day); nothing when it is not one.
std::optional<QDate> readMonth(const QString& text);

// "全部": no class condition.
inline QString allClasses() {
    return QStringLiteral("全部");
}
// "未设收费标准": the standard column of a child without a (known) standard.
inline QString noStandard() {
    return QStringLiteral("未设收费标准");
}

struct Query {
    Period period;
    QString className = allClasses();
    bool onlyOwing = true; // children who owe, and children without a standard
    // 最后缴费日期 looks at every payment up to the period's end; without it
    // (totals only) the statement reads the period's payments alone, through
    // the date index, and the column is empty.
    bool lastPayment = true;
};

// The rows, ordered by class and student number, with the columns
//   学号, 姓名, 班级名称, 收费标准, 应收, 已收, 欠费 (texts as shown),
//   最后缴费日期 (the last payment up to the period's end), 联系电话,
//   父亲电话, 母亲电话, 家长电话 (the parents' phones on two lines, or
//   联系电话 when neither is known), 期间 (the period's text), 计费月份
//   (monthsText()), 月数 (the months asked of the child), and in cents
//   应收分, 已收分, 欠费分 (only what is owed, 0 otherwise), 多收分 (only
//   an overpayment), 有标准 (0/1).
// A child is on roll when 入学年月 is on or before the last day (or empty);
// 应收 is the monthly standard once for every month of the period from the
// month of 入学年月 on.
// 欠费 shows the amount owed, "多收 x.xx" for an overpayment, else nothing.
db::Statement statement(const Query& query);

// The columns shown, exported and written by the command line, in order.
const QStringList& captions();

// "<period> 幼儿欠费明细表" for the export and its file.
QString title(const Period& period);

struct Totals {
    int children = 0;
    qint64 due = 0;  // 应收 of the children listed
    qint64 paid = 0; // 已收
    qint64 owed = 0; // what the owing children owe (overpayments do not offset it)
    int owing = 0;   // children who owe
    void add(qint64 rowDue, qint64 rowPaid, qint64 rowOwed);
    // 已收 ÷ 应收 in percent; nothing when nothing is due.
    std::optional<double> rate() const;
};
// The totals of rows read with statement().
Totals totals(const db::Result& rows);
// The totals of a period over every child on roll. Throws db::Error.
Totals periodTotals(const Period& period);

// "合计：N 名幼儿  应收 x.xx  已收 x.xx  欠费 x.xx", the line under the list.
QString totalsLine(const Totals& t);

// The owed list as a workbook: the columns shown, 应收, 已收, 欠费 and 多收 as
// numbers with two decimals (an overpayment in 多收, never in 欠费; both
// empty for a child without a standard). Throws db::Error.
Export::Table exportTable(const db::Statement& statement, const QString& title);

// What one child owes in a period, item by item.
struct ChildOwed {
    QString number, name, className, standard;
    int months = 0;
    qint64 due = 0, paid = 0, owed = 0; // owed: 0 when nothing is owed
    QList<qint64> items;                // the ten fee items still owed, summing to `owed`
    // "应收 1000.00  已收 400.00  尚欠 600.00"
    QString line() const;
};
// The children of the query (its class; every child on roll, or only those
// who owe) with a standard, in list order; `number` keeps one child.
// Throws db::Error.
QList<ChildOwed> owedItems(const Query& query, const QString& number = {});

// Spreads what is owed over the items: each item's due less what was paid on
// it (never below 0); when that differs from `owed` (refunds, payments kept
// without items, an item overpaid) the excess comes off the last items and a
// shortfall goes on the first items up to their due, then on the first item
// with a due (else 其他费用). The result always sums to max(owed, 0).
QList<qint64> spread(const QList<qint64>& itemDue, const QList<qint64>& itemPaid, qint64 owed);

} // namespace OwedFees
