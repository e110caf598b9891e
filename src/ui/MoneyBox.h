#pragma once
#include "data/Money.h"

#include <QLineEdit>
#include <QPointer>
#include <optional>

// The single-line box in which every amount is typed. It shows "￥0.00";
// on receiving the focus the "￥" goes so that the bare number can be edited
// (and the text is selected, unless switched off). Whatever arrives (typed,
// pasted, dropped) is first made plain (Money::plainInput: "1,234.5", " 88 ",
// a copied cell's line break, "１２３４", "￥1234.5") and must then leave digits
// with at most one "." or it is refused whole; a refused paste, drop or
// committed text says why beside the box (a refused key is just not taken).
// On leaving, a readable number becomes "￥" with two decimals again, while
// an unreadable text (an emptied box) stays as it is.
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

    // Why the last paste, drop or committed text was refused (shown beside
    // the box as a tip); empty until one was.
    QString refusal() const { return m_refusal; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    static QString clipboardText();
    void showRefusal(const QString& why);

    class AmountValidator;
    AmountValidator* m_validator = nullptr;
    bool m_selectOnFocus = true;
    QPointer<QWidget> m_next;
    bool m_singleKey = false;
    QString m_arriving; // what is being pasted, dropped or committed
    QString m_refusal;
};
