// The list bar control driven with the pointer: header clicks and drags,
// scroll buttons held down, item clicks, item drags with their drag data,
// and the events raised.
#include "ui/listbar/TanuListBarCtl.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QTest>

namespace {
// A list bar whose item drag is a scripted sequence of drag events: entering
// at the first point, moving over each, dropping at the last (or leaving).
class ScriptedDragBar : public TanuListBarCtl {
public:
    // Points are in the control's own coordinates and must be set before the move that starts the
    // drag. With an empty path no enter or move event is sent, and the drag ends in a leave even
    // if drop is true.
    QList<QPoint> path;
    bool drop = true;
    int restMs = 0; // time spent over the last point before dropping
    // Copies of what the drag carried, taken because the mime data is deleted when the drag ends.
    // They stay empty until a drag has run, which itemDrag uses to show that four pixels do not
    // start one.
    QByteArray identifier, tag;
    QString text;

protected:
    // Runs the whole drag through sendEvent, which returns once the event is handled. Everything
    // up to the drop or leave is therefore over before the mouse move that set the drag off
    // returns to the test. The override also takes over ownership of data.
    void runItemDrag(QMimeData* data, const QPixmap&) override {
        identifier = data->data(IdentifierFormat);
        tag = data->data(TagFormat);
        text = data->text();
        for (int i = 0; i < path.size(); ++i) {
            if (i == 0) {
                QDragEnterEvent enter(path[i], Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(this, &enter);
            } else {
                QDragMoveEvent move(path[i], Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(this, &move);
            }
        }
        // qWait keeps the event loop running, so timers can fire while the pointer rests. A plain
        // sleep would hold them back.
        if (restMs) QTest::qWait(restMs);
        if (drop && !path.isEmpty()) {
            QDropEvent dropped(QPointF(path.last()), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(this, &dropped);
        } else {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(this, &leave);
        }
        // The events above borrow the pointer without owning it, so it may go only after the last
        // of them has been handled.
        delete data;
    }
};

// One recorded signal. BarSelected and ItemSelected carry just a handle, so for them button, x and
// y keep their zeros. An empty key stands for a null handle, as when a click hits no item.
struct Event {
    QString name;
    QString key;
    int button = 0;
    double x = 0, y = 0;
};

QStringList itemKeys(const cToolBoxBar& bar) {
    QStringList keys;
    // The handle collections count from 1, while the lists inside core() count from 0. Item(1)
    // here is the entry at position 0 there.
    auto items = bar.Items();
    for (int i = 1; i <= items.Count(); ++i)
        keys << items.Item(i).Key();
    return keys;
}

// Keys in the present order of the bars, which is how the header drag tests see a swap.
QStringList barKeys(const TanuListBarCtl& ctl) {
    QStringList keys;
    for (int i = 1; i <= ctl.Bars().Count(); ++i)
        keys << ctl.Bars().Item(i).Key();
    return keys;
}

// What a widget receives for a double-click: press, release, press, the
// double-click itself, release.
void doubleClick(QWidget* w, const QPoint& at) {
    // The first press and release form a complete click. The second press comes before the
    // double-click event, so the control handles two presses and two releases in total, and
    // itemPressAndRelease counts on that.
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// A single flat colour lets one pixel of a drawn icon tell which image was used and whether it was
// greyed.
QPixmap tile(Qt::GlobalColor c) {
    QPixmap pm(16, 16);
    pm.fill(c);
    return pm;
}

// 120 x 300 pixels, headers 20 high, cells 22 high.
struct Fixture {
    ScriptedDragBar ctl;
    QList<Event> events;
    // The items argument sets the size of bar A alone; the other bars get two items each. By
    // default that makes A1 to A4, B1, B2, C1 and C2, with bar A open although nothing selects it
    // here.
    explicit Fixture(int items = 4, int bars = 3) {
        ctl.resize(120, 300);
        ctl.setImageList(TanuImageList{QSize(16, 16), {QIcon(tile(Qt::red)), QIcon(tile(Qt::blue))}});
        for (int b = 1; b <= bars; ++b) {
            const QString key = QString(QChar('A' + b - 1));
            cToolBoxBar bar = ctl.Bars().Add(key, QString(), key);
            // The image index is i % 2, so A1 gets image 1, the blue tile, and A2 gets image 0,
            // the red one. itemDrag and disabledItemDrawnGrey rely on A1 being blue.
            for (int i = 1; i <= (b == 1 ? items : 2); ++i)
                bar.Items().Add(key + QString::number(i), QString(), key + QString::number(i), i % 2);
        }
        // Builds one handler per signal name. The inner lambda is generic, so the same code takes
        // bar and item handles, and it tests for a null handle before asking for the key. It holds
        // this, so the fixture has to stay where it was built.
        auto record = [this](const QString& name) {
            return [this, name](const auto& handle, int button, int, double x, double y) {
                events << Event{name, handle.isNull() ? QString() : handle.Key(), button, x, y};
            };
        };
        // Connected after the bars are filled, so signals raised while filling do not reach
        // events, and tests can compare the full list from the start.
        QObject::connect(&ctl, &TanuListBarCtl::BarClick, record("BarClick"));
        QObject::connect(&ctl, &TanuListBarCtl::BarDblClick, record("BarDblClick"));
        QObject::connect(&ctl, &TanuListBarCtl::ItemClick, record("ItemClick"));
        QObject::connect(&ctl, &TanuListBarCtl::ItemDblClick, record("ItemDblClick"));
        QObject::connect(&ctl, &TanuListBarCtl::BarSelected, [this](const cToolBoxBar& b) {
            events << Event{"BarSelected", b.Key()};
        });
        QObject::connect(&ctl, &TanuListBarCtl::ItemSelected, [this](const cToolItem& i) {
            events << Event{"ItemSelected", i.Key()};
        });
        ctl.show();
        // Positions and pictures are read from a window that is really on screen, so the tests
        // wait for it here.
        QVERIFY(QTest::qWaitForWindowExposed(&ctl));
    }
    QStringList names() const {
        QStringList n;
        for (const Event& e : events)
            n << e.name + ":" + e.key;
        return n;
    }
    // Needs an open bar, since the pointer is dereferenced unchecked. The result refers to the
    // live record: scrollButtonHeld keeps it and sees each new offset through it.
    const listbar::BarRecord& open() const { return *ctl.core().openRecord(); }
    // Takes a position from 0 in the open bar, so itemPoint(1) is the centre of A2 while bar A is
    // open.
    QPoint itemPoint(int position) const { return ctl.core().itemRect(open(), position).center(); }
    // Also counts from 0: headerPoint(2) is on the header of the third bar. The point is worked
    // out at the time of the call, so it follows headers that have moved.
    QPoint headerPoint(int barPosition) const {
        return ctl.core().bars[barPosition].header.center() - QPoint(20, 0);
    }
};
} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the one it is named after. Each test builds its own Fixture, so no state passes between
// them.
class TestListBarWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerClickSlidesOpen();
    void rightClickAndDoubleClickOnHeader();
    void headerDragNeedsFivePixels();
    void headerDragSwapsPastUpperHalf();
    void scrollButtonHeld();
    void itemPressAndRelease();
    void itemDrag_data();
    void itemDrag();
    void dragAutoScroll();
    void itemFromDragData_data();
    void itemFromDragData();
    void ensureVisibleScrolls();
    void keysPassedThrough();
    void fontSetsHeaderHeight();
    void disabledItemDrawnGrey();
};

void TestListBarWidget::headerClickSlidesOpen() {
    Fixture f;
    QCOMPARE(f.ctl.SelectedBar().Key(), QStringLiteral("A"));
    QTest::mouseClick(&f.ctl, Qt::LeftButton, {}, f.headerPoint(2));
    // Nothing waits between the click and the checks, so the slide has to be finished by the time
    // mouseClick returns.
    QCOMPARE(f.ctl.SelectedBar().Key(), QStringLiteral("C"));
    QCOMPARE(f.names(), QStringList{"BarSelected:C"});
    QVERIFY(f.ctl.animationFrames() > 3); // a slide of 240 pixels in growing steps
    // With C open all three headers are stacked at the top, at 0, 20 and 40. C started at 280,
    // hence the slide of 240 pixels.
    QCOMPARE(f.ctl.core().bars[2].header.top(), 40);
    // Back up: the slide runs the other way.
    QTest::mouseClick(&f.ctl, Qt::LeftButton, {}, f.headerPoint(0));
    QCOMPARE(f.ctl.SelectedBar().Key(), QStringLiteral("A"));
    // A's header takes 20 pixels and its area 240 (300 less three headers), which puts B at 260.
    QCOMPARE(f.ctl.core().bars[1].header.top(), 260);
    // A press on a header released elsewhere opens nothing.
    QTest::mousePress(&f.ctl, Qt::LeftButton, {}, f.headerPoint(1));
    QTest::mouseRelease(&f.ctl, Qt::LeftButton, {}, QPoint(10, 100));
    QCOMPARE(f.ctl.SelectedBar().Key(), QStringLiteral("A"));
}

void TestListBarWidget::rightClickAndDoubleClickOnHeader() {
    Fixture f;
    const QPoint at = f.headerPoint(1);
    QTest::mouseClick(&f.ctl, Qt::RightButton, {}, at);
    QCOMPARE(f.names(), QStringList{"BarClick:B"});
    QCOMPARE(f.events[0].button, int(TanuListBarCtl::RightButton));
    // The pointer position is reported in twips, not pixels, so the expected value goes through
    // the control's own conversion.
    QCOMPARE(f.events[0].x, f.ctl.ScaleX(at.x(), TanuListBarCtl::Pixels, TanuListBarCtl::Twips));
    QCOMPARE(f.ctl.SelectedBar().Key(), QStringLiteral("A")); // a right click opens nothing
    f.events.clear();
    doubleClick(&f.ctl, f.headerPoint(0));
    // Looks only for the one entry, as the presses and releases around the double-click may raise
    // events of their own.
    QVERIFY(f.names().contains("BarDblClick:A"));
}

void TestListBarWidget::headerDragNeedsFivePixels() {
    Fixture f;
    f.ctl.Bars().Item(3).setSelected(true); // headers at 0, 20, 40
    // Pressing at 17, near the lower edge of A's header (0 to 19), lets a move of just 4 pixels
    // reach 21 and leave the header. Distance and leaving can thus be told apart.
    QTest::mousePress(&f.ctl, Qt::LeftButton, {}, QPoint(50, 17));
    QTest::mouseMove(&f.ctl, QPoint(50, 21)); // off the header but only 4 pixels
    QCOMPARE(f.ctl.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(&f.ctl, QPoint(50, 17)); // back over it: still pressed
    QVERIFY(f.ctl.core().bars[0].headerPressed);
    QTest::mouseRelease(&f.ctl, Qt::LeftButton, {}, QPoint(50, 17));
    QCOMPARE(barKeys(f.ctl), (QStringList{"A", "B", "C"}));
    // C was open before, so A being selected shows that the release counted as a click in spite of
    // the short move away and back.
    QCOMPARE(f.ctl.SelectedBar().Key(), QStringLiteral("A")); // it was a click
}

void TestListBarWidget::headerDragSwapsPastUpperHalf() {
    Fixture f;
    f.ctl.Bars().Item(3).setSelected(true);
    QTest::mousePress(&f.ctl, Qt::LeftButton, {}, QPoint(50, 10));
    // Twelve pixels from the press, so the drag is on and the cursor changes. B's header covers 20
    // to 39 and 22 is in its upper half, so the order must not change yet.
    QTest::mouseMove(&f.ctl, QPoint(50, 22)); // over B's upper half
    QCOMPARE(f.ctl.cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(barKeys(f.ctl), (QStringList{"A", "B", "C"}));
    QTest::mouseMove(&f.ctl, QPoint(50, 31)); // past it
    QCOMPARE(barKeys(f.ctl), (QStringList{"B", "A", "C"}));
    // After the first swap C's header lies at 40 to 59, and 51 is past its middle.
    QTest::mouseMove(&f.ctl, QPoint(50, 51)); // and past C's
    QCOMPARE(barKeys(f.ctl), (QStringList{"B", "C", "A"}));
    // A trades places with B, the bar under the pointer, and is not inserted before it: B, C, A
    // becomes A, C, B, not A, B, C.
    QTest::mouseMove(&f.ctl, QPoint(50, 5)); // upwards: at once
    QCOMPARE(barKeys(f.ctl), (QStringList{"A", "C", "B"}));
    // The control is 300 pixels high, so 400 is below it, where a bar cannot be dropped.
    QTest::mouseMove(&f.ctl, QPoint(50, 400));
    QCOMPARE(f.ctl.cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(&f.ctl, Qt::LeftButton, {}, QPoint(50, 400));
    QCOMPARE(f.ctl.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(f.ctl.SelectedBar().Key(), QStringLiteral("C")); // the open bar stays the same bar
    // The release that ends a drag must not count as a click on the dragged header, which would
    // have opened A.
    QVERIFY(!f.names().contains("BarSelected:A"));
}

void TestListBarWidget::scrollButtonHeld() {
    Fixture f(20); // 440 pixels of items in an area of 240
    const auto& bar = f.open();
    QTest::mousePress(&f.ctl, Qt::LeftButton, {}, bar.upButton.center()); // inactive
    QTest::mouseRelease(&f.ctl, Qt::LeftButton, {}, bar.upButton.center());
    QCOMPARE(bar.offset, 0);
    QTest::mousePress(&f.ctl, Qt::LeftButton, {}, bar.downButton.center());
    QCOMPARE(bar.offset, -22); // one step at once
    QTest::qWait(120);
    QCOMPARE(bar.offset, -22); // the repeat waits 300 ms
    // Scrolling goes by whole cells of 22. At least 200 pixels are needed (440 less 240); nine
    // steps give 198 and would cut off the last item, so ten steps are made, to -220.
    QTRY_COMPARE_WITH_TIMEOUT(bar.offset, -220, 3000);
    // Still held down: the extra wait would show a repeat that runs past the end.
    QTest::qWait(100);
    QCOMPARE(bar.offset, -220); // stops with the last item fully shown
    QTest::mouseRelease(&f.ctl, Qt::LeftButton, {}, bar.downButton.center());
    QVERIFY(f.ctl.core().fullyShown(bar, 19));
    QTest::mouseClick(&f.ctl, Qt::LeftButton, {}, bar.upButton.center());
    QCOMPARE(bar.offset, -198);
}

void TestListBarWidget::itemPressAndRelease() {
    Fixture f;
    QTest::mousePress(&f.ctl, Qt::LeftButton, {}, f.itemPoint(1));
    QVERIFY(f.open().items[1].selected);
    // Four items fill 88 pixels below the header, up to 108, so y = 200 is in the empty part of
    // the area. No move is sent in between, so no drag starts.
    QTest::mouseRelease(&f.ctl, Qt::LeftButton, {}, QPoint(60, 200)); // released elsewhere
    QVERIFY(!f.open().items[1].selected);
    // The click is reported for the item that was pressed, although the button came up over no
    // item.
    QCOMPARE(f.names(), (QStringList{"ItemSelected:A2", "ItemClick:A2"}));
    QCOMPARE(f.events[1].button, int(TanuListBarCtl::LeftButton));
    // The position is that of the release, in twips at 15 to the pixel: 200 becomes 3000.
    QCOMPARE(f.events[1].y, 200 * 15.0);
    f.events.clear();
    QTest::mouseClick(&f.ctl, Qt::RightButton, {}, QPoint(60, 200)); // no item pressed
    QCOMPARE(f.names(), QStringList{"ItemClick:"});
    f.events.clear();
    doubleClick(&f.ctl, f.itemPoint(2));
    QVERIFY(f.names().contains("ItemDblClick:A3"));
    QVERIFY(!f.open().items[2].selected);
    QCOMPARE(f.names().count("ItemClick:A3"), 1); // one click, not two
    // The first release gives the single ItemClick:A3. After the double-click no item is held as
    // pressed any more, so the second release reports a null item.
    QCOMPARE(f.names().last(), QStringLiteral("ItemClick:"));
}

void TestListBarWidget::itemDrag_data() {
    // A negative target names a header: -1 is bar 0 and -2 is bar 1, which itemDrag turns back
    // with -target - 1.
    QTest::addColumn<int>("target"); // item position in the open bar, or -1 - bar position
    QTest::addColumn<QStringList>("openKeys");
    QTest::addColumn<QStringList>("otherKeys");
    QTest::newRow("own cell") << 0 << QStringList{"A1", "A2", "A3", "A4"} << QStringList{"B1", "B2"};
    // The dragged item takes the position it is dropped on: A1 goes to position 2 and A2 and A3
    // move up.
    QTest::newRow("third item") << 2 << QStringList{"A2", "A3", "A1", "A4"} << QStringList{"B1", "B2"};
    // Dropped on the header of a closed bar, the item goes to the end of that bar.
    QTest::newRow("closed bar") << -2 << QStringList{"A2", "A3", "A4"} << QStringList{"B1", "B2", "A1"};
    QTest::newRow("open bar header") << -1 << QStringList{"A1", "A2", "A3", "A4"} << QStringList{"B1", "B2"};
}

void TestListBarWidget::itemDrag() {
    QFETCH(int, target);
    QFETCH(QStringList, openKeys);
    QFETCH(QStringList, otherKeys);
    Fixture f;
    cToolItem dragged = f.ctl.Bars().Item("A").Items().Item("A1");
    dragged.setTag(QStringLiteral("标签"));
    dragged.setItemData(7);
    const QPoint start = f.itemPoint(0);
    const QPoint to = target >= 0 ? f.itemPoint(target) : f.headerPoint(-target - 1);
    // The script has to be in place before the mouse moves, because the fifth pixel runs the
    // entire drag at once.
    f.ctl.path = {start + QPoint(0, 5), to};
    QTest::mousePress(&f.ctl, Qt::LeftButton, {}, start);
    QTest::mouseMove(&f.ctl, start + QPoint(0, 4)); // 4 pixels: no drag yet
    QVERIFY(f.ctl.identifier.isEmpty());
    QTest::mouseMove(&f.ctl, start + QPoint(0, 5));
    QTest::mouseRelease(&f.ctl, Qt::LeftButton, {}, to);

    // The payload joins bar and item with a colon, in the form ItemFromDragData reads back.
    QCOMPARE(f.ctl.identifier, QByteArray("1:1"));
    QCOMPARE(QString::fromUtf8(f.ctl.tag), QStringLiteral("标签"));
    QCOMPARE(f.ctl.text, QStringLiteral("A1"));
    QCOMPARE(itemKeys(f.ctl.Bars().Item("A")), openKeys);
    QCOMPARE(itemKeys(f.ctl.Bars().Item("B")), otherKeys);
    cToolBoxBar holder = otherKeys.contains("A1") ? f.ctl.Bars().Item("B") : f.ctl.Bars().Item("A");
    // Looked up afresh in the bar where it should now be, to show that caption, icon, tag and data
    // moved along with the key.
    cToolItem moved = holder.Items().Item("A1");
    QCOMPARE(moved.Caption(), QStringLiteral("A1"));
    QCOMPARE(moved.IconIndex(), 1);
    QCOMPARE(moved.Tag(), QStringLiteral("标签"));
    QCOMPARE(moved.itemData(), 7);
    // Four items in A and two in B: a move may neither lose an item nor leave a copy behind.
    QCOMPARE(f.ctl.core().bars[0].items.size() + f.ctl.core().bars[1].items.size(), qsizetype(6));
    for (const auto& bar : f.ctl.core().bars)
        for (const auto& item : bar.items)
            QVERIFY(!item.selected && !item.pressed);
}

void TestListBarWidget::dragAutoScroll() {
    Fixture f(20);
    const QPoint start = f.itemPoint(0);
    const QPoint partlyHidden = f.itemPoint(10); // cell 220..242 in an area ending at 240+20
    // The cell takes 240 to 261 in the control and the area ends at 259, so its last rows are cut
    // off while its centre can still be pointed at.
    QVERIFY(f.ctl.core().itemRect(f.open(), 10).bottom() > f.open().area.bottom());
    f.ctl.path = {start + QPoint(0, 5), partlyHidden};
    // Ends in a leave, so nothing is moved and the test looks at scrolling alone.
    f.ctl.drop = false;
    f.ctl.restMs = 1200;
    QTest::mousePress(&f.ctl, Qt::LeftButton, {}, start);
    QTest::mouseMove(&f.ctl, start + QPoint(0, 5));
    QVERIFY(f.open().offset < 0); // resting over the hidden cell scrolled it into view
    QTest::mouseRelease(&f.ctl, Qt::LeftButton, {}, partlyHidden);
    QCOMPARE(f.open().items.size(), qsizetype(20));
}

void TestListBarWidget::itemFromDragData_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("key");
    QTest::newRow("first item") << QByteArray("1:1") << "A1";
    // B2 is the sixth item added, after four in A and B1, so item numbers run on across the bars.
    // The next row shows that 6 together with bar 1 finds nothing.
    QTest::newRow("second bar") << QByteArray("2:6") << "B2";
    QTest::newRow("item of another bar") << QByteArray("1:6") << "";
    QTest::newRow("no such item") << QByteArray("1:99") << "";
    QTest::newRow("no colon") << QByteArray("11") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestListBarWidget::itemFromDragData() {
    QFETCH(QByteArray, data);
    QFETCH(QString, key);
    Fixture f;
    const cToolItem item = f.ctl.ItemFromDragData(data);
    // A failed lookup gives a null handle, read here as an empty key to match the rows.
    QCOMPARE(item.isNull() ? QString() : item.Key(), key);
}

void TestListBarWidget::ensureVisibleScrolls() {
    Fixture f(20);
    cToolItem item = f.ctl.Bars().Item(1).Items().Item(15);
    item.EnsureVisible();
    QVERIFY(f.ctl.animationFrames() > 3); // 110 pixels in growing steps
    // Item 15 lies at 308 to 330 and needs at least 90 pixels. Four steps of 22 give 88 and fall
    // short, so it takes five, 110.
    QCOMPARE(f.open().offset, -110);
    QVERIFY(f.ctl.core().fullyShown(f.open(), 14));
    item.MoveNext(); // the swapped item is scrolled into view as well
    // Now at 330 to 352, the item needs 112 pixels, which rounds up to six steps, 132.
    QCOMPARE(f.open().offset, -132);
    QCOMPARE(item.Index(), 16);
}

void TestListBarWidget::keysPassedThrough() {
    Fixture f;
    QList<int> pressed, released;
    QObject::connect(&f.ctl, &TanuListBarCtl::KeyPress, [&](int ascii) { pressed << ascii; });
    QObject::connect(&f.ctl, &TanuListBarCtl::KeyUp, [&](int code, int) { released << code; });
    int downs = 0;
    QObject::connect(&f.ctl, &TanuListBarCtl::KeyDown, [&] { ++downs; });
    QTest::keyClick(&f.ctl, Qt::Key_A);
    QCOMPARE(pressed, QList<int>{'a'});
    QCOMPARE(released.size(), 1);
    // A letter key comes through as KeyPress and KeyUp; KeyDown stays silent for it.
    QCOMPARE(downs, 0);
}

void TestListBarWidget::fontSetsHeaderHeight() {
    Fixture f;
    QCOMPARE(f.ctl.headerHeight(), 20);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    f.ctl.setFont(font);
    QCOMPARE(f.ctl.headerHeight(), QFontMetrics(font).height() + 6);
    // The laid-out header has to follow too, not just the reported height.
    QCOMPARE(f.ctl.core().bars[1].header.height(), f.ctl.headerHeight());
}

void TestListBarWidget::disabledItemDrawnGrey() {
    Fixture f;
    const QRect r = f.ctl.core().itemRect(f.open(), 0);
    // Eleven pixels in is the middle of a 22-pixel cell, well inside the 16-pixel icon.
    const QPoint iconPixel(r.left() + 11, r.top() + 11);
    QCOMPARE(f.ctl.picture().toImage().pixelColor(iconPixel), QColor(Qt::blue));
    f.ctl.Bars().Item(1).Items().Item(1).setEnabled(false);
    const QColor c = f.ctl.picture().toImage().pixelColor(iconPixel);
    // Pure blue has a saturation of 255, so a value below 60 means the colour is nearly gone.
    QVERIFY(c.hsvSaturation() < 60); // greyed
}

QTEST_MAIN(TestListBarWidget)
#include "test_listbar_widget.moc"
