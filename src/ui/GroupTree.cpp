/*
 * Fills a two-level tree from two database tables, reading the second level on demand. 列出分组 gives
 * each group one placeholder child, which makes the node expandable; expanding or clicking the
 * group runs 载入成员, which swaps the placeholder for the members. Clicks pass through nodeActivated,
 * which loads a group or emits memberPicked for a member. Table and column names come from
 * m_config, and the key stored under KeyRole tells members from placeholders.
 */
#include "GroupTree.h"

#include "data/Database.h"

#include <QHeaderView>

// The seven values go to the struct's fields by position and are all strings, so a changed field
// order would still compile but query the wrong tables or columns.
GroupTreeConfig GroupTreeConfig::classes() {
    return {QStringLiteral("班级"),     QStringLiteral("班级名称"), QStringLiteral("幼儿园管理"),
            QStringLiteral("幼儿档案"), QStringLiteral("班级名称"), QStringLiteral("学号"),
            QStringLiteral("姓名")};
}

GroupTreeConfig GroupTreeConfig::departments() {
    return {QStringLiteral("部门"),       QStringLiteral("部门名称"), QStringLiteral("教师园管理"),
            QStringLiteral("教职工档案"), QStringLiteral("部门"),     QStringLiteral("工号"),
            QStringLiteral("姓名")};
}

GroupTree::GroupTree(GroupTreeConfig config, QWidget* parent)
    : QTreeWidget(parent), m_config(std::move(config)) {
    setColumnCount(1);
    header()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemExpanded, this, &GroupTree::载入成员);
    // A double-click raises itemClicked as well, so a receiver of memberPicked can be told of the
    // same member more than once.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { nodeActivated(item); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { nodeActivated(item); });
}

QString GroupTree::keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, KeyRole).toString() : QString();
}

QTreeWidgetItem* GroupTree::findGroup(const QString& name) const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0) == name) return topLevelItem(i);
    return nullptr;
}

void GroupTree::列出分组() {
    try {
        auto conn = db::Connection::open();
        // Table and column names cannot be bound as parameters, so they are put into the text in
        // brackets; the group name in 载入成员 is a value and is bound.
        db::Result rows =
            conn.query(db::Statement(QStringLiteral("SELECT * FROM [%1]").arg(m_config.groupTable)));
        if (rows.rowCount() == 0) return;
        // Clearing waits until rows have arrived, so a failed query cannot empty the tree. It also
        // drops loaded members, and each group starts again with a placeholder.
        clear();
        const int idCol = rows.columnIndex(QStringLiteral("ID"));
        const int nameCol = rows.columnIndex(m_config.groupNameColumn);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString id = rows.textAt(r, idCol);
            auto* group = new QTreeWidgetItem(this, QStringList{rows.textAt(r, nameCol)});
            // For classes, ID 3 gives the key "幼儿园管理3" here and "K_3正在载入" on the placeholder.
            group->setData(0, KeyRole, m_config.groupKeyPrefix + id);
            auto* placeholder = new QTreeWidgetItem(group, QStringList{placeholderText()});
            placeholder->setData(0, KeyRole, QStringLiteral("K_") + id + placeholderText());
        }
    } catch (const db::Error&) {
        // The tree stays as it was.
    }
}

void GroupTree::载入成员(QTreeWidgetItem* group) {
    // Only a top-level node whose single child is the placeholder goes on, so expanding and then
    // clicking a group does not load it twice.
    if (!group || group->parent() || group->childCount() != 1 ||
        group->child(0)->text(0) != placeholderText())
        return;
    // takeChild only detaches the node, so it is deleted here. As it goes before the query, a
    // group that is empty or fails to load is not read again until 列出分组 rebuilds the tree.
    delete group->takeChild(0);
    try {
        auto conn = db::Connection::open();
        // Members are matched by the group's displayed name, not its ID, so the node text must
        // stay exactly the stored name.
        db::Result rows = conn.query(db::Statement(QStringLiteral("SELECT * FROM [%1] WHERE [%2]=?")
                                                       .arg(m_config.memberTable, m_config.memberGroupColumn),
                                                   {group->text(0)}));
        const int keyCol = rows.columnIndex(m_config.memberKeyColumn);
        const int nameCol = rows.columnIndex(m_config.memberNameColumn);
        for (int r = 0; r < rows.rowCount(); ++r) {
            auto* member = new QTreeWidgetItem(group, QStringList{rows.textAt(r, nameCol)});
            member->setData(0, KeyRole, memberKeyPrefix() + rows.textAt(r, keyCol));
        }
    } catch (const db::Error&) {
        // A group whose members cannot be read shows none.
    }
}

void GroupTree::nodeActivated(QTreeWidgetItem* item) {
    if (!item) return;
    if (!item->parent()) {
        载入成员(item);
        return;
    }
    const QString key = keyOf(item);
    // A placeholder's key begins with "K_" and is passed over. For a member, "节点1024" is sent on
    // as "1024".
    if (key.startsWith(memberKeyPrefix()) && item->childCount() == 0)
        Q_EMIT memberPicked(key.mid(memberKeyPrefix().size()), item->text(0));
}
