#pragma once
// Loans: the list window frm借贷登记 over 借贷登记 and the record editor
// frm借贷登记记录.
#include "LedgerEditor.h"
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"
#include "ui/list/PeriodListWindow.h"

class MoneyBox;
class QComboBox;
class DateBox;

class LoanListWindow : public PeriodListWindow {
    Q_OBJECT
public:
    explicit LoanListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();
    // The list as the window, its report, its export and "report loans" know it.
    static const ListDescription& description();

    // The loans from the first to the last day (date texts; empty: one month
    // before today, and today) of the type (empty: "所有类型").
    void 列出借贷登记(const QString& 开始日期 = QString(), const QString& 结束日期 = QString(),
                      const QString& 类型 = QString());
};

class LoanEditor : public LedgerEditor {
    Q_OBJECT
public:
    explicit LoanEditor(QWidget* parent = nullptr);
    static LedgerEditorConfig configuration();

protected:
    bool validate() override;

private:
    QComboBox* m_type = nullptr;
    MoneyBox* m_amount = nullptr;
};
