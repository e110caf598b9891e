// The group tree over classes and children, and over departments and staff:
// groups at the top, members read when a group is first opened, a click on a
// member picks it.
#include "TestSupport.h"
#include "data/Database.h"
#include "ui/GroupTree.h"

#include <QSignalSpy>
#include <QTest>

// Runs GroupTree against a filled database, once for each of its two configurations where loading
// is concerned. 列出分组 reads the groups and gives each a placeholder child; opening or clicking a
// group replaces that child with the members, and clicking a member emits memberPicked. The tests
// follow that order: fill the tables, build the tree, list the groups, then open or click.
// Children are compared as text and key together, so a wrong key shows up as clearly as a wrong
// name.
class TestGroupTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void membersLoadOnFirstOpening_data();
    void membersLoadOnFirstOpening();
    void clickingPicks();
    void noGroupsLeavesTheTree();

private:
    static GroupTreeConfig configNamed(const QString& name) {
        // Anything other than "classes" gives the departments, so a mistyped data row would
        // quietly test those.
        return name == "classes" ? GroupTreeConfig::classes() : GroupTreeConfig::departments();
    }
    // Groups "大班", "小'班" (apostrophe) and "空班" (no members); members
    // 10 and 11 in the first group, 12 in the second, 13 in an unknown group.
    static void fill(const GroupTreeConfig& c) {
        // Table and column names come from the configuration and are put into the SQL text,
        // because identifiers cannot be bound; the values are bound, which lets the apostrophe
        // through. The groups get the IDs 1 to 3 in list order.
        auto conn = db::Connection::open();
        const QStringList groups{"大班", "小'班", "空班"};
        for (int i = 0; i < groups.size(); ++i)
            conn.execute(db::Statement(
                QString("INSERT INTO [%1]([ID],[%2]) VALUES(?,?)").arg(c.groupTable, c.groupNameColumn),
                {i + 1, groups[i]}));
        const QList<QStringList> members{
            {"10", "张三", "大班"}, {"11", "李四", "大班"}, {"12", "王五", "小'班"}, {"13", "赵六", "别处"}};
        for (const QStringList& m : members)
            conn.execute(db::Statement(
                QString("INSERT INTO [%1]([%2],[%3],[%4]) VALUES(?,?,?)")
                    .arg(c.memberTable, c.memberKeyColumn, c.memberNameColumn, c.memberGroupColumn),
                {m[0].toInt(), m[1], m[2]}));
    }
    // Gives one "text=key" string per child, for example "张三=节点10".
    static QStringList childTexts(QTreeWidgetItem* item) {
        QStringList t;
        for (int i = 0; i < item->childCount(); ++i)
            t << item->child(i)->text(0) + "=" + GroupTree::keyOf(item->child(i));
        return t;
    }
};

// The prefix is what stands before the group's ID in its key: the first group, ID 1, has the key
// "幼儿园管理1" for classes.
void TestGroupTree::membersLoadOnFirstOpening_data() {
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("classes and children") << "classes"
                                          << "幼儿园管理";
    QTest::newRow("departments and staff") << "departments"
                                           << "教师园管理";
}

void TestGroupTree::membersLoadOnFirstOpening() {
    QFETCH(QString, config);
    QFETCH(QString, prefix);
    TestAppDir app;
    const GroupTreeConfig c = configNamed(config);
    fill(c);
    GroupTree tree(c);
    tree.列出分组();

    QCOMPARE(tree.topLevelItemCount(), 3);
    QTreeWidgetItem* first = tree.topLevelItem(0);
    QTreeWidgetItem* second = tree.topLevelItem(1);
    QTreeWidgetItem* empty = tree.topLevelItem(2);
    QCOMPARE(first->text(0), QString("大班"));
    QCOMPARE(GroupTree::keyOf(first), prefix + "1");
    // Before the first opening a group holds just this placeholder, which gives it something to
    // expand.
    QCOMPARE(childTexts(first), QStringList{"正在载入=K_1正在载入"});

    tree.expandItem(first);
    // The placeholder is gone and the members carry "节点" plus their own key. Member 13 names a
    // group that does not exist and must not turn up here.
    QCOMPARE(childTexts(first), (QStringList{"张三=节点10", "李四=节点11"}));
    tree.collapseItem(first);
    tree.expandItem(first); // loaded once only
    // A second read that appended would give 4 children here.
    QCOMPARE(first->childCount(), 2);

    tree.expandItem(second); // a name with an apostrophe is matched as it is
    QCOMPARE(childTexts(second), QStringList{"王五=节点12"});
    tree.expandItem(empty);
    // Opening a group without members still removes the placeholder, so the count is 0 and not 1.
    QCOMPARE(empty->childCount(), 0);

    tree.列出分组(); // reading again starts over
    QCOMPARE(childTexts(tree.topLevelItem(0)), QStringList{"正在载入=K_1正在载入"});
}

void TestGroupTree::clickingPicks() {
    TestAppDir app;
    fill(GroupTreeConfig::classes());
    GroupTree tree(GroupTreeConfig::classes());
    tree.列出分组();
    tree.resize(300, 400);
    tree.show();
    // The clicks are aimed at item rectangles, which need a shown and laid out tree.
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy picked(&tree, &GroupTree::memberPicked);
    auto click = [&](QTreeWidgetItem* item) {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    };

    QTreeWidgetItem* group = tree.topLevelItem(0);
    click(group); // a click on a class loads its children
    QCOMPARE(group->childCount(), 2);
    QCOMPARE(picked.count(), 0);
    // A child has a usable rectangle only while its group is open, so the group is expanded before
    // the child is clicked.
    tree.expandItem(group);
    click(group->child(1));
    QCOMPARE(picked.count(), 1);
    // The signal carries the bare member key "11", without the "节点" that keyOf returns.
    QCOMPARE(picked.at(0).at(0).toString(), QString("11"));
    QCOMPARE(picked.at(0).at(1).toString(), QString("李四"));
}

void TestGroupTree::noGroupsLeavesTheTree() {
    TestAppDir app;
    GroupTree tree(GroupTreeConfig::classes());
    // This item stands for earlier content. The group table has not been filled, so listing finds
    // no groups and must return without clearing the tree.
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"旧"}));
    tree.列出分组();
    QCOMPARE(tree.topLevelItemCount(), 1);
}

QTEST_MAIN(TestGroupTree)
#include "test_grouptree.moc"
