#pragma once
// Fees owed: the list window frm欠费查询 over OwedFees, with the period,
// class and "只显示欠费" in its filter bar and the totals under the list.
#include "OwedFees.h"
#include "ui/list/ListWindow.h"

class QCheckBox;
class QComboBox;
class DateBox;
class QDateEdit;
class QLabel;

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
    // "导出": the list under the period's title.
    void 导出();

    OwedFees::Totals totals() const { return m_totals; }

private:
    void showTotals();

    QDateEdit* m_month = nullptr;
    QCheckBox* m_useRange = nullptr;
    DateBox* m_first = nullptr;
    DateBox* m_last = nullptr;
    QComboBox* m_class = nullptr;
    QCheckBox* m_onlyOwing = nullptr;
    QLabel* m_totalsLabel = nullptr;
    OwedFees::Totals m_totals;
    OwedFees::Period m_shown;
};
