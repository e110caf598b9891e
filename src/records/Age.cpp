/*
 * Works out the span between two dates as years, months and days and words it as an age. The rest
 * relies on make, which accepts months and days beyond their normal range.
 */
#include "Age.h"

namespace Age {

QDate make(int year, int month, int day) {
    // Carry whole years out of the month, flooring for months below 1.
    int m0 = month - 1;
    // Month 14 gives m0 13, carry 1 and February of the next year; month 0 gives carry -1 and
    // December of the year before.
    int carry = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
    m0 -= carry * 12;
    const QDate firstOfMonth(year + carry, m0 + 1, 1);
    return firstOfMonth.addDays(day - 1);
}

Span between(const QDate& first, const QDate& second) {
    const QDate s = first <= second ? first : second;
    const QDate e = first <= second ? second : first;
    Span span;
    span.totalDays = s.daysTo(e);

    int years = e.year() - s.year();
    if (make(s.year() + years, s.month(), s.day()) > e) --years;
    span.years = years;

    const int base = s.year() + years;
    int m = 1;
    // Counts whole months past the last anniversary. From 2020-01-31 to 2020-03-01, make turns "31
    // February" into 2 March, which is too late, so it is 0 months and 30 days.
    while (make(base, s.month() + m, s.day()) <= e)
        ++m;
    span.months = m - 1;
    span.days = int(make(base, s.month() + span.months, s.day()).daysTo(e));
    return span;
}

QString text(const Span& span) {
    QString t;
    if (span.years != 0) t += QString::number(span.years) + QStringLiteral("岁");
    if (span.months != 0) t += QString::number(span.months) + QStringLiteral("个月");
    if (span.days != 0) t += QString::number(span.days) + QStringLiteral("天");
    return t;
}

} // namespace Age

QString 计算年龄(const QDate& first, const QDate& second, const QString& mode) {
    const Age::Span span = Age::between(first, second);
    if (mode == QLatin1String("y")) return QString::number(span.years);
    if (mode == QLatin1String("m")) return QString::number(span.totalMonths());
    if (mode == QLatin1String("d")) return QString::number(span.totalDays);
    return Age::text(span);
}

QString ageTextFrom(const QString& birthDate, const QDate& today) {
    const QString t = birthDate.trimmed();
    if (t.isEmpty()) return {};
    QDate birth = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    // "2020-3-5 00:00" fails the fixed-width reading; here the part before the space is read.
    if (!birth.isValid())
        birth = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QStringLiteral("yyyy-M-d"));
    if (!birth.isValid()) return {};
    return 计算年龄(birth, today, QString());
}
