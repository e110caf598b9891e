/*
 * Turns stored values into the text of a list cell and record keys into the strings that items and
 * SQL lists carry. itemKey() builds on display(), so a key held as the double 12.0 becomes "K_12",
 * which keyNumber() reads back as 12.
 */
#include "ListText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <cmath>

namespace ListText {

QString display(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The 1e15 limit keeps the cast inside qint64 and within the whole numbers a double holds
        // exactly.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(qint64(d));
        QString t = QString::number(d, 'g', 15);
        // Exponent form is rewritten with six decimals and its trailing zeros cut: 0.00001234
        // gives "1.234e-05", then "0.000012".
        if (t.contains(QLatin1Char('e'))) {
            t = QString::number(d, 'f', 6);
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.'))) t.chop(1);
        }
        return t;
    }
    default:
        return value.toString();
    }
}

QString oneLine(const QString& text) {
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return text;
    QString t = text;
    // The pair must go first, or one Windows line break would become two arrows.
    t.replace(QLatin1String("\r\n"), QStringLiteral("↵"));
    t.replace(QLatin1Char('\n'), QStringLiteral("↵"));
    t.replace(QLatin1Char('\r'), QStringLiteral("↵"));
    return t;
}

QString itemKey(const QVariant& key) {
    return QStringLiteral("K_") + display(key);
}

std::optional<qint64> keyNumber(const QString& itemKey) {
    QString rest = itemKey;
    if (rest.startsWith(QLatin1String("K_"))) rest = rest.mid(2);
    bool ok = false;
    const qint64 n = rest.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

QString joinKeys(const QList<qint64>& keys) {
    QStringList parts;
    parts.reserve(keys.size());
    for (const qint64 k : keys)
        parts << QString::number(k);
    return parts.join(QLatin1Char(','));
}

QString jsonArray(const QStringList& texts) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

} // namespace ListText
