#include "Money.h"

#include <cmath>

namespace Money {

qint64 cents(double amount) {
    if (!std::isfinite(amount)) return 0;
    return qint64(std::llround(amount * 100.0));
}

qint64 cents(const QVariant& amount) {
    if (!amount.isValid() || amount.isNull()) return 0;
    bool ok = false;
    const double v = amount.toString().trimmed().toDouble(&ok);
    return ok ? cents(v) : 0;
}

QString plain(qint64 c) {
    const qint64 a = c < 0 ? -c : c;
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString yuan(qint64 c) {
    const qint64 a = c < 0 ? -c : c;
    QString whole = QString::number(a / 100);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return QStringLiteral("￥%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString centsSql(const QString& column) {
    return QStringLiteral("CAST(round(ifnull(%1,0)*100) AS INTEGER)").arg(column);
}

QString plainSql(const QString& e) {
    return QStringLiteral("(CASE WHEN (%1)<0 THEN '-' ELSE '' END || (abs(%1)/100) || '.' || "
                          "substr('0' || (abs(%1) % 100), -2, 2))")
        .arg(e);
}

} // namespace Money
