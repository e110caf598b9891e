/*
 * Tracks a crop selection through press, move and release, with a separate rectangle for each
 * mode. The press decides which gesture begins, moves update the rectangle, and the release
 * applies the last position before ending it.
 */
#include "CropSelection.h"

#include "Photo.h"

#include <algorithm>

void CropSelection::setFrameSize(const QSize& frame) {
    m_frame = frame;
    m_fixedHeld = false;
    centreFixed();
    resetFree();
    if (m_mode == Mode::Free) m_freeShown = true;
}

// Drops a gesture in progress but keeps the free rectangle, which reappears when free mode
// returns.
void CropSelection::setMode(Mode mode) {
    m_mode = mode;
    m_fixedHeld = false;
    m_selecting = m_dragging = false;
    if (mode == Mode::Fixed)
        centreFixed();
    else
        m_freeShown = true;
}

void CropSelection::centreFixed() {
    // In a 640 × 480 picture the 133 × 165 frame gets its corner at (253, 157).
    m_fixed = QRect((m_frame.width() - Photo::Width) / 2, (m_frame.height() - Photo::Height) / 2,
                    Photo::Width, Photo::Height);
}

void CropSelection::resetFree() {
    m_free = QRect();
    m_finished = m_selecting = m_dragging = m_outOfDate = false;
}

void CropSelection::press(const QPoint& p, Button button) {
    if (m_mode == Mode::Fixed) {
        if (button == Button::Left && m_fixed.contains(p)) {
            m_fixedHeld = true;
            m_fixedGrab = p - m_fixed.topLeft();
        }
        return;
    }
    if (button != Button::Left) {
        resetFree();
        m_freeShown = false;
        return;
    }
    m_freeShown = true;
    if (m_finished && m_free.contains(p)) {
        m_dragging = true;
        m_freeGrab = p - m_free.topLeft();
        return;
    }
    m_finished = false;
    m_outOfDate = false;
    m_selecting = true;
    m_anchor = p;
    m_free = QRect(p, QSize(0, 0));
}

void CropSelection::move(const QPoint& p) {
    if (m_mode == Mode::Fixed) {
        if (!m_fixedHeld) return;
        QPoint corner = p - m_fixedGrab;
        // Kept wholly inside the still frame, pushed back at its edges.
        corner.setX(std::clamp(corner.x(), 0, std::max(0, m_frame.width() - Photo::Width)));
        // The inner max keeps the upper bound from falling below 0 when the picture is smaller
        // than the frame; the corner then stays at 0.
        corner.setY(std::clamp(corner.y(), 0, std::max(0, m_frame.height() - Photo::Height)));
        m_fixed.moveTopLeft(corner);
        return;
    }
    if (m_selecting) {
        // Normalises the corners: from anchor (50, 40) to (20, 90) gives corner (20, 40) and size
        // 30 × 50.
        const QPoint topLeft(std::min(m_anchor.x(), p.x()), std::min(m_anchor.y(), p.y()));
        m_free = QRect(topLeft, QSize(std::abs(p.x() - m_anchor.x()), std::abs(p.y() - m_anchor.y())));
    } else if (m_dragging) {
        m_free.moveTopLeft(p - m_freeGrab);
    }
}

bool CropSelection::release(const QPoint& p) {
    if (m_mode == Mode::Fixed) {
        if (!m_fixedHeld) return false;
        move(p);
        m_fixedHeld = false;
        return true;
    }
    if (m_selecting) {
        move(p);
        m_selecting = false;
        m_finished = true;
        // A click without sideways movement leaves width 0, so there is nothing to preview.
        if (m_free.width() > 0) m_outOfDate = true;
    } else if (m_dragging) {
        move(p);
        m_dragging = false;
        m_outOfDate = m_free.width() > 0;
    }
    return false;
}
