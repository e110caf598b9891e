#pragma once
#include <QLineEdit>
#include <QPointer>
#include <optional>

// Amounts of money as the screens show and read them.
namespace Money {
// "￥" followed by the amount with two decimals: ￥1250.50, ￥-300.00.
QString text(double amount);
// A total as shown on a label: "￥1500.00 元".
QString totalText(double amount);
// The amount in a text: blanks trimmed, every "￥" removed, the rest read as
// a decimal number. Nothing when it cannot be read (empty, ".", letters).
std::optional<double> read(const QString& text);
// The same, an unreadable text counting as 0.
double readOrZero(const QString& text);
// The number in its shortest decimal form, without trailing zeros: 1250.5, 300.
QString shortest(double amount);
} // namespace Money

// The single-line box in which every amount is typed. It shows "￥0.00";
// on receiving the focus the "￥" goes so that the bare number can be edited
// (and the text is selected, unless switched off); whatever arrives (typed, pasted,
// dropped) must leave digits with at most one "." or it is refused whole; on leaving, a readable number
// becomes "￥" with two decimals again, while an unreadable text (an emptied box) stays as it is.
class MoneyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyBox(QWidget* parent = nullptr);

    void setSelectOnFocus(bool select) { m_selectOnFocus = select; }
    bool selectOnFocus() const { return m_selectOnFocus; }
    // Enter moves the focus to this widget (and is then discarded). Without
    // it, Enter is simply discarded.
    void setNextOnEnter(QWidget* next) { m_next = next; }
    QWidget* nextOnEnter() const { return m_next; }

    std::optional<double> amount() const { return Money::read(text()); }
    double amountOrZero() const { return Money::readOrZero(text()); }
    void setAmount(double amount);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class AmountValidator;
    AmountValidator* m_validator = nullptr;
    bool m_selectOnFocus = true;
    QPointer<QWidget> m_next;
};
