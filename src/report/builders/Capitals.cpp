/*
 * Turns an amount into Chinese capital numerals. 金额转大写 first normalises the value with amountText,
 * splits off the sign and the fraction, has 整数转大写 spell the whole part, and adds up to four
 * decimal places itself. Input that cannot be spelled gives an empty text, with a message box
 * unless it is blank.
 */
#include "Capitals.h"

#include "ui/Messages.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
const QString Digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// Indexed by place minus one, counted from the right; a space marks the lowest place of each group
// of four, which has no word of its own.
const QString Places = QStringLiteral(" 拾佰仟 拾佰仟 拾佰仟 拾佰仟");
const QString FractionUnits = QStringLiteral("角分厘毫");

QString appTitle() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("幼儿园管理系统") : name;
}
void invalid(QWidget* parent, const QString& text) {
    Msg::box(parent, QMessageBox::NoIcon, appTitle(), text);
}
bool isNumber(const QString& s, double* out = nullptr) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!re.match(s).hasMatch()) return false;
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (out) *out = v;
    return ok;
}
} // namespace

namespace Capitals {

QString amountText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Strings take the stricter isNumber test: "0.10" becomes "0.1", and a text that is no number
    // comes back unchanged for the caller to refuse.
    if (!ok || value.typeId() == QMetaType::QString) {
        const QString s = value.toString();
        double v = 0;
        if (!isNumber(s, &v)) return s;
        return QString::number(v, 'g', 15);
    }
    return QString::number(d, 'g', 15);
}

QString 整数转大写(const QString& digits, QWidget* parent) {
    const QString text = digits.trimmed();
    static const QRegularExpression re(QStringLiteral(R"(^[+]?\d+$)"));
    if (!re.match(text).hasMatch()) {
        if (!text.isEmpty()) invalid(parent, QStringLiteral("无效的数字"));
        return {};
    }
    // Counted before the plus sign and leading zeros go, so both use up the limit. Places
    // therefore never go past 15.
    if (text.size() >= 16) {
        invalid(parent, QStringLiteral("数字位数太长"));
        return {};
    }
    QString n = text;
    if (n.startsWith(QLatin1Char('+'))) n.remove(0, 1);
    while (n.size() > 1 && n.startsWith(QLatin1Char('0')))
        n.remove(0, 1);
    const int len = int(n.size());
    // The lowest non-zero place of each group takes the group's word.
    int wan = 0, yi = 0, wanyi = 0;
    // For 1200000 the lowest non-zero digit of places 5 to 8 is the 2 at place 6, so 万 follows 贰拾:
    // 壹佰贰拾万.
    for (int p = 1; p <= len; ++p) {
        if (n.at(len - p) == QLatin1Char('0')) continue;
        if (p >= 5 && p <= 8 && !wan) wan = p;
        if (p >= 9 && p <= 12 && !yi) yi = p;
        if (p >= 13 && p <= 16 && !wanyi) wanyi = p;
    }
    QString out;
    for (int i = 1; i <= len; ++i) {
        const int p = len - i + 1;
        const int d = n.at(i - 1).digitValue();
        QString piece = Digits.at(d);
        if (d == 0 && len != 1) {
            // Of a run of zeros only the last speaks, and only before another digit: 10005 gives
            // 壹万零伍, 100 gives 壹佰. As i counts from 1, n.at(i) is the next digit.
            if (i == len || n.at(i) == QLatin1Char('0')) piece.clear();
        }
        if (d != 0 && Places.at(p - 1) != QLatin1Char(' ')) piece += Places.at(p - 1);
        if (p == wan) piece += QStringLiteral("万");
        if (p == yi) piece += QStringLiteral("亿");
        if (p == wanyi) piece += QStringLiteral("万亿");
        out += piece;
    }
    return out;
}

QString 金额转大写(const QVariant& amount, QWidget* parent) {
    QString text = amountText(amount);
    double value = 0;
    if (!isNumber(text, &value)) {
        if (!amount.toString().trimmed().isEmpty()) invalid(parent, QStringLiteral("无效的数字"));
        return {};
    }
    text = text.trimmed();
    QString sign;
    if (text.startsWith(QLatin1Char('-'))) {
        text.remove(0, 1);
        // Zero takes no sign, so "-0" reads 零元整.
        if (value != 0) sign = QStringLiteral("负");
    } else if (text.startsWith(QLatin1Char('+'))) {
        text.remove(0, 1);
    }
    // Exponent text has no digits to split at the point: 0.00001 arrives as "1e-05" and becomes
    // "0.0000", thus 零元整.
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) text = QString::number(std::abs(value), 'f', 4);
    QString whole = text, fraction = QStringLiteral("0");
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        whole = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    if (whole.isEmpty()) whole = QStringLiteral("0");
    const QString wholeText = 整数转大写(whole, parent);
    // Too many digits: no capitals at all rather than a text that reads as a smaller sum.
    if (wholeText.isEmpty()) return {};
    QString fractionText;
    if (fraction.toDouble() != 0) {
        // Decimals past the fourth are dropped; 0.05 gives 零角伍分.
        for (int i = 0; i < 4 && i < fraction.size(); ++i)
            fractionText += QString(Digits.at(fraction.at(i).digitValue())) + FractionUnits.at(i);
    }
    return sign + wholeText + QStringLiteral("元") +
           (fractionText.isEmpty() ? QStringLiteral("整") : fractionText);
}

} // namespace Capitals
