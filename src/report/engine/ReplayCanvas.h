#pragma once
#include "TextMeasure.h"

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <optional>

class QImage;

// How a figure is drawn: a cosmetic outline (width in device pixels) and an
// optional fill.
struct CanvasPen {
    QColor color;
    double width = 1;
    Qt::PenStyle style = Qt::SolidLine; // Qt::NoPen: no outline
    std::optional<QColor> fill;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
};

// What a replayed page is drawn on. Coordinates are twips of the paper from
// its top-left corner; the canvas maps them to its device.
class ReplayCanvas {
public:
    virtual ~ReplayCanvas() = default;
    // Called around each replayed page: pixelsPerTwip maps twips to device pixels.
    virtual void beginPage(double pixelsPerTwip) = 0;
    virtual void endPage() = 0;
    // Whether the binary raster operations (drawing modes 2 to 15) can be painted.
    virtual bool rasterOps() const = 0;
    virtual void setPen(const CanvasPen& pen) = 0;
    virtual void line(QPointF a, QPointF b) = 0;
    virtual void rect(const QRectF& r) = 0;
    virtual void ellipse(QPointF centre, double rx, double ry) = 0;
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
    virtual void arc(const QRectF& r, int start16, int span16) = 0;
    virtual void point(QPointF p) = 0;
    // One line of text whose baseline starts at `baseline`; sizeOverride in
    // points replaces the font's size when above 0.
    virtual void text(QPointF baseline, const QString& text, const FontSpec& font, double sizeOverride,
                      const QColor& color) = 0;
    virtual void image(const QRectF& target, const QImage& image) = 0;
};

// The canvas of any QPainter: preview images and printers.
class PainterCanvas : public ReplayCanvas {
public:
    explicit PainterCanvas(QPainter& painter) : m_p(painter) {}
    void beginPage(double pixelsPerTwip) override;
    void endPage() override;
    bool rasterOps() const override;
    void setPen(const CanvasPen& pen) override;
    void line(QPointF a, QPointF b) override;
    void rect(const QRectF& r) override;
    void ellipse(QPointF centre, double rx, double ry) override;
    void arc(const QRectF& r, int start16, int span16) override;
    void point(QPointF p) override;
    void text(QPointF baseline, const QString& text, const FontSpec& font, double sizeOverride,
              const QColor& color) override;
    void image(const QRectF& target, const QImage& image) override;

private:
    QPainter& m_p;
    // The font last given to the painter.
    bool m_fontValid = false;
    FontSpec m_fontSpec;
    double m_fontSize = 0;
};
