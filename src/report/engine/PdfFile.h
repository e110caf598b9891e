#pragma once
// The PDF file as the canvas hands it to the writer plugin (kgpdf, beside the
// executable): fonts, pictures and pages in plain terms, the pages already
// compressed. The plugin lays them out with qpdf and subsets the fonts with
// harfbuzz, so that those libraries (and the many they bring) are loaded only
// when a PDF is written, not at every start of the program or a command.
//
// Both sides are built from this header in the same build; the plugin links
// Qt Core, qpdf and the harfbuzz subsetter only, never the program's own
// libraries.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

namespace PdfFile {

// One font embedded as a subset, drawn through the Identity-H encoding with
// glyph numbers as character codes.
struct Font {
    std::string resource; // "F0"
    std::string tag;      // the six letters naming this subset
    // The PostScript name when the face has none: family and style.
    QString fallbackName;
    // The face: a font file and the face's index in it, or (file empty) the
    // face's tables by tag.
    std::string file; // as the file system names it
    unsigned faceIndex = 0;
    std::vector<std::pair<std::string, QByteArray>> tables;
    // The glyphs used, ascending, and their advances in thousandths of the em.
    std::vector<unsigned> glyphs;
    std::vector<double> widths;
    // In thousandths of the em.
    double box[4] = {0, 0, 0, 0};
    double ascent = 0, descent = 0, capHeight = 0;
    QByteArray toUnicode; // the CMap, deflated
};

// A picture: 8-bit RGB samples and, when it has one, its alpha; both deflated.
struct Image {
    QByteArray rgb, alpha;
    int width = 0, height = 0;
};

struct Document {
    double width = 0, height = 0; // points
    std::vector<Font> fonts;      // the fonts drawn with, each under its resource name
    std::vector<Image> images;    // Im0, Im1, ...
    // The content streams, deflated, in page order. The writer lets go of
    // each once it holds a copy.
    std::vector<QByteArray> pages;
    QString creator;
    QString creationDate; // "D:yyyyMMddHHmmss"
};

// The plugin's one entry point: the file's bytes, or false with `error` set.
using WriteFunction = bool (*)(Document& document, QByteArray* file, QString* error);
inline constexpr char writeEntryName[] = "kgWritePdf";

// A number with at most three decimals, as PDF content writes them.
inline void appendNumber(std::string& s, double v) {
    // Pages hold no such values (a report file is checked when read); a
    // number past what a reader takes is written as its limit, never as text
    // that breaks the page.
    if (!std::isfinite(v)) v = 0;
    v = std::clamp(v, -1e9, 1e9);
    long long scaled = std::llround(v * 1000.0);
    if (scaled < 0) {
        s += '-';
        scaled = -scaled;
    }
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, scaled / 1000);
    (void)ec;
    s.append(buf, end);
    int frac = int(scaled % 1000);
    if (frac != 0) {
        char f[4] = {'.', char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
        int n = 4;
        while (f[n - 1] == '0')
            --n;
        s.append(f, size_t(n));
    }
}

// Data in the zlib format that FlateDecode reads; empty when it fails.
inline QByteArray deflate(const char* data, qsizetype size, int level = 6) {
    uLongf bound = compressBound(uLong(size));
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(data),
                  uLong(size), level) != Z_OK)
        return {};
    out.resize(qsizetype(bound));
    // Shrinking keeps the buffer: give back what the bound reserved.
    out.squeeze();
    return out;
}

} // namespace PdfFile
