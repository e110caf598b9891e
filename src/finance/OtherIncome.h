#pragma once
// Other income and expense: the records of 其他收支, each of an item of
// 收支项目 whose type ("收入" or "支出") the record copies when it is
// entered; the list statement and the items. No widgets here.
#include "LedgerRecords.h"

#include <optional>

namespace OtherIncome {

// 其他收支: 日期, 收支项目, 类型, 金额, 备注.
const LedgerTable& table();

inline QString allItems() {
    return QStringLiteral("全部项目");
}
inline QString allTypes() {
    return QStringLiteral("全部");
}
// "收入", "支出".
const QStringList& types();

// The records dated from the first to the last day (both included), of the
// item unless it is "全部项目", of the type unless it is "全部" (both
// trimmed).
db::Statement listStatement(const QDate& first, const QDate& last, const QString& item, const QString& type);

// Every item, in table order.
db::Statement itemsStatement();
// The 项目名称 of every item, in table order. Throws db::Error.
QStringList itemNames();
// The type of the item named (trimmed); nothing when there is no such item.
// Throws db::Error.
std::optional<QString> itemType(const QString& name);
// Whether an item of that name (trimmed) exists. Throws db::Error.
bool itemExists(const QString& name);
// "Insert Into [收支项目] Values(?,?,?)" with the trimmed name and type, in a
// transaction. Throws db::Error.
void addItem(const QString& name, const QString& type);

inline QString requiredMessage() {
    return QStringLiteral("收支项目和金额是必填项目，请填写完整！");
}

} // namespace OtherIncome
