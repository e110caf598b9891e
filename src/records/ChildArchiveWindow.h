#pragma once
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"

#include <QHash>

class QComboBox;
class QLineEdit;

// frm幼儿档案资料: the children's records, filtered by class, name and sex;
// the starting point of the child editor, the detailed query, the batch
// operations, the export and the two child reports.
class ChildArchiveWindow : public ListWindow {
    Q_OBJECT
public:
    explicit ChildArchiveWindow(QWidget* parent = nullptr);
    // The list as the window, its reports, its export and "report children" know it.
    static const ListDescription& description();

    // Fills the list from the search bar.
    void 列出幼儿信息();
    // The statement of the current list, used by export and both reports.
    const db::Statement& 导出SQL命令() const { return currentStatement(); }
    // Fills the list with the rows of a statement chosen elsewhere (the
    // detailed query), which becomes 导出SQL命令.
    bool 显示查询结果(const db::Statement& statement) { return fill(statement); }

    // Shows a modified child in its row: each column after the first takes
    // the value named by its caption.
    void 更新幼儿(qint64 学号, const QHash<QString, QString>& values);

    // The search bar's statement.
    db::Statement searchStatement() const;

private:
    QComboBox* m_class = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_sex = nullptr;
};
