/*
 * Keeps a recorded report in memory as UTF-8 page texts and numbered pictures, and converts
 * between those texts and single commands. Writing goes through appendTo(), which holds one page
 * open in m_openText; moving on to an empty page stores the open one, while a page already stored
 * collects additions in its tail. pageUtf8() joins these parts again for reading. append() defines
 * the tab-separated form that parse() and forEach() read back, so a change to one needs a matching
 * change to the others. Numbers in fields share one parser, which gives 0 for what it cannot read.
 */
#include "ReportDocument.h"

#include <QHash>

#include <charconv>
#include <cmath>

// Pages are reset in place, so m_pages keeps its MaxPage + 1 entries, which store() and pageUtf8()
// index without looking at its size. Picture slot 0 is put back too, since picture numbers start
// at 1.
void ReportDocument::clear() {
    for (Stored& p : m_pages)
        p = Stored();
    m_open = -1;
    m_openText = QByteArray();
    m_lastSize = 0;
    pageCount = 0;
    pictures = QList<QByteArray>{QByteArray()};
}

namespace {
// Pages past this one are kept deflated, so that a report of ordinary length
// pays no compression and a long one stays small.
constexpr int PlainPages = 500;
} // namespace

void ReportDocument::store(int i, QByteArray utf8) {
    Stored& s = m_pages[i];
    s = Stored();
    // qCompress() gives a non-empty result even for empty input, and isEmpty() would then report a
    // text on the page.
    if (utf8.isEmpty()) return;
    if (i < PlainPages) {
        s.text = std::move(utf8);
    } else {
        // Fastest level: page texts are mostly repeated words and digits.
        s.text = qCompress(utf8, 1);
        s.deflated = true;
    }
    s.text.squeeze(); // nothing kept beyond the text itself
}

void ReportDocument::finish() {
    if (m_open < 0) return;
    m_lastSize = m_openText.size();
    store(m_open, std::move(m_openText));
    m_open = -1;
    m_openText = QByteArray();
}

QByteArray ReportDocument::pageUtf8(int i) const {
    if (i < 0 || i > MaxPage) return {};
    // The open page must be looked up first: its entry in m_pages stays empty until finish() runs.
    if (i == m_open) return m_openText;
    const Stored& s = m_pages.at(i);
    QByteArray text = s.deflated ? qUncompress(s.text) : s.text;
    if (!s.tail.isEmpty()) text += s.tail;
    return text;
}

QString ReportDocument::page(int i) const {
    return QString::fromUtf8(pageUtf8(i));
}

bool ReportDocument::isEmpty(int i) const {
    if (i < 0 || i > MaxPage) return true;
    if (i == m_open) return m_openText.isEmpty();
    return m_pages.at(i).text.isEmpty() && m_pages.at(i).tail.isEmpty();
}

// Replacing the open page leaves it open, so later appendTo() calls go on after the new text. For
// another page the tail is dropped along with the old text.
void ReportDocument::setPage(int i, const QString& text) {
    if (i < 0 || i > MaxPage) return;
    if (i == m_open) {
        m_openText = text.toUtf8();
        return;
    }
    store(i, text.toUtf8());
}

// With page 3 open, appendTo(3) gives its buffer, appendTo(1) on a stored page 1 gives that page's
// tail and leaves 3 open, and appendTo(4) on an empty page 4 stores 3 and opens 4. Fetch the
// reference again for each page: after a switch the same buffer belongs to another one.
QByteArray& ReportDocument::appendTo(int i) {
    Q_ASSERT(i >= 0 && i <= MaxPage);
    if (i == m_open) return m_openText;
    Stored& s = m_pages[i];
    if (!s.text.isEmpty()) return s.tail;
    // Must come before m_openText is overwritten. The reference s stays valid, as store() assigns
    // to an entry and never resizes m_pages.
    finish();
    m_open = i;
    m_openText = std::move(s.tail);
    s.tail = QByteArray();
    // Pages of a report are of about the same length: one allocation instead
    // of a run of growing ones.
    if (m_openText.isEmpty()) m_openText.reserve(m_lastSize + m_lastSize / 8);
    return m_openText;
}

qint64 ReportDocument::heldBytes() const {
    qint64 n = m_openText.capacity();
    for (const Stored& s : m_pages)
        n += s.text.capacity() + s.tail.capacity();
    return n;
}

// The number returned goes into the "p" commands, so entries must keep their place once stored.
// The search starts at 1 to pass over the empty slot.
int ReportDocument::storePicture(const QByteArray& bytes) {
    for (int i = 1; i < pictures.size(); ++i)
        if (pictures.at(i) == bytes) return i;
    pictures.append(bytes);
    return int(pictures.size()) - 1;
}

namespace {
bool asciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A recorded number in ASCII ("850", "-12.5"), spaces around it aside; 0 for
// anything else.
double parseAscii(const char* first, const char* last) {
    while (first < last && asciiSpace(*first))
        ++first;
    while (last > first && asciiSpace(last[-1]))
        --last;
    if (first == last || last - first >= 64) return 0.0;
    // Decimals of up to 15 digits, as recorded: the whole number of their
    // digits and the power of ten are exact in a double, so that one division
    // gives the correctly rounded value, the one from_chars gives.
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = *first == '-';
    long long digits = 0;
    int count = 0, decimals = -1;
    const char* at = negative ? first + 1 : first;
    for (; at < last; ++at) {
        if (*at >= '0' && *at <= '9') {
            if (++count > 15) break;
            digits = digits * 10 + (*at - '0');
            if (decimals >= 0) ++decimals;
        } else if (*at == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (at == last && count > 0) {
        // "-12.5" arrives here with digits 125 and decimals 1: 125 / 10 = 12.5, then negated.
        // decimals cannot pass 15, the last index of powers, because count is held to 15.
        const double v = decimals > 0 ? double(digits) / powers[decimals] : double(digits);
        return negative ? -v : v;
    }
    // from_chars is far quicker than the locale-aware parser.
    if (*first == '+') ++first;
    // Left for this path are exponents, longer numbers and a leading plus, which from_chars does
    // not accept itself. Text after the number, as in "12abc", leaves r.ptr short of last and
    // gives 0.
    double v = 0;
    const auto r = std::from_chars(first, last, v);
    return r.ec == std::errc() && r.ptr == last ? v : 0.0;
}

// The same for a text; 0 for any character beyond ASCII but the spaces around.
double parseNumber(QStringView text) {
    const QStringView t = text.trimmed();
    char buf[64];
    if (t.isEmpty() || t.size() >= qsizetype(sizeof buf)) return 0.0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c > 0x7f) return 0.0;
        buf[i] = char(c);
    }
    return parseAscii(buf, buf + t.size());
}

// The same for UTF-8.
double parseNumber(QByteArrayView utf8) {
    // Beyond ASCII there may be wide spaces around the number, such as U+3000, which
    // QStringView::trimmed() removes and asciiSpace() does not know.
    for (const char c : utf8)
        if (uchar(c) >= 0x80) return parseNumber(QStringView(QString::fromUtf8(utf8)));
    return parseAscii(utf8.data(), utf8.data() + utf8.size());
}
} // namespace

double ReportCommand::number(int i) const {
    return parseNumber(QStringView(field(i)));
}

namespace ReportCommands {

// "CurrentX" becomes "x". Words without a short form, such as "circleout", and single letters come
// back with their case unchanged, so readers must compare without case.
QString storedWord(const QString& word) {
    if (word.size() <= 1) return word;
    static const QHash<QString, QString> shortWords = {
        {QStringLiteral("currentx"), QStringLiteral("x")},
        {QStringLiteral("currenty"), QStringLiteral("y")},
        {QStringLiteral("fontname"), QStringLiteral("f")},
        {QStringLiteral("fontsize"), QStringLiteral("s")},
        {QStringLiteral("fontbold"), QStringLiteral("b")},
        {QStringLiteral("fontundline"), QStringLiteral("u")},
        {QStringLiteral("fontitalic"), QStringLiteral("a")},
        {QStringLiteral("forecolor"), QStringLiteral("c")},
        {QStringLiteral("drawstyle"), QStringLiteral("d")},
        {QStringLiteral("drawmode"), QStringLiteral("m")},
        {QStringLiteral("drawwidth"), QStringLiteral("w")},
        {QStringLiteral("linetextout"), QStringLiteral("t")},
        {QStringLiteral("lineout"), QStringLiteral("l")},
        {QStringLiteral("boxout"), QStringLiteral("e")},
        {QStringLiteral("mypictureout"), QStringLiteral("p")},
    };
    const auto it = shortWords.constFind(word.toLower());
    return it == shortWords.constEnd() ? word : *it;
}

// Expects the word after storedWord(): "l" has 4 fields, but the long "lineout" would fall through
// to the default of 7. "circleout" relies on that default.
int fieldCount(const QString& w) {
    if (w.size() == 1) {
        switch (w.at(0).toLower().unicode()) {
        case 'x':
        case 'y':
        case 'f':
        case 's':
        case 'b':
        case 'u':
        case 'a':
        case 'c':
        case 'd':
        case 'm':
        case 'w':
        case 't':
            return 1;
        case 'l':
            return 4;
        case 'e':
        case 'p':
            return 5;
        default:
            return 7;
        }
    }
    static const QHash<QString, int> counts = {
        {QStringLiteral("papersize"), 1},    {QStringLiteral("orientation"), 1},
        {QStringLiteral("leftmargin"), 1},   {QStringLiteral("topmargin"), 1},
        {QStringLiteral("bottommargin"), 1}, {QStringLiteral("rightmargin"), 1},
        {QStringLiteral("dotout"), 3},       {QStringLiteral("filledboxout"), 5},
    };
    return counts.value(w.toLower(), 7);
}

void appendUtf8(QByteArray& out, QStringView text) {
    const char16_t* const p = text.utf16();
    const qsizetype n = text.size();
    qsizetype ascii = 0;
    while (ascii < n && p[ascii] < 0x80)
        ++ascii;
    if (ascii < n) {
        const QByteArray utf8 = text.toUtf8();
        appendBytes(out, utf8.constData(), utf8.size());
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + n);
    char* d = out.data() + at;
    for (qsizetype i = 0; i < n; ++i)
        d[i] = char(p[i]);
}

void append(QByteArray& out, const QString& word, const QString* const* args, int count) {
    const QString w = storedWord(word);
    const int n = fieldCount(w);
    appendBytes(out, "\t\t", 2);
    if (w.isEmpty())
        appendBytes(out, " ", 1);
    else
        appendUtf8(out, w);
    for (int i = 0; i < n; ++i) {
        const QString* f = i < count ? args[i] : nullptr;
        if (!f || f->isEmpty()) {
            // The space is needed: an empty field would put two tabs side by side, which readers
            // take for the start of the next command. An empty word gets a space as well, because
            // parse() stops at an empty command.
            appendBytes(out, "\t ", 2);
        } else {
            appendBytes(out, "\t", 1);
            appendUtf8(out, *f);
        }
    }
}

// encode("LineOut", {"0", "0", "100", "0"}) gives "\t\tl\t0\t0\t100\t0". Seven pointers are
// enough, as fieldCount() returns no more than that.
QString encode(const QString& word, const QStringList& args) {
    QByteArray out;
    const QString* ptrs[7] = {};
    const int count = int(std::min<qsizetype>(args.size(), 7));
    for (int i = 0; i < count; ++i)
        ptrs[i] = &args.at(i);
    append(out, word, ptrs, count);
    return QString::fromUtf8(out);
}

double CommandView::number(int i) const {
    return parseNumber(field(i));
}

bool CommandView::isOne(int i) const {
    const QByteArrayView f = field(i);
    if (f.size() == 1) return f.at(0) == '1';
    return QString::fromUtf8(f).trimmed() == QLatin1String("1");
}

namespace detail {
// "é" and "a" make two units in 3 bytes, so the result is 3. "a" and a 4-byte character come to 1
// + 2 = 3 units, past the boundary, and the result is -5. This keeps forEach() in step with
// parse(), which starts at unit 2.
qsizetype firstCommand(QByteArrayView utf8) {
    qsizetype at = 0;
    int units = 0;
    while (units < 2 && at < utf8.size()) {
        const uchar lead = uchar(utf8.at(at));
        const int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1; // beyond the BMP: a surrogate pair
        at += length;
    }
    return units > 2 ? -at : at;
}
} // namespace detail

namespace {
// Positions and sizes on a page, in twips: far beyond any paper (17 m), far
// within what the replay and a PDF's numbers hold.
constexpr double MaxCoordinate = 1e6;
// Font sizes in points; a font engine draws up to about 3,276 pt.
constexpr double MaxFontSize = 1600;
// Colours, line styles, modes, paper codes: 32-bit integers.
constexpr double MaxInteger = 2147483647.0;
// Line widths are 16-bit.
constexpr double MaxLineWidth = 32767.0;

enum class Kind { Coordinate, FontSize, Integer, LineWidth };
} // namespace

bool drawable(const QString& text, QString* why) {
    bool ok = true;
    forEach(text.toUtf8(), [&](const CommandView& c) {
        // Returning ends one command, not the walk, so after a failure the rest are passed over
        // here and *why keeps naming the first.
        if (!ok) return;
        // The kinds of the numeric fields, by word.
        static const QHash<QString, QList<Kind>> kinds = [] {
            using K = Kind;
            const QList<K> box{K::Coordinate, K::Coordinate, K::Coordinate, K::Coordinate, K::Integer};
            return QHash<QString, QList<Kind>>{
                {QStringLiteral("papersize"), {K::Integer}},
                {QStringLiteral("orientation"), {K::Integer}},
                {QStringLiteral("leftmargin"), {K::Coordinate}},
                {QStringLiteral("topmargin"), {K::Coordinate}},
                {QStringLiteral("bottommargin"), {K::Coordinate}},
                {QStringLiteral("rightmargin"), {K::Coordinate}},
                {QStringLiteral("x"), {K::Coordinate}},
                {QStringLiteral("y"), {K::Coordinate}},
                {QStringLiteral("s"), {K::FontSize}},
                {QStringLiteral("c"), {K::Integer}},
                {QStringLiteral("d"), {K::Integer}},
                {QStringLiteral("m"), {K::Integer}},
                {QStringLiteral("w"), {K::LineWidth}},
                {QStringLiteral("l"), {K::Coordinate, K::Coordinate, K::Coordinate, K::Coordinate}},
                {QStringLiteral("e"), box},
                {QStringLiteral("filledboxout"), box},
                {QStringLiteral("circleout"),
                 {K::Coordinate, K::Coordinate, K::Coordinate, K::Integer, K::Coordinate, K::Coordinate,
                  K::Coordinate}},
                {QStringLiteral("dotout"), {K::Coordinate, K::Coordinate, K::Integer}},
                {QStringLiteral("p"), {K::Integer, K::Coordinate, K::Coordinate, K::Coordinate, K::Coordinate}},
            };
        }();
        // Both steps are needed: storedWord() turns "CurrentX" into "x" but leaves "X" and
        // "PaperSize" as they are, and the keys are lower case.
        const auto it = kinds.constFind(storedWord(QString::fromUtf8(c.word)).toLower());
        if (it == kinds.constEnd()) return;
        for (qsizetype i = 0; i < it->size(); ++i) {
            const double v = c.number(int(i));
            double limit = MaxCoordinate;
            switch (it->at(i)) {
            case Kind::Coordinate:
                break;
            case Kind::FontSize:
                limit = MaxFontSize;
                break;
            case Kind::Integer:
                limit = MaxInteger;
                break;
            case Kind::LineWidth:
                limit = MaxLineWidth;
                break;
            }
            // from_chars also reads "inf" and "nan", and NaN compares false with any limit, so it
            // needs a check of its own. The integer limit keeps the replay's int() conversions in
            // range.
            if (!std::isfinite(v) || std::fabs(v) > limit) {
                ok = false;
                if (why)
                    *why = QStringLiteral("命令 %1 的数值 %2 无法绘制")
                               .arg(QString::fromUtf8(c.word), c.text(int(i)).trimmed());
                return;
            }
        }
    });
    return ok;
}

// In "\t\tx\t850\t\tt\tabc" the first command ends at 7 and the next starts at 9. Fields keep
// their spaces and, unlike in forEach(), are not capped at seven.
QList<ReportCommand> parse(const QString& text) {
    QList<ReportCommand> out;
    if (text.size() < 2) return out;
    qsizetype pos = 2;
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(QLatin1String("\t\t"), pos);
        if (end < 0) end = text.size();
        const QStringView cmd = QStringView(text).mid(pos, end - pos);
        if (cmd.isEmpty()) break;
        ReportCommand c;
        const QList<QStringView> parts = cmd.split(QLatin1Char('\t'));
        c.word = parts.first().toString().toLower();
        for (qsizetype i = 1; i < parts.size(); ++i)
            c.fields << parts.at(i).toString();
        out.append(c);
        pos = end + 2;
    }
    return out;
}

QString number(double value) {
    // Narrowed first, so that to_chars looks for the shortest text of the float and 0.2 stays
    // "0.2". Whole numbers up to 16777216 are exact in a float, which covers a 24-bit colour.
    const float f = float(value);
    if (f == 0.0f || std::isnan(f)) return QStringLiteral("0");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    if (r.ec != std::errc()) return QString::number(double(f));
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString fontSize(double value) {
    // 10.5 goes from "10.5000" to "10.5". For 100 the decimal point stops the loop at "100.", so
    // the zeros of the whole number survive and the point is cut afterwards.
    QString s = QString::number(std::round(value * 10000.0) / 10000.0, 'f', 4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

} // namespace ReportCommands
