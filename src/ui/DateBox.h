#pragma once
#include <QDate>
#include <QLineEdit>
#include <optional>

class QCalendarWidget;

// The one date field of the program. The clerk types a whole date in any of
// the usual forms (2022-03-05, 2022-3-5, 2022/3/5, 2022.3.5, 20220305,
// 2022年3月5日) or picks it from the calendar drop-down (the button at the
// right, F4 or Alt+Down). On leaving the field for another field (Tab,
// Enter, a click into it) the text is read: a real date is kept and shown as
// yyyy-MM-dd; anything else is refused with a message naming the field.
// After the message a form's field keeps the typed text, selected, and the
// focus, so that it can be corrected; a filter's field shows the date it held
// before again (the list beside it stays the list of the dates shown). A
// form's field left a second time with the same refused text shows its
// earlier date again without a second message (the clerk may be on the way
// to a cancel button). Tab and Enter move on to the next field.
//
// A line edit rather than a QDateEdit: the date edit's sections (the cursor
// kept inside year, month or day, Tab stepping between them, each section
// validated on its own) cannot take a whole typed date.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(const QDate& day = QDate::currentDate(), QWidget* parent = nullptr);

    // The date shown; a readable date typed but not yet committed counts.
    QDate date() const;
    void setDate(const QDate& day);

    // Reads what has been typed. False (after the message) when it is not a date.
    bool commitTyped();

    // What a refused text leaves in the field.
    enum class Refused { KeepTyped, ShowEarlier };
    void setRefused(Refused r) { m_onRefusal = r; }
    Refused refused() const { return m_onRefusal; }

    // The field's name in the refusal; by default its label's text.
    void setFieldName(const QString& name) { m_fieldName = name; }
    QString fieldName() const;

    // The calendar drop-down (created when first shown).
    QCalendarWidget* calendarWidget() const { return m_calendar; }
    void showCalendar();

signals:
    void dateChanged(const QDate& day);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showDate();

    QDate m_date;
    QString m_fieldName;
    QCalendarWidget* m_calendar = nullptr;
    bool m_refusing = false;
    Refused m_onRefusal = Refused::KeepTyped;
    std::optional<QString> m_warnedText; // the refused text the focus was brought back to
};
