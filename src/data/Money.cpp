/*
 * Converts amounts between doubles, whole cents, display text, typed input and SQL expressions.
 * Code that needs exact sums goes through cents(), then plain() or yuan(), which split the integer
 * by division and remainder. Typed text can pass through plainInput() before read(), which is
 * stricter and reports failure as an empty optional.
 */
#include "Money.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace Money {

qint64 cents(double amount) {
    // NaN and infinities count as 0, since llround has no defined result for them.
    if (!std::isfinite(amount)) return 0;
    return qint64(std::llround(amount * 100.0));
}

qint64 cents(const QVariant& amount) {
    if (!amount.isValid() || amount.isNull()) return 0;
    bool ok = false;
    // Going through text lets numbers and numeric strings share one path; unreadable text counts
    // as 0.
    const double v = amount.toString().trimmed().toDouble(&ok);
    return ok ? cents(v) : 0;
}

QString plain(qint64 c) {
    // The sign is split off first because / and % keep it: -5 gives a = 5, then "-", "0" and "05".
    const qint64 a = c < 0 ? -c : c;
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString yuan(qint64 c) {
    const qint64 a = c < 0 ? -c : c;
    QString whole = QString::number(a / 100);
    // Commas go in from the right so earlier positions stay valid; i > 0 prevents a leading one:
    // 1234567 cents has whole "12345", giving "￥12,345.67".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return QStringLiteral("￥%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

namespace {
const QChar Yuan(0xFFE5); // ￥
const QChar Yen(0x00A5);  // ¥
} // namespace

QString text(double amount) {
    // What rounds to zero cents is zero: no "-0.00".
    if (std::fabs(amount) < 0.005) amount = 0;
    return Yuan + QString::number(amount, 'f', 2);
}

QString totalText(double amount) {
    return text(amount) + QStringLiteral(" 元");
}

std::optional<double> read(const QString& text) {
    QString t = text.trimmed();
    t.remove(Yuan);
    QLocale c = QLocale::c();
    // With group separators rejected, "1,234" is unreadable here; plainInput() removes valid ones
    // beforehand.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

double readOrZero(const QString& text) {
    return read(text).value_or(0.0);
}

QString shortest(double amount) {
    // Negative zero compares equal to 0, so this drops its sign.
    if (amount == 0) amount = 0;
    return QString::number(amount, 'f', QLocale::FloatingPointShortest);
}

QString plainInput(const QString& text) {
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000) || c == QChar(0xA0) ||
               c == QChar(0x2009) || c == QChar(0x202F);
    };
    QString t = text;
    // One line break at the end, with blanks before or after it.
    int end = int(t.size());
    while (end > 0 && blank(t.at(end - 1)))
        --end;
    // Only one "\n", "\r" or "\r\n" is dropped; further line breaks stay in the text.
    if (end > 0 && t.at(end - 1) == QLatin1Char('\n')) --end;
    if (end > 0 && t.at(end - 1) == QLatin1Char('\r')) --end;
    t.truncate(end);

    QString out;
    out.reserve(t.size());
    for (QChar c : std::as_const(t)) {
        if (blank(c)) continue;
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19) // full-width digits
            c = QChar(u - 0xFF10 + '0');
        else if (u == 0xFF0E) // full-width point
            c = QLatin1Char('.');
        else if (u == 0xFF0D || u == 0x2212) // full-width and typographic minus
            c = QLatin1Char('-');
        else if (u == 0xFF0C) // full-width comma
            c = QLatin1Char(',');
        out += c;
    }
    // A leading currency sign, also after a minus ("-￥300").
    const int sign = out.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (out.size() > sign && (out.at(sign) == Yuan || out.at(sign) == Yen)) out.remove(sign, 1);
    if (out.contains(QLatin1Char(','))) {
        // The first group has one to three digits and each later group exactly three, so
        // "1,234,567" loses its commas.
        static const QRegularExpression grouped(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
        if (grouped.match(out).hasMatch()) out.remove(QLatin1Char(','));
    }
    return out;
}

QString centsSql(const QString& column) {
    // ifnull sits inside the arithmetic because NULL would otherwise carry through to the result.
    return QStringLiteral("CAST(round(ifnull(%1,0)*100) AS INTEGER)").arg(column);
}

QString plainSql(const QString& e) {
    // The expression is inserted three times, each in parentheses. Prefixing '0' and keeping the
    // last two characters pads the cents: 5 gives "05", 45 gives "45".
    return QStringLiteral("(CASE WHEN (%1)<0 THEN '-' ELSE '' END || (abs(%1)/100) || '.' || "
                          "substr('0' || (abs(%1) % 100), -2, 2))")
        .arg(e);
}

} // namespace Money
