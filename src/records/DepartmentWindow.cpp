/*
 * Builds a dialog that lists the departments and lets the user add one by name or delete the
 * selected ones. The constructor creates the widgets, wires the buttons and then fills the list.
 * Adding checks the typed name, inserts it and reads the list again, while deletion is handed to
 * the shared list helper. When the window ends, done() first has an open staff editor reread its
 * own departments.
 */
#include "DepartmentWindow.h"

#include "StaffRecords.h"
#include "StaffWindows.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListActions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

DepartmentWindow::DepartmentWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(StaffNames::departments);
    setWindowTitle(QStringLiteral("部门设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(360, 400);

    m_model = new ListModel(this);
    m_model->setColumns({ListColumn::hiddenKey(), ListColumn::of(QStringLiteral("部门名称"), 260)});
    m_list = makeListView(QStringLiteral("lvBuMen"), m_model, this);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtName"));
    selectAllOnFocus(m_name);
    auto* label = new QLabel(QStringLiteral("部门名称："), this);
    label->setBuddy(m_name);

    auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Auto-default buttons in a QDialog react to Enter, so typing a name and pressing Enter
        // could otherwise click one of them.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* add = button(QStringLiteral("cmdAdd"), QStringLiteral("增加"));
    QPushButton* remove = button(QStringLiteral("cmdDelete"), QStringLiteral("删除"));
    QPushButton* close = button(QStringLiteral("cmdCancel"), QStringLiteral("退出(&C)"));
    connect(add, &QPushButton::clicked, this, [this] { 增加部门(); });
    connect(remove, &QPushButton::clicked, this, [this] { 删除部门(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(label);
    nameRow->addWidget(m_name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);

    // Comes last because it needs both m_model and m_list.
    列出部门();
}

void DepartmentWindow::列出部门() {
    try {
        fillList(m_model, m_list, Departments::all());
    } catch (const db::Error&) {
        // The list stays as it was.
    }
}

void DepartmentWindow::增加部门() {
    // Trimmed once, so the blank test, the duplicate test and the insert see the same text: "  A "
    // is stored as "A", and spaces alone count as empty.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        Msg::error(this, QStringLiteral("部门名称是必填项，请填写完整！"));
        return;
    }
    if (Departments::exists(name)) {
        Msg::error(this, QStringLiteral("该部门已经存在，请更换一个名称！"));
        return;
    }
    try {
        Departments::insert(name);
    } catch (const db::Error& e) {
        Msg::failure(this, QStringLiteral("添加部门"), e.message());
        return;
    }
    Msg::info(this, QStringLiteral("成功添加部门"));
    列出部门();
    // Reached after a successful insert; the early returns leave the typed name in place to be
    // corrected.
    m_name->clear();
}

void DepartmentWindow::删除部门() {
    deleteSelectedItems(
        this, m_list, m_model,
        {QStringLiteral("确认删除所选部门吗？"), QStringLiteral("Delete from [部门] WHERE [ID] IN (")});
}

// QDialog routes reject(), Escape and the title bar's close button through here. The cast gives
// null when no staff editor is open, and the refresh is then skipped.
void DepartmentWindow::done(int result) {
    if (auto* editor = qobject_cast<StaffEditor*>(Windows::findOpen(StaffNames::editor))) editor->列出部门();
    QDialog::done(result);
}
