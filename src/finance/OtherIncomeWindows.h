#pragma once
// Other income and expense: the list window frm其他收支 over 其他收支, the
// record editor frm其他收支登记, and the item window frm收支项目设置 in
// which the items of 收支项目 are added and deleted.
#include "LedgerEditor.h"
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"
#include "ui/list/PeriodListWindow.h"

class MoneyBox;
class QComboBox;
class DateBox;
class QLineEdit;

class OtherIncomeListWindow : public PeriodListWindow {
    Q_OBJECT
public:
    explicit OtherIncomeListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();
    // The list as the window, its report, its export and "report other" know it.
    static const ListDescription& description();

    // The records from the first to the last day (date texts; empty: one
    // month before today, and today) of the item (empty: "全部项目"), of the
    // type chosen in the type box.
    void 列出其他收支(const QString& 开始日期 = QString(), const QString& 结束日期 = QString(),
                      const QString& 项目 = QString());

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class OtherIncomeEditor : public LedgerEditor {
    Q_OBJECT
public:
    explicit OtherIncomeEditor(QWidget* parent = nullptr);
    static LedgerEditorConfig configuration();

    // Refills the item box from 收支项目 (left as it is when there is no
    // item); no item is chosen afterwards.
    void 列出收支项目();
    // Shows the type of the chosen item (empty when there is no such item).
    void 显示类型();

protected:
    bool validate() override;

private:
    QComboBox* m_item = nullptr;
    QLineEdit* m_type = nullptr;
    MoneyBox* m_amount = nullptr;
};

class IncomeItemWindow : public ListWindow {
    Q_OBJECT
public:
    explicit IncomeItemWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();

    // cmdAdd: the item named in txtName, of the type in cmbLeiXing.
    void 增加项目();

    void done(int result) override;

private:
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
};
