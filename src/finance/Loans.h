#pragma once
// Loans: money borrowed, repaid, lent and received back, one row of
// 借贷登记 each; the loan types and the list statement. No widgets here.
#include "LedgerRecords.h"

namespace Loans {

// 借贷登记: 日期, 借贷类型, 金额, 相关人员, 备注.
const LedgerTable& table();

// "借入", "归还", "借出", "收回", in the order the boxes offer them.
const QStringList& 借贷类型();
inline QString allTypes() {
    return QStringLiteral("所有类型");
}

// The loans dated from the first to the last day (both included), of the
// trimmed type unless it is "所有类型".
db::Statement listStatement(const QDate& first, const QDate& last, const QString& type);

inline QString typeRequiredMessage() {
    return QStringLiteral("借贷类型是必选项目，请选择！");
}
inline QString amountRequiredMessage() {
    return QStringLiteral("借贷金额是必填项目，请填写完整！");
}

} // namespace Loans
