#pragma once
// Fees owed: the list window frm欠费查询 over OwedFees, with the period,
// class and "只显示欠费" in its filter bar and the totals under the list.
#include "OwedFees.h"
#include "ui/list/ListWindow.h"

#include <QLineEdit>

class QCheckBox;
class QComboBox;
class DateBox;
class QDateEdit;
class QFocusEvent;
class QKeyEvent;
class QLabel;

// The month of the owed list: typed ("2024-09", "202409", "2024年9月") or
// stepped with the arrow keys; shows "2024年09月". A text that is no month
// goes back to the month shown before.
class MonthBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MonthBox(const QDate& month, QWidget* parent = nullptr);
    QDate date() const { return m_month; }
    void setDate(const QDate& anyDay);

Q_SIGNALS:
    void dateChanged(const QDate& firstDay);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void take();
    QDate m_month;
};

class OwedListWindow : public ListWindow {
    Q_OBJECT
public:
    explicit OwedListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();

    // The query the filter bar describes.
    OwedFees::Query query() const;
    // Fills the list from the filter bar ("查询").
    void 列出欠费();
    // "收费" and double-click: the fee entry window for the child of the
    // active row (no child on an empty list); the list is filled again after.
    void 收费();
    // "打印": the owed report of the rows listed.
    void 打印();
    // "打印缴费通知单": a notice for each child selected who owes, or for
    // every child who owes when no row is selected.
    void 打印缴费通知单();
    // The children those notices are for. Throws db::Error.
    QList<OwedFees::ChildOwed> 通知单幼儿() const;
    // "导出": the list under the period's title.
    void 导出();

    OwedFees::Totals totals() const { return m_totals; }

private:
    void showTotals();

    MonthBox* m_month = nullptr;
    QCheckBox* m_useRange = nullptr;
    DateBox* m_first = nullptr;
    DateBox* m_last = nullptr;
    QComboBox* m_class = nullptr;
    QCheckBox* m_onlyOwing = nullptr;
    QLabel* m_totalsLabel = nullptr;
    QLabel* m_monthsLabel = nullptr;
    OwedFees::Totals m_totals;
    OwedFees::Period m_shown;
};
