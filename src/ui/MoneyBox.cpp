#include "MoneyBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>
#include <cmath>

namespace {
const QChar Yuan(0xFFE5); // ￥

// Focus that moves between the window's own fields; a menu popping up or
// another window coming to the front does not count as entering or leaving.
bool fieldChange(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

// What the box may hold: digits with at most one "." (while being typed),
// or the shown form with its leading "￥". Every way text arrives (keys,
// paste, drop, an input method) passes here; anything else is refused whole.
// A minus sign is never typed; a negative amount the box was given stays
// editable.
class MoneyBox::AmountValidator final : public QValidator {
public:
    using QValidator::QValidator;
    bool signAllowed = false;
    State validate(QString& input, int&) const override {
        static const QRegularExpression plain(QStringLiteral("^\\x{FFE5}?[0-9]*(\\.[0-9]*)?$"));
        static const QRegularExpression withSign(QStringLiteral("^\\x{FFE5}?-?[0-9]*(\\.[0-9]*)?$"));
        return (signAllowed ? withSign : plain).match(input).hasMatch() ? Acceptable : Invalid;
    }
};

namespace Money {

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
    if (amount == 0) amount = 0;
    return QString::number(amount, 'f', QLocale::FloatingPointShortest);
}

} // namespace Money

MoneyBox::MoneyBox(QWidget* parent) : QLineEdit(parent) {
    m_validator = new AmountValidator(this);
    setValidator(m_validator);
    setText(Money::text(0));
    // Only digits and "." are typed here; no composing window.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void MoneyBox::setAmount(double amount) {
    m_validator->signAllowed = amount <= -0.005;
    setText(Money::text(amount));
}

void MoneyBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!fieldChange(event->reason())) return;
    m_validator->signAllowed = Money::readOrZero(text()) < 0;
    if (text().contains(Yuan)) {
        QString bare = text();
        bare.remove(Yuan);
        setText(bare);
    }
    if (m_selectOnFocus) {
        // After the mouse press that gave the focus has placed the cursor.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus()) selectAll();
        });
    } else {
        deselect();
    }
}

void MoneyBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!fieldChange(event->reason())) return;
    if (text().contains(Yuan)) return;
    if (const auto v = Money::read(text())) setText(Money::text(*v));
}

void MoneyBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_next) m_next->setFocus(Qt::TabFocusReason);
        event->accept(); // never reaches the dialog's default button
        return;
    }
    // Typing replaces the selection, then the box's rules (its validator) decide.
    QLineEdit::keyPressEvent(event);
}
