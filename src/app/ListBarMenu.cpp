/*
 * Fills the list bar from the table 列表菜单, writes its order back and turns clicks into windows or
 * operations. read() makes groups from the rows and apply() puts them in the control;
 * currentOrder() reads them back and orderStatements() turns them into updates. A click goes
 * through connectClicks() to dispatch(), which asks for permission before it acts. Captions are
 * the keys throughout: they link items to groups, windows, permissions and rows, so a caption
 * changed in one place must change in the others.
 */
#include "ListBarMenu.h"

#include "data/Database.h"
#include "ui/Icons.h"
#include "ui/WindowRegistry.h"

#include <QHash>

namespace ListBarMenu {

namespace {
// Compared as whole text with the clicked item's caption, so they must equal the names in the
// table, dots included.
const QString Compact = QStringLiteral("数据压缩");
const QString Initialise = QStringLiteral("初始化系统");
const QString HelpContents = QStringLiteral("帮助内容");
const QString Updater = QStringLiteral("更新检测");
const QString About = QStringLiteral("关于...");
const QString WebSite = QStringLiteral("官方网站");

// From an item's caption to the name its window is registered under. A caption missing here opens
// no window and is tried against the constants above.
const QHash<QString, QString>& windows() {
    static const QHash<QString, QString> w{
        {QStringLiteral("幼儿园设置"), QStringLiteral("frm幼儿园信息设置")},
        {QStringLiteral("班级设置"), QStringLiteral("frm班级设置")},
        {QStringLiteral("介绍人信息"), QStringLiteral("frm介绍人信息")},
        {QStringLiteral("幼儿档案资料"), QStringLiteral("frm幼儿档案资料")},
        {QStringLiteral("教职工档案资料"), QStringLiteral("frm教职工档案资料")},
        {QStringLiteral("收费标准设置"), QStringLiteral("frm收费标准")},
        {QStringLiteral("工资标准设置"), QStringLiteral("frm工资标准")},
        {QStringLiteral("幼儿收退费"), QStringLiteral("frm幼儿收退费")},
        {QStringLiteral("幼儿体检"), QStringLiteral("frm幼儿体检")},
        {QStringLiteral("支付工资"), QStringLiteral("frm支付工资")},
        {QStringLiteral("借贷登记"), QStringLiteral("frm借贷登记")},
        {QStringLiteral("支付佣金"), QStringLiteral("frm支付佣金")},
        {QStringLiteral("其他收支"), QStringLiteral("frm其他收支")},
        {QStringLiteral("日常工作"), QStringLiteral("frm日常工作")},
        {QStringLiteral("操作权限"), QStringLiteral("frm权限设置")},
        {QStringLiteral("数据备份"), QStringLiteral("frm数据备份")},
        {QStringLiteral("数据恢复"), QStringLiteral("frm数据恢复")},
        {QStringLiteral("欠费查询"), QStringLiteral("frm欠费查询")},
        {QStringLiteral("收支概览"), QStringLiteral("frm收支概览")},
    };
    return w;
}

// Items that are not permissions themselves ask for the nearest one.
const QHash<QString, QString>& permissions() {
    static const QHash<QString, QString> p{
        {QStringLiteral("欠费查询"), QStringLiteral("幼儿收退费")},
        {QStringLiteral("收支概览"), QStringLiteral("收支日记帐")},
    };
    return p;
}
} // namespace

// The position in this list is the picture's number. 班级设置 stands fourth, so its 图标序号 is 4 and its
// index in the image list 3. A caption put in the middle would shift the pictures of all that
// follow; new ones belong at the end.
const QStringList& iconCaptions() {
    // In the order of the installed items' 图标序号 (1, 2, …).
    static const QStringList captions{
        QStringLiteral("幼儿档案资料"), QStringLiteral("教职工档案资料"), QStringLiteral("介绍人信息"),
        QStringLiteral("班级设置"),     QStringLiteral("收费标准设置"),   QStringLiteral("工资标准设置"),
        QStringLiteral("幼儿园设置"),   QStringLiteral("日常工作"),       QStringLiteral("幼儿收退费"),
        QStringLiteral("幼儿体检"),     QStringLiteral("支付工资"),       QStringLiteral("支付佣金"),
        QStringLiteral("其他收支"),     QStringLiteral("借贷登记"),       QStringLiteral("操作权限"),
        QStringLiteral("数据备份"),     QStringLiteral("数据恢复"),       QStringLiteral("数据压缩"),
        QStringLiteral("初始化系统"),   QStringLiteral("帮助内容"),       QStringLiteral("更新检测"),
        QStringLiteral("关于..."),      QStringLiteral("欠费查询"),       QStringLiteral("收支概览"),
    };
    return captions;
}

TanuImageList icons(int size) {
    TanuImageList list;
    list.size = QSize(size, size);
    for (const QString& caption : iconCaptions())
        list.icons << Icons::module(caption, size);
    return list;
}

// Runs one query for the groups and one more per group for its items. Items are matched by their
// group's caption, so an item whose 所属上级分类 names no group is not read.
QVector<Group> read(db::Connection& connection) {
    QVector<Group> groups;
    db::Result bars = connection.query(
        db::Statement(QStringLiteral("SELECT * FROM [列表菜单] where [类型]='Bar' order by [序号] asc")));
    for (; !bars.atEnd(); bars.next()) {
        Group group;
        group.caption = bars.text(QStringLiteral("名称"));
        db::Result items = connection.query(db::Statement(
            QStringLiteral(
                "SELECT * FROM [列表菜单] where [类型]='Item' and [所属上级分类]=? order by [序号] asc"),
            {group.caption}));
        // Stored picture numbers count from 1 and the image list from 0; a number that reads as 0
        // becomes -1, which is no position in the list.
        for (; !items.atEnd(); items.next())
            group.items << Entry{items.text(QStringLiteral("名称")),
                                 items.value(QStringLiteral("图标序号")).toInt() - 1};
        groups << group;
    }
    return groups;
}

// Adds to the control without clearing it, so it expects a list bar that has no groups yet.
void apply(TanuListBarCtl* listBar, const QVector<Group>& groups) {
    for (int n = 1; n <= groups.size(); ++n) {
        const Group& group = groups[n - 1];
        cToolBoxBar bar = listBar->Bars().Add(QStringLiteral("Bar%1").arg(n), QString(), group.caption);
        // The group's index is part of each item key, which keeps keys apart between groups: the
        // second item of the group with index 1 is "ITEM2:1", that of the next "ITEM2:2".
        const int index = bar.Index();
        for (int m = 1; m <= group.items.size(); ++m) {
            const Entry& item = group.items[m - 1];
            bar.Items().Add(QStringLiteral("ITEM%1:%2").arg(m).arg(index), QString(), item.caption,
                            item.icon);
        }
    }
}

// read() finishes before apply() adds the first group, so a database error leaves the bar without
// groups rather than half filled. Errors end here, and the caller is not told of them.
void fill(TanuListBarCtl* listBar) {
    try {
        db::Connection connection = db::Connection::open();
        listBar->setImageList(icons());
        apply(listBar, read(connection));
    } catch (const db::Error&) {
    } catch (const listbar::Error&) {
    }
}

// The reverse of apply(): the control's collections count from 1, and the picture index is taken
// over as it is, still counting from 0.
QVector<Group> currentOrder(const TanuListBarCtl& listBar) {
    QVector<Group> order;
    const cToolBoxBarCollection bars = listBar.Bars();
    for (int n = 1; n <= bars.Count(); ++n) {
        const cToolBoxBar bar = bars.Item(n);
        Group group{bar.Caption(), {}};
        const cToolItemCollection items = bar.Items();
        for (int m = 1; m <= items.Count(); ++m) {
            const cToolItem item = items.Item(m);
            group.items << Entry{item.Caption(), item.IconIndex()};
        }
        order << group;
    }
    return order;
}

// Builds at most two updates, one for the groups and one for the items. For groups A with x, y and
// B with z, A gets 1 and B 2; x gets 1, y 2 and z 1, since positions restart in each group. A Case
// takes its first match, so rows of one type that share a caption all get the values of the first.
QVector<db::Statement> orderStatements(const QVector<Group>& order) {
    QVector<db::Statement> statements;
    if (order.isEmpty()) return statements;
    // A row that no WHEN names keeps its values.
    db::Statement bars(QStringLiteral("UPDATE [列表菜单] SET [所属上级分类]=0,[序号]= (Case [名称] "));
    for (int n = 1; n <= order.size(); ++n)
        bars.append(QStringLiteral("WHEN ? THEN %1 ").arg(n), {order[n - 1].caption});
    bars.append(QStringLiteral("ELSE [序号] end) WHERE [类型]='Bar'"));
    statements << bars;

    // One UPDATE needs two Case lists, so they grow side by side and are joined at the end. The
    // values must follow the question marks: first x, y, z for the positions, then x, A, y, A, z,
    // B for the owners.
    db::Statement positions(QStringLiteral("UPDATE [列表菜单] SET [序号]= (Case [名称] "));
    db::Statement owners(QStringLiteral("ELSE [序号] end),[所属上级分类]= (Case [名称] "));
    bool anyItem = false;
    for (const Group& group : order) {
        for (int m = 1; m <= group.items.size(); ++m) {
            positions.append(QStringLiteral("WHEN ? THEN %1 ").arg(m), {group.items[m - 1].caption});
            owners.append(QStringLiteral("WHEN ? THEN ? "), {group.items[m - 1].caption, group.caption});
            anyItem = true;
        }
    }
    // A Case without any WHEN is not valid SQL, so groups that are all empty produce no item
    // update.
    if (anyItem) {
        positions.append(owners);
        positions.append(QStringLiteral("ELSE [所属上级分类] end) WHERE [类型]='Item'"));
        statements << positions;
    }
    return statements;
}

// The order is read from the control first, so a bar without groups returns before a connection is
// opened.
void writeBack(const TanuListBarCtl& listBar) {
    try {
        const QVector<db::Statement> statements = orderStatements(currentOrder(listBar));
        if (statements.isEmpty()) return;
        db::Connection connection = db::Connection::open();
        for (const db::Statement& s : statements)
            connection.execute(s);
    } catch (const db::Error&) {
    } catch (const listbar::Error&) {
    }
}

// Lists the exceptions, so a new caption needs permission unless it is added here.
bool needsGate(const QString& caption) {
    return caption != HelpContents && caption != Updater && caption != About && caption != WebSite;
}

// A caption without an entry is its own permission: 欠费查询 asks for 幼儿收退费, 数据备份 for 数据备份.
QString permissionFor(const QString& caption) {
    return permissions().value(caption, caption);
}

QString windowFor(const QString& caption) {
    return windows().value(caption);
}

// The permission comes first, so a refusal opens and runs nothing. A caption with a window never
// reaches the callbacks, and one that matches nothing does nothing. Callbacks may be left unset,
// hence the test before each call.
void dispatch(QWidget* owner, const QString& caption, const ListBarActions& actions) {
    try {
        if (needsGate(caption) && !gateAllows(owner, permissionFor(caption))) return;
        const QString window = windowFor(caption);
        if (!window.isEmpty()) {
            Windows::openModal(window, owner);
        } else if (caption == Compact || caption == Initialise) {
            if (actions.operation) actions.operation(caption);
        } else if (caption == HelpContents) {
            if (actions.helpContents) actions.helpContents();
        } else if (caption == Updater) {
            if (actions.updater) actions.updater();
        } else if (caption == WebSite) {
            if (actions.webSite) actions.webSite();
        } else if (caption == About) {
            if (actions.about) actions.about();
        }
    } catch (const std::exception&) {
    }
}

// The owner is the connection's context, so clicks stop arriving once it is destroyed and the
// captured pointer is not used after that. The callbacks are moved into the handler and live as
// long as the connection.
void connectClicks(TanuListBarCtl* listBar, QWidget* owner, ListBarActions actions) {
    QObject::connect(listBar, &TanuListBarCtl::ItemClick, owner,
                     [owner, actions = std::move(actions)](const cToolItem& item, int, int, double, double) {
                         if (item.isNull()) return;
                         QString caption;
                         // Reading the caption can throw, and Qt does not support exceptions
                         // leaving a slot, so the click is dropped here.
                         try {
                             caption = item.Caption();
                         } catch (const listbar::Error&) {
                             return;
                         }
                         dispatch(owner, caption, actions);
                     });
}

} // namespace ListBarMenu
