/*
 * Keeps the bars and items of the list bar and computes where everything lies, without needing a
 * window. Methods that insert, remove, reorder or scroll end in changed(), which renews the layout
 * before it tells the host, so a repaint finds rectangles that match the data. Hit testing and
 * scrolling rely on the last layout. Method arguments are 0-based positions, while openBar counts
 * from 1; ids stay with their records when inserts, sorts or swaps shift positions.
 */
#include "ListBarCore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtNumeric>
#include <utility>

namespace listbar {

// The text is built here and stored because what() can't throw and returns a pointer that must
// stay valid as long as the error object.
Error::Error(int number) : m_number(number) {
    m_what = (source() + QStringLiteral(": ") + description()).toUtf8();
}

QString Error::description() const {
    switch (m_number) {
    case SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case TypeMismatch:
        return QStringLiteral("Type mismatch");
    case KeyAlreadyUsed:
        return QStringLiteral("This key is already associated with an element of this collection");
    default:
        return QStringLiteral("Error %1").arg(m_number);
    }
}

QString Error::source() const {
    // The file path needs an application object; without one the source is just ".TanuListBarCtl".
    const QString exe = QCoreApplication::instance()
                            ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                            : QString();
    return exe + QStringLiteral(".TanuListBarCtl");
}

int BarRecord::itemPosition(int itemId) const {
    for (int i = 0; i < items.size(); ++i)
        if (items[i].id == itemId) return i;
    return -1;
}

int BarRecord::itemPositionForKey(const QString& key) const {
    // An empty key means no key and matches nothing, so any number of items can go without one.
    if (key.isEmpty()) return -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].key == key) return i;
    return -1;
}

// Surrounding blanks are ignored and exponents count, so " 12 " and "1e3" are numeric while "12a"
// is not. The finite check lets "nan" and "inf" through as ordinary keys.
bool ListBarCore::isNumericKey(const QString& key) {
    bool ok = false;
    const QString t = key.trimmed();
    if (t.isEmpty()) return false;
    const double value = t.toDouble(&ok);
    return ok && qIsFinite(value);
}

int ListBarCore::barPosition(int barId) const {
    for (int i = 0; i < bars.size(); ++i)
        if (bars[i].id == barId) return i;
    return -1;
}

int ListBarCore::barPositionForKey(const QString& key) const {
    if (key.isEmpty()) return -1;
    for (int i = 0; i < bars.size(); ++i)
        if (bars[i].key == key) return i;
    return -1;
}

int ListBarCore::barPositionOrThrow(int barId) const {
    const int p = barPosition(barId);
    if (p < 0) throw Error(SubscriptOutOfRange);
    return p;
}

// The reference points into the vector, so don't hold it across adding or removing bars.
BarRecord& ListBarCore::barById(int barId) {
    return bars[barPositionOrThrow(barId)];
}

ItemRecord& ListBarCore::itemById(int barId, int itemId) {
    BarRecord& bar = barById(barId);
    const int p = bar.itemPosition(itemId);
    if (p < 0) throw Error(SubscriptOutOfRange);
    return bar.items[p];
}

// Looks through all bars, which makes an item key unique in the whole control, not just within its
// bar.
bool ListBarCore::itemKeyUsed(const QString& key) const {
    for (const BarRecord& b : bars)
        if (b.itemPositionForKey(key) >= 0) return true;
    return false;
}

BarRecord* ListBarCore::openRecord() {
    // A hidden bar counts as not open even when openBar points to it.
    if (openBar < 1 || openBar > bars.size()) return nullptr;
    BarRecord& b = bars[openBar - 1];
    return b.visible ? &b : nullptr;
}

const BarRecord* ListBarCore::openRecord() const {
    return const_cast<ListBarCore*>(this)->openRecord();
}

int ListBarCore::cellHeight(const BarRecord& bar) const {
    // Three pixels of margin on each side would fit this sum: 16-pixel images give cells 22 high.
    // In list style a header height of 30 would raise them to 30.
    const int h = imageHeight + 6;
    return bar.listStyle ? qMax(h, headerHeight) : h;
}

void ListBarCore::changed() {
    layout();
    if (host) host->contentChanged();
}

// All checks come before the first change, so a refused call leaves the bars and the id counter as
// they were. Without keyBefore the bar goes to the end.
int ListBarCore::addBar(const QString& key, const QString& keyBefore, const QString& caption, int iconIndex) {
    if (isNumericKey(key)) throw Error(TypeMismatch);
    if (barPositionForKey(key) >= 0) throw Error(KeyAlreadyUsed);
    int at = int(bars.size());
    if (!keyBefore.isEmpty()) {
        at = barPositionForKey(keyBefore);
        if (at < 0) throw Error(SubscriptOutOfRange);
    }
    BarRecord b;
    b.key = key;
    b.caption = caption;
    b.iconIndex = iconIndex;
    b.id = nextBarId++;
    bars.insert(at, b);
    // The first bar added opens by itself.
    if (bars.size() == 1) openBar = 1;
    changed();
    return b.id;
}

void ListBarCore::removeBar(int position) {
    if (position < 0 || position >= bars.size()) throw Error(SubscriptOutOfRange);
    // openBar is a position, so it is pulled back when it would point past the end: with three
    // bars and openBar 3, removing one leaves openBar 2.
    bars.removeAt(position);
    if (bars.isEmpty())
        openBar = 0;
    else if (openBar > bars.size())
        openBar = int(bars.size());
    changed();
}

int ListBarCore::addItem(int barPosition, const QString& key, const QString& keyBefore,
                         const QString& caption, int iconIndex) {
    if (barPosition < 0 || barPosition >= bars.size()) throw Error(SubscriptOutOfRange);
    if (isNumericKey(key)) throw Error(TypeMismatch);
    if (itemKeyUsed(key)) throw Error(KeyAlreadyUsed);
    BarRecord& bar = bars[barPosition];
    int at = int(bar.items.size());
    if (!keyBefore.isEmpty()) {
        at = bar.itemPositionForKey(keyBefore);
        if (at < 0) throw Error(SubscriptOutOfRange);
        // An explicit place may break the caption order, so the bar stops being sorted.
        bar.sorted = false;
    } else if (bar.sorted && !caption.isEmpty()) {
        // Takes the place of the first caption that isn't smaller, ignoring case: "C" goes to
        // position 1 between "b" and "d". An equal caption ends up behind the new one, and if none
        // qualifies the item goes last.
        for (int i = 0; i < bar.items.size(); ++i) {
            if (QString::compare(bar.items[i].caption, caption, Qt::CaseInsensitive) >= 0) {
                at = i;
                break;
            }
        }
    }
    ItemRecord item;
    item.key = key;
    item.caption = caption;
    item.iconIndex = iconIndex;
    item.id = nextItemId++;
    bar.items.insert(at, item);
    changed();
    return item.id;
}

void ListBarCore::removeItem(int barPosition, int itemPosition) {
    if (barPosition < 0 || barPosition >= bars.size()) throw Error(SubscriptOutOfRange);
    BarRecord& bar = bars[barPosition];
    if (itemPosition < 0 || itemPosition >= bar.items.size()) throw Error(SubscriptOutOfRange);
    bar.items.removeAt(itemPosition);
    changed();
}

// A Shell sort with the gaps 1, 4, 13 and so on: 20 items are sorted with gaps 13, 4 and 1, and
// the integer division then gives 0 and ends the loop. From five items on, equal captions may
// change their order among themselves.
void ListBarCore::sortItems(BarRecord& bar) {
    auto& items = bar.items;
    const int n = int(items.size());
    if (n < 2) return;
    int gap = 1;
    while (gap * 3 + 1 < n)
        gap = gap * 3 + 1;
    for (; gap >= 1; gap /= 3)
        for (int i = gap; i < n; ++i)
            for (int j = i; j >= gap && QString::compare(items[j - gap].caption, items[j].caption,
                                                         Qt::CaseInsensitive) > 0;
                 j -= gap)
                std::swap(items[j - gap], items[j]);
}

// The position must be valid, as it isn't checked here. Switching sorting off keeps the present
// order.
void ListBarCore::setSorted(int barPosition, bool sorted) {
    BarRecord& bar = bars[barPosition];
    bar.sorted = sorted;
    if (sorted) sortItems(bar);
    changed();
}

void ListBarCore::setItemCaption(int barPosition, int itemPosition, const QString& caption) {
    BarRecord& bar = bars[barPosition];
    bar.items[itemPosition].caption = caption;
    // Sorting can move the renamed item, so the caller's item position may belong to another item
    // afterwards; its id still finds it.
    if (bar.sorted) sortItems(bar);
    changed();
}

void ListBarCore::swapBars(int a, int b) {
    if (a == b) return;
    std::swap(bars[a], bars[b]);
    // openBar follows the bar it stood for: with openBar 1, swapping positions 0 and 2 makes it 3.
    if (openBar - 1 == a)
        openBar = b + 1;
    else if (openBar - 1 == b)
        openBar = a + 1;
    changed();
}

// The search starts after the position, so -1 finds the first bar; likewise previousBar() finds
// the last one from bars.size().
int ListBarCore::nextBar(int position, bool visibleOnly) const {
    for (int i = position + 1; i < bars.size(); ++i)
        if (!visibleOnly || bars[i].visible) return i;
    return -1;
}

int ListBarCore::previousBar(int position, bool visibleOnly) const {
    for (int i = position - 1; i >= 0; --i)
        if (!visibleOnly || bars[i].visible) return i;
    return -1;
}

// Headers up to the open bar stack from the top, the later ones sit at the bottom, and the open
// bar's area fills the space between. With height 200, headers of 20, four visible bars and the
// second open, headers start at 0, 20, 160 and 180 and the area is 120 high. Items of closed bars
// keep their old cells.
void ListBarCore::layout() {
    for (BarRecord& b : bars) {
        // Empty rectangles contain no point, so hidden and closed bars can't be hit at places left
        // over from an earlier layout.
        b.header = b.upButton = b.downButton = b.area = QRect();
    }
    const int hh = headerHeight;
    const int w = client.width();
    const int left = client.left();
    const int bottom = client.top() + client.height(); // one past the last row
    // With no bar open, every header belongs to the upper stack.
    const int openPos = openRecord() ? openBar - 1 : int(bars.size()) - 1;

    int y = client.top();
    for (int i = 0; i <= openPos; ++i) {
        if (!bars[i].visible) continue;
        bars[i].header = QRect(left, y, w, hh);
        y += hh;
    }
    const int upperBottom = y;
    int lowerCount = 0;
    for (int i = openPos + 1; i < bars.size(); ++i)
        if (bars[i].visible) ++lowerCount;
    // In a client too short for all headers the lower ones follow directly after the upper ones
    // and run past the bottom instead of overlapping them.
    int ly = qMax(upperBottom, bottom - lowerCount * hh);
    const int lowerTop = lowerCount ? ly : bottom;
    for (int i = openPos + 1; i < bars.size(); ++i) {
        if (!bars[i].visible) continue;
        bars[i].header = QRect(left, ly, w, hh);
        ly += hh;
    }

    BarRecord* open = openRecord();
    if (!open) return;
    const int right = left + w; // one past the last column
    open->area = QRect(left, upperBottom, w, qMax(0, lowerTop - upperBottom));
    // The scroll buttons are squares of header height at the right edge. The up button lies on the
    // open bar's header, the down button on the first lower header or, if there is none, at the
    // bottom of the area.
    open->upButton = QRect(right - hh, open->header.top(), hh, hh);
    open->downButton =
        lowerCount ? QRect(right - hh, lowerTop, hh, hh) : QRect(right - hh, bottom - hh, hh, hh);
    layoutOpenBar(*open);
}

void ListBarCore::layoutOpenBar(BarRecord& bar) {
    const int ch = cellHeight(bar);
    const int w = bar.area.width();
    if (bar.listStyle) {
        for (int i = 0; i < bar.items.size(); ++i)
            bar.items[i].cell = QRect(0, i * ch, w, ch);
    } else {
        const int cw = imageWidth + 6;
        int x = 0, y = 0;
        for (ItemRecord& item : bar.items) {
            // A row ends when less than two cell widths remain: with cells of 22 in a width of
            // 100, the fourth item would start at 66 with only 34 left, so it wraps after three.
            // The test for x > 0 gives even a very narrow bar one item per row.
            if (x > 0 && w - x < 2 * cw) {
                x = 0;
                y += ch;
            }
            item.cell = QRect(x, y, cw, ch);
            x += cw;
        }
    }
    // The last item is in the lowest row, so its cell gives the height; QRect::bottom() is the
    // last row inside, hence the + 1.
    bar.contentHeight = bar.items.isEmpty() ? 0 : bar.items.last().cell.bottom() + 1;
    // No gap of a whole cell below the last item, but never hide part of it.
    while (bar.offset < 0 && bar.contentHeight + bar.offset + ch <= bar.area.height())
        bar.offset += ch;
    // Whole cells were added above, which overshoots when the offset isn't a multiple of the cell
    // height: -10 plus 22 gives 12, cut to 0.
    if (bar.offset > 0) bar.offset = 0;
}

QRect ListBarCore::itemRect(const BarRecord& bar, int itemPosition) const {
    return bar.items[itemPosition].cell.translated(bar.area.left(), bar.area.top() + bar.offset);
}

Hit ListBarCore::hitTest(const QPoint& p) const {
    Hit hit;
    const BarRecord* open = openRecord();
    const int openPos = open ? openBar - 1 : -1;
    // The buttons lie over headers or the item area, so they must be tested before both.
    if (open) {
        if (open->upButton.contains(p)) return {Hit::UpButton, openPos, -1};
        if (open->downButton.contains(p)) return {Hit::DownButton, openPos, -1};
    }
    for (int i = 0; i < bars.size(); ++i)
        if (bars[i].visible && bars[i].header.contains(p)) return {Hit::Header, i, -1};
    // Testing the area first keeps cells that are scrolled out of it from being hit.
    if (open && open->area.contains(p)) {
        for (int i = 0; i < open->items.size(); ++i)
            if (itemRect(*open, i).contains(p)) return {Hit::Item, openPos, i};
        return {Hit::ItemArea, openPos, -1};
    }
    return hit;
}

bool ListBarCore::canScrollUp(const BarRecord& bar) const {
    return bar.offset < 0;
}

bool ListBarCore::canScrollDown(const BarRecord& bar) const {
    return bar.contentHeight + bar.offset > bar.area.height();
}

bool ListBarCore::scrollStep(bool up) {
    BarRecord* open = openRecord();
    if (!open) return false;
    const int ch = cellHeight(*open);
    if (up) {
        if (!canScrollUp(*open)) return false;
        open->offset = qMin(0, open->offset + ch);
    } else {
        if (!canScrollDown(*open)) return false;
        // The layout that follows doesn't take this step back: it does so only if the content
        // ended within the area before the step, which canScrollDown() has just ruled out.
        open->offset -= ch;
    }
    changed();
    return true;
}

bool ListBarCore::fullyShown(const BarRecord& bar, int itemPosition) const {
    const QRect& cell = bar.items[itemPosition].cell;
    return cell.top() + bar.offset >= 0 && cell.bottom() + 1 + bar.offset <= bar.area.height();
}

int ListBarCore::snappedOffset(const BarRecord& bar, int offset, bool downwards) const {
    const int ch = cellHeight(bar);
    if (offset >= 0) return 0;
    // Rounds to whole cells, up when downwards is set: with cells of 22, an offset of -50 becomes
    // -66 downwards and -44 otherwise.
    const int cells = downwards ? (-offset + ch - 1) / ch : -offset / ch;
    return -cells * ch;
}

// Only computes the offset and leaves the bar unchanged. A cell above the area is brought to its
// top; one below is rounded up so that its end fits. With cells of 22 and an area of 100, a cell
// ending at 154 needs -54, which becomes -66 and puts its end at 88.
int ListBarCore::offsetShowing(const BarRecord& bar, int itemPosition) const {
    const QRect& cell = bar.items[itemPosition].cell;
    if (cell.top() + bar.offset < 0) return snappedOffset(bar, -cell.top(), false);
    if (cell.bottom() + 1 + bar.offset > bar.area.height())
        return snappedOffset(bar, bar.area.height() - cell.bottom() - 1, true);
    return bar.offset;
}

// Cells are in reading order, so with several in a row the leftmost one is returned.
int ListBarCore::topVisibleItem(const BarRecord& bar) const {
    for (int i = 0; i < bar.items.size(); ++i)
        if (bar.items[i].cell.bottom() + 1 + bar.offset > 0) return i;
    return -1;
}

// Clears the selection in all bars, so at most one item stays selected in the control. A negative
// position selects none. Neither layout nor host is involved, so repainting is left to the caller.
void ListBarCore::selectOnly(int barPosition, int itemPosition) {
    for (BarRecord& b : bars)
        for (ItemRecord& it : b.items)
            it.selected = false;
    if (barPosition >= 0 && itemPosition >= 0) bars[barPosition].items[itemPosition].selected = true;
}

// Only the pressed marks are reset; the hot ones stay.
void ListBarCore::clearPointerMarks() {
    for (BarRecord& b : bars) {
        b.headerPressed = b.upPressed = b.downPressed = false;
        for (ItemRecord& it : b.items)
            it.pressed = false;
    }
}

void ListBarCore::moveItem(int barPosition, int from, int to) {
    BarRecord& bar = bars[barPosition];
    // Equal or outside positions are ignored without notifying the host. Otherwise "to" is the
    // final place: moving 0 to 2 in A B C D gives B C A D.
    if (from == to || from < 0 || to < 0 || from >= bar.items.size() || to >= bar.items.size()) return;
    bar.items.move(from, to);
    changed();
}

int ListBarCore::moveItemToBar(int fromBar, int itemPosition, int toBar) {
    const ItemRecord copy = bars[fromBar].items[itemPosition];
    // The item must leave its old bar first, because addItem() would find its key still in use
    // there.
    bars[fromBar].items.removeAt(itemPosition);
    const int id = addItem(toBar, copy.key, QString(), copy.caption, copy.iconIndex);
    // Looked up only after the insert, which may move the records in memory; the id is needed
    // because a sorted bar chooses the place itself.
    BarRecord& target = bars[toBar];
    ItemRecord& moved = target.items[target.itemPosition(id)];
    moved.enabled = copy.enabled;
    moved.itemData = copy.itemData;
    moved.tag = copy.tag;
    // addItem() has already notified the host, but before the enabled flag, data and tag were set.
    changed();
    return id;
}

} // namespace listbar
