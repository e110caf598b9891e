#pragma once
// Fee collection and refunds: the list window frm幼儿收退费 over the table
// 幼儿收退费, and the entry window frm幼儿收退费设置 with the class tree on
// the left and the fee form on the right.
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"
#include "ui/list/PeriodListWindow.h"

#include <QDialog>

class GroupTree;
class MoneyBox;
class QCheckBox;
class QComboBox;
class DateBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FeeListWindow : public PeriodListWindow {
    Q_OBJECT
public:
    explicit FeeListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();
    // The list as the window, its report, its export and "report fees" know it.
    static const ListDescription& description();

    // Fills the list with the fees from the first to the last day (date
    // texts; empty: one month before today, and today) whose child's name
    // begins with the keyword, of the class chosen in the class box.
    void 列出幼儿收退费(const QString& 开始日期 = QString(), const QString& 结束日期 = QString(),
                        const QString& 关键字 = QString());
    // "重打单据": the receipts of the selected rows.
    void 重打单据();
};

class FeeEntryWindow : public QDialog {
    Q_OBJECT
public:
    explicit FeeEntryWindow(QWidget* parent = nullptr);

    GroupTree* tree() const { return m_tree; }
    bool savedAnything() const { return m_saved; }

    // A child picked in the tree (also by a click on its node).
    void 选择幼儿(const QString& 学号, const QString& 姓名);
    // The standard chosen in the standard box fills the ten fee items.
    void 选择收费标准();
    // Opened for one child (the fees owed list): the child picked and the
    // items of the named standard filled, whatever the options say.
    void 预选幼儿(const QString& 学号, const QString& 姓名, const QString& 收费标准);
    // Opened to collect what is owed: the child picked, the ten items filled
    // with the amounts given (in yuan) and the line saying what is owed shown.
    void 预填欠费(const QString& 学号, const QString& 姓名, const QString& 收费标准,
                  const QList<double>& 项目, const QString& 说明);
    // cmdOK.
    void 保存();

    void done(int result) override;

private:
    void 计算合计();
    void 重置();
    void 列出收费标准();

    GroupTree* m_tree = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_standard = nullptr;
    QList<MoneyBox*> m_items; // the ten fee items
    MoneyBox* m_refund = nullptr;
    MoneyBox* m_total = nullptr;
    QPlainTextEdit* m_remark = nullptr;
    QCheckBox* m_useStandard = nullptr;
    QCheckBox* m_print = nullptr;
    QCheckBox* m_exit = nullptr;
    QLabel* m_owed = nullptr;
    QString m_class; // the class of the child picked last
    bool m_saved = false;
};
