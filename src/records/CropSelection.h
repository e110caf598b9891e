#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// Choosing the part of a still frame to keep, in frame pixels. Either a
// fixed 133 × 165 frame that is dragged over the picture and kept inside it,
// or a free rectangle drawn from an anchor point in any direction, which can
// be dragged once finished. Mouse input comes in frame pixels.
class CropSelection {
public:
    enum class Mode { Fixed, Free };
    enum class Button { Left, Other };

    // A new still frame of the given size: the fixed frame centred on it, the
    // free rectangle reset.
    void setFrameSize(const QSize& frame);
    QSize frameSize() const { return m_frame; }

    // Fixed: the fixed frame centred and shown, the free rectangle hidden.
    // Free: the free rectangle shown, the fixed frame hidden.
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }

    void press(const QPoint& p, Button button);
    void move(const QPoint& p);
    // True in fixed mode when the frame was held: the pixels under it are
    // now to be taken.
    bool release(const QPoint& p);

    QRect fixedFrame() const { return m_fixed; }
    bool fixedVisible() const { return m_mode == Mode::Fixed; }

    QRect freeRect() const { return m_free; }
    bool freeVisible() const { return m_mode == Mode::Free && m_freeShown; }
    bool freeFinished() const { return m_finished; }

    // A finished free rectangle whose pixels are not yet in the preview.
    bool previewOutOfDate() const { return m_outOfDate; }
    void markPreviewUpToDate() { m_outOfDate = false; }

private:
    void centreFixed();
    void resetFree();

    QSize m_frame;
    Mode m_mode = Mode::Fixed;
    QRect m_fixed;
    QPoint m_fixedGrab; // mouse position minus the frame's corner while held
    bool m_fixedHeld = false;

    QRect m_free;
    QPoint m_anchor;
    QPoint m_freeGrab;
    bool m_freeShown = false;
    bool m_finished = false;
    bool m_selecting = false;
    bool m_dragging = false;
    bool m_outOfDate = false;
};
