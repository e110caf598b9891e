#pragma once
// Health checks: the list window frm幼儿体检 over 幼儿体检, and the entry
// window frm幼儿体检登记 with the class tree on the left and the result form
// on the right.
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"
#include "ui/list/PeriodListWindow.h"

#include <QDialog>

class GroupTree;
class QCheckBox;
class QComboBox;
class DateBox;
class QLineEdit;
class QPushButton;

namespace HealthNames {
inline const QString listWindow = QStringLiteral("frm幼儿体检");
inline const QString entryWindow = QStringLiteral("frm幼儿体检登记");
} // namespace HealthNames

class HealthListWindow : public PeriodListWindow {
    Q_OBJECT
public:
    explicit HealthListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();
    // The list as the window, its report, its export and "report health" know it.
    static const ListDescription& description();

    // Fills the list with the checks made from the first to the last day
    // (date texts; empty: one month before today, and today) of children
    // whose name begins with the keyword, of the class chosen in the class box.
    void 列出幼儿体检(const QString& 开始日期 = QString(), const QString& 结束日期 = QString(),
                      const QString& 关键字 = QString());
};

class HealthEntryWindow : public QDialog {
    Q_OBJECT
public:
    explicit HealthEntryWindow(QWidget* parent = nullptr);

    GroupTree* tree() const { return m_tree; }
    // The class of the child picked last.
    const QString& pickedClass() const { return m_class; }

    // A child picked in the tree (also by a click on its node).
    void 选择幼儿(const QString& 学号, const QString& 姓名);
    // cmdSave.
    void 保存();

private:
    void 重置();

    GroupTree* m_tree = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    DateBox* m_birth = nullptr;
    DateBox* m_checked = nullptr;
    QList<QWidget*> m_results; // txtInfo(2) to txtInfo(18)
    QCheckBox* m_exit = nullptr;
    QPushButton* m_save = nullptr;
    QString m_class;
};
