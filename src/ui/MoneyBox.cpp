#include "MoneyBox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QToolTip>
#include <QValidator>
#include <algorithm>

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
// paste, drop, an input method) passes here. While the box is being edited
// the text is first made plain (Money::plainInput: blanks, separators, a
// copied cell's line break, full-width forms, a currency sign); what is still
// not an amount is refused whole. A minus sign is never typed; a negative
// amount the box was given stays editable.
class MoneyBox::AmountValidator final : public QValidator {
public:
    using QValidator::QValidator;
    bool signAllowed = false;
    bool editing = false;
    State validate(QString& input, int& position) const override {
        const QString plain = editing ? Money::plainInput(input) : input;
        if (!allowed(plain)) return Invalid;
        if (plain != input) {
            // The cursor stays after what arrived.
            position = std::clamp(int(plain.size()) - (int(input.size()) - position), 0, int(plain.size()));
            input = plain;
        }
        return Acceptable;
    }
    bool allowed(const QString& text) const {
        static const QRegularExpression plain(QStringLiteral("^\\x{FFE5}?[0-9]*(\\.[0-9]*)?$"));
        static const QRegularExpression withSign(QStringLiteral("^\\x{FFE5}?-?[0-9]*(\\.[0-9]*)?$"));
        return (signAllowed ? withSign : plain).match(text).hasMatch();
    }
    // A few words on why the arriving text was refused, given what stays of
    // the box's text beside it.
    QString why(const QString& arriving, const QString& staying) const {
        const QString plain = Money::plainInput(arriving);
        if (plain.contains(QLatin1Char('-')) && !signAllowed) return QStringLiteral("金额不能是负数");
        if (plain.count(QLatin1Char('.')) > 1 ||
            (plain.contains(QLatin1Char('.')) && staying.contains(QLatin1Char('.'))))
            return QStringLiteral("金额只能有一个小数点");
        return QStringLiteral("金额只能由数字和小数点组成");
    }
};

MoneyBox::MoneyBox(QWidget* parent) : QLineEdit(parent) {
    m_validator = new AmountValidator(this);
    setValidator(m_validator);
    setText(Money::text(0));
    // Only digits and "." are typed here; no composing window.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // A paste, a drop or a committed text that is refused says why; a single
    // key that is not a digit is just not taken.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (m_singleKey) return;
        QString staying = text();
        if (hasSelectedText()) staying.remove(selectionStart(), selectedText().size());
        showRefusal(m_validator->why(m_arriving, staying));
    });
}

void MoneyBox::showRefusal(const QString& why) {
    m_refusal = why;
    QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this, QRect(), 3000);
}

void MoneyBox::setAmount(double amount) {
    m_validator->signAllowed = amount <= -0.005;
    // The program's own text is taken as it is, also while the box is edited.
    const bool editing = m_validator->editing;
    m_validator->editing = false;
    setText(Money::text(amount));
    m_validator->editing = editing;
}

void MoneyBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!fieldChange(event->reason())) return;
    m_validator->signAllowed = Money::readOrZero(text()) < 0;
    m_validator->editing = true;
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
    m_validator->editing = false;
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
    m_singleKey = event->text().size() == 1 && !event->matches(QKeySequence::Paste);
    m_arriving = event->matches(QKeySequence::Paste) ? clipboardText() : event->text();
    QLineEdit::keyPressEvent(event);
    m_singleKey = false;
}

QString MoneyBox::clipboardText() {
    return QGuiApplication::clipboard()->text();
}

void MoneyBox::contextMenuEvent(QContextMenuEvent* event) {
    m_arriving = clipboardText();
    QLineEdit::contextMenuEvent(event);
}

void MoneyBox::dropEvent(QDropEvent* event) {
    m_arriving = event->mimeData() ? event->mimeData()->text() : QString();
    QLineEdit::dropEvent(event);
}

void MoneyBox::inputMethodEvent(QInputMethodEvent* event) {
    m_arriving = event->commitString();
    QLineEdit::inputMethodEvent(event);
}
