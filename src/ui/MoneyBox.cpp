#include "MoneyBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>
#include <cmath>

namespace {
const QChar Yuan(0xFFE5); // ￥

// Focus that moves between the window's own fields; a menu popping up or
// another window coming to the front does not count as entering or leaving.
bool fieldChange(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}
} // namespace

namespace Money {

QString text(double amount) {
    if (amount == 0) amount = 0; // no "-0.00"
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
    setText(Money::text(0));
    // Only digits and "." are typed here; an input method would bypass the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void MoneyBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!fieldChange(event->reason())) return;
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
    if (key == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_next) m_next->setFocus(Qt::TabFocusReason);
        event->accept(); // never reaches the dialog's default button
        return;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_Delete) { // the dialog's cancel; deleting forward
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty()) { // cursor movement, Delete, Tab and the like
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool digit =
        typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9');
    const bool point = typed == QLatin1String(".") && !text().contains(QLatin1Char('.'));
    if (digit || point) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept(); // any other character, control keys such as paste included, is dropped
}
