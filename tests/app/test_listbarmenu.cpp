// The main window's list bar menu: filling from 列表菜单, the order written
// back and read again, and the items dispatched through the gate.
#include "TestSupport.h"
#include "app/ListBarMenu.h"
#include "data/Database.h"
#include "data/Session.h"
#include "ui/WindowRegistry.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>

namespace {
// A list bar whose item drag enters, moves and drops at one point.
class DroppingListBar : public TanuListBarCtl {
public:
    // A point in the list bar's own coordinates. It must be set before the mouse starts a drag,
    // because runItemDrag reads it.
    QPoint dropAt;

protected:
    // Replaces the interactive drag, which would wait for a real pointer. sendEvent returns only
    // after the event is handled, so the drop is complete when this method ends.
    void runItemDrag(QMimeData* data, const QPixmap&) override {
        // The enter event has to come first: in Qt's drag protocol the target accepts the drag
        // there, before anything is dropped.
        QDragEnterEvent enter(dropAt, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &enter);
        QDropEvent drop(QPointF(dropAt), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &drop);
        // The override takes over ownership of the data, as a QDrag would, so it is freed here
        // once both events are done.
        delete data;
    }
};

// The collections of the control count from 1, unlike Qt's lists.
QStringList captions(const cToolBoxBar& bar) {
    QStringList c;
    for (int i = 1; i <= bar.Items().Count(); ++i)
        c << bar.Items().Item(i).Caption();
    return c;
}

QStringList barCaptions(const TanuListBarCtl& ctl) {
    QStringList c;
    for (int i = 1; i <= ctl.Bars().Count(); ++i)
        c << ctl.Bars().Item(i).Caption();
    return c;
}

// Opens a connection of its own and so works on the database of the TestAppDir the test has just
// made.
void run(const QString& sql) {
    db::Connection c = db::Connection::open();
    c.execute(db::Statement(sql));
}

// Reads the table directly, so a test can see what was stored and not just what the control shows.
QList<QVariantList> rows(const QString& sql) {
    db::Connection c = db::Connection::open();
    db::Result r = c.query(db::Statement(sql));
    QList<QVariantList> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QVariantList row;
        for (int j = 0; j < r.columnCount(); ++j)
            row << r.at(i, j);
        out << row;
    }
    return out;
}
} // namespace

class TestListBarMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillsFromTheInstalledMenu();
    void orderStatementsBindCaptions();
    void roundTrip();
    void orphanItemRowIsKept();
    void missingTableOrDatabase_data();
    void missingTableOrDatabase();
    void dispatch_data();
    void dispatch();
    void clickOnItemDispatches();
    void iconsForEveryInstalledItem();
};

void TestListBarMenu::fillsFromTheInstalledMenu() {
    TestAppDir dir;
    TanuListBarCtl ctl;
    ListBarMenu::fill(&ctl);
    QCOMPARE(barCaptions(ctl), (QStringList{"基本数据", "日常操作", "系统维护", "帮助"}));
    QCOMPARE(ctl.Bars().Item(1).Key(), QStringLiteral("Bar1"));
    QCOMPARE(ctl.Bars().Item(4).Key(), QStringLiteral("Bar4"));
    // Items can be reached by key as well as by number: ITEM3:2 is the third item of the second
    // bar, as Index() confirms below.
    const cToolItem third = ctl.Bars().Item("Bar2").Items().Item("ITEM3:2");
    QCOMPARE(third.Caption(), QStringLiteral("幼儿体检"));
    QCOMPARE(third.IconIndex(), 9); // 图标序号 10, counted from 0
    QCOMPARE(third.Index(), 3);
    QCOMPARE(captions(ctl.Bars().Item(4)), (QStringList{"帮助内容", "更新检测", "关于..."}));
    QCOMPARE(ctl.imageList().icons.size(), 24);
}

void TestListBarMenu::orderStatementsBindCaptions() {
    // Two of the captions contain an apostrophe, which would end an SQL string early if it were
    // pasted into the statement.
    const QVector<ListBarMenu::Group> order{
        {QStringLiteral("甲"), {{QStringLiteral("O'Brien"), 0}, {QStringLiteral("b"), 1}}},
        {QStringLiteral("乙'"), {{QStringLiteral("c"), 2}}},
    };
    const auto s = ListBarMenu::orderStatements(order);
    // One statement orders the bars, the other the items.
    QCOMPARE(s.size(), 2);
    QVERIFY(s[0].sql().startsWith("UPDATE [列表菜单] SET [所属上级分类]=0,[序号]= (Case [名称] "));
    QVERIFY(s[0].sql().endsWith(" end) WHERE [类型]='Bar'"));
    QCOMPARE(s[0].values(), (QVariantList{"甲", "乙'"}));
    QVERIFY(s[1].sql().startsWith("UPDATE [列表菜单] SET [序号]= (Case [名称] "));
    QVERIFY(s[1].sql().contains(" end),[所属上级分类]= (Case [名称] "));
    QVERIFY(s[1].sql().endsWith(" end) WHERE [类型]='Item'"));
    QVERIFY(!s[1].sql().contains("O'Brien"));
    // The values follow the placeholders. First come the three item captions for the 序号 case, then
    // three pairs of item and bar for the 所属上级分类 case: 3 + 3 × 2 = 9. Changing the order of the
    // two cases means changing the order of the values.
    QCOMPARE(s[1].values(), (QVariantList{"O'Brien", "b", "c", "O'Brien", "甲", "b", "甲", "c", "乙'"}));
    // With nothing to order there is no statement at all, since a Case without branches is not
    // valid SQL.
    QVERIFY(ListBarMenu::orderStatements({}).isEmpty());
    // A bar without items still gets its place, but the statement for the items is left out.
    QCOMPARE(ListBarMenu::orderStatements({{QStringLiteral("空"), {}}}).size(), 1);
}

void TestListBarMenu::roundTrip() {
    TestAppDir dir;
    // The doubled apostrophe is SQL's way of writing one. The caption O'Brien的帮助 then has to
    // survive being written back and read again.
    run("UPDATE [列表菜单] SET [名称]='O''Brien的帮助' WHERE [名称]='更新检测'");
    {
        DroppingListBar ctl;
        ctl.resize(180, 500);
        ListBarMenu::fill(&ctl);
        ctl.show();
        // The click positions below come from the laid-out control, so it has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&ctl));
        // Open 日常操作, drag its third item (幼儿体检) onto the header of
        // 基本数据, and move 帮助 above 系统维护.
        QTest::mouseClick(&ctl, Qt::LeftButton, {}, ctl.core().bars[1].header.center() - QPoint(30, 0));
        // core() counts from 0, so 2 is the third item and bars[0] the first bar, while
        // Bars().Item() counts from 1.
        const QPoint from = ctl.core().itemRect(*ctl.core().openRecord(), 2).center();
        ctl.dropAt = ctl.core().bars[0].header.center() - QPoint(30, 0);
        QTest::mousePress(&ctl, Qt::LeftButton, {}, from);
        // Moving with the button held is what turns the press into a drag. The drop itself goes to
        // dropAt through runItemDrag, not to the place of the mouse.
        QTest::mouseMove(&ctl, from + QPoint(0, 6));
        QTest::mouseRelease(&ctl, Qt::LeftButton, {}, ctl.dropAt);
        // An item dropped on a bar's header goes to the end of that bar.
        QCOMPARE(captions(ctl.Bars().Item(1)).last(), QStringLiteral("幼儿体检"));
        ctl.Bars().Item(4).MovePrevious();
        ListBarMenu::writeBack(ctl);
    }
    // A fresh control knows only the database, so what it shows is what writeBack stored.
    TanuListBarCtl again;
    ListBarMenu::fill(&again);
    QCOMPARE(barCaptions(again), (QStringList{"基本数据", "日常操作", "帮助", "系统维护"}));
    QCOMPARE(captions(again.Bars().Item(1)),
             (QStringList{"幼儿档案资料", "教职工档案资料", "介绍人信息", "班级设置", "收费标准设置",
                          "工资标准设置", "幼儿园设置", "幼儿体检"}));
    // The moved item is now the eighth of its new bar and keeps the icon it had before the move.
    QCOMPARE(again.Bars().Item(1).Items().Item(8).IconIndex(), 9);
    QCOMPARE(captions(again.Bars().Item(2)), (QStringList{"日常工作", "幼儿收退费", "支付工资", "支付佣金",
                                                          "其他收支", "借贷登记", "欠费查询", "收支概览"}));
    QCOMPARE(captions(again.Bars().Item(3)), (QStringList{"帮助内容", "O'Brien的帮助", "关于..."}));
    // Bars have no parent and get 0. It reads back as the text "0", because for items the same
    // column holds the caption of their bar.
    QCOMPARE(rows("SELECT [所属上级分类] FROM [列表菜单] WHERE [类型]='Bar'"),
             (QList<QVariantList>{{"0"}, {"0"}, {"0"}, {"0"}}));
}

void TestListBarMenu::orphanItemRowIsKept() {
    TestAppDir dir;
    // The parent 不存在 matches no bar; 2 is the 序号 that has to survive.
    run("INSERT INTO [列表菜单] VALUES ('Item', '孤儿', '不存在', 2, 5)");
    TanuListBarCtl ctl;
    ListBarMenu::fill(&ctl);
    int shown = 0;
    for (int b = 1; b <= ctl.Bars().Count(); ++b)
        shown += ctl.Bars().Item(b).Items().Count();
    QCOMPARE(shown, 24); // the item of a missing bar is not shown
    ListBarMenu::writeBack(ctl);
    // The statement for the items covers every row of type Item, this one too, although the
    // control never held it and so gives it no branch. Its parent and 序号 must come through
    // unchanged.
    QCOMPARE(rows("SELECT [所属上级分类], [序号] FROM [列表菜单] WHERE [名称]='孤儿'"),
             (QList<QVariantList>{{"不存在", 2}}));
}

void TestListBarMenu::missingTableOrDatabase_data() {
    QTest::addColumn<bool>("dropDatabase");
    QTest::newRow("no table") << false;
    QTest::newRow("no database") << true;
}

void TestListBarMenu::missingTableOrDatabase() {
    QFETCH(bool, dropDatabase);
    TestAppDir dir;
    if (dropDatabase)
        QVERIFY(QFile::remove(dir.databaseFile()));
    else
        run("DROP TABLE [列表菜单]");
    TanuListBarCtl ctl;
    ListBarMenu::fill(&ctl);
    QCOMPARE(ctl.Bars().Count(), 0);
    // Gives writeBack something to write. An empty control yields no statements, and the failing
    // path would not be reached.
    ctl.Bars().Add("x", QString(), "x").Items().Add("y", QString(), "y");
    ListBarMenu::writeBack(ctl); // fails quietly
    // Neither filling nor writing back may create the missing database file anew.
    QCOMPARE(QFile::exists(dir.databaseFile()), !dropDatabase);
}

// granted decides which user is logged in, and outcome is the one entry that the dispatch must
// leave in seen.
void TestListBarMenu::dispatch_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("class window") << "班级设置" << true << "window frm班级设置";
    QTest::newRow("fee standards") << "收费标准设置" << true << "window frm收费标准";
    QTest::newRow("permissions") << "操作权限" << true << "window frm权限设置";
    QTest::newRow("kindergarten") << "幼儿园设置" << true << "window frm幼儿园信息设置";
    QTest::newRow("refused window") << "班级设置" << false << "refused";
    QTest::newRow("compaction") << "数据压缩" << true << "operation 数据压缩";
    QTest::newRow("refused initialise") << "初始化系统" << false << "refused";
    QTest::newRow("help without gate") << "帮助内容" << false << "help";
    QTest::newRow("updater without gate") << "更新检测" << false << "updater";
    QTest::newRow("about without gate") << "关于..." << false << "about";
    QTest::newRow("web site without gate") << "官方网站" << false << "web";
    // Not permissions themselves: they ask for the module they read.
    QTest::newRow("fees owed") << "欠费查询" << true << "window frm欠费查询";
    QTest::newRow("overview") << "收支概览" << true << "window frm收支概览";
    QTest::newRow("refused overview") << "收支概览" << false << "refused";
}

void TestListBarMenu::dispatch() {
    QFETCH(QString, caption);
    QFETCH(bool, granted);
    QFETCH(QString, outcome);
    TestAppDir dir;
    ScriptedMessages messages;
    // The first name passes the permission gate; the second belongs to nobody and is turned away.
    Session::当前用户() = granted ? QStringLiteral("超级管理员") : QStringLiteral("无此人");
    QStringList seen;
    QWidget owner;
    // Plain widgets that report their creation stand in for the real windows. They are registered
    // under the name windowFor gives, so the names written out in the data rows check that mapping
    // as well.
    for (const QString& c :
         QStringList{"班级设置", "收费标准设置", "操作权限", "幼儿园设置", "欠费查询", "收支概览"}) {
        const QString name = ListBarMenu::windowFor(c);
        // name is captured by value because it ends with each pass of the loop, while the function
        // is called later.
        Windows::add(name, [&seen, name](QWidget* parent) {
            seen << "window " + name;
            return new QWidget(parent);
        });
    }
    ListBarActions actions;
    actions.helpContents = [&] { seen << "help"; };
    actions.updater = [&] { seen << "updater"; };
    actions.about = [&] { seen << "about"; };
    actions.webSite = [&] { seen << "web"; };
    actions.operation = [&](const QString& name) { seen << "operation " + name; };
    ListBarMenu::dispatch(&owner, caption, actions);
    // A refusal leaves no trace of its own in seen, so the message is turned into an entry. Just
    // one message with exactly this text counts.
    if (messages.shown.size() == 1 && messages.last().text == "您无权浏览或进行此项操作，请联系管理员！")
        seen << "refused";
    // Comparing the whole list also catches an item that is refused and yet carried out, or
    // carried out twice.
    QCOMPARE(seen, QStringList{outcome});
    QCOMPARE(ListBarMenu::needsGate(caption),
             !QStringList({"帮助内容", "更新检测", "关于...", "官方网站"}).contains(caption));
}

void TestListBarMenu::clickOnItemDispatches() {
    TestAppDir dir;
    ScriptedMessages messages;
    Session::当前用户() = QStringLiteral("超级管理员");
    QStringList seen;
    Windows::add(QStringLiteral("frm幼儿档案资料"), [&seen](QWidget* parent) {
        seen << "children";
        return new QWidget(parent);
    });
    QWidget owner;
    // Belongs to owner, which deletes it.
    auto* ctl = new TanuListBarCtl(&owner);
    ctl->resize(180, 500);
    ListBarMenu::fill(ctl);
    ListBarMenu::connectClicks(ctl, &owner, ListBarActions{});
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // A freshly filled control has a bar open, here the first one, whose first item is 幼儿档案资料.
    const auto& open = *ctl->core().openRecord();
    QTest::mouseClick(ctl, Qt::RightButton, {}, ctl->core().itemRect(open, 0).center()); // either button
    QCOMPARE(seen, QStringList{"children"});
    QTest::mouseClick(ctl, Qt::LeftButton, {}, QPoint(10, 300)); // no item: nothing
    QCOMPARE(seen.size(), 1);
    // Neither the permitted item nor the click on empty space may bring up a message.
    QVERIFY(messages.shown.isEmpty());
}

void TestListBarMenu::iconsForEveryInstalledItem() {
    TestAppDir dir;
    const TanuImageList icons = ListBarMenu::icons(32);
    QCOMPARE(icons.size, QSize(32, 32));
    const auto menu = rows("SELECT [名称], [图标序号] FROM [列表菜单] WHERE [类型]='Item'");
    // There must be as many icon captions as installed items; the loop then checks that each
    // item's number leads to its own caption.
    QCOMPARE(menu.size(), ListBarMenu::iconCaptions().size());
    for (const QVariantList& row : menu) {
        // 图标序号 counts from 1 and the lists from 0, hence n − 1: 幼儿体检 has 10 and uses entry 9.
        const int n = row[1].toInt();
        QVERIFY(n >= 1 && n <= icons.icons.size());
        QCOMPARE(ListBarMenu::iconCaptions()[n - 1], row[0].toString());
        const QImage normal = icons.icons[n - 1].pixmap(32, QIcon::Normal).toImage();
        const QImage grey = icons.icons[n - 1].pixmap(32, QIcon::Disabled).toImage();
        // Saturation runs from 0 to 255. One point near the left edge, halfway down, must be
        // clearly coloured in the normal icon and nearly grey in the disabled one; the gap between
        // 60 and 30 leaves room for differences in drawing.
        QVERIFY(normal.pixelColor(4, 16).hsvSaturation() > 60);
        QVERIFY(grey.pixelColor(4, 16).hsvSaturation() < 30);
    }
}

QTEST_MAIN(TestListBarMenu)
#include "test_listbarmenu.moc"
