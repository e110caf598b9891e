/*
 * Records which CJK characters were printed in each face and uses that record to correct a
 * finished PDF's text layer. While pages are drawn, add gathers the characters. Once the file is
 * written, mapGlyphsToPrintedText reads it whole, finds its ToUnicode maps and collects their
 * destination code points. It then asks sharedGlyphs which of these merely share a glyph with a
 * printed character, and overwrites those in place. Text added after that call has no effect on
 * the file.
 */
#include "PdfText.h"

#include <QFile>
#include <QRawFont>

namespace PdfText {

void PrintedText::add(const FontSpec& font, QStringView text) {
    // Glyphs depend on the face only, not on its size or decoration.
    FontSpec face = font;
    // One fixed size and no decoration make equal faces compare equal, so 9 pt and 14 pt
    // underlined text of one face share an entry.
    face.size = 12;
    face.underline = face.strikeout = false;
    Entry* entry = nullptr;
    for (Entry& e : m_fonts)
        if (e.font == face) entry = &e;
    if (!entry) {
        m_fonts.append({face, QString()});
        entry = &m_fonts.last();
    }
    for (QChar c : text) {
        // Latin text has no glyphs shared with other code points worth mending.
        if (c.unicode() < 0x2E80) continue;
        // This set spans all fonts, while the entry's characters belong to one face: sharedGlyphs
        // must leave a code point alone if it was printed in any font.
        bool& seen = m_printed[c.unicode()];
        if (!seen) seen = true;
        if (!entry->characters.contains(c)) entry->characters.append(c);
    }
}

QHash<char16_t, char16_t> PrintedText::sharedGlyphs(const QList<char16_t>& codePoints) const {
    QHash<char16_t, char16_t> result;
    // Only unprinted code points are candidates, since a printed one may be exactly what the
    // reader should get back. The bound matches the one in add.
    QList<char16_t> wanted;
    for (char16_t u : codePoints)
        if (u >= 0x2E80 && !m_printed.contains(u)) wanted.append(u);
    if (wanted.isEmpty()) return result;
    for (const Entry& e : m_fonts) {
        const QRawFont raw = QRawFont::fromFont(TextMeasure::fontFor(e.font));
        if (!raw.isValid()) continue;
        // Turns the face's printed characters into a lookup by glyph. Glyph 0 means the font lacks
        // the character, so it must not link unrelated code points; the first character printed
        // with a glyph keeps it.
        QHash<quint32, char16_t> byGlyph;
        const QList<quint32> glyphs = raw.glyphIndexesForString(e.characters);
        for (qsizetype i = 0; i < glyphs.size() && i < e.characters.size(); ++i)
            if (glyphs.at(i) != 0 && !byGlyph.contains(glyphs.at(i)))
                byGlyph.insert(glyphs.at(i), e.characters.at(i).unicode());
        for (char16_t u : wanted) {
            // The first font that explains a code point wins. With 儿 (U+513F) printed and U+2F09
            // drawn by the same glyph, the result gains 2F09 -> 513F.
            if (result.contains(u)) continue;
            const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(u)));
            if (g.size() == 1 && g.first() != 0 && byGlyph.contains(g.first()))
                result.insert(u, byGlyph.value(g.first()));
        }
    }
    return result;
}

namespace {
struct Token {
    qsizetype pos;  // of the first hex digit
    qsizetype size; // hex digits
};

// The <hex> tokens of one line of a map.
QList<Token> hexTokens(const QByteArray& data, qsizetype from, qsizetype to) {
    QList<Token> tokens;
    for (qsizetype i = from; i < to; ++i) {
        if (data.at(i) != '<') continue;
        const qsizetype end = data.indexOf('>', i);
        if (end < 0 || end > to) break;
        tokens.append({i + 1, end - i - 1});
        i = end;
    }
    return tokens;
}

// The destination code points of the ToUnicode map in data[from, to), each
// with where it is written.
QList<Token> destinations(const QByteArray& data, qsizetype from, qsizetype to) {
    QList<Token> out;
    int section = 0; // 1: bfchar, 2: bfrange
    qsizetype line = from;
    while (line < to) {
        qsizetype end = data.indexOf('\n', line);
        if (end < 0 || end > to) end = to;
        const QByteArray text = data.mid(line, end - line).trimmed();
        if (text.endsWith("beginbfchar"))
            section = 1;
        else if (text.endsWith("beginbfrange"))
            section = 2;
        else if (text.startsWith("endbf"))
            section = 0;
        else if (section != 0) {
            const QList<Token> t = hexTokens(data, line, end);
            // Leading tokens are glyph codes, not destinations: one in "<0003> <2F09>", two in
            // "<0003> <0003> <2F09>".
            const int sources = section == 1 ? 1 : 2;
            // A range with one destination counts up from it: only a range of
            // one glyph can be mended there.
            const bool single =
                section == 1 || text.contains('[') ||
                (t.size() == 3 && data.mid(t[0].pos, t[0].size) == data.mid(t[1].pos, t[1].size));
            if (single)
                for (qsizetype i = sources; i < t.size(); ++i)
                    if (t[i].size == 4) out.append(t[i]);
        }
        line = end + 1;
    }
    return out;
}
} // namespace

bool mapGlyphsToPrintedText(const QString& pdfFile, const PrintedText& printed) {
    QFile file(pdfFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray data = file.readAll();
    file.close();
    // The maps are written uncompressed: "N 0 obj\n<< /Length L >>\nstream\n...endstream".
    QList<QPair<qsizetype, qsizetype>> maps;
    static const QByteArray key = "/ToUnicode ";
    for (qsizetype at = data.indexOf(key); at >= 0; at = data.indexOf(key, at + key.size())) {
        const qsizetype numberEnd = data.indexOf(' ', at + key.size());
        if (numberEnd < 0) break;
        // The leading newline makes the number match whole, so object 2 is not found inside "12 0
        // obj".
        const QByteArray head = "\n" + data.mid(at + key.size(), numberEnd - at - key.size()) + " 0 obj";
        const qsizetype obj = data.indexOf(head);
        if (obj < 0) continue;
        const qsizetype stream = data.indexOf("stream\n", obj);
        const qsizetype dict = data.indexOf(">>", obj);
        if (stream < 0 || dict < 0 || data.mid(obj, dict - obj).contains("/Filter")) continue;
        const qsizetype end = data.indexOf("endstream", stream);
        if (end < 0) continue;
        // The 7 skips "stream\n", so the range starts at the map's first byte.
        maps.append({stream + 7, end});
    }
    // Both lists grow together: codes[i] is the value written at tokens[i].
    QList<Token> tokens;
    QList<char16_t> codes;
    for (const auto& [from, to] : maps)
        for (const Token& t : destinations(data, from, to)) {
            bool ok = false;
            const uint u = data.mid(t.pos, 4).toUInt(&ok, 16);
            if (!ok) continue;
            tokens.append(t);
            codes.append(char16_t(u));
        }
    const QHash<char16_t, char16_t> mended = printed.sharedGlyphs(codes);
    // Nothing to correct, so the file is not opened for writing and stays untouched.
    if (mended.isEmpty()) return true;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const auto it = mended.constFind(codes.at(i));
        if (it == mended.constEnd()) continue;
        // Four digits replace four, which keeps the later token positions valid during the loop as
        // well as the file's offsets.
        const QByteArray hex = QByteArray::number(uint(*it), 16).toUpper().rightJustified(4, '0');
        data.replace(tokens.at(i).pos, 4, hex);
    }
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(data) == data.size() && file.flush();
}

} // namespace PdfText
