// The list bar's data without a window: collections and their errors,
// sorting, layout geometry, scrolling limits and the moves made by dragging.
#include "ui/listbar/ListBarCore.h"
#include "ui/listbar/ListBarHandles.h"

#include <QTest>
#include <functional>

using listbar::Error;
using listbar::Hit;
using listbar::ListBarCore;

namespace {
// The error number raised by an action, 0 when none.
int errorOf(const std::function<void()>& action) {
    try {
        // Only listbar::Error is turned into a number. Any other exception passes through and
        // fails the test instead of looking like 0.
        action();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

QStringList keysOf(const cToolItemCollection& items) {
    QStringList keys;
    // The collections count from 1 to Count() inclusive, unlike the core's own vectors, which
    // start at 0.
    for (int i = 1; i <= items.Count(); ++i)
        keys << items.Item(i).Key();
    return keys;
}

QStringList barKeys(const cToolBoxBarCollection& bars) {
    QStringList keys;
    for (int i = 1; i <= bars.Count(); ++i)
        keys << bars.Item(i).Key();
    return keys;
}

// A list bar without a window: the core with a client rectangle set by hand, and the public bar
// collection on top of it. The core is declared first because members are initialised in that
// order and bars is built from it.
struct Fixture {
    std::shared_ptr<ListBarCore> core = std::make_shared<ListBarCore>();
    cToolBoxBarCollection bars{core};
    explicit Fixture(QSize client = QSize(100, 300)) { core->client = QRect(QPoint(0, 0), client); }
    // The key serves as caption too, and items are named after their bar, so addBar("A", 2) gives
    // A1 and A2. The empty second argument means no key to insert before, so each entry goes to
    // the end.
    cToolBoxBar addBar(const QString& key, int items = 0) {
        cToolBoxBar bar = bars.Add(key, QString(), key);
        for (int i = 1; i <= items; ++i)
            bar.Items().Add(key + QString::number(i), QString(), key + QString::number(i));
        return bar;
    }
};
} // namespace

// Drives the public handles (cToolBoxBar, cToolItem and their collections) and checks the results
// partly through them and partly in the core's records. Handles count from 1 and the core from 0,
// with openBar as the exception: it counts from 1, and 0 means no bar. Each test builds its own
// Fixture, so no state passes between tests.
class TestListBarModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void barCollection();
    void keyErrors_data();
    void keyErrors();
    void removing();
    void handlesFollowTheirRecords();
    void sortedInsertion();
    void shellSortOrder();
    void layout_data();
    void layout();
    void iconStyleCells();
    void hitTest();
    void scrollLimits();
    void ensureVisibleSnapsToCells();
    void dragMoves();
};

void TestListBarModel::barCollection() {
    Fixture f;
    QCOMPARE(f.core->openBar, 0);
    f.addBar("A");
    QCOMPARE(f.core->openBar, 1); // the first bar opens
    f.addBar("C");
    // Naming "C" as the second argument puts the new bar in front of it, so B ends up second.
    f.bars.Add("B", "C", "B");
    QCOMPARE(barKeys(f.bars), (QStringList{"A", "B", "C"}));
    QCOMPARE(f.bars.Item("B").Index(), 2);
    QCOMPARE(f.bars.Item(3).Caption(), QStringLiteral("C"));
    QVERIFY(f.bars.Item(1).Selected());
    QVERIFY(f.bars.Item(1).ListStyle());
    QVERIFY(!f.bars.Item(1).Sorted());
    QVERIFY(f.bars.Item(1).Visible());
    // An index below 1 or above the count, an unknown key and an unknown key to insert before all
    // raise 9.
    QCOMPARE(errorOf([&] { f.bars.Item(0); }), 9);
    QCOMPARE(errorOf([&] { f.bars.Item(4); }), 9);
    QCOMPARE(errorOf([&] { f.bars.Item("nope"); }), 9);
    QCOMPARE(errorOf([&] { f.bars.Add("D", "nope", "D"); }), 9);
    QCOMPARE(errorOf([&] { f.bars.Item(1).Items().Item(1); }), 9);

    cToolItemCollection items = f.bars.Item("A").Items();
    items.Add("i2", QString(), "two", 1);
    items.Add("i1", "i2", "one", 0);
    QCOMPARE(keysOf(items), (QStringList{"i1", "i2"}));
    QCOMPARE(items.Item("i2").Index(), 2);
    QCOMPARE(items.Item(1).NextItem().Key(), QStringLiteral("i2"));
    // Going past either end gives a null handle, not an error.
    QVERIFY(items.Item(1).PreviousItem().isNull());
    QCOMPARE(items.Item(2).OwnerBar().Key(), QStringLiteral("A"));
    QVERIFY(items.Item(1).Enabled());
    QVERIFY(items.Item(1).CanDrag());
    QVERIFY(!items.Item(1).Selected());
    QCOMPARE(errorOf([&] { items.Item(3); }), 9);

    // Error source names the control.
    try {
        f.bars.Item(0);
    } catch (const Error& e) {
        QCOMPARE(e.description(), QStringLiteral("Subscript out of range"));
        QVERIFY(e.source().endsWith(QStringLiteral(".TanuListBarCtl")));
    }
}

void TestListBarModel::keyErrors_data() {
    QTest::addColumn<bool>("item");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("error");
    QTest::newRow("bar numeric") << false << "12" << 13;
    // The blanks around it do not save a key that reads as a number.
    QTest::newRow("bar numeric decimal") << false << " 1.5 " << 13;
    QTest::newRow("bar duplicate") << false << "A" << 457;
    QTest::newRow("bar empty") << false << "" << 0;
    // Qt's number parsing accepts "inf" as a value, so a plain conversion test would wrongly
    // refuse this word.
    QTest::newRow("bar word inf") << false << "inf" << 0;
    // Bars and items have separate sets of keys, so one may repeat the other's. Among items,
    // however, a key must be unique across all bars, as the "b1" row shows.
    QTest::newRow("bar same as an item key") << false << "a1" << 0;
    QTest::newRow("item numeric") << true << "12" << 13;
    QTest::newRow("item duplicate in its bar") << true << "a1" << 457;
    QTest::newRow("item duplicate in another bar") << true << "b1" << 457;
    QTest::newRow("item empty") << true << "" << 0;
    QTest::newRow("item same as a bar key") << true << "A" << 0;
    QTest::newRow("item mixed") << true << "ITEM1:2" << 0;
}

void TestListBarModel::keyErrors() {
    QFETCH(bool, item);
    QFETCH(QString, key);
    QFETCH(int, error);
    Fixture f;
    f.bars.Add("A", QString(), "A").Items().Add("a1", QString(), "a1");
    f.bars.Add("B", QString(), "B").Items().Add("b1", QString(), "b1");
    const int barsBefore = f.bars.Count();
    QCOMPARE(errorOf([&] {
                 if (item)
                     f.bars.Item(1).Items().Add(key, QString(), "x");
                 else
                     f.bars.Add(key, QString(), "x");
             }),
             error);
    if (error) {
        // A refused key must leave nothing half added, neither a bar nor an item.
        QCOMPARE(f.bars.Count(), barsBefore);
        QCOMPARE(f.bars.Item(1).Items().Count(), 1);
    }
}

void TestListBarModel::removing() {
    Fixture f;
    f.addBar("A", 2);
    f.addBar("B");
    f.addBar("C");
    cToolBoxBar c = f.bars.Item("C");
    // Selecting a bar opens it, so the removal below hits the open bar at the end of the list.
    c.setSelected(true);
    QCOMPARE(f.core->openBar, 3);
    f.bars.Remove("C"); // the open bar was the last: the new last one opens
    QCOMPARE(f.core->openBar, 2);
    // The handle c still exists, but its record is gone, so using it raises 9 instead of reading
    // another bar.
    QCOMPARE(errorOf([&] { c.Caption(); }), 9);
    // Two bars are left, so index 3 is now out of range.
    QCOMPARE(errorOf([&] { f.bars.Remove(3); }), 9);
    f.bars.Item("A").Items().Remove("A1");
    QCOMPARE(keysOf(f.bars.Item("A").Items()), QStringList{"A2"});
    f.bars.Item("A").Items().Remove(1);
    QCOMPARE(f.bars.Item("A").Items().Count(), 0);
    f.bars.Remove(1);
    f.bars.Remove(1);
    QCOMPARE(f.bars.Count(), 0);
    // With the last bar gone, openBar returns to 0, as in a new list.
    QCOMPARE(f.core->openBar, 0);
}

void TestListBarModel::handlesFollowTheirRecords() {
    // Declared outside the block so that they outlive the Fixture and its core.
    cToolItem item;
    cToolBoxBar bar;
    {
        Fixture f;
        f.addBar("A", 3);
        bar = f.addBar("B");
        item = f.bars.Item("A").Items().Item("A1");
        item.setTag("t");
        item.MoveNext(); // swap with its neighbour
        // The handle follows its record and not its position: it still means A1, now second, and
        // the tag has moved along.
        QCOMPARE(item.Index(), 2);
        QCOMPARE(f.bars.Item("A").Items().Item(2).Tag(), QStringLiteral("t"));
        bar.MovePrevious(); // the open bar stays the same bar
        QCOMPARE(bar.Index(), 1);
        QVERIFY(f.bars.Item("A").Selected());
        // B moved in front of A, so the number of the open bar goes from 1 to 2 while A stays the
        // open one.
        QCOMPARE(f.core->openBar, 2);
        QCOMPARE(bar.NextBar().Key(), QStringLiteral("A"));
        f.bars.Item("A").setVisible(false);
        // With true, hidden bars are skipped; A is the only one after B, so nothing is left.
        QVERIFY(bar.NextBar(true).isNull());
        f.bars.Item("A").setVisible(true);
        item.setSelected(true);
        // Reading SelectedItem also clears the selection, so the first read gives A1 and the
        // second a null handle. The order of these checks matters.
        QCOMPARE(f.bars.Item("A").SelectedItem().Key(), QStringLiteral("A1")); // and unselects it
        QVERIFY(!item.Selected());
        QVERIFY(f.bars.Item("A").SelectedItem().isNull());
    }
    // The control is gone: every handle raises 9.
    QCOMPARE(errorOf([&] { item.Caption(); }), 9);
    QCOMPARE(errorOf([&] { bar.Items(); }), 9);
}

void TestListBarModel::sortedInsertion() {
    Fixture f;
    cToolBoxBar bar = f.addBar("A");
    bar.setSorted(true);
    auto items = bar.Items();
    items.Add("k1", QString(), "c");
    items.Add("k2", QString(), "a");
    items.Add("k3", QString(), "B"); // ignoring case: between a and c
    items.Add("k4", QString(), "b"); // before the first that is greater or equal
    items.Add("k5", QString(), "");  // no caption: appended
    // Captions in order: a, b, B, c and the empty one. The b goes in before B because equal
    // captions count as "greater or equal".
    QCOMPARE(keysOf(items), (QStringList{"k2", "k4", "k3", "k1", "k5"}));
    items.Item("k2").setCaption("z"); // a caption change sorts again
    // The new caption sorts the whole list, and now the empty caption comes first, unlike on
    // insertion, where it was merely appended.
    QCOMPARE(keysOf(items).first(), QStringLiteral("k5"));
    QCOMPARE(keysOf(items).last(), QStringLiteral("k2"));
    // An explicit place contradicts a sorted list, so Sorted is switched off and k6 stands in
    // front of k5 despite its caption "zz".
    items.Add("k6", "k5", "zz"); // KeyBefore ends the sorting
    QVERIFY(!bar.Sorted());
    QCOMPARE(keysOf(items).first(), QStringLiteral("k6"));
}

void TestListBarModel::shellSortOrder() {
    // Gaps 4 then 1: the first pass swaps b and a across the list, so the two
    // captions equal but for case end up as B before b (a stable sort would
    // keep b first).
    Fixture f;
    cToolBoxBar bar = f.addBar("A");
    const QStringList captions{"b", "B", "c", "d", "a"};
    for (int i = 0; i < captions.size(); ++i)
        bar.Items().Add("k" + QString::number(i + 1), QString(), captions[i]);
    // The items were added unsorted, so this one call sorts them all. Gap 4 gives a, B, c, d, b;
    // with gap 1 the b then moves left past d and c and stops at its equal B.
    bar.setSorted(true);
    QCOMPARE(keysOf(bar.Items()), (QStringList{"k5", "k2", "k1", "k3", "k4"}));
}

// Headers up to the open bar stack from the top, the others from the bottom: with three bars, the
// first open and a height of 300, the lower two start at 300 - 2 * 20 = 260. The up button lies on
// the open header, the down button on the next header or, after the last bar, at the bottom edge.
// In the last row 50 - 60 would be negative, so the lower stack starts right below the open header
// and the area has no height.
void TestListBarModel::layout_data() {
    QTest::addColumn<int>("barCount");
    QTest::addColumn<int>("open");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("headerTops");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("upButton");
    QTest::addColumn<QRect>("downButton");
    // Header 20 pixels high, client 100 wide.
    QTest::newRow("one bar") << 1 << 1 << 300 << QList<int>{0} << QRect(0, 20, 100, 280)
                             << QRect(80, 0, 20, 20) << QRect(80, 280, 20, 20);
    QTest::newRow("first of three") << 3 << 1 << 300 << QList<int>{0, 260, 280} << QRect(0, 20, 100, 240)
                                    << QRect(80, 0, 20, 20) << QRect(80, 260, 20, 20);
    QTest::newRow("middle of three") << 3 << 2 << 300 << QList<int>{0, 20, 280} << QRect(0, 40, 100, 240)
                                     << QRect(80, 20, 20, 20) << QRect(80, 280, 20, 20);
    QTest::newRow("last of three") << 3 << 3 << 300 << QList<int>{0, 20, 40} << QRect(0, 60, 100, 240)
                                   << QRect(80, 40, 20, 20) << QRect(80, 280, 20, 20);
    QTest::newRow("lower stack too tall") << 4 << 1 << 50 << QList<int>{0, 20, 40, 60} << QRect(0, 20, 100, 0)
                                          << QRect(80, 0, 20, 20) << QRect(80, 20, 20, 20);
}

void TestListBarModel::layout() {
    QFETCH(int, barCount);
    QFETCH(int, open);
    QFETCH(int, height);
    QFETCH(QList<int>, headerTops);
    QFETCH(QRect, area);
    QFETCH(QRect, upButton);
    QFETCH(QRect, downButton);
    Fixture f(QSize(100, height));
    for (int i = 1; i <= barCount; ++i)
        f.addBar("B" + QString::number(i), 3);
    // Selecting the bar opens it and brings the geometry read below up to date.
    f.bars.Item(open).setSelected(true);
    QList<int> tops;
    for (const auto& bar : f.core->bars) {
        QCOMPARE(bar.header.width(), 100);
        tops << bar.header.top();
    }
    QCOMPARE(tops, headerTops);
    // The open bar's number counts from 1, the vector from 0.
    const auto& o = f.core->bars[open - 1];
    QCOMPARE(o.area, area);
    QCOMPARE(o.upButton, upButton);
    QCOMPARE(o.downButton, downButton);
    // List style: full-width cells of image height + 6, at least the header height.
    QCOMPARE(o.items[1].cell, QRect(0, 22, 100, 22));
}

void TestListBarModel::iconStyleCells() {
    Fixture f;
    cToolBoxBar bar = f.addBar("A", 7);
    f.addBar("B").setVisible(false); // hidden bars take no space
    bar.setListStyle(false);
    const auto& items = f.core->bars[0].items;
    // 22 pixels per cell; a new row when less than two cell widths remain.
    QCOMPARE(items[0].cell, QRect(0, 0, 22, 22));
    QCOMPARE(items[2].cell, QRect(44, 0, 22, 22));
    // After three cells x is 66 and 100 - 66 = 34 is less than 2 * 22, so the fourth cell starts a
    // new row. Cells are measured from the top of the content, not of the client.
    QCOMPARE(items[3].cell, QRect(0, 22, 22, 22));
    QCOMPARE(items[6].cell, QRect(0, 44, 22, 22));
    // Seven items make rows of 3, 3 and 1, and 3 * 22 = 66.
    QCOMPARE(f.core->bars[0].contentHeight, 66);
    QCOMPARE(f.core->bars[0].area, QRect(0, 20, 100, 280));
    QVERIFY(f.core->bars[1].header.isNull());
}

void TestListBarModel::hitTest() {
    Fixture f;
    f.addBar("A", 3);
    f.addBar("B");
    const auto& c = *f.core;
    // A hit names the bar and the item counted from 0, with -1 for no item.
    QCOMPARE(c.hitTest(QPoint(10, 5)), (Hit{Hit::Header, 0, -1}));
    // The button lies on the header, so it has to win over it.
    QCOMPARE(c.hitTest(QPoint(85, 5)), (Hit{Hit::UpButton, 0, -1}));
    QCOMPARE(c.hitTest(QPoint(10, 285)), (Hit{Hit::Header, 1, -1}));
    // This point is on B's header, yet the button belongs to the open bar, and so the hit names
    // bar 0.
    QCOMPARE(c.hitTest(QPoint(85, 285)), (Hit{Hit::DownButton, 0, -1}));
    // 20 for the header, 22 for the first cell and 3 into the second, which is item 1.
    QCOMPARE(c.hitTest(QPoint(10, 20 + 22 + 3)), (Hit{Hit::Item, 0, 1}));
    QCOMPARE(c.hitTest(QPoint(10, 200)), (Hit{Hit::ItemArea, 0, -1}));
}

void TestListBarModel::scrollLimits() {
    Fixture f;
    f.addBar("A", 20); // 440 pixels of items in an area of 280
    auto& core = *f.core;
    auto& bar = core.bars[0];
    // True scrolls up, which is impossible at the top; the return value says whether anything
    // moved.
    QVERIFY(!core.scrollStep(true));
    QVERIFY(core.canScrollDown(bar));
    int steps = 0;
    while (core.scrollStep(false))
        ++steps;
    // Down stops once the last item is fully shown, and it stays shown.
    QCOMPARE(steps, 8);
    QCOMPARE(bar.offset, -176);
    QVERIFY(core.fullyShown(bar, 19));
    QVERIFY(core.scrollStep(true));
    QCOMPARE(bar.offset, -154);
    // Fewer items leave no gap of a whole cell below the last one.
    for (int i = 0; i < 10; ++i)
        f.bars.Item(1).Items().Remove(1);
    // Ten items take 220 pixels and fit into 280, so the offset must return to 0 as items go.
    QCOMPARE(bar.offset, 0);
}

void TestListBarModel::ensureVisibleSnapsToCells() {
    Fixture f(QSize(100, 130)); // area of 110 pixels: five whole cells
    f.addBar("A", 20);
    auto& bar = f.core->bars[0];
    f.bars.Item(1).Items().Item(8).EnsureVisible();
    QVERIFY(f.core->fullyShown(bar, 7));
    QCOMPARE(bar.offset % 22, 0);
    // Item 8 ends at 8 * 22 = 176, and 176 - 110 = 66 is the least shift that shows it whole.
    QCOMPARE(bar.offset, -66);
    f.bars.Item(1).Items().Item(2).EnsureVisible();
    // Item 2 starts at 22, so scrolling back stops there and does not run on to the top.
    QCOMPARE(bar.offset, -22);
}

void TestListBarModel::dragMoves() {
    Fixture f;
    f.addBar("A", 4);
    cToolBoxBar b = f.addBar("B", 2);
    cToolItem moving = f.bars.Item("A").Items().Item("A1");
    // Values away from the defaults, so that a move which built a new item instead of carrying the
    // record over would be noticed.
    moving.setTag("tag");
    moving.setItemData(42);
    moving.setEnabled(false);
    auto& core = *f.core;
    core.moveItem(0, 0, 0); // onto its own place: nothing changes
    QCOMPARE(keysOf(f.bars.Item("A").Items()), (QStringList{"A1", "A2", "A3", "A4"}));
    // The last argument is the place the item has after the move, not the gap it is dropped into:
    // A1 ends at index 2.
    core.moveItem(0, 0, 2); // the items in between shift by one
    QCOMPARE(keysOf(f.bars.Item("A").Items()), (QStringList{"A2", "A3", "A1", "A4"}));
    core.moveItem(0, 3, 0);
    QCOMPARE(keysOf(f.bars.Item("A").Items()), (QStringList{"A4", "A2", "A3", "A1"}));

    core.moveItemToBar(0, 3, 1);
    QCOMPARE(keysOf(f.bars.Item("A").Items()), (QStringList{"A4", "A2", "A3"}));
    // An unsorted target bar takes the item at its end.
    QCOMPARE(keysOf(b.Items()), (QStringList{"B1", "B2", "A1"}));
    cToolItem moved = b.Items().Item("A1");
    QCOMPARE(moved.Caption(), QStringLiteral("A1"));
    QCOMPARE(moved.Tag(), QStringLiteral("tag"));
    QCOMPARE(moved.itemData(), 42);
    QVERIFY(!moved.Enabled());
    QCOMPARE(moved.IconIndex(), -1);

    b.setSorted(true);
    // The caption Z sends B1 to the end, which leaves A1, B2, B1. The key stays the same, so
    // keysOf still reports B1.
    b.Items().Item("B1").setCaption("Z");
    core.moveItemToBar(0, 0, 1); // sorted in
    QCOMPARE(keysOf(b.Items()), (QStringList{"A1", "A4", "B2", "B1"}));
}

// No GUI application is started, so nothing in these tests may create a widget.
QTEST_GUILESS_MAIN(TestListBarModel)
#include "test_listbar_model.moc"
