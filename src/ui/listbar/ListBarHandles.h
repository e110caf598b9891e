#pragma once
// The handles through which callers reach the list bar's bars and items.
// A handle keeps only its control's data (weakly) and the identifiers of its
// bar and item: every property is read from and written to the control, so
// handles stay valid while bars and items move, and several handles may name
// the same bar or item. A handle whose bar or item is gone, or whose control
// has been destroyed, raises listbar::Error 9 on use.
#include "ListBarCore.h"

#include <QString>
#include <memory>

class cToolBoxBar;
class cToolItem;
class cToolItemCollection;

class cToolBoxBarCollection {
public:
    cToolBoxBarCollection() = default;
    explicit cToolBoxBarCollection(std::weak_ptr<listbar::ListBarCore> core) : m_core(std::move(core)) {}

    cToolBoxBar Add(const QString& Key = QString(), const QString& KeyBefore = QString(),
                    const QString& Caption = QString(), int IconIndex = 0);
    int Count() const;
    cToolBoxBar Item(int index) const; // 1-based
    cToolBoxBar Item(const QString& key) const;
    void Remove(int index);
    void Remove(const QString& key);

private:
    std::weak_ptr<listbar::ListBarCore> m_core;
};

class cToolBoxBar {
public:
    cToolBoxBar() = default;
    cToolBoxBar(std::weak_ptr<listbar::ListBarCore> core, int barId)
        : m_core(std::move(core)), m_barId(barId) {}

    bool isNull() const { return m_barId == 0; }
    int id() const { return m_barId; }
    bool operator==(const cToolBoxBar& o) const { return m_barId == o.m_barId; }

    QString Caption() const;
    void setCaption(const QString& caption);
    QString Key() const;
    QString Tag() const;
    void setTag(const QString& tag);
    qint32 itemData() const;
    void setItemData(qint32 data);
    int Index() const; // 1-based position
    cToolItemCollection Items() const;
    bool ListStyle() const;
    void setListStyle(bool listStyle);
    bool Sorted() const;
    void setSorted(bool sorted);
    bool Visible() const;
    void setVisible(bool visible);
    // True for the open bar; setting it true opens the bar with the slide.
    bool Selected() const;
    void setSelected(bool selected);
    // The selected item, which is unselected by asking; null when none.
    cToolItem SelectedItem() const;
    cToolBoxBar NextBar(bool bVisibleOnly = false) const;
    cToolBoxBar PreviousBar(bool bVisibleOnly = false) const;
    // Swap with the next or previous visible bar.
    void MoveNext();
    void MovePrevious();

private:
    std::shared_ptr<listbar::ListBarCore> lock() const;
    listbar::BarRecord& record() const;
    std::weak_ptr<listbar::ListBarCore> m_core;
    int m_barId = 0;
};

class cToolItemCollection {
public:
    cToolItemCollection() = default;
    cToolItemCollection(std::weak_ptr<listbar::ListBarCore> core, int barId)
        : m_core(std::move(core)), m_barId(barId) {}

    cToolItem Add(const QString& Key = QString(), const QString& KeyBefore = QString(),
                  const QString& Caption = QString(), int IconIndex = -1);
    int Count() const;
    cToolItem Item(int index) const; // 1-based
    cToolItem Item(const QString& key) const;
    void Remove(int index);
    void Remove(const QString& key);

private:
    std::shared_ptr<listbar::ListBarCore> lock() const;
    std::weak_ptr<listbar::ListBarCore> m_core;
    int m_barId = 0;
};

class cToolItem {
public:
    cToolItem() = default;
    cToolItem(std::weak_ptr<listbar::ListBarCore> core, int barId, int itemId)
        : m_core(std::move(core)), m_barId(barId), m_itemId(itemId) {}

    bool isNull() const { return m_itemId == 0; }
    int barId() const { return m_barId; }
    int id() const { return m_itemId; }
    bool operator==(const cToolItem& o) const { return m_barId == o.m_barId && m_itemId == o.m_itemId; }

    QString Caption() const;
    void setCaption(const QString& caption);
    QString Key() const;
    QString Tag() const;
    void setTag(const QString& tag);
    qint32 itemData() const;
    void setItemData(qint32 data);
    int Index() const; // 1-based position in its bar
    int IconIndex() const;
    bool Enabled() const;
    void setEnabled(bool enabled);
    bool CanDrag() const;
    void setCanDrag(bool canDrag);
    bool Selected() const;
    void setSelected(bool selected);
    cToolBoxBar OwnerBar() const;
    cToolItem NextItem() const;
    cToolItem PreviousItem() const;
    // Swap with the neighbour and scroll it into view.
    void MoveNext();
    void MovePrevious();
    // Scrolls the open bar until the item is fully shown.
    void EnsureVisible();

private:
    std::shared_ptr<listbar::ListBarCore> lock() const;
    // Positions of the bar and the item; raises error 9 when gone.
    std::pair<int, int> positions(const listbar::ListBarCore& core) const;
    listbar::ItemRecord& record() const;
    void changed() const;
    void swapWith(int delta);
    std::weak_ptr<listbar::ListBarCore> m_core;
    int m_barId = 0;
    int m_itemId = 0;
};
