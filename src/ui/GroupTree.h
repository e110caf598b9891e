#pragma once
#include <QString>
#include <QTreeWidget>

// What a group tree shows: the rows of a group table as top-level nodes
// (classes, departments) and, under each, the members whose group column
// names that group (children, staff), read only when the group is first
// opened.
struct GroupTreeConfig {
    QString groupTable;        // 班级
    QString groupNameColumn;   // 班级名称
    QString groupKeyPrefix;    // key of a group node: prefix followed by the group's ID
    QString memberTable;       // 幼儿档案
    QString memberGroupColumn; // the member's group name, 班级名称
    QString memberKeyColumn;   // 学号
    QString memberNameColumn;  // 姓名

    static GroupTreeConfig classes();     // classes and their children
    static GroupTreeConfig departments(); // departments and their staff
};

// A tree of groups and their members. Each node carries its key: a group
// node the configured prefix and the group's ID, its placeholder "K_" + ID +
// "正在载入" until the members are loaded, a member node "节点" followed by
// the member's number. Clicking or double-clicking a member picks it.
class GroupTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;
    static QString placeholderText() { return QStringLiteral("正在载入"); }
    static QString memberKeyPrefix() { return QStringLiteral("节点"); }

    explicit GroupTree(GroupTreeConfig config, QWidget* parent = nullptr);

    const GroupTreeConfig& config() const { return m_config; }

    // Reads the groups anew. With no group rows the tree is left as it is;
    // a failed read shows nothing.
    void 列出分组();
    // Loads the members of a group node when it still holds only its placeholder.
    void 载入成员(QTreeWidgetItem* group);

    static QString keyOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* findGroup(const QString& name) const;

Q_SIGNALS:
    // A member node was clicked: its number (the key without "节点") and its text.
    void memberPicked(const QString& number, const QString& name);

private:
    void nodeActivated(QTreeWidgetItem* item);

    GroupTreeConfig m_config;
};
