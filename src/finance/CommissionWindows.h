#pragma once
// Commission payments: the list window frm支付佣金 over 支付佣金 and the
// payment editor frm支付佣金登记, which shows beside the payment the
// children the chosen introducer brought.
#include "LedgerEditor.h"
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"
#include "ui/list/PeriodListWindow.h"

class ListModel;
class MoneyBox;
class QComboBox;
class DateBox;
class QLineEdit;
class QTreeView;

class CommissionListWindow : public PeriodListWindow {
    Q_OBJECT
public:
    explicit CommissionListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();
    // The list as the window, its report, its export and "report commissions" know it.
    static const ListDescription& description();

    // The payments from the first to the last day (date texts; empty: one
    // month before today, and today) whose introducer's name begins with
    // the keyword.
    void 列出支付佣金(const QString& 开始日期 = QString(), const QString& 结束日期 = QString(),
                      const QString& 关键字 = QString());
};

class CommissionEditor : public LedgerEditor {
    Q_OBJECT
public:
    explicit CommissionEditor(QWidget* parent = nullptr);
    static LedgerEditorConfig configuration();

    // Lists the children whose introducer is the one chosen.
    void 列出相关幼儿();
    ListModel* children() const { return m_children; }

protected:
    bool validate() override;

private:
    QComboBox* m_introducer = nullptr;
    MoneyBox* m_amount = nullptr;
    ListModel* m_children = nullptr;
    QTreeView* m_childList = nullptr;
};
