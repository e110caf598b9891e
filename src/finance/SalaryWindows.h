#pragma once
// Salary payments: the list window frm支付工资 over 支付工资, and the
// payment window frm支付工资登记 with the tree of departments and their
// staff on the left and the payment form on the right.
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"
#include "ui/list/PeriodListWindow.h"

#include <QDialog>

class GroupTree;
class MoneyBox;
class QCheckBox;
class QComboBox;
class DateBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace SalaryNames {
inline const QString listWindow = QStringLiteral("frm支付工资");
inline const QString paymentWindow = QStringLiteral("frm支付工资登记");
} // namespace SalaryNames

class SalaryListWindow : public PeriodListWindow {
    Q_OBJECT
public:
    explicit SalaryListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();
    // The list as the window, its report, its export and "report salaries" know it.
    static const ListDescription& description();

    // Fills the list with the payments from the first to the last day (date
    // texts; empty: one month before today, and today) whose staff member's
    // name begins with the keyword.
    void 列出支付工资(const QString& 开始日期 = QString(), const QString& 结束日期 = QString(),
                      const QString& 关键字 = QString());
};

class SalaryPaymentWindow : public QDialog {
    Q_OBJECT
public:
    explicit SalaryPaymentWindow(QWidget* parent = nullptr);

    GroupTree* tree() const { return m_tree; }

    // A staff member picked in the tree (also by a click on its node).
    void 选择教师(const QString& 工号, const QString& 姓名);
    // The standard chosen in the standard box fills the four salary items.
    void 选择工资标准();
    // cmdSave.
    void 保存();

private:
    void 计算合计();
    void 重置();
    void 列出工资标准();

    GroupTree* m_tree = nullptr;
    QLineEdit* m_number = nullptr;
    DateBox* m_date = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_standard = nullptr;
    QCheckBox* m_useStandard = nullptr;
    QList<MoneyBox*> m_items; // the four salary items
    MoneyBox* m_deduction = nullptr;
    MoneyBox* m_total = nullptr;
    QPlainTextEdit* m_remark = nullptr;
    QCheckBox* m_exit = nullptr;
    QPushButton* m_save = nullptr;
};
