#pragma once
// Money: the one place amounts are read from text and written as text, for
// the money boxes, the saves, the reports and the exports.
//
// Sums as whole cents. Stored amounts are real numbers; every sum and
// difference the office reads as "owed" or "net" is taken over cents, so
// 0.1 + 0.2 is 30 cents and never 0.30000000000000004 yuan.
#include <QString>
#include <QVariant>
#include <optional>

namespace Money {

// A stored amount (a number, a numeric text, or NULL as 0) in cents, rounded
// half away from zero.
qint64 cents(const QVariant& amount);
qint64 cents(double amount);

// "1234.50", "-0.05": two decimals, no sign for zero.
QString plain(qint64 cents);
// "￥12,345.00": the currency sign and thousands separated.
QString yuan(qint64 cents);

// The SQL expression of a stored amount column in whole cents (NULL as 0).
QString centsSql(const QString& column);
// The SQL expression of a cents expression as the text plain() gives.
QString plainSql(const QString& centsExpression);

// "￥" followed by the amount with two decimals: ￥1250.50, ￥-300.00.
QString text(double amount);
// A total as shown on a label: "￥1500.00 元".
QString totalText(double amount);
// The amount in a text: blanks trimmed, every "￥" removed, the rest read as
// a decimal number. Nothing when it cannot be read (empty, ".", letters).
std::optional<double> read(const QString& text);
// The same, an unreadable text counting as 0.
double readOrZero(const QString& text);
// The number in its shortest decimal form, without trailing zeros: 1250.5, 300.
QString shortest(double amount);

// What arrives in a money box, as copied from elsewhere, made plain before
// the box's own rules apply: blanks (also inside: "1 234") and one trailing
// line break (a copied spreadsheet cell) go, full-width digits, point and
// minus become their plain forms, a leading "￥" or "¥" goes, and thousands
// separators go when they stand every three digits ("1,234.5" → "1234.5";
// "12,34" stays as it is and is refused). Anything else is left for the box
// to refuse.
QString plainInput(const QString& text);

} // namespace Money
