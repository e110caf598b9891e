#pragma once
// TanuListBarCtl: a stack of bars with one open at a time, showing its items
// as icons with captions. Bars slide open, items scroll with two arrow
// buttons, bars are reordered by dragging their headers, and items are
// dragged within their bar or onto another bar's header. The control knows
// nothing of the database; callers fill it through its handles.
#include "ListBarCore.h"
#include "ListBarHandles.h"

#include <QColor>
#include <QElapsedTimer>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <memory>

class QMimeData;

// The icons of the control and their size.
struct TanuImageList {
    QSize size{16, 16};
    QList<QIcon> icons;
};

class TanuListBarCtl : public QWidget, private listbar::Host {
    Q_OBJECT
public:
    // Mouse buttons and shift state as passed in the events.
    enum Button { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
    enum Shift { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };
    // Units of ScaleMode.
    enum Scale {
        User = 0,
        Twips = 1,
        Points = 2,
        Pixels = 3,
        Characters = 4,
        Inches = 5,
        Millimeters = 6,
        Centimeters = 7
    };

    // The private drag formats: the item identifier ("bar id:item id") and its tag.
    static const QString IdentifierFormat;
    static const QString TagFormat;

    explicit TanuListBarCtl(QWidget* parent = nullptr);
    ~TanuListBarCtl() override;

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& colour);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& colour);
    QFont Font() const { return font(); }
    void setFont(const QFont& font) { QWidget::setFont(font); }
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    int ScaleMode() const { return m_scaleMode; }
    void setScaleMode(int mode) { m_scaleMode = mode; }
    void setImageList(const TanuImageList& images);
    const TanuImageList& imageList() const { return m_images; }

    cToolBoxBarCollection Bars() const;
    cToolBoxBar SelectedBar() const;
    cToolItem ItemFromDragData(const QByteArray& data) const;

    void Refresh();
    // Position and size in the control's ScaleMode units.
    void Move(double left, double top, double width = -1, double height = -1);
    double ScaleX(double width, int fromScale, int toScale) const;
    double ScaleY(double height, int fromScale, int toScale) const;

    // The header height and the state behind the picture (for the owner's layout and for tests).
    int headerHeight() const { return m_core->headerHeight; }
    const listbar::ListBarCore& core() const { return *m_core; }
    // The off-screen picture last drawn.
    const QPixmap& picture() const { return m_picture; }
    // Frames drawn by the last slide or scroll animation.
    int animationFrames() const { return m_animationFrames; }
    QSize sizeHint() const override { return QSize(120, 300); }

Q_SIGNALS:
    void BarClick(cToolBoxBar bar, int button, int shift, double x, double y);
    void BarDblClick(cToolBoxBar bar, int button, int shift, double x, double y);
    void BarSelected(cToolBoxBar bar);
    void ItemClick(cToolItem item, int button, int shift, double x, double y);
    void ItemDblClick(cToolItem item, int button, int shift, double x, double y);
    void ItemSelected(cToolItem item);
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    // Runs the platform drag of an item with its data and waits for its end.
    virtual void runItemDrag(QMimeData* data, const QPixmap& pixmap);

private:
    // listbar::Host
    void contentChanged() override;
    void slideOpen(int barPosition) override;
    void scrollIntoView(int barPosition, int itemPosition) override;

    QRect clientRect() const;
    void drawPicture();
    void showNow();
    QPixmap renderPicture();
    void paintHeader(QPainter& p, const listbar::BarRecord& bar) const;
    void paintItems(QPainter& p, const listbar::BarRecord& bar) const;
    void paintScrollButton(QPainter& p, const QRect& r, bool up, bool active, bool sunken) const;

    double toScale(double pixels, bool horizontal) const;
    int shiftState(Qt::KeyboardModifiers m) const;
    static int buttonCode(Qt::MouseButton b);
    cToolBoxBar barHandle(int position) const;
    cToolItem itemHandle(int barPosition, int itemPosition) const;

    void onTimer();
    void startBarDrag(int barPosition);
    void moveBarDrag(const QPoint& pos);
    void startItemDrag(int barPosition, int itemPosition);
    // Sets the drop targets for a drag over this point; with autoScroll, takes
    // the automatic scroll step when it is due.
    bool updateDropTarget(const QPoint& pos, bool autoScroll);
    void clearDropTargets();

    std::shared_ptr<listbar::ListBarCore> m_core;
    QColor m_backColor;
    QColor m_foreColor;
    int m_borderStyle = 0;
    int m_scaleMode = Twips;
    bool m_fontReady = false;
    TanuImageList m_images;
    QPixmap m_picture;
    int m_animationFrames = 0;

    QTimer m_timer;
    QElapsedTimer m_heldSince;
    QPoint m_pressPoint;
    int m_pressedHeaderBar = 0; // bar id
    int m_pressedItemBar = 0;   // bar id and item id of the pressed item
    int m_pressedItem = 0;
    bool m_upHeld = false;
    bool m_downHeld = false;
    int m_markedBar = 0;   // bar id of a right-click target
    int m_draggedBar = 0;  // bar id dragged by its header
    int m_dragItemBar = 0; // bar id and item id of the dragged item
    int m_dragItem = 0;
    int m_dropItem = 0; // item id of the drop target in the open bar
    int m_dropBar = 0;  // bar id of the drop target header
    QPoint m_lastDragPos;
    bool m_dragOver = false;
    bool m_autoArmed = false;
    qint64 m_autoStart = 0;
    QElapsedTimer m_clock;
};
