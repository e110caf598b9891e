/*
 * Keeps the last accepted date in m_date beside the text on screen, and turns typed text into a
 * date only when the field is left or Enter is pressed. Both ways lead to commitTyped, which hands
 * a readable date to setDate or shows a warning. A day picked in the calendar ends in setDate too,
 * which stores it, redraws the text and signals a change. After a refusal m_onRefusal decides what
 * the field shows, and m_warnedText carries the refused text over to the next focus loss.
 */
#include "DateBox.h"
#include "Messages.h"
#include "Widgets.h"
#include "data/TypedDate.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>

namespace {
const QString ShownFormat = QStringLiteral("yyyy-MM-dd");

// The calendar button's arrow, asked of the style once: the style reads it
// from an image each time (a period window has two date fields).
QIcon dropIcon(QStyle* style) {
    // The QPointer clears itself when the style is destroyed, so a new style at the same address
    // is not taken for the old one and the icon is made again.
    static QPointer<QStyle> madeBy;
    static QIcon icon;
    if (madeBy != style || icon.isNull()) {
        icon = style->standardIcon(QStyle::SP_ArrowDown);
        madeBy = style;
    }
    return icon;
}
} // namespace

DateBox::DateBox(const QDate& day, QWidget* parent) : QLineEdit(parent) {
    selectAllOnFocus(this);
    QAction* drop = addAction(dropIcon(style()), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("actCalendar"));
    drop->setToolTip(QStringLiteral("选择日期"));
    connect(drop, &QAction::triggered, this, &DateBox::showCalendar);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("2022-03-05")) + 48);
    setDate(day);
}

// Typing sets the modified flag and showDate clears it, so only text the clerk has touched is
// parsed here. Unreadable text yields the last accepted date; no state changes and no signal is
// sent.
QDate DateBox::date() const {
    if (isModified()) {
        if (const auto typed = parseTypedDate(text())) return *typed;
    }
    return m_date;
}

// An invalid day only redraws the date already held. The date is stored before the signal goes
// out, so a slot that calls date() gets the new one. With 2022-03-05 held, typing 2022/3/5 ends in
// a redraw as 2022-03-05 and no signal.
void DateBox::setDate(const QDate& day) {
    const bool changed = day.isValid() && day != m_date;
    if (day.isValid()) m_date = day;
    showDate();
    if (changed) emit dateChanged(m_date);
}

void DateBox::showDate() {
    // Any redraw forgets the refused text, so the same bad text typed later gets a message again.
    m_warnedText.reset();
    setText(m_date.toString(ShownFormat));
    setModified(false);
}

// A name set by the caller wins; otherwise the label whose buddy is this field supplies it,
// without its mnemonic mark and trailing colons or spaces: "出生日期：" gives "出生日期".
QString DateBox::fieldName() const {
    if (!m_fieldName.isEmpty()) return m_fieldName;
    if (parentWidget()) {
        const auto labels = parentWidget()->findChildren<QLabel*>();
        for (const QLabel* l : labels) {
            if (l->buddy() != this) continue;
            QString name = l->text();
            name.remove(QLatin1Char('&'));
            name.remove(QRegularExpression(QStringLiteral("[：:\\s]+$")));
            if (!name.isEmpty()) return name;
        }
    }
    return QStringLiteral("日期");
}

bool DateBox::commitTyped() {
    // This also lets an empty field pass when no valid day was ever set, since an invalid QDate
    // prints as empty text.
    if (text() == m_date.toString(ShownFormat)) return true;
    if (const auto day = parseTypedDate(text())) {
        setDate(*day);
        return true;
    }
    // While the message box is open, the focus loss it causes can call this method again; the flag
    // answers that inner call without a second box.
    if (m_refusing) return false;
    m_refusing = true; // the message box takes the focus away from this field
    Msg::warning(this, badTypedDateMessage(fieldName()));
    m_refusing = false;
    if (m_onRefusal == Refused::ShowEarlier)
        showDate();
    else
        m_warnedText = text(); // said once; leaving it unchanged brings the earlier date back
    selectAll();
    return false;
}

void DateBox::showCalendar() {
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        const auto pick = [this](const QDate& day) {
            m_calendar->hide();
            setDate(day);
            setFocus(Qt::PopupFocusReason);
        };
        // A double-click can raise both signals; the second pick sets the same day, so dateChanged
        // is not repeated.
        connect(m_calendar, &QCalendarWidget::clicked, this, pick);
        connect(m_calendar, &QCalendarWidget::activated, this, pick);
    }
    if (const auto typed = parseTypedDate(text())) m_date = *typed;
    m_calendar->setSelectedDate(m_date);
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept(); // never the dialog's default button
        // Moving the focus on runs commitTyped again through focusOutEvent; by then the text is in
        // the shown format and passes at once.
        if (commitTyped())
            focusNextChild();
        else
            selectAll();
        return;
    }
    if (key == Qt::Key_F4 || (key == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier))) {
        event->accept();
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason r = event->reason();
    // A popup or a switch to another window takes the focus only for a while, so half-typed text
    // is not judged yet.
    if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason) return;
    if (m_onRefusal == Refused::KeepTyped && m_warnedText == text()) {
        // Left again without a change after the message: the earlier date
        // comes back and the clerk goes where they meant to.
        showDate();
        return;
    }
    if (commitTyped() || m_onRefusal != Refused::KeepTyped) return;
    // Back to the field, the typed text selected for correcting.
    setFocus(Qt::OtherFocusReason);
    selectAll();
}
