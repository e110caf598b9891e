#pragma once
// Commission payments to introducers: the table 支付佣金, its list
// statement, the introducers to choose from and the children each brought.
// No widgets here.
#include "LedgerRecords.h"

namespace Commissions {

// 支付佣金: 日期, 介绍人姓名, 支付金额, 备注.
const LedgerTable& table();

// The payments dated from the first to the last day (both included) whose
// 介绍人姓名 begins with the trimmed keyword, when there is one.
db::Statement listStatement(const QDate& first, const QDate& last, const QString& keyword);

// The 姓名 of every introducer, in table order. Throws db::Error.
QStringList introducerNames();

// The children whose 介绍人 is the trimmed name, in table order.
db::Statement relatedChildren(const QString& introducer);

inline QString requiredMessage() {
    return QStringLiteral("介绍人和支付金额是必填项目，请填写完整！");
}

} // namespace Commissions
