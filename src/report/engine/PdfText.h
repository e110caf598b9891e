#pragma once
#include "ReplayCanvas.h"

#include <QHash>
#include <QList>
#include <QString>

// The text layer of a PDF written by Qt. Qt names each embedded glyph by the
// lowest code point the font maps to it, so a glyph the font shares between
// 儿 and the Kangxi radical ⼉ (U+2F09) reads back as the radical. The
// characters each font printed say which of the sharing code points was meant.
namespace PdfText {

// The characters printed in each font.
class PrintedText {
public:
    void add(const FontSpec& font, QStringView text);
    // Code points the fonts draw with the glyph of a printed character but
    // which were not printed themselves, each with that printed character.
    QHash<char16_t, char16_t> sharedGlyphs(const QList<char16_t>& codePoints) const;

private:
    struct Entry {
        FontSpec font;
        QString characters; // distinct, in order of appearance
    };
    QList<Entry> m_fonts;
    QHash<char16_t, bool> m_printed;
};

// Rewrites the ToUnicode maps of the PDF file so that a glyph shared by a
// printed character and another code point reads back as the printed one.
// The map entries keep their length, so the file's offsets stay valid.
bool mapGlyphsToPrintedText(const QString& pdfFile, const PrintedText& printed);

// A canvas that passes everything on and notes the text it draws.
class NotingCanvas : public ReplayCanvas {
public:
    NotingCanvas(ReplayCanvas& inner, PrintedText& noted) : m_inner(inner), m_noted(noted) {}
    void beginPage(double pixelsPerTwip) override { m_inner.beginPage(pixelsPerTwip); }
    void endPage() override { m_inner.endPage(); }
    bool rasterOps() const override { return m_inner.rasterOps(); }
    void setPen(const CanvasPen& pen) override { m_inner.setPen(pen); }
    void line(QPointF a, QPointF b) override { m_inner.line(a, b); }
    void rect(const QRectF& r) override { m_inner.rect(r); }
    void ellipse(QPointF centre, double rx, double ry) override { m_inner.ellipse(centre, rx, ry); }
    void arc(const QRectF& r, int start16, int span16) override { m_inner.arc(r, start16, span16); }
    void point(QPointF p) override { m_inner.point(p); }
    void text(QPointF baseline, const QString& text, const FontSpec& font, double sizeOverride,
              const QColor& color) override {
        m_noted.add(font, text);
        m_inner.text(baseline, text, font, sizeOverride, color);
    }
    void image(const QRectF& target, const QImage& image) override { m_inner.image(target, image); }

private:
    ReplayCanvas& m_inner;
    PrintedText& m_noted;
};

} // namespace PdfText
