/*
 * Turns drawing calls, given in twips from the paper's top-left corner, into PDF page content and
 * has a separately loaded library make the file's bytes from it. Operators for the open page
 * collect in one string, and the graphics state already written is remembered so that unchanged
 * settings are not repeated. A finished page goes to a background thread for compression. Fonts
 * and images are gathered across pages and handed over in save, which closes an open page, waits
 * for the compressor and writes the result to disk. Saving takes the pages and images out of the
 * canvas, so drawing has to be complete by then.
 */
#include "PdfCanvas.h"
#include "PdfFile.h"
#include "data/AppPaths.h"
#include "data/SafeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLibrary>
#include <QMap>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <harfbuzz/hb.h>

namespace {

// ---- Content stream text -----------------------------------------------------

using PdfFile::appendNumber;
using PdfFile::deflate;

// A number is followed by a space and a string is not, so operators need no leading blank: out()
// << 20.0 << "w\n" gives "20 w". Zero has to be passed as 0.0, because a literal 0 fits both
// double and const char* and would not compile.
struct Out {
    std::string& s;
    Out& operator<<(double v) {
        appendNumber(s, v);
        s += ' ';
        return *this;
    }
    Out& operator<<(const char* t) {
        s += t;
        return *this;
    }
    Out& operator<<(const std::string& t) {
        s += t;
        return *this;
    }
};

// High digit first, matching the two-byte codes of the fonts' code space: 0x4E2D gives "4E2D".
// Bits above the lowest sixteen are dropped.
void appendHex4(std::string& s, unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    s += digits[(v >> 12) & 15];
    s += digits[(v >> 8) & 15];
    s += digits[(v >> 4) & 15];
    s += digits[v & 15];
}

// Marks, joining and directional scripts need shaping across the whole line;
// everything else is drawn character by character with the character's own
// advance, as the reports measure it (no kerning).
bool needsShaping(char32_t c) {
    // An ideograph such as U+4E2D lies in none of the ranges and is drawn by itself, while a
    // combining accent such as U+0301 sends its whole line to shaping. Surrogates arrive here only
    // unpaired, because drawText joins the pairs first. Ideographs from 0x20000 up are again drawn
    // singly.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x0300 && c < 0x0370) ||
           (c >= 0x0483 && c < 0x0489) || (c >= 0x0591 && c < 0x1E00) || (c >= 0x200B && c < 0x2010) ||
           (c >= 0x202A && c < 0x202F) || (c >= 0x2060 && c < 0x2070) || (c >= 0x20D0 && c < 0x2100) ||
           (c >= 0x302A && c < 0x3030) || (c >= 0xD800 && c < 0xE000) || (c >= 0xFE00 && c < 0xFE10) ||
           (c >= 0xFE20 && c < 0xFE30) || (c >= 0xFB1D && c < 0xFE00) || c == 0xFEFF ||
           (c >= 0xE0000 && c < 0xE1000) || (c >= 0x10000 && c < 0x20000);
}

// Compresses finished pages on a thread of its own while the next pages are
// replayed. At most `limit` pages wait, so memory stays bounded.
class PageCompressor {
public:
    // Destroying a std::thread that is still joinable ends the process, so a canvas dropped
    // without being saved must also join its worker.
    ~PageCompressor() { finish(); }

    // The thread starts with the first page, so a canvas without pages never has one. All pages
    // must be added before finish, since the worker ends once it is told to close and finds the
    // queue empty.
    void add(std::string content) {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
        // Blocks the drawing side while the queue is full; the wait releases the mutex, so the
        // worker can take a page and signal room.
        m_room.wait(lock, [this] { return m_queue.size() < limit; });
        // The size before the new slot is appended is the page's index: the third page is queued
        // with 2 and its result later lands in slot 2.
        m_queue.emplace_back(m_pages.size(), std::move(content));
        m_pages.emplace_back();
        m_work.notify_one();
    }
    // Waits for the last page; the pages' compressed content in order.
    std::vector<QByteArray>& finish() {
        {
            // The flag is set under the mutex so that the worker cannot miss it between testing
            // its condition and going to sleep. The lock must be gone before the join, because the
            // worker needs it to store its last page.
            std::lock_guard lock(m_mutex);
            m_closing = true;
            m_work.notify_one();
        }
        // Not joinable when no page was added or an earlier call has already joined, which lets
        // the destructor call this again after a save.
        if (m_thread.joinable()) m_thread.join();
        return m_pages;
    }
    // Read without the lock: the worker only assigns to existing slots, and the vector grows only
    // in add, on the caller's side.
    size_t count() const { return m_pages.size(); }

private:
    static constexpr size_t limit = 32;
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            // The wait ends with an empty queue only when closing, so pages still queued at that
            // moment are compressed before the thread returns.
            if (m_queue.empty()) return;
            auto [index, content] = std::move(m_queue.front());
            m_queue.pop_front();
            m_room.notify_one();
            // Compression runs unlocked so that drawing can go on. Meanwhile add may reallocate
            // m_pages, which is why the result is stored by index after locking again and not
            // through a reference taken earlier.
            lock.unlock();
            // Speed over size: page content is mostly repeated operators.
            QByteArray packed = deflate(content.data(), qsizetype(content.size()), 1);
            lock.lock();
            m_pages[index] = std::move(packed);
        }
    }
    // Guards the queue, the page slots and the closing flag.
    std::mutex m_mutex;
    // m_work wakes the worker for a new page or for closing; m_room wakes add when a page has left
    // the queue.
    std::condition_variable m_work, m_room;
    std::deque<std::pair<size_t, std::string>> m_queue;
    // One slot per added page, empty until the worker has compressed that page.
    std::vector<QByteArray> m_pages;
    bool m_closing = false;
    std::thread m_thread;
};

} // namespace

// ---- Fonts ---------------------------------------------------------------------

namespace {

// One font program embedded as a subset, shared by every size drawn with it.
struct EmbeddedFont {
    // Taken from the first text drawn with the face; its pixel size does not matter, because
    // describe sets its own on a copy.
    QRawFont raw;
    QByteArray resource;         // "F0"
    QMap<quint32, QString> used; // glyph → the characters first printed with it
    // Indexed by glyph number and grown on demand; a glyph beyond its end counts as not yet named.
    std::vector<bool> named;     // glyphs whose entry in `used` has its characters
    int weight = 400;            // of the face itself, not of the font asked for
    bool italic = false;
};

// A glyph of a face, resolved once per character.
struct ResolvedGlyph {
    int font = -1; // index in the embedded fonts; -1: needs shaping
    quint32 glyph = 0;
    double advance = 0; // twips at the face's size
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

// A font spec at one size, as the painter would draw it.
struct TextFace {
    FontSpec spec;
    // Part of the look-up key together with the spec, so one spec at two sizes gives two entries.
    double sizeOverride = 0;
    QFont font;
    double size = 0; // pixel size: twips
    double boldWidth = 0;
    // Distances from the baseline in twips: the underline's goes down from it, the strike-out's
    // goes up.
    double underlinePos = 0, strikeOutPos = 0, lineWidth = 0;
    // Also remembers characters that need shaping, with font -1, so that they are not laid out
    // again just to fail again.
    QHash<char32_t, ResolvedGlyph> glyphs;
};

// Font tables are big-endian: the bytes 03 E8 read as 1000. A read past the end gives 0, so a
// missing or short table needs no check by the caller.
quint16 be16(const QByteArray& t, int at) {
    return at + 2 <= t.size() ? quint16((uchar(t[at]) << 8) | uchar(t[at + 1])) : 0;
}

// Six capital letters taken from a hash of the glyph numbers, each byte modulo 26, so 27 gives B.
// The map iterates in ascending glyph order, so the same set of glyphs gives the same tag in
// whatever order they were drawn.
QString subsetTag(const EmbeddedFont& f) {
    QCryptographicHash h(QCryptographicHash::Md5);
    for (auto it = f.used.cbegin(); it != f.used.cend(); ++it)
        h.addData(QByteArrayView(reinterpret_cast<const char*>(&it.key()), sizeof(quint32)));
    const QByteArray d = h.result();
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QChar(u'A' + uchar(d[i]) % 26);
    return tag;
}

// The face's own file and its index there, found through fontconfig and
// checked against the face Qt draws with: the writer maps the file, so the
// subsetter reads only what it needs of a large CJK font. False for a font
// fontconfig does not list.
bool faceFile(const QRawFont& raw, std::string* fileName, unsigned* faceIndex) {
    const QByteArray head = raw.fontTable("head");
    // Without this table there is nothing to compare a candidate with, and describe falls back to
    // passing the tables themselves.
    if (head.isEmpty()) return false;
    FcPattern* pattern = FcPatternCreate();
    // The pattern names only the family, so its regular, bold and other faces are all listed; the
    // byte comparison of the head tables below picks the right one.
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(raw.familyName().toUtf8().constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    bool found = false;
    for (int i = 0; set && i < set->nfont && !found; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(reinterpret_cast<const char*>(file));
        if (!blob) continue;
        // The low sixteen bits are the face's place in a collection file; fontconfig keeps a
        // variable font's named instance in the upper ones. An index of 0x20001 therefore opens
        // face 1.
        hb_face_t* face = hb_face_create(blob, unsigned(index & 0xffff));
        // The face holds its own reference to the blob, so this one can be given up at once.
        hb_blob_destroy(blob);
        hb_blob_t* table = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
        unsigned size = 0;
        const char* data = hb_blob_get_data(table, &size);
        if (QByteArrayView(data, qsizetype(size)) == QByteArrayView(head)) {
            found = true;
            *fileName = reinterpret_cast<const char*>(file);
            *faceIndex = unsigned(index & 0xffff);
        }
        // Released only after the comparison, because data points into this blob.
        hb_blob_destroy(table);
        hb_face_destroy(face);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// Maps each glyph code to the text it stands for, which is what lets a reader search and copy.
// Glyph 5 printed for U+4E2D gives the line "<0005> <4E2D>"; a character outside the basic plane
// gets its two surrogates, eight digits.
std::string toUnicodeMap(const EmbeddedFont& f) {
    std::string s = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QList<std::pair<quint32, QString>> entries;
    // Glyphs noted without characters are left out here; the shaped lines that use them carry
    // their own text.
    for (auto it = f.used.cbegin(); it != f.used.cend(); ++it)
        if (!it.value().isEmpty()) entries.append({it.key(), it.value()});
    // A CMap block may hold at most 100 entries, so 250 glyphs become blocks of 100, 100 and 50.
    for (qsizetype at = 0; at < entries.size(); at += 100) {
        const qsizetype n = std::min<qsizetype>(100, entries.size() - at);
        s += std::to_string(n) + " beginbfchar\n";
        for (qsizetype i = at; i < at + n; ++i) {
            s += '<';
            appendHex4(s, entries[i].first);
            s += "> <";
            for (QChar c : entries[i].second)
                appendHex4(s, c.unicode());
            s += ">\n";
        }
        s += "endbfchar\n";
    }
    s += "endcmap\nCMapName currentdict /CMapResource defineresource pop\nend\nend\n";
    return s;
}

} // namespace

// ---- The canvas --------------------------------------------------------------

struct PdfCanvas::Private {
    QSizeF paper; // twips
    // Turns pen widths, which are in pixels, into twips: at 0.1 pixels per twip a pen 2 wide is
    // drawn 20 twips wide.
    double pixelsPerTwip = PdfCanvas::pixelsPerTwip();

    PageCompressor pages;
    std::string content; // the page being drawn
    bool inPage = false;

    // Outlives the page: beginPage forgets the written state below but keeps the pen.
    CanvasPen pen;
    // Graphics state already written on this page.
    std::optional<QRgb> fillColor, strokeColor;
    // Here and below, -1 equals no real value, so the first use on a page writes the setting.
    double lineWidth = -1;
    int dash = -1;
    int textFont = -1; // the font and size last selected on this page
    double textSize = -1;

    // A font's index is also the number in its resource name. Others keep the index and not a
    // pointer, because the vector may move its elements as it grows.
    std::vector<EmbeddedFont> fonts;
    QHash<QString, int> fontIndex; // face identity → index
    // Held by pointer so that the references face returns, and lastFace, stay valid when the list
    // grows.
    std::vector<std::unique_ptr<TextFace>> faces;
    TextFace* lastFace = nullptr;

    using Image = PdfFile::Image;
    std::vector<Image> images;
    QHash<qint64, int> imageIndex; // QImage::cacheKey → index

    Out out() { return Out{content}; }

    // Must be called before anything is filled, text included. Colours are compared by their RGB
    // value alone.
    void setFill(const QColor& c) {
        const QRgb rgb = c.rgb();
        if (fillColor == rgb) return;
        fillColor = rgb;
        out() << c.redF() << c.greenF() << c.blueF() << "rg\n";
    }
    void setStroke() {
        const QRgb rgb = pen.color.rgb();
        if (strokeColor != rgb) {
            strokeColor = rgb;
            out() << pen.color.redF() << pen.color.greenF() << pen.color.blueF() << "RG\n";
        }
        // A width of zero or less means one pixel.
        const double w = (pen.width > 0 ? pen.width : 1) / pixelsPerTwip;
        if (w != lineWidth) {
            lineWidth = w;
            out() << w << "w\n";
            // Dash lengths are multiples of the line width, so a new width makes the written
            // pattern stale: a 4-2 dash is 40 20 at width 10 and 80 40 at width 20.
            dash = -1;
        }
        const int style = int(pen.style);
        if (style != dash) {
            dash = style;
            // Indexed by the Qt::PenStyle value: 1 is solid, 2 to 5 are the dashed and dotted
            // styles. A style outside the table is drawn solid.
            static const std::vector<double> patterns[] = {{},     {},           {4, 2},
                                                           {1, 2}, {4, 2, 1, 2}, {4, 2, 1, 2, 1, 2}};
            const std::vector<double>& pattern = style >= 0 && style < 6 ? patterns[style] : patterns[1];
            content += '[';
            for (double p : pattern)
                out() << p * w;
            content += "] 0 d\n";
        }
    }
    // Fills and/or strokes the current path as the pen says.
    void paint(bool closed) {
        const bool stroke = pen.style != Qt::NoPen;
        const bool fill = pen.fill.has_value();
        if (fill) setFill(*pen.fill);
        if (stroke) setStroke();
        // The lower-case operators b and s close the path before stroking it. Filling closes open
        // parts by itself, so the fill-only case needs no distinction, and n discards the path
        // when there is neither pen nor fill.
        if (stroke && fill)
            content += closed ? "b\n" : "B\n";
        else if (fill)
            content += "f\n";
        else if (stroke)
            content += closed ? "s\n" : "S\n";
        else
            content += "n\n";
    }
    void path(const QPainterPath& p) {
        for (int i = 0; i < p.elementCount(); ++i) {
            const QPainterPath::Element e = p.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                out() << e.x << e.y << "m\n";
                break;
            case QPainterPath::LineToElement:
                out() << e.x << e.y << "l\n";
                break;
            case QPainterPath::CurveToElement: {
                // Qt stores a cubic curve as three elements: this one is the first control point,
                // the next two are the second control point and the end. All three make one
                // operator, and the index then skips the two data elements.
                const QPainterPath::Element c2 = p.elementAt(i + 1), end = p.elementAt(i + 2);
                out() << e.x << e.y << c2.x << c2.y << end.x << end.y << "c\n";
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
    }

    TextFace& face(const FontSpec& spec, double sizeOverride) {
        // Consecutive texts mostly share a font, so the last face is tried before the linear
        // search through the list.
        if (lastFace && lastFace->spec == spec && lastFace->sizeOverride == sizeOverride) return *lastFace;
        for (auto& f : faces)
            if (f->spec == spec && f->sizeOverride == sizeOverride) return *(lastFace = f.get());
        auto f = std::make_unique<TextFace>();
        f->spec = spec;
        f->sizeOverride = sizeOverride;
        f->font = TextMeasure::fontFor(spec, sizeOverride);
        f->size = f->font.pixelSize();
        const QFontMetricsF fm(f->font);
        f->underlinePos = fm.underlinePos();
        f->strikeOutPos = fm.strikeOutPos();
        f->lineWidth = fm.lineWidth();
        // An emboldened face's outline stroke: the em / 24 FreeType thickens
        // the glyphs by on the screen.
        f->boldWidth = f->size / 24.0;
        faces.push_back(std::move(f));
        // The local pointer was moved from in the line above, so the face is read back from the
        // list.
        return *(lastFace = faces.back().get());
    }

    int fontFor(const QRawFont& raw) {
        // The size is left out, so text at 9 and at 12 points shares one embedded subset. The
        // separator keeps family "AB" with style "C" apart from family "A" with style "BC".
        const QString key = raw.familyName() + QChar(0x1f) + raw.styleName();
        const auto it = fontIndex.constFind(key);
        if (it != fontIndex.cend()) return *it;
        const int index = int(fonts.size());
        EmbeddedFont font;
        font.raw = raw;
        font.resource = "F" + QByteArray::number(index);
        // usWeightClass and fsSelection (italic, oblique) of the face.
        const QByteArray os2 = raw.fontTable("OS/2");
        // The last field read is two bytes at offset 62, hence 64. With a shorter table the face
        // counts as upright with weight 400.
        if (os2.size() >= 64) {
            font.weight = be16(os2, 4);
            font.italic = (be16(os2, 62) & 0x201) != 0;
        }
        fonts.push_back(std::move(font));
        fontIndex.insert(key, index);
        return index;
    }

    // Glyph flags of a run drawn by `raw` for the face's requested style.
    void synthetic(const TextFace& f, int font, ResolvedGlyph& g) const {
        // Thickening is needed only when bold is asked for and the face itself is lighter than
        // 600: weight 700 requested from a face of 400 is emboldened, from a face of 700 it is
        // not.
        g.syntheticBold = f.font.weight() >= QFont::DemiBold && fonts[size_t(font)].weight < 600;
        g.syntheticItalic = f.font.italic() && !fonts[size_t(font)].italic;
    }

    // Called for every character drawn: a glyph already named costs one
    // look-up in a bit table, and no text is copied unless it is kept.
    void noteUse(int font, quint32 glyph, QStringView text) {
        EmbeddedFont& e = fonts[size_t(font)];
        if (glyph < e.named.size() && e.named[glyph]) return;
        auto it = e.used.find(glyph);
        // The first text printed with a glyph is kept. A glyph first met in a shaped line may have
        // none, and a later drawing that knows its character fills it in.
        if (it == e.used.end())
            it = e.used.insert(glyph, text.toString());
        else if (it->isEmpty())
            *it = text.toString();
        // Only glyphs that have text are marked, so unnamed ones keep coming back here until they
        // get some. The limit bounds the table at 65536 bits per font.
        if (!it->isEmpty() && glyph < 0x10000) {
            if (glyph >= e.named.size()) e.named.resize(glyph + 1);
            e.named[glyph] = true;
        }
    }

    ResolvedGlyph resolve(TextFace& f, char32_t c) {
        auto it = f.glyphs.constFind(c);
        if (it != f.glyphs.cend()) return *it;
        ResolvedGlyph g;
        const QString s = QString::fromUcs4(&c, 1);
        // Laying the character out lets Qt choose a substitute font when the requested one lacks
        // it, so the run's raw font may be another family than the spec's.
        QTextLayout layout(s, f.font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // More than one glyph or run, or none at all, leaves font at -1, which makes drawText
        // shape the whole line.
        if (runs.size() == 1 && runs[0].glyphIndexes().size() == 1) {
            const QRawFont raw = runs[0].rawFont();
            g.font = fontFor(raw);
            g.glyph = runs[0].glyphIndexes()[0];
            // Design metrics, as in describe, so the positions added up here agree with the widths
            // a reader advances by.
            g.advance =
                raw.advancesForGlyphIndexes(runs[0].glyphIndexes(), QRawFont::UseDesignMetrics).value(0).x();
            synthetic(f, g.font, g);
        }
        f.glyphs.insert(c, g);
        return g;
    }

    // Consecutive glyphs with the same font and style, placed once at x; hex holds four digits per
    // glyph.
    struct Run {
        int font;
        bool bold, italic;
        double x;
        std::string hex;
    };

    // Emboldened runs are filled and stroked once (render mode 2) in the
    // text's colour, so that every reader extracts them once.
    void writeRuns(const std::vector<Run>& runs, double y, double size, double boldWidth) {
        content += "BT\n";
        bool stroking = false;
        for (const Run& r : runs) {
            // The font is text state: it holds from one text object to the next.
            if (r.font != textFont || size != textSize) {
                textFont = r.font;
                textSize = size;
                content += '/';
                content += fonts[size_t(r.font)].resource.constData();
                content += ' ';
                out() << size << "Tf\n";
            }
            // Mode 2 fills and strokes, mode 0 only fills; it is switched only where neighbouring
            // runs differ.
            if (r.bold != stroking) {
                stroking = r.bold;
                content += stroking ? "2 Tr\n" : "0 Tr\n";
                // The outline uses the page's ordinary line width, so the new value is remembered
                // for later strokes. Dash is marked unknown because the next line's pattern has to
                // be scaled to its own width.
                if (stroking && lineWidth != boldWidth) {
                    lineWidth = boldWidth;
                    dash = -1;
                    out() << boldWidth << "w\n";
                }
            }
            content += "1 0 ";
            // The -1 turns the glyphs upright again, since the page's own matrix points y
            // downwards. With 0.3 a point one unit above the baseline moves 0.3 to the right,
            // which gives the slant.
            out() << (r.italic ? 0.3 : 0.0) << -1.0 << r.x << y << "Tm <";
            content += r.hex;
            content += "> Tj\n";
        }
        // The render mode would carry over into the next text object and embolden it.
        if (stroking) content += "0 Tr\n";
        content += "ET\n";
    }

    // Tries the line character by character first, collecting runs without writing anything, so
    // that it can still be abandoned for shaping. Only when the runs are final are colour, text
    // and lines written.
    void drawText(QPointF baseline, const QString& text, TextFace& f, const QColor& color) {
        std::vector<Run> runs;
        double x = baseline.x();
        bool shaped = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            qsizetype len = 1;
            // An unpaired surrogate keeps length 1 and is caught by needsShaping below.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                len = 2;
            }
            if (needsShaping(c)) {
                shaped = true;
                break;
            }
            const ResolvedGlyph g = resolve(f, c);
            if (g.font < 0) {
                shaped = true;
                break;
            }
            // Glyphs noted before a later character forces shaping stay in the subset, even if the
            // shaped line does not use them.
            noteUse(g.font, g.glyph, QStringView(text).mid(i, len));
            // A new run, with a position of its own, starts only when font or style changes;
            // within a run the glyph widths move the text on.
            if (runs.empty() || runs.back().font != g.font || runs.back().bold != g.syntheticBold ||
                runs.back().italic != g.syntheticItalic)
                runs.push_back({g.font, g.syntheticBold, g.syntheticItalic, x, {}});
            appendHex4(runs.back().hex, g.glyph);
            x += g.advance;
            i += len - 1;
        }
        if (shaped) {
            runs.clear();
            // The end position comes from the layout here, because the underline and strike-out
            // below take their width from x.
            x = baseline.x() + shapedRuns(text, f, baseline, runs);
        }
        if (runs.empty()) return;
        setFill(color);
        // Shaped glyphs need not map one to one to characters: the line says
        // what it reads as.
        if (shaped) {
            // FEFF marks the text as big-endian UTF-16, so the code units follow as they are,
            // surrogates included.
            content += "/Span << /ActualText <FEFF";
            for (QChar c : text)
                appendHex4(content, c.unicode());
            content += "> >> BDC\n";
        }
        bool bold = false;
        for (const Run& r : runs)
            bold = bold || r.bold;
        if (bold) {
            // The outline in the text's colour, solid.
            const QRgb rgb = color.rgb();
            if (strokeColor != rgb) {
                strokeColor = rgb;
                out() << color.redF() << color.greenF() << color.blueF() << "RG\n";
            }
            if (dash != int(Qt::SolidLine)) {
                dash = int(Qt::SolidLine);
                content += "[] 0 d\n";
            }
        }
        writeRuns(runs, baseline.y(), f.size, f.boldWidth);
        if (shaped) content += "EMC\n";
        const double width = x - baseline.x();
        // The lines are filled rectangles in the fill colour set for the text, centred on their
        // position: with an underline 20 twips down and 10 thick, the bar covers 15 to 25 below
        // the baseline.
        if (f.font.underline())
            out() << baseline.x() << baseline.y() + f.underlinePos - f.lineWidth / 2 << width << f.lineWidth
                  << "re f\n";
        if (f.font.strikeOut())
            out() << baseline.x() << baseline.y() - f.strikeOutPos - f.lineWidth / 2 << width << f.lineWidth
                  << "re f\n";
    }

    // The line laid out as a whole by Qt: one run per glyph, each at its own
    // position. Returns the line's width.
    double shapedRuns(const QString& text, TextFace& f, QPointF baseline, std::vector<Run>& runs) {
        QTextLayout layout(text, f.font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        // Returns with no runs added, so drawText writes nothing for this text.
        if (!line.isValid()) return 0;
        const QList<QGlyphRun> glyphRuns = layout.glyphRuns();
        const QList<uint> ucs4 = text.toUcs4();
        const std::u32string codePoints(ucs4.cbegin(), ucs4.cend());
        for (const QGlyphRun& run : glyphRuns) {
            const int font = fontFor(run.rawFont());
            ResolvedGlyph flags;
            synthetic(f, font, flags);
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            // Characters are tied to glyphs only when one run has exactly as many glyphs as the
            // text has code points. Otherwise ligatures or split characters are possible, and the
            // glyphs are noted without text.
            const bool oneToOne = glyphRuns.size() == 1 && glyphs.size() == qsizetype(codePoints.size());
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                noteUse(font, glyphs[i], oneToOne ? QString::fromUcs4(&codePoints[size_t(i)], 1) : QString());
                Run r{font, flags.syntheticBold, flags.syntheticItalic, baseline.x() + positions[i].x(), {}};
                appendHex4(r.hex, glyphs[i]);
                runs.push_back(std::move(r));
            }
        }
        return line.naturalTextWidth();
    }

    bool save(const QString& fileName, const QString& creator, QString* error);
};

PdfCanvas::PdfCanvas(QSizeF paperTwips) : d(std::make_unique<Private>()) {
    d->paper = paperTwips;
}

// Defined where Private is complete, as its unique_ptr needs; destroying it also joins the
// compression thread.
PdfCanvas::~PdfCanvas() = default;

// Counts the pages already ended; the one being drawn is not included.
int PdfCanvas::pageCount() const {
    return int(d->pages.count());
}

// A PDF page starts with the default graphics state, so everything remembered from the page before
// is forgotten. The first operator scales twips to points and flips y: on paper 16840 twips high,
// the top edge lands at 842 points.
void PdfCanvas::beginPage(double pixelsPerTwip) {
    if (d->inPage) endPage();
    d->inPage = true;
    d->pixelsPerTwip = pixelsPerTwip > 0 ? pixelsPerTwip : PdfCanvas::pixelsPerTwip();
    d->content.clear();
    d->content.reserve(64 * 1024);
    d->fillColor.reset();
    d->strokeColor.reset();
    d->lineWidth = -1;
    d->dash = -1;
    d->textFont = -1;
    d->textSize = -1;
    // Twips from the paper's top-left corner.
    d->out() << 0.05 << 0.0 << 0.0 << -0.05 << 0.0 << d->paper.height() / 20.0 << "cm\n0 J 2 j\n";
}

void PdfCanvas::endPage() {
    if (!d->inPage) return;
    d->inPage = false;
    d->pages.add(std::move(d->content));
    // A moved-from string has no guaranteed content, so it is replaced by an empty one.
    d->content = std::string();
}

// Only stored; the operators are written when something is drawn, so a pen that is never used
// costs nothing.
void PdfCanvas::setPen(const CanvasPen& pen) {
    d->pen = pen;
}

void PdfCanvas::line(QPointF a, QPointF b) {
    if (d->pen.style == Qt::NoPen) return;
    d->setStroke();
    d->out() << a.x() << a.y() << "m " << b.x() << b.y() << "l S\n";
}

void PdfCanvas::rect(const QRectF& r) {
    // A negative width or height is turned round: x 100 with width -40 becomes x 60 with width 40.
    const QRectF n = r.normalized();
    d->out() << n.x() << n.y() << n.width() << n.height() << "re ";
    d->paint(false);
}

void PdfCanvas::ellipse(QPointF centre, double rx, double ry) {
    QPainterPath p;
    p.addEllipse(centre, rx, ry);
    d->path(p);
    d->paint(true);
}

// Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so a span of 1440 is
// a quarter circle. The arc stays open and is never filled.
void PdfCanvas::arc(const QRectF& r, int start16, int span16) {
    if (d->pen.style == Qt::NoPen) return;
    QPainterPath p;
    // Without this the path would begin at the origin and arcTo would draw a line from there to
    // the arc.
    p.arcMoveTo(r, start16 / 16.0);
    p.arcTo(r, start16 / 16.0, span16 / 16.0);
    d->path(p);
    d->setStroke();
    d->content += "S\n";
}

// A filled square one pen width wide, centred on the point: a pen of 1 at 0.1 pixels per twip
// gives 10 by 10 twips, starting 5 to the left and above.
void PdfCanvas::point(QPointF p) {
    if (d->pen.style == Qt::NoPen) return;
    const double w = (d->pen.width > 0 ? d->pen.width : 1) / d->pixelsPerTwip;
    d->setFill(d->pen.color);
    d->out() << p.x() - w / 2 << p.y() - w / 2 << w << w << "re f\n";
}

void PdfCanvas::text(QPointF baseline, const QString& text, const FontSpec& font, double sizeOverride,
                     const QColor& color) {
    if (text.isEmpty()) return;
    d->drawText(baseline, text, d->face(font, sizeOverride), color);
}

void PdfCanvas::image(const QRectF& target, const QImage& image) {
    if (image.isNull() || target.isEmpty()) return;
    int index;
    // Copies of an unchanged QImage share this key, so a picture repeated on many pages is stored
    // once and only referred to again.
    const auto found = d->imageIndex.constFind(image.cacheKey());
    if (found != d->imageIndex.cend()) {
        index = *found;
    } else {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        // Scan lines are padded to four bytes, so only the pixels are taken: a row 5 pixels wide
        // uses 15 of its 16 bytes.
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        Private::Image im;
        im.width = rgb.width();
        im.height = rgb.height();
        im.rgb = deflate(pixels.constData(), pixels.size());
        // The RGB copy has no alpha, so transparency is kept as a separate plane of one byte per
        // pixel.
        if (image.hasAlphaChannel()) {
            const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
            QByteArray a;
            a.reserve(qsizetype(alpha.width()) * alpha.height());
            for (int y = 0; y < alpha.height(); ++y)
                a.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
            im.alpha = deflate(a.constData(), a.size());
        }
        index = int(d->images.size());
        d->images.push_back(std::move(im));
        d->imageIndex.insert(image.cacheKey(), index);
    }
    // PDF draws an image into the unit square with y upwards, so the negative height and the
    // bottom edge as origin set it upright on the flipped page. The q and Q confine this matrix to
    // the picture.
    d->out() << "q " << target.width() << 0.0 << 0.0 << -target.height() << target.x() << target.bottom()
             << "cm /Im" << std::to_string(index) << " Do Q\n";
}

// ---- The file ------------------------------------------------------------------

namespace {

// What the writer is handed for one font: where its program is, which
// glyphs to keep, their widths, the metrics and the text map.
PdfFile::Font describe(const EmbeddedFont& f) {
    PdfFile::Font out;
    out.resource = f.resource.toStdString();
    out.tag = subsetTag(f).toStdString();
    out.fallbackName = f.raw.familyName() + QLatin1Char('-') + f.raw.styleName();
    if (!faceFile(f.raw, &out.file, &out.faceIndex)) {
        // The tables Qt reads, for a font fontconfig does not list.
        static const char* const tags[] = {"head", "hhea", "hmtx", "maxp", "loca",
                                           "glyf", "CFF ", "post", "name", "OS/2"};
        for (const char* tag : tags) {
            // Absent tables are skipped, so a TrueType face passes its glyf and loca and a CFF
            // face its own outlines.
            QByteArray table = f.raw.fontTable(tag);
            if (!table.isEmpty()) out.tables.emplace_back(tag, std::move(table));
        }
    }
    const QByteArray head = f.raw.fontTable("head");
    // Units per em stand at offset 18 of the head table. The minimum of 16 keeps the divisions
    // below from dividing by zero when the table is missing.
    const double upem = std::max<quint16>(be16(head, 18), 16);
    // Table values are signed: 0xFF38 is -200, which at 2000 units per em becomes -100
    // thousandths.
    auto design = [upem](int v) { return double(qint16(v)) * 1000.0 / upem; };
    for (int i = 0; i < 4; ++i)
        out.box[i] = design(be16(head, 36 + 2 * i));
    QRawFont unitFont = f.raw;
    // At a pixel size equal to the units per em, the metrics come out in the font's own units.
    unitFont.setPixelSize(upem);
    out.ascent = unitFont.ascent() * 1000.0 / upem;
    // Qt gives the depth below the baseline as a positive number; a PDF font descriptor wants it
    // negative.
    out.descent = -unitFont.descent() * 1000.0 / upem;
    out.capHeight = unitFont.capHeight() * 1000.0 / upem;
    // Widths of the glyphs used, in thousandths of the em.
    const QList<quint32> glyphs = f.used.keys();
    const QList<QPointF> advances = unitFont.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    // Glyphs and widths are parallel lists in ascending glyph order, and a missing advance counts
    // as zero.
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        out.glyphs.push_back(glyphs[i]);
        out.widths.push_back(advances.value(i).x() * 1000.0 / upem);
    }
    const std::string map = toUnicodeMap(f);
    out.toUnicode = deflate(map.data(), qsizetype(map.size()));
    return out;
}

QString writerFileName(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("kgpdf.so"));
}

// One for the whole process, shared by every canvas; the mutex covers the folders, the library and
// the entry point.
struct Writer {
    std::mutex mutex;
    std::optional<QStringList> folders; // unset: the default ones
    QLibrary library;                   // kept loaded for the life of the process
    PdfFile::WriteFunction entry = nullptr;
};
Writer& writer() {
    static Writer w;
    return w;
}

// The writer's entry point, loaded on the first save; null with the files
// looked for in `tried` when it is not there or does not load.
PdfFile::WriteFunction writerEntry(QStringList* tried) {
    Writer& w = writer();
    std::lock_guard lock(w.mutex);
    // Only success is remembered, so after a failure the next save searches again. With the entry
    // known, `tried` stays empty.
    if (w.entry) return w.entry;
    for (const QString& folder : w.folders ? *w.folders : AppPaths::componentFolders()) {
        const QString file = writerFileName(folder);
        tried->append(QDir::toNativeSeparators(file));
        if (!QFile::exists(file)) continue;
        w.library.setFileName(file);
        // A file that does not load is logged and the search goes on with the next folder.
        if (!w.library.load()) {
            qWarning("PDF writer: %s", qPrintable(w.library.errorString()));
            continue;
        }
        w.entry = reinterpret_cast<PdfFile::WriteFunction>(w.library.resolve(PdfFile::writeEntryName));
        if (w.entry) return w.entry;
        qWarning("PDF writer: %s", qPrintable(w.library.errorString()));
        // A library that lacks the entry point is let go before the next folder's file is tried.
        w.library.unload();
    }
    return nullptr;
}
} // namespace

// Clearing the entry makes the next save search these folders. An empty list is not the same as
// the default: nothing is searched then, and saving fails.
void PdfCanvas::setWriterFolders(const QStringList& folders) {
    Writer& w = writer();
    std::lock_guard lock(w.mutex);
    w.folders = folders;
    w.entry = nullptr;
}

void PdfCanvas::useDefaultWriterFolders() {
    Writer& w = writer();
    std::lock_guard lock(w.mutex);
    w.folders.reset();
    w.entry = nullptr;
}

bool PdfCanvas::save(const QString& fileName, const QString& creator, QString* error) {
    return d->save(fileName, creator, error);
}

bool PdfCanvas::Private::save(const QString& fileName, const QString& creator, QString* error) {
    if (inPage) {
        inPage = false;
        pages.add(std::move(content));
    }
    QStringList tried;
    // Looked up before the images and compressed pages are taken, so after this failure the canvas
    // still has its content and can be saved once the component is found.
    const PdfFile::WriteFunction write = writerEntry(&tried);
    if (!write) {
        const QString why = QStringLiteral("缺少写 PDF 文件的组件 kgpdf.so，或它不能载入（查找过：%1）")
                                .arg(tried.join(QStringLiteral("、")));
        SafeFile::noteFailure(why);
        if (error) *error = why;
        return false;
    }

    PdfFile::Document doc;
    doc.width = paper.width() / 20.0;
    doc.height = paper.height() / 20.0;
    // A face may have been registered without any glyph being noted for it; it is skipped, and the
    // others keep their resource names, so F0 and F2 can stand without F1.
    for (const EmbeddedFont& f : fonts)
        if (!f.used.isEmpty()) doc.fonts.push_back(describe(f));
    doc.images = std::move(images);
    // The keys point at positions in the list just moved away, so they must not be found again.
    imageIndex.clear();
    // Waits until the last page is compressed, which is why it comes after the fonts are
    // described: both can run at the same time.
    doc.pages = std::move(pages.finish());
    doc.creator = creator;
    doc.creationDate = QStringLiteral("D:") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));

    // Made in memory, then written over the file whole or not at all: a
    // failure leaves an earlier file of that name as it was.
    QByteArray made;
    // The writer receives the error pointer itself. On failure the target file has not been
    // touched yet.
    if (!write(doc, &made, error)) return false;
    const SafeFile::Result written = SafeFile::write(fileName, made);
    if (!written.ok() && error) *error = written.error;
    return written.ok();
}
