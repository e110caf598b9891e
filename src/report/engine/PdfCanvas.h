#pragma once
#include "ReplayCanvas.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

// A canvas that writes the replayed pages straight into a PDF file: each
// line of text becomes one run of glyph codes in an embedded font subset, and
// the text layer names every glyph by the character that was printed with it.
// Pages keep Qt's geometry: the fonts, positions and pen widths are those the
// painter canvas draws with at 1200 dots per inch.
//
// The file itself is laid out by the writer plugin kgpdf.so (qpdf, and
// harfbuzz's subsetter for the fonts; see PdfFile.h), loaded on the first
// save from beside the executable or else from the build's application
// folder. Without it saving fails and says the component is missing.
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
    // The canvas is spent afterwards.
    bool save(const QString& fileName, const QString& creator, QString* error);

    // Test seam: the folders the writer plugin is looked for in, from the
    // next save on; and back to the usual ones.
    static void setWriterFolders(const QStringList& folders);
    static void useDefaultWriterFolders();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
