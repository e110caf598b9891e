#pragma once
// frm部门设置: the departments (部门), listed with their names, added by
// name and deleted by selection. Opened from the staff editor's "..." button;
// when it closes, that editor's department list is read anew.
#include <QDialog>

class ListModel;
class QLineEdit;
class QTreeView;

class DepartmentWindow : public QDialog {
    Q_OBJECT
public:
    explicit DepartmentWindow(QWidget* parent = nullptr);

    ListModel* model() const { return m_model; }
    QTreeView* list() const { return m_list; }

    // Fills the list with every department.
    void 列出部门();
    // "增加": the name typed, unless empty or taken.
    void 增加部门();
    // "删除": the selected departments.
    void 删除部门();

    void done(int result) override;

private:
    ListModel* m_model = nullptr;
    QTreeView* m_list = nullptr;
    QLineEdit* m_name = nullptr;
};
