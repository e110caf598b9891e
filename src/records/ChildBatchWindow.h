#pragma once
// frm批量操作: moves every child of one class to another ("批量调班") and
// deletes children by class, fee standard and ethnic group, or all of them
// ("批量删除"); the children list is refilled after each change.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

class ChildBatchWindow : public QDialog {
    Q_OBJECT
public:
    explicit ChildBatchWindow(QWidget* parent = nullptr);

    // "批量调班".
    void changeClass();
    // "批量删除".
    void deleteChildren();

private:
    void refillList();
    QComboBox* m_classes[3] = {};
    QComboBox* m_ethnic = nullptr;
    QComboBox* m_fee = nullptr;
    QCheckBox* m_byClass = nullptr;
    QCheckBox* m_byEthnic = nullptr;
    QCheckBox* m_byFee = nullptr;
    QCheckBox* m_all = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
};
