#pragma once
#include <QDate>
#include <QString>

// Ages as whole years, whole months and remaining days between two dates.
namespace Age {

struct Span {
    int years = 0;
    int months = 0; // whole months after the whole years (0 to 11)
    int days = 0;   // remaining days after the whole months
    qint64 totalDays = 0;
    int totalMonths() const { return years * 12 + months; }
};

// A date from a year, month and day that may lie outside their ranges: months
// above 12 carry into the following years, days beyond the month's end into
// the following months (the first day of the month plus day − 1 days).
QDate make(int year, int month, int day);

// The span between two dates in either order (the earlier is the start).
Span between(const QDate& first, const QDate& second);

// Years "岁", months "个月", days "天", each part left out when zero.
QString text(const Span& span);

} // namespace Age

// The difference between two dates: mode "y" whole years, "m" total whole
// months, "d" total days (all as decimal digits), anything else the text form.
QString 计算年龄(const QDate& first, const QDate& second, const QString& mode = QString());

// The age text from a stored birth date ("yyyy-mm-dd") to a day; empty when
// the birth date is blank or cannot be read.
QString ageTextFrom(const QString& birthDate, const QDate& today);
