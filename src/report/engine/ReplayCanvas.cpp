/*
 * Paints a replayed page through a QPainter, scaling twips to device pixels. beginPage and endPage
 * must pair up, since they save and restore the painter's state around the page. setPen holds for
 * the figures after it until text or image changes the composition mode, and text the pen as well,
 * so a figure after those needs its own setPen.
 */
#include "ReplayCanvas.h"

#include <QImage>
#include <QPaintEngine>

void PainterCanvas::beginPage(double pixelsPerTwip) {
    m_p.save();
    m_p.setTransform(QTransform::fromScale(pixelsPerTwip, pixelsPerTwip));
    // The restore in endPage brings back the painter's earlier font, so the remembered one no
    // longer describes the painter on a new page.
    m_fontValid = false;
}

void PainterCanvas::endPage() {
    m_p.restore();
}

bool PainterCanvas::rasterOps() const {
    return m_p.paintEngine() && m_p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

void PainterCanvas::setPen(const CanvasPen& c) {
    if (c.style == Qt::NoPen) {
        m_p.setPen(Qt::NoPen);
    } else {
        QPen pen(c.color);
        // A cosmetic pen ignores the page transform; otherwise a width of 1 would mean one twip.
        pen.setCosmetic(true);
        pen.setWidthF(c.width);
        pen.setStyle(c.style);
        pen.setCapStyle(Qt::FlatCap);
        m_p.setPen(pen);
    }
    m_p.setBrush(c.fill ? QBrush(*c.fill) : QBrush(Qt::NoBrush));
    m_p.setCompositionMode(c.composition);
}

void PainterCanvas::line(QPointF a, QPointF b) {
    m_p.drawLine(a, b);
}

void PainterCanvas::rect(const QRectF& r) {
    m_p.drawRect(r);
}

void PainterCanvas::ellipse(QPointF centre, double rx, double ry) {
    m_p.drawEllipse(centre, rx, ry);
}

void PainterCanvas::arc(const QRectF& r, int start16, int span16) {
    m_p.drawArc(r, start16, span16);
}

void PainterCanvas::point(QPointF p) {
    m_p.drawPoint(p);
}

void PainterCanvas::text(QPointF baseline, const QString& text, const FontSpec& font, double sizeOverride,
                         const QColor& color) {
    if (!m_fontValid || !(m_fontSpec == font) || m_fontSize != sizeOverride) {
        m_p.setFont(TextMeasure::fontFor(font, sizeOverride));
        m_fontValid = true;
        m_fontSpec = font;
        m_fontSize = sizeOverride;
    }
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_p.setPen(color);
    m_p.drawText(baseline, text);
}

void PainterCanvas::image(const QRectF& target, const QImage& image) {
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_p.drawImage(target, image);
}
