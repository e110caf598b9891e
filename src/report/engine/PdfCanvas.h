#pragma once
#include "ReplayCanvas.h"

#include <QSizeF>
#include <QString>

#include <memory>

// A canvas that writes the replayed pages straight into a PDF file: each
// line of text becomes one run of glyph codes in an embedded font subset
// (harfbuzz subsets the fonts, qpdf writes the file), and the text layer
// names every glyph by the character that was printed with it. Pages keep
// Qt's geometry: the fonts, positions and pen widths are those the painter
// canvas draws with at 1200 dots per inch.
class PdfCanvas : public ReplayCanvas {
public:
    // `paperTwips`: the page size in twips, orientation applied.
    explicit PdfCanvas(QSizeF paperTwips);
    ~PdfCanvas() override;

    // Device pixels per twip the replay should use for pen widths.
    static double pixelsPerTwip() { return 1200.0 / 1440.0; }

    void beginPage(double pixelsPerTwip) override;
    void endPage() override;
    bool rasterOps() const override { return false; }
    void setPen(const CanvasPen& pen) override;
    void line(QPointF a, QPointF b) override;
    void rect(const QRectF& r) override;
    void ellipse(QPointF centre, double rx, double ry) override;
    void arc(const QRectF& r, int start16, int span16) override;
    void point(QPointF p) override;
    void text(QPointF baseline, const QString& text, const FontSpec& font, double sizeOverride,
              const QColor& color) override;
    void image(const QRectF& target, const QImage& image) override;

    int pageCount() const;
    // Writes the file; false with `error` set when it cannot be written.
    bool save(const QString& fileName, const QString& creator, QString* error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
