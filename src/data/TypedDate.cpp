/*
 * Turns typed text into a date by trying a pattern with separators, then one of eight digits, and
 * lets QDate judge the calendar.
 */
#include "TypedDate.h"

#include <QRegularExpression>

std::optional<QDate> parseTypedDate(const QString& text) {
    // The two separators are matched independently, so 2022-3/5 is read as well.
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})\\s*(?:[-/.]|年)\\s*(\\d{1,2})\\s*(?:[-/.]|月)\\s*(\\d{1,2})\\s*日?$"));
    // Without separators, month and day need two digits each: 2022305 is refused.
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = separated.match(t);
    if (!m.hasMatch()) m = compact.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!day.isValid()) return std::nullopt;
    return day;
}

QString badTypedDateMessage(const QString& field) {
    return QStringLiteral("%1不是有效的日期，请按“2022-03-05”的样式重新填写！").arg(field);
}
