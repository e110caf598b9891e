#pragma once
// The data of the list bar control: bars, their items, keys, sorting, the
// layout of headers, scroll buttons and item cells, hit testing and the
// moves made by dragging. It needs no window: the control paints and
// animates what this describes.
#include <QRect>
#include <QString>
#include <QVector>
#include <exception>

namespace listbar {

// The error numbers raised to callers.
enum ErrorNumber {
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    KeyAlreadyUsed = 457,
};

// An error raised by the control or one of its handles: the number, its
// text, and the source ("<executable>.TanuListBarCtl").
class Error : public std::exception {
public:
    explicit Error(int number);
    int number() const { return m_number; }
    QString description() const;
    QString source() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QByteArray m_what;
};

struct ItemRecord {
    QString caption;
    QString key;
    QString tag;
    qint32 itemData = 0;
    int iconIndex = -1;
    bool enabled = true;
    bool canDrag = true;
    bool selected = false;
    int id = 0;
    QRect cell; // within the bar's content, before the scroll offset
    bool pressed = false;
    bool hot = false;
};

struct BarRecord {
    QString caption;
    QString key;
    QString tag;
    qint32 itemData = 0;
    int iconIndex = 0;
    bool listStyle = true;
    bool sorted = false;
    bool visible = true;
    QVector<ItemRecord> items;
    int id = 0;
    // Layout (header for every visible bar; the rest for the open bar only).
    QRect header;
    QRect upButton;
    QRect downButton;
    QRect area;
    int offset = 0; // 0 or negative
    int contentHeight = 0;
    // Pointer state.
    bool headerPressed = false;
    bool headerHot = false;
    bool upPressed = false;
    bool upHot = false;
    bool downPressed = false;
    bool downHot = false;

    int itemPosition(int itemId) const; // -1 when absent
    int itemPositionForKey(const QString& key) const;
};

// What a point of the client area lies on.
struct Hit {
    enum Kind { None, Header, UpButton, DownButton, Item, ItemArea };
    Kind kind = None;
    int bar = -1;  // position of the bar (0-based)
    int item = -1; // position of the item in the open bar (0-based)
    bool operator==(const Hit&) const = default;
};

// Told about changes that need a repaint or an animation. Without a host
// the changes simply take effect.
class Host {
public:
    virtual ~Host() = default;
    virtual void contentChanged() = 0;
    // Opens the bar at this position with the slide.
    virtual void slideOpen(int barPosition) = 0;
    // Scrolls the open bar until the item is fully shown.
    virtual void scrollIntoView(int barPosition, int itemPosition) = 0;
};

class ListBarCore {
public:
    QVector<BarRecord> bars;
    int openBar = 0; // 1-based position of the open bar; 0 when none
    int headerHeight = 20;
    int imageWidth = 16;
    int imageHeight = 16;
    int nextBarId = 1;
    int nextItemId = 1;
    QRect client;
    Host* host = nullptr;

    static bool isNumericKey(const QString& key);

    // Lookups. The …OrThrow forms raise "Subscript out of range".
    int barPosition(int barId) const; // -1 when absent
    int barPositionForKey(const QString& key) const;
    int barPositionOrThrow(int barId) const;
    BarRecord& barById(int barId);
    ItemRecord& itemById(int barId, int itemId);
    bool itemKeyUsed(const QString& key) const;
    BarRecord* openRecord();
    const BarRecord* openRecord() const;
    int cellHeight(const BarRecord& bar) const;

    // Collections. Keys: numeric → 13, in use → 457, KeyBefore unknown → 9.
    int addBar(const QString& key, const QString& keyBefore, const QString& caption, int iconIndex);
    void removeBar(int position);
    int addItem(int barPosition, const QString& key, const QString& keyBefore, const QString& caption,
                int iconIndex);
    void removeItem(int barPosition, int itemPosition);
    static void sortItems(BarRecord& bar);
    void setSorted(int barPosition, bool sorted);
    void setItemCaption(int barPosition, int itemPosition, const QString& caption);

    // Swaps two bars; the open bar stays the same bar.
    void swapBars(int a, int b);
    // Neighbours among all bars or the visible ones; -1 when none.
    int nextBar(int position, bool visibleOnly) const;
    int previousBar(int position, bool visibleOnly) const;

    // Geometry.
    void layout();
    Hit hitTest(const QPoint& p) const;
    QRect itemRect(const BarRecord& bar, int itemPosition) const; // on the client, after the offset
    bool canScrollUp(const BarRecord& bar) const;
    bool canScrollDown(const BarRecord& bar) const;
    // One cell height up or down within the limits; false when nothing moved.
    bool scrollStep(bool up);
    // Whether the item's cell lies fully inside the area at the bar's offset.
    bool fullyShown(const BarRecord& bar, int itemPosition) const;
    // Offset that shows the cell fully, snapped to the cell height.
    int offsetShowing(const BarRecord& bar, int itemPosition) const;
    int snappedOffset(const BarRecord& bar, int offset, bool downwards) const;
    // The topmost cell that is at least partly visible, -1 when none.
    int topVisibleItem(const BarRecord& bar) const;

    // Selection of the open bar's items: select one (only it), or none.
    void selectOnly(int barPosition, int itemPosition);
    void clearPointerMarks();

    // Dragging: the item moves to the target's place within its bar, the
    // others in between shift by one.
    void moveItem(int barPosition, int from, int to);
    // The item leaves its bar and is added to another with the same key,
    // caption and icon, then given the same enabled flag, item data and tag.
    // Returns the new item's id.
    int moveItemToBar(int fromBar, int itemPosition, int toBar);

    // Re-layout and tell the host to repaint.
    void changed();

private:
    void layoutOpenBar(BarRecord& bar);
};

} // namespace listbar
