#pragma once
#include <QString>
#include <QVariant>

class QWidget;

// Amounts in Chinese capital numerals, as the fee receipt writes its total.
namespace Capitals {
// "2680" → "贰仟陆佰捌拾元整", "12.05" → "壹拾贰元零角伍分". A negative amount is
// written "负" followed by the capitals of its absolute value. A value that is
// not a number gives "" (and "无效的数字" unless it is blank).
QString 金额转大写(const QVariant& amount, QWidget* parent = nullptr);
// A whole number as digit text → "壹佰零伍"; "0" gives "零". Sixteen digits or
// more show "数字位数太长" and give "".
QString 整数转大写(const QString& digits, QWidget* parent = nullptr);
// The shortest decimal text of a stored amount: 300, 1250.5, -200.
QString amountText(const QVariant& value);
} // namespace Capitals
