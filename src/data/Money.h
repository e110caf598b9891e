#pragma once
// Money as whole cents. Stored amounts are real numbers; every sum and
// difference the office reads as "owed" or "net" is taken over cents, so
// 0.1 + 0.2 is 30 cents and never 0.30000000000000004 yuan.
#include <QString>
#include <QVariant>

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

} // namespace Money
