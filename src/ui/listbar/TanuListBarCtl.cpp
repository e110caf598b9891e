/*
 * Draws the list bar as one off-screen picture and turns mouse, key, timer and drag events into
 * changes to the shared ListBarCore. Painting copies that picture to the screen, so code that
 * changes the look must render it again first. A press stores identifiers and held flags in
 * members, which later moves, timer ticks and the release read to carry the gesture on. Handles
 * reach slideOpen() and scrollIntoView() through the core's host pointer, while the mouse code
 * calls them directly. Slots may change the bars or delete the control, so handlers that go on
 * after a signal check for that.
 */
#include "TanuListBarCtl.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <qdrawutil.h>

using listbar::BarRecord;
using listbar::Hit;
using listbar::ItemRecord;

const QString TanuListBarCtl::IdentifierFormat = QStringLiteral("application/x-tbbCfItemIdentifier");
const QString TanuListBarCtl::TagFormat = QStringLiteral("application/x-tbbCfItemTag");

namespace {
constexpr int TimerInterval = 25;   // ms
constexpr int HoldDelay = 300;      // ms before a held scroll button repeats
constexpr int BarDragDistance = 5;  // pixels before a header drag starts
constexpr int ItemDragDistance = 4; // pixels exceeded before an item drag starts
constexpr int AutoScrollDelay = 500;
constexpr int AutoScrollInterval = 100;
// Both animations move by 4 pixels first, then 5, then 6, so they speed up as they go.
constexpr int FirstAnimationStep = 4;
} // namespace

TanuListBarCtl::TanuListBarCtl(QWidget* parent)
    : QWidget(parent), m_core(std::make_shared<listbar::ListBarCore>()) {
    m_core->host = this;
    const QPalette pal = QApplication::palette();
    m_backColor = pal.color(QPalette::Button);
    m_foreColor = pal.color(QPalette::WindowText);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    QWidget::setFont(f);
    // Set only after setFont(), so that changeEvent() ignores the font change caused above and the
    // core's header height stays as it is.
    m_fontReady = true;
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setInterval(TimerInterval);
    connect(&m_timer, &QTimer::timeout, this, &TanuListBarCtl::onTimer);
    m_clock.start();
    m_core->client = clientRect();
}

TanuListBarCtl::~TanuListBarCtl() {
    m_timer.stop();
    // A handle call still running may keep the core alive a little longer than the control, so the
    // pointer back to the control is cleared.
    m_core->host = nullptr;
}

// ---- properties ----

void TanuListBarCtl::setBackColor(const QColor& colour) {
    m_backColor = colour;
    contentChanged();
}

void TanuListBarCtl::setForeColor(const QColor& colour) {
    m_foreColor = colour;
    contentChanged();
}

void TanuListBarCtl::setBorderStyle(int style) {
    m_borderStyle = style;
    m_core->client = clientRect();
    m_core->changed();
}

void TanuListBarCtl::setImageList(const TanuImageList& images) {
    m_images = images;
    m_core->imageWidth = images.size.width();
    m_core->imageHeight = images.size.height();
    m_core->changed();
}

cToolBoxBarCollection TanuListBarCtl::Bars() const {
    return cToolBoxBarCollection(m_core);
}

cToolBoxBar TanuListBarCtl::SelectedBar() const {
    if (m_core->openBar < 1 || m_core->openBar > m_core->bars.size()) return {};
    return barHandle(m_core->openBar - 1);
}

// Reads the "barId:itemId" text written by startItemDrag(), such as 3:17 for item 17 of bar 3.
// Text that does not split into two whole numbers, or that names a bar or item no longer there,
// gives a null handle instead of an error.
cToolItem TanuListBarCtl::ItemFromDragData(const QByteArray& data) const {
    const QList<QByteArray> parts = data.split(':');
    if (parts.size() != 2) return {};
    bool okBar = false, okItem = false;
    const int barId = parts[0].trimmed().toInt(&okBar);
    const int itemId = parts[1].trimmed().toInt(&okItem);
    if (!okBar || !okItem) return {};
    const int bar = m_core->barPosition(barId);
    if (bar < 0 || m_core->bars[bar].itemPosition(itemId) < 0) return {};
    return cToolItem(m_core, barId, itemId);
}

void TanuListBarCtl::Refresh() {
    m_core->changed();
    showNow();
}

// Takes sizes in the current scale mode and rounds them to pixels. A negative width or height
// keeps the present one, while a negative left or top is a real position.
void TanuListBarCtl::Move(double left, double top, double width, double height) {
    auto px = [this](double v, bool h) {
        return qRound(h ? ScaleX(v, m_scaleMode, Pixels) : ScaleY(v, m_scaleMode, Pixels));
    };
    const int w = width < 0 ? this->width() : px(width, true);
    const int h = height < 0 ? this->height() : px(height, false);
    setGeometry(px(left, true), px(top, false), w, h);
}

namespace {
// Twips per unit of each ScaleMode; pixels depend on the resolution.
double twipsPer(int scale, bool horizontal, double dpi) {
    switch (scale) {
    case TanuListBarCtl::Points:
        return 20.0;
    case TanuListBarCtl::Pixels:
        return 1440.0 / dpi;
    case TanuListBarCtl::Characters:
        return horizontal ? 120.0 : 240.0;
    case TanuListBarCtl::Inches:
        return 1440.0;
    case TanuListBarCtl::Millimeters:
        return 1440.0 / 25.4;
    case TanuListBarCtl::Centimeters:
        return 1440.0 / 2.54;
    default:
        return 1.0; // twips, and user scales measured in twips
    }
}
} // namespace

double TanuListBarCtl::ScaleX(double width, int fromScale, int toScale) const {
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    // Converts by way of twips: 10 points are 200 twips, which at 96 dpi, or 15 twips a pixel,
    // make about 13.33 pixels.
    return width * twipsPer(fromScale, true, dpi) / twipsPer(toScale, true, dpi);
}

double TanuListBarCtl::ScaleY(double height, int fromScale, int toScale) const {
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    return height * twipsPer(fromScale, false, dpi) / twipsPer(toScale, false, dpi);
}

double TanuListBarCtl::toScale(double pixels, bool horizontal) const {
    return horizontal ? ScaleX(pixels, Pixels, m_scaleMode) : ScaleY(pixels, Pixels, m_scaleMode);
}

int TanuListBarCtl::shiftState(Qt::KeyboardModifiers m) const {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= ShiftMask;
    if (m & Qt::ControlModifier) s |= CtrlMask;
    if (m & Qt::AltModifier) s |= AltMask;
    return s;
}

int TanuListBarCtl::buttonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return LeftButton;
    case Qt::RightButton:
        return RightButton;
    case Qt::MiddleButton:
        return MiddleButton;
    default:
        return 0;
    }
}

// The caller must pass a position that exists.
cToolBoxBar TanuListBarCtl::barHandle(int position) const {
    return cToolBoxBar(m_core, m_core->bars[position].id);
}

cToolItem TanuListBarCtl::itemHandle(int barPosition, int itemPosition) const {
    const BarRecord& bar = m_core->bars[barPosition];
    return cToolItem(m_core, bar.id, bar.items[itemPosition].id);
}

// ---- painting ----

QRect TanuListBarCtl::clientRect() const {
    const int b = m_borderStyle == 1 ? 1 : 0;
    return rect().adjusted(b, b, -b, -b);
}

// Renders at once but leaves the screen update to the event loop, so several changes in a row can
// share one repaint.
void TanuListBarCtl::contentChanged() {
    drawPicture();
    update();
}

void TanuListBarCtl::drawPicture() {
    m_picture = renderPicture();
}

// Renders and repaints before returning, which the frame-by-frame scrolling needs and which puts
// the new state on screen before a following signal's slot runs.
void TanuListBarCtl::showNow() {
    drawPicture();
    if (isVisible()) repaint();
}

void TanuListBarCtl::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    // A resize or a move to a screen with another pixel ratio leaves the picture the wrong size,
    // so it is rendered anew here.
    if (m_picture.size() != size() * dpr) drawPicture();
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

// Draws into a new pixmap and leaves m_picture alone, so slideOpen() can hold the old and the new
// look side by side.
QPixmap TanuListBarCtl::renderPicture() {
    const qreal dpr = devicePixelRatioF();
    QPixmap pm(qMax(1, int(width() * dpr)), qMax(1, int(height() * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(m_backColor);
    QPainter p(&pm);
    p.setFont(font());
    if (m_borderStyle == 1) {
        p.setPen(palette().color(QPalette::Shadow));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    for (const BarRecord& bar : m_core->bars)
        if (bar.visible && !bar.header.isNull()) paintHeader(p, bar);
    if (const BarRecord* open = m_core->openRecord()) {
        paintItems(p, *open);
        paintScrollButton(p, open->upButton, true, m_core->canScrollUp(*open),
                          open->upPressed && open->upHot);
        paintScrollButton(p, open->downButton, false, m_core->canScrollDown(*open),
                          open->downPressed && open->downHot);
    }
    return pm;
}

void TanuListBarCtl::paintHeader(QPainter& p, const BarRecord& bar) const {
    const QPalette pal = palette();
    const QRect r = bar.header;
    const bool marked = bar.id == m_markedBar || bar.id == m_dropBar;
    const bool sunken = bar.headerPressed && bar.headerHot;
    if (marked) {
        p.fillRect(r, pal.color(QPalette::Shadow));
        p.setPen(pal.color(QPalette::Highlight));
    } else {
        const QBrush face(m_backColor);
        qDrawWinButton(&p, r, pal, sunken, &face);
        p.setPen(m_foreColor);
    }
    QRect text = r.adjusted(2, 0, -2, 0);
    if (bar.id == (m_core->openRecord() ? m_core->openRecord()->id : 0))
        text.setRight(bar.upButton.left() - 1);
    if (sunken) text.translate(1, 1);
    const QString caption =
        p.fontMetrics().elidedText(QStringLiteral(" ") + bar.caption, Qt::ElideRight, text.width());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

void TanuListBarCtl::paintItems(QPainter& p, const BarRecord& bar) const {
    const QPalette pal = palette();
    const int ch = m_core->cellHeight(bar);
    const int iw = m_core->imageWidth, ih = m_core->imageHeight;
    p.save();
    p.setClipRect(bar.area);
    for (int i = 0; i < bar.items.size(); ++i) {
        const ItemRecord& item = bar.items[i];
        const QRect r = m_core->itemRect(bar, i);
        if (!r.intersects(bar.area)) continue;
        const bool target = item.id == m_dropItem;
        const bool down = item.pressed || item.selected;
        QColor textColour = item.enabled ? m_foreColor : pal.color(QPalette::Dark);
        if (target) {
            p.fillRect(r, pal.color(QPalette::Shadow));
            textColour = pal.color(QPalette::HighlightedText);
        } else if (item.hot && !down) {
            qDrawShadeRect(&p, r.adjusted(1, 1, -1, -1), pal, false, 1);
        }
        // A pressed or selected item shifts by one pixel, except when it is the drop target, where
        // the fill alone marks it.
        const QPoint shift = down && !target ? QPoint(1, 1) : QPoint(0, 0);
        if (item.iconIndex >= 0 && item.iconIndex < m_images.icons.size()) {
            const QPixmap pm = m_images.icons[item.iconIndex].pixmap(
                QSize(iw, ih), devicePixelRatioF(), item.enabled ? QIcon::Normal : QIcon::Disabled);
            const QRect square(r.left(), r.top(), bar.listStyle ? ch : r.width(), ch);
            const QPoint at(square.left() + (square.width() - iw) / 2, square.top() + (ch - ih) / 2);
            p.drawPixmap(QRect(at + shift, QSize(iw, ih)), pm);
        }
        if (bar.listStyle) {
            // The text starts 6 pixels past the icon's width and stops 2 before the right edge:
            // with a 100-pixel row and a 16-pixel icon, it begins at 22 and is 76 wide.
            QRect text(r.left() + iw + 6, r.top(), r.width() - iw - 8, r.height());
            text.translate(shift);
            p.setPen(textColour);
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(item.caption, Qt::ElideRight, text.width()));
        }
    }
    p.restore();
}

void TanuListBarCtl::paintScrollButton(QPainter& p, const QRect& r, bool up, bool active, bool sunken) const {
    if (r.isNull()) return;
    const QPalette pal = palette();
    const QRect b = r.adjusted(2, 2, -2, -2);
    const QBrush face(pal.color(QPalette::Button));
    qDrawWinButton(&p, b, pal, sunken && active, &face);
    const QPointF c = QRectF(b).center() + (sunken && active ? QPointF(1, 1) : QPointF(0, 0));
    const qreal s = qMax(2.0, b.width() / 5.0);
    QPolygonF arrow;
    if (up)
        arrow << QPointF(c.x() - s, c.y() + s / 2) << QPointF(c.x() + s, c.y() + s / 2)
              << QPointF(c.x(), c.y() - s / 2);
    else
        arrow << QPointF(c.x() - s, c.y() - s / 2) << QPointF(c.x() + s, c.y() - s / 2)
              << QPointF(c.x(), c.y() + s / 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = active ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Dark);
    p.setPen(colour);
    p.setBrush(colour);
    p.drawPolygon(arrow);
    p.restore();
}

// ---- animations ----

void TanuListBarCtl::slideOpen(int barPosition) {
    // The old look and header positions are captured first, then the core is switched to its final
    // state and the new look rendered. The frames are pieced together from those two pictures, so
    // no bar or item is drawn again while the slide runs.
    auto& core = *m_core;
    const BarRecord* before = core.openRecord();
    const int oldPos = before ? core.openBar - 1 : -1;
    core.clearPointerMarks();
    // Without an open bar, a visible control and a visible target there is nothing to slide
    // between, so the bar opens at once.
    if (oldPos < 0 || !isVisible() || !core.bars[barPosition].visible) {
        core.openBar = barPosition + 1;
        core.changed();
        showNow();
        return;
    }
    const QPixmap oldPicture = renderPicture();
    QVector<int> oldTops;
    for (const BarRecord& b : core.bars)
        oldTops << b.header.top();
    core.openBar = barPosition + 1;
    core.layout();
    const QPixmap newPicture = renderPicture();

    // The headers between the two bars move as one block.
    const bool upwards = barPosition > oldPos;
    // With position 1 open, opening position 3 moves headers 2 and 3 up; going back from 3 to 1
    // moves the same two down. Choosing the open bar again gives an empty range and no frames.
    const int first = upwards ? oldPos + 1 : barPosition + 1;
    const int last = upwards ? barPosition : oldPos;
    int blockHeight = 0, blockOld = -1, blockNew = -1;
    for (int i = first; i <= last; ++i) {
        if (!core.bars[i].visible) continue;
        if (blockOld < 0) {
            blockOld = oldTops[i];
            blockNew = core.bars[i].header.top();
        }
        blockHeight += core.headerHeight;
    }
    m_animationFrames = 0;
    const int distance = qAbs(blockNew - blockOld);
    const qreal dpr = devicePixelRatioF();
    const int w = width();
    // The source rectangle of drawPixmap() counts device pixels, so logical rows are scaled by the
    // ratio.
    auto rows = [dpr, w](int top, int height) {
        return QRect(0, int(top * dpr), int(w * dpr), int(height * dpr));
    };
    int moved = 0;
    // For a distance of 20 the block is drawn 4, 9 and 15 pixels along; the next step of 7 would
    // reach 22, so the loop ends and the final picture takes over.
    for (int step = FirstAnimationStep; blockOld >= 0 && moved + step < distance; ++step) {
        moved += step;
        const int current = upwards ? blockOld - moved : blockOld + moved;
        QPixmap frame = oldPicture;
        {
            QPainter p(&frame);
            if (upwards) {
                // Moving up, the block uncovers new content below itself.
                const int top = current + blockHeight;
                p.drawPixmap(QRect(0, top, w, moved), newPicture, rows(top, moved));
            } else {
                // Moving down, it uncovers new content above, starting at its old top.
                p.drawPixmap(QRect(0, blockOld, w, moved), newPicture, rows(blockOld, moved));
            }
            // Painted last and taken from the old picture, so the headers travel over both looks
            // unchanged.
            p.drawPixmap(QRect(0, current, w, blockHeight), oldPicture, rows(blockOld, blockHeight));
        }
        m_picture = frame;
        ++m_animationFrames;
        repaint();
    }
    m_picture = newPicture;
    repaint();
}

// Steps the open bar's offset, which falls below 0 as the content scrolls up, towards the value
// that shows the item. From 0 to -20 it passes -4, -9 and -15, and it stops earlier if the item is
// already fully shown.
void TanuListBarCtl::scrollIntoView(int barPosition, int itemPosition) {
    auto& core = *m_core;
    if (barPosition + 1 != core.openBar) return;
    BarRecord& bar = core.bars[barPosition];
    if (core.fullyShown(bar, itemPosition)) return;
    const int target = core.offsetShowing(bar, itemPosition);
    const bool downwards = target < bar.offset;
    m_animationFrames = 0;
    for (int step = FirstAnimationStep; !core.fullyShown(bar, itemPosition); ++step) {
        bar.offset = downwards ? qMax(target, bar.offset - step) : qMin(target, bar.offset + step);
        if (bar.offset == target) break;
        ++m_animationFrames;
        drawPicture();
        if (isVisible()) repaint();
    }
    // The loop can stop short of the target, so the offset is passed through the core's snapping
    // before the change is reported.
    bar.offset = core.snappedOffset(bar, bar.offset, downwards);
    core.changed();
    showNow();
}

// ---- events ----

void TanuListBarCtl::resizeEvent(QResizeEvent*) {
    m_core->client = clientRect();
    m_core->changed();
}

void TanuListBarCtl::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange && m_fontReady) {
        m_core->headerHeight = QFontMetrics(font()).height() + 6;
        m_core->changed();
    } else if (e->type() == QEvent::PaletteChange) {
        contentChanged();
    }
    QWidget::changeEvent(e);
}

void TanuListBarCtl::mousePressEvent(QMouseEvent* e) {
    auto& core = *m_core;
    const QPoint pos = e->position().toPoint();
    m_pressPoint = pos;
    const Hit hit = core.hitTest(pos);
    switch (hit.kind) {
    case Hit::Header:
        if (e->button() == Qt::LeftButton) {
            BarRecord& bar = core.bars[hit.bar];
            bar.headerPressed = bar.headerHot = true;
            // The identifier is kept rather than the position, because bars can be swapped before
            // the release.
            m_pressedHeaderBar = bar.id;
            showNow();
        }
        break;
    case Hit::UpButton:
    case Hit::DownButton: {
        BarRecord& bar = core.bars[hit.bar];
        const bool up = hit.kind == Hit::UpButton;
        // A button that can't scroll any further takes no press, so the timer isn't started for
        // it.
        if (up ? !core.canScrollUp(bar) : !core.canScrollDown(bar)) break;
        (up ? bar.upPressed : bar.downPressed) = true;
        (up ? bar.upHot : bar.downHot) = true;
        (up ? m_upHeld : m_downHeld) = true;
        // The press scrolls one step at once; onTimer() repeats it once the button has been held
        // for 300 ms.
        m_heldSince.start();
        core.scrollStep(up);
        m_timer.start();
        showNow();
        break;
    }
    case Hit::Item: {
        BarRecord& bar = core.bars[hit.bar];
        bar.items[hit.item].pressed = true;
        core.selectOnly(hit.bar, hit.item);
        m_pressedItemBar = bar.id;
        m_pressedItem = bar.items[hit.item].id;
        scrollIntoView(hit.bar, hit.item);
        showNow();
        // Emitted last, after the item is selected, scrolled and painted. Nothing below relies on
        // the hit positions, which a slot could make stale.
        Q_EMIT ItemSelected(itemHandle(hit.bar, hit.item));
        break;
    }
    default:
        break;
    }
}

// Serves one gesture at a time, in a fixed order: bar drag, pressed header, pressed item, held
// scroll button, and only then plain hovering. Each earlier case returns, so items don't light up
// during a press on one of those.
void TanuListBarCtl::mouseMoveEvent(QMouseEvent* e) {
    auto& core = *m_core;
    const QPoint pos = e->position().toPoint();
    const QPoint d = pos - m_pressPoint;
    if (m_draggedBar) {
        moveBarDrag(pos);
        return;
    }
    if (m_pressedHeaderBar) {
        const int p = core.barPosition(m_pressedHeaderBar);
        if (p < 0) return;
        BarRecord& bar = core.bars[p];
        const bool over = bar.header.contains(pos);
        // A drag needs both: the pointer off the header and at least 5 pixels from the press on
        // one axis. Leaving the header by less just raises the button.
        if (!over && (qAbs(d.x()) >= BarDragDistance || qAbs(d.y()) >= BarDragDistance)) {
            startBarDrag(p);
            moveBarDrag(pos);
            return;
        }
        if (bar.headerHot != over) {
            bar.headerHot = over;
            showNow();
        }
        return;
    }
    if (m_pressedItem) {
        const int p = core.barPosition(m_pressedItemBar);
        const int i = p < 0 ? -1 : core.bars[p].itemPosition(m_pressedItem);
        // Here the distance must exceed 4 pixels, and an item without canDrag stays pressed
        // without starting a drag.
        if (i >= 0 && (qAbs(d.x()) > ItemDragDistance || qAbs(d.y()) > ItemDragDistance) &&
            core.bars[p].items[i].canDrag) {
            startItemDrag(p, i);
        }
        return;
    }
    if (BarRecord* open = m_core->openRecord()) {
        if (m_upHeld || m_downHeld) {
            const bool hot = (m_upHeld ? open->upButton : open->downButton).contains(pos);
            bool& flag = m_upHeld ? open->upHot : open->downHot;
            if (flag != hot) {
                flag = hot;
                showNow();
            }
            return;
        }
        const Hit hit = core.hitTest(pos);
        bool changed = false;
        for (int i = 0; i < open->items.size(); ++i) {
            const bool hot = hit.kind == Hit::Item && hit.item == i;
            if (open->items[i].hot != hot) {
                open->items[i].hot = hot;
                changed = true;
            }
        }
        // The timer checks whether the pointer has left, in case no move or leave event reports
        // it.
        if (hit.kind == Hit::Item) m_timer.start();
        if (changed) showNow();
    }
}

// Ends whatever gesture was running, in a set order: copy the press state, reset the members,
// clear the marks, then act and emit. Slots that re-enter the control thus find no press in
// progress.
void TanuListBarCtl::mouseReleaseEvent(QMouseEvent* e) {
    auto& core = *m_core;
    const QPoint pos = e->position().toPoint();
    const int button = buttonCode(e->button());
    const int shift = shiftState(e->modifiers());
    const double x = toScale(pos.x(), true), y = toScale(pos.y(), false);
    QPointer<TanuListBarCtl> alive(this);

    if (m_draggedBar) {
        m_draggedBar = 0;
        unsetCursor();
    }
    const Hit hit = core.hitTest(pos);
    const int pressedHeader = m_pressedHeaderBar;
    const int pressedBar = m_pressedItemBar, pressedItem = m_pressedItem;
    m_pressedHeaderBar = m_pressedItemBar = m_pressedItem = 0;
    m_upHeld = m_downHeld = false;
    // Read before clearPointerMarks() below wipes these flags. A press that turned into a bar drag
    // had headerHot cleared, so letting go doesn't count as a click.
    const bool headerWasHot = hit.kind == Hit::Header && core.bars[hit.bar].headerPressed &&
                              core.bars[hit.bar].headerHot && core.bars[hit.bar].id == pressedHeader;
    core.clearPointerMarks();

    if (hit.kind == Hit::Header) {
        const cToolBoxBar bar = barHandle(hit.bar);
        if (e->button() == Qt::LeftButton && headerWasHot) {
            if (hit.bar + 1 != core.openBar)
                slideOpen(hit.bar);
            else
                showNow();
            Q_EMIT BarSelected(bar);
        } else if (e->button() == Qt::RightButton) {
            m_markedBar = core.bars[hit.bar].id;
            showNow();
            Q_EMIT BarClick(bar, button, shift, x, y);
            // The slot may have deleted the control, and no member can be touched after that.
            if (!alive) return;
            m_markedBar = 0;
            showNow();
        } else {
            showNow();
        }
        return;
    }

    m_timer.stop();
    cToolItem item;
    const int p = core.barPosition(pressedBar);
    // The click belongs to the item that was pressed, even if the pointer is now over another one.
    // With no such item the signal carries a null handle.
    const int i = p < 0 ? -1 : core.bars[p].itemPosition(pressedItem);
    if (i >= 0) {
        core.bars[p].items[i].selected = false;
        item = cToolItem(m_core, pressedBar, pressedItem);
    }
    showNow();
    Q_EMIT ItemClick(item, button, shift, x, y);
}

void TanuListBarCtl::mouseDoubleClickEvent(QMouseEvent* e) {
    auto& core = *m_core;
    const QPoint pos = e->position().toPoint();
    const int button = buttonCode(e->button());
    const int shift = shiftState(e->modifiers());
    const double x = toScale(pos.x(), true), y = toScale(pos.y(), false);
    const Hit hit = core.hitTest(pos);
    if (hit.kind == Hit::Header) {
        Q_EMIT BarDblClick(barHandle(hit.bar), button, shift, x, y);
    } else if (hit.kind == Hit::Item) {
        // The first click's release has already unselected the item: the
        // double-click selects it again for the event, then unselects it.
        const cToolItem item = itemHandle(hit.bar, hit.item);
        core.selectOnly(hit.bar, hit.item);
        showNow();
        QPointer<TanuListBarCtl> alive(this);
        Q_EMIT ItemDblClick(item, button, shift, x, y);
        if (!alive) return;
        // Looked up again by identifier, as the slot may have moved or removed the item.
        const int p = core.barPosition(item.barId());
        const int i = p < 0 ? -1 : core.bars[p].itemPosition(item.id());
        if (i >= 0) core.bars[p].items[i].selected = core.bars[p].items[i].pressed = false;
        // The release that follows clicks no item: a double-click is one click.
        m_pressedItemBar = m_pressedItem = 0;
        showNow();
    } else {
        // Qt reports the second of two quick presses as a double-click; treating it as a press
        // keeps fast clicking on a scroll button working.
        mousePressEvent(e);
    }
}

void TanuListBarCtl::leaveEvent(QEvent*) {
    if (BarRecord* open = m_core->openRecord()) {
        bool changed = false;
        for (ItemRecord& item : open->items) {
            changed |= item.hot;
            item.hot = false;
        }
        if (changed) showNow();
    }
}

// One timer serves item drags, held scroll buttons and hover checks, in that order, and in the
// last case stops itself once no item is hot.
void TanuListBarCtl::onTimer() {
    auto& core = *m_core;
    BarRecord* open = core.openRecord();
    if (m_dragItem) {
        // A pointer at rest may send no drag moves, so the last known place is checked on each
        // tick to keep automatic scrolling going.
        if (m_dragOver) updateDropTarget(m_lastDragPos, true);
        return;
    }
    if (open && (m_upHeld || m_downHeld)) {
        if (m_heldSince.elapsed() >= HoldDelay) {
            if (core.scrollStep(m_upHeld)) showNow();
        }
        return;
    }
    bool anyHot = false;
    if (open) {
        const QPoint p = mapFromGlobal(QCursor::pos());
        const bool inside = open->area.contains(p) && rect().contains(p);
        for (ItemRecord& item : open->items) {
            if (item.hot && !inside) {
                item.hot = false;
                showNow();
            }
            anyHot |= item.hot;
        }
    }
    if (!anyHot) m_timer.stop();
}

void TanuListBarCtl::keyPressEvent(QKeyEvent* e) {
    const QString text = e->text();
    // Only the first character's UTF-16 code is sent; keys that produce no text send nothing.
    if (!text.isEmpty()) Q_EMIT KeyPress(text.at(0).unicode());
    QWidget::keyPressEvent(e);
}

void TanuListBarCtl::keyReleaseEvent(QKeyEvent* e) {
    if (!e->isAutoRepeat()) {
        const int code = e->nativeVirtualKey() ? int(e->nativeVirtualKey()) : e->key();
        Q_EMIT KeyUp(code, shiftState(e->modifiers()));
    }
    QWidget::keyReleaseEvent(e);
}

// ---- dragging a bar by its header ----

void TanuListBarCtl::startBarDrag(int barPosition) {
    BarRecord& bar = m_core->bars[barPosition];
    m_draggedBar = bar.id;
    bar.headerHot = false;
    setCursor(Qt::SizeVerCursor);
}

// Reorders the bars during the drag itself: when the pointer reaches another header the two are
// swapped and shown, so the release has no move left to make. The dragged bar is found by its
// identifier, since its position changes with each swap.
void TanuListBarCtl::moveBarDrag(const QPoint& pos) {
    auto& core = *m_core;
    setCursor(rect().contains(pos) ? Qt::SizeVerCursor : Qt::ForbiddenCursor);
    const int dragged = core.barPosition(m_draggedBar);
    if (dragged < 0) return;
    const Hit hit = core.hitTest(pos);
    if (hit.kind != Hit::Header || hit.bar == dragged) return;
    const QRect header = core.bars[hit.bar].header;
    // Going down, the swap waits for the target's middle: a header at 100 with height 20 swaps
    // from 110 on. Going up, touching the header is enough.
    if (hit.bar > dragged && pos.y() < header.top() + header.height() / 2) return;
    core.swapBars(dragged, hit.bar);
    showNow();
}

// ---- dragging an item ----

void TanuListBarCtl::startItemDrag(int barPosition, int itemPosition) {
    // Carries the drag from start to clean-up within this one call. The drag and drop handlers run
    // inside runItemDrag() and tell from a non-zero m_dragItem that the drag began here.
    auto& core = *m_core;
    BarRecord& bar = core.bars[barPosition];
    ItemRecord& item = bar.items[itemPosition];
    m_dragItemBar = bar.id;
    m_dragItem = item.id;
    // The press is over, so that a later release doesn't report a click on this item.
    m_pressedItemBar = m_pressedItem = 0;
    item.pressed = item.selected = false;
    showNow();

    auto* data = new QMimeData;
    data->setData(IdentifierFormat, QStringLiteral("%1:%2").arg(bar.id).arg(item.id).toLatin1());
    data->setData(TagFormat, item.tag.toUtf8());
    data->setText(item.caption);
    QPixmap pixmap;
    if (item.iconIndex >= 0 && item.iconIndex < m_images.icons.size())
        pixmap = m_images.icons[item.iconIndex].pixmap(m_images.size);

    QPointer<TanuListBarCtl> alive(this);
    m_timer.start();
    runItemDrag(data, pixmap);
    // Code run during the drag may have deleted the control. The references to the bar and item
    // aren't used again either, because a drop can move the records.
    if (!alive) return;
    m_dragItemBar = m_dragItem = 0;
    m_dragOver = false;
    clearDropTargets();
    m_timer.stop();
    showNow();
}

void TanuListBarCtl::runItemDrag(QMimeData* data, const QPixmap& pixmap) {
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!pixmap.isNull()) drag->setPixmap(pixmap);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void TanuListBarCtl::clearDropTargets() {
    m_dropItem = m_dropBar = 0;
    m_autoArmed = false;
}

// Finds what lies under a drag, redraws if that differs from before, and returns whether a drop
// would have a target. With autoScroll it also scrolls when the pointer rests on an item at the
// edge.
bool TanuListBarCtl::updateDropTarget(const QPoint& pos, bool autoScroll) {
    auto& core = *m_core;
    const int oldItem = m_dropItem, oldBar = m_dropBar;
    m_dropItem = m_dropBar = 0;
    const Hit hit = core.hitTest(pos);
    bool restingOnEdge = false;
    if (hit.kind == Hit::Item) {
        BarRecord& bar = core.bars[hit.bar];
        const ItemRecord& item = bar.items[hit.item];
        if (!(bar.id == m_dragItemBar && item.id == m_dragItem)) m_dropItem = item.id;
        const bool topScrolled = hit.item == core.topVisibleItem(bar) && bar.offset < 0;
        const bool hiddenBelow = core.itemRect(bar, hit.item).bottom() > bar.area.bottom();
        // The edge is the top visible item of a scrolled bar, or an item whose lower part is cut
        // off.
        restingOnEdge = topScrolled || hiddenBelow;
        if (restingOnEdge && autoScroll) {
            const qint64 now = m_clock.elapsed();
            if (!m_autoArmed) {
                m_autoArmed = true;
                // The start lies in the future, so the difference tested below is negative at
                // first: armed at 1000 it becomes 1500, and scrolling begins once the clock passes
                // 1600.
                m_autoStart = now + AutoScrollDelay;
            } else if (now - m_autoStart > AutoScrollInterval) {
                m_autoStart = now;
                if (topScrolled && hit.item > 0)
                    scrollIntoView(hit.bar, hit.item - 1);
                else if (hiddenBelow)
                    scrollIntoView(hit.bar, hit.item);
            }
        }
    } else if (hit.kind == Hit::Header) {
        m_dropBar = core.bars[hit.bar].id;
    }
    // Leaving the edge disarms the scroll, so the full delay counts again next time.
    if (!restingOnEdge) m_autoArmed = false;
    if (oldItem != m_dropItem || oldBar != m_dropBar) showNow();
    return m_dropItem || m_dropBar;
}

void TanuListBarCtl::dragEnterEvent(QDragEnterEvent* e) {
    if (!m_dragItem || ItemFromDragData(e->mimeData()->data(IdentifierFormat)).isNull()) {
        e->ignore();
        return;
    }
    m_dragOver = true;
    m_lastDragPos = e->position().toPoint();
    updateDropTarget(m_lastDragPos, true);
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void TanuListBarCtl::dragMoveEvent(QDragMoveEvent* e) {
    if (!m_dragItem) {
        e->ignore();
        return;
    }
    m_dragOver = true;
    m_lastDragPos = e->position().toPoint();
    if (updateDropTarget(m_lastDragPos, true)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void TanuListBarCtl::dragLeaveEvent(QDragLeaveEvent*) {
    m_dragOver = false;
    clearDropTargets();
    showNow();
}

void TanuListBarCtl::dropEvent(QDropEvent* e) {
    auto& core = *m_core;
    m_dragOver = false;
    const cToolItem dragged = ItemFromDragData(e->mimeData()->data(IdentifierFormat));
    if (!m_dragItem || dragged.isNull() || dragged.id() != m_dragItem) {
        e->ignore();
        return;
    }
    // Finds the target at the exact drop point without scrolling, which would shift the items
    // under the pointer.
    updateDropTarget(e->position().toPoint(), false);
    // ItemFromDragData() has just confirmed that the bar and item exist, so neither lookup comes
    // back negative.
    const int fromBar = core.barPosition(dragged.barId());
    const int from = core.bars[fromBar].itemPosition(dragged.id());
    const BarRecord* open = core.openRecord();
    // Dropping on an item reorders within the same bar; dropping on another bar's header moves the
    // item there. The open bar's own header changes nothing.
    if (m_dropItem && open && open->id == dragged.barId()) {
        core.moveItem(fromBar, from, open->itemPosition(m_dropItem));
    } else if (m_dropBar && (!open || m_dropBar != open->id)) {
        core.moveItemToBar(fromBar, from, core.barPosition(m_dropBar));
    }
    clearDropTargets();
    e->setDropAction(Qt::CopyAction);
    e->accept();
    showNow();
}
