/*
 * Gives callers handles to a list bar's bars and items, turning their 1-based indexes and string
 * keys into the core's 0-based positions. Each call locks the weakly held core and looks its bar
 * or item up again by identifier, so nothing is cached between calls. Plain reads and writes go
 * through record(), while moves, selection and removal first work out a position and pass it to
 * the core or to its host. Item() and Remove() raise SubscriptOutOfRange for an unknown key,
 * whereas a missing neighbour or selection comes back as a null handle.
 */
#include "ListBarHandles.h"

using listbar::BarRecord;
using listbar::Error;
using listbar::ItemRecord;
using listbar::ListBarCore;

namespace {
std::shared_ptr<ListBarCore> lockCore(const std::weak_ptr<ListBarCore>& weak) {
    auto core = weak.lock();
    // A default-constructed handle holds an empty weak pointer and so ends here too, just like one
    // whose control has been destroyed.
    if (!core) throw Error(listbar::SubscriptOutOfRange);
    return core;
}
} // namespace

// ---- cToolBoxBarCollection ----

cToolBoxBar cToolBoxBarCollection::Add(const QString& Key, const QString& KeyBefore, const QString& Caption,
                                       int IconIndex) {
    auto core = lockCore(m_core);
    // The new handle keeps the identifier that addBar() returns, not a position, so it still names
    // this bar after later moves.
    return cToolBoxBar(m_core, core->addBar(Key, KeyBefore, Caption, IconIndex));
}

int cToolBoxBarCollection::Count() const {
    return int(lockCore(m_core)->bars.size());
}

cToolBoxBar cToolBoxBarCollection::Item(int index) const {
    auto core = lockCore(m_core);
    // Valid indexes run from 1 to the count: with three bars, 1 reads bars[0], 3 reads bars[2],
    // and 0 or 4 raises the error.
    if (index < 1 || index > core->bars.size()) throw Error(listbar::SubscriptOutOfRange);
    return cToolBoxBar(m_core, core->bars[index - 1].id);
}

cToolBoxBar cToolBoxBarCollection::Item(const QString& key) const {
    auto core = lockCore(m_core);
    const int p = core->barPositionForKey(key);
    if (p < 0) throw Error(listbar::SubscriptOutOfRange);
    return cToolBoxBar(m_core, core->bars[p].id);
}

void cToolBoxBarCollection::Remove(int index) {
    lockCore(m_core)->removeBar(index - 1);
}

void cToolBoxBarCollection::Remove(const QString& key) {
    auto core = lockCore(m_core);
    const int p = core->barPositionForKey(key);
    if (p < 0) throw Error(listbar::SubscriptOutOfRange);
    core->removeBar(p);
}

// ---- cToolBoxBar ----

std::shared_ptr<ListBarCore> cToolBoxBar::lock() const {
    return lockCore(m_core);
}

// The record is looked up by identifier on each call. The reference points into the core's own
// storage, so don't hold it across an add, a remove or a move.
BarRecord& cToolBoxBar::record() const {
    return lock()->barById(m_barId);
}

QString cToolBoxBar::Caption() const {
    return record().caption;
}

void cToolBoxBar::setCaption(const QString& caption) {
    record().caption = caption;
    lock()->changed();
}

QString cToolBoxBar::Key() const {
    return record().key;
}
QString cToolBoxBar::Tag() const {
    return record().tag;
}
// No change is reported here, as the tag takes no part in the drawing; item data is treated the
// same way.
void cToolBoxBar::setTag(const QString& tag) {
    record().tag = tag;
}
qint32 cToolBoxBar::itemData() const {
    return record().itemData;
}
void cToolBoxBar::setItemData(qint32 data) {
    record().itemData = data;
}
int cToolBoxBar::Index() const {
    return lock()->barPositionOrThrow(m_barId) + 1;
}

cToolItemCollection cToolBoxBar::Items() const {
    // Called only for its check: a bar that no longer exists fails here rather than at the
    // collection's first use.
    record();
    return cToolItemCollection(m_core, m_barId);
}

bool cToolBoxBar::ListStyle() const {
    return record().listStyle;
}

void cToolBoxBar::setListStyle(bool listStyle) {
    record().listStyle = listStyle;
    lock()->changed();
}

bool cToolBoxBar::Sorted() const {
    return record().sorted;
}

void cToolBoxBar::setSorted(bool sorted) {
    auto core = lock();
    core->setSorted(core->barPositionOrThrow(m_barId), sorted);
}

bool cToolBoxBar::Visible() const {
    return record().visible;
}

void cToolBoxBar::setVisible(bool visible) {
    record().visible = visible;
    lock()->changed();
}

bool cToolBoxBar::Selected() const {
    auto core = lock();
    // openBar counts from 1 while positions count from 0, so the bar at position 2 is the open one
    // when openBar is 3.
    return core->barPositionOrThrow(m_barId) + 1 == core->openBar;
}

void cToolBoxBar::setSelected(bool selected) {
    auto core = lock();
    const int p = core->barPositionOrThrow(m_barId);
    // Passing false does nothing, so a bar is not closed this way, and selecting the bar already
    // open starts no second slide.
    if (!selected || p + 1 == core->openBar) return;
    if (core->host) {
        core->host->slideOpen(p);
    } else {
        core->openBar = p + 1;
        core->changed();
    }
}

// Reading consumes the selection: the first selected item loses its mark and is returned, so a
// second call in a row gives a null handle unless another item is marked.
cToolItem cToolBoxBar::SelectedItem() const {
    BarRecord& bar = record();
    for (ItemRecord& item : bar.items) {
        if (item.selected) {
            item.selected = false;
            lock()->changed();
            return cToolItem(m_core, m_barId, item.id);
        }
    }
    return {};
}

cToolBoxBar cToolBoxBar::NextBar(bool bVisibleOnly) const {
    auto core = lock();
    // The core answers with a position, or with a negative number when there is no such bar, which
    // becomes a null handle.
    const int p = core->nextBar(core->barPositionOrThrow(m_barId), bVisibleOnly);
    return p < 0 ? cToolBoxBar() : cToolBoxBar(m_core, core->bars[p].id);
}

cToolBoxBar cToolBoxBar::PreviousBar(bool bVisibleOnly) const {
    auto core = lock();
    const int p = core->previousBar(core->barPositionOrThrow(m_barId), bVisibleOnly);
    return p < 0 ? cToolBoxBar() : cToolBoxBar(m_core, core->bars[p].id);
}

void cToolBoxBar::MoveNext() {
    auto core = lock();
    const int p = core->barPositionOrThrow(m_barId);
    const int n = core->nextBar(p, true);
    // Hidden bars are skipped, so the two positions need not be adjacent: with position 1 hidden,
    // moving the bar at 0 swaps it with the one at 2. With no visible bar after it, nothing
    // happens.
    if (n >= 0) core->swapBars(p, n);
}

void cToolBoxBar::MovePrevious() {
    auto core = lock();
    const int p = core->barPositionOrThrow(m_barId);
    const int n = core->previousBar(p, true);
    if (n >= 0) core->swapBars(p, n);
}

// ---- cToolItemCollection ----

std::shared_ptr<ListBarCore> cToolItemCollection::lock() const {
    return lockCore(m_core);
}

cToolItem cToolItemCollection::Add(const QString& Key, const QString& KeyBefore, const QString& Caption,
                                   int IconIndex) {
    auto core = lock();
    const int id = core->addItem(core->barPositionOrThrow(m_barId), Key, KeyBefore, Caption, IconIndex);
    return cToolItem(m_core, m_barId, id);
}

int cToolItemCollection::Count() const {
    return int(lock()->barById(m_barId).items.size());
}

cToolItem cToolItemCollection::Item(int index) const {
    const BarRecord& bar = lock()->barById(m_barId);
    if (index < 1 || index > bar.items.size()) throw Error(listbar::SubscriptOutOfRange);
    return cToolItem(m_core, m_barId, bar.items[index - 1].id);
}

cToolItem cToolItemCollection::Item(const QString& key) const {
    const BarRecord& bar = lock()->barById(m_barId);
    const int p = bar.itemPositionForKey(key);
    if (p < 0) throw Error(listbar::SubscriptOutOfRange);
    return cToolItem(m_core, m_barId, bar.items[p].id);
}

void cToolItemCollection::Remove(int index) {
    auto core = lock();
    core->removeItem(core->barPositionOrThrow(m_barId), index - 1);
}

void cToolItemCollection::Remove(const QString& key) {
    auto core = lock();
    const int bar = core->barPositionOrThrow(m_barId);
    const int p = core->bars[bar].itemPositionForKey(key);
    if (p < 0) throw Error(listbar::SubscriptOutOfRange);
    core->removeItem(bar, p);
}

// ---- cToolItem ----

std::shared_ptr<ListBarCore> cToolItem::lock() const {
    return lockCore(m_core);
}

// The item is searched for within the handle's own bar alone, so a handle does not follow its item
// into another bar.
std::pair<int, int> cToolItem::positions(const ListBarCore& core) const {
    const int bar = core.barPositionOrThrow(m_barId);
    const int item = core.bars[bar].itemPosition(m_itemId);
    if (item < 0) throw Error(listbar::SubscriptOutOfRange);
    return {bar, item};
}

ItemRecord& cToolItem::record() const {
    return lock()->itemById(m_barId, m_itemId);
}

void cToolItem::changed() const {
    lock()->changed();
}

QString cToolItem::Caption() const {
    return record().caption;
}

void cToolItem::setCaption(const QString& caption) {
    auto core = lock();
    const auto [bar, item] = positions(*core);
    core->setItemCaption(bar, item, caption);
}

QString cToolItem::Key() const {
    return record().key;
}
QString cToolItem::Tag() const {
    return record().tag;
}
void cToolItem::setTag(const QString& tag) {
    record().tag = tag;
}
qint32 cToolItem::itemData() const {
    return record().itemData;
}
void cToolItem::setItemData(qint32 data) {
    record().itemData = data;
}
int cToolItem::Index() const {
    return positions(*lock()).second + 1;
}
int cToolItem::IconIndex() const {
    return record().iconIndex;
}
bool cToolItem::Enabled() const {
    return record().enabled;
}

void cToolItem::setEnabled(bool enabled) {
    record().enabled = enabled;
    changed();
}

bool cToolItem::CanDrag() const {
    return record().canDrag;
}
void cToolItem::setCanDrag(bool canDrag) {
    record().canDrag = canDrag;
}
bool cToolItem::Selected() const {
    return record().selected;
}

void cToolItem::setSelected(bool selected) {
    auto core = lock();
    const auto [bar, item] = positions(*core);
    if (selected)
        core->selectOnly(bar, item);
    else
        core->bars[bar].items[item].selected = false;
    core->changed();
}

cToolBoxBar cToolItem::OwnerBar() const {
    // Confirms that the item still exists; without it, a handle to a removed item would still
    // return its bar.
    record();
    return cToolBoxBar(m_core, m_barId);
}

cToolItem cToolItem::NextItem() const {
    auto core = lock();
    const auto [bar, item] = positions(*core);
    const auto& items = core->bars[bar].items;
    return item + 1 < items.size() ? cToolItem(m_core, m_barId, items[item + 1].id) : cToolItem();
}

cToolItem cToolItem::PreviousItem() const {
    auto core = lock();
    const auto [bar, item] = positions(*core);
    return item > 0 ? cToolItem(m_core, m_barId, core->bars[bar].items[item - 1].id) : cToolItem();
}

void cToolItem::swapWith(int delta) {
    auto core = lock();
    const auto [bar, item] = positions(*core);
    const int other = item + delta;
    auto& items = core->bars[bar].items;
    // At either end the move is silently dropped: position 0 with a delta of -1 gives -1.
    if (other < 0 || other >= items.size()) return;
    std::swap(items[item], items[other]);
    core->changed();
    // The handle follows the identifier, so this finds the item at its new position and scrolls to
    // where it went, not to where it was.
    EnsureVisible();
}

void cToolItem::MoveNext() {
    swapWith(1);
}
void cToolItem::MovePrevious() {
    swapWith(-1);
}

void cToolItem::EnsureVisible() {
    auto core = lock();
    const auto [bar, item] = positions(*core);
    // Items of a closed bar are not on screen, so there is nothing to scroll.
    if (bar + 1 != core->openBar) return;
    listbar::BarRecord& record = core->bars[bar];
    if (core->fullyShown(record, item)) return;
    if (core->host) {
        core->host->scrollIntoView(bar, item);
    } else {
        record.offset = core->offsetShowing(record, item);
        core->changed();
    }
}
