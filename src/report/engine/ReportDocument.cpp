#include "ReportDocument.h"

#include <QHash>

#include <charconv>
#include <cmath>

void ReportDocument::clear() {
    for (Stored& p : m_pages)
        p = Stored();
    m_open = -1;
    m_openText = QString();
    pageCount = 0;
    pictures = QList<QByteArray>{QByteArray()};
}

namespace {
// A page text as it is kept: "U" + UTF-8 for the first pages, "Z" + the
// UTF-8 deflated for the rest, so that a report of ordinary length pays no
// compression and a long one stays small.
constexpr int PlainPages = 500;
QByteArray packText(int page, const QString& text) {
    if (text.isEmpty()) return {};
    QByteArray out;
    if (page < PlainPages) {
        out = QByteArray("U") + text.toUtf8();
    } else {
        // Fastest level: page texts are mostly repeated words and digits.
        out = QByteArray("Z") + qCompress(text.toUtf8(), 1);
    }
    out.squeeze(); // nothing kept beyond the text itself
    return out;
}
QString unpackText(const QByteArray& packed) {
    if (packed.isEmpty()) return {};
    const QByteArrayView rest = QByteArrayView(packed).sliced(1);
    if (packed.at(0) == 'U') return QString::fromUtf8(rest);
    return QString::fromUtf8(qUncompress(reinterpret_cast<const uchar*>(rest.data()), rest.size()));
}
} // namespace

void ReportDocument::pack() {
    if (m_open < 0) return;
    m_pages[m_open].packed = packText(m_open, m_openText);
    m_open = -1;
    m_openText = QString();
}

QString ReportDocument::page(int i) const {
    if (i < 0 || i > MaxPage) return {};
    if (i == m_open) return m_openText;
    const Stored& s = m_pages.at(i);
    if (s.packed.isEmpty()) return s.tail;
    return unpackText(s.packed) + s.tail;
}

bool ReportDocument::isEmpty(int i) const {
    if (i < 0 || i > MaxPage) return true;
    if (i == m_open) return m_openText.isEmpty();
    return m_pages.at(i).packed.isEmpty() && m_pages.at(i).tail.isEmpty();
}

void ReportDocument::setPage(int i, const QString& text) {
    if (i < 0 || i > MaxPage) return;
    if (i == m_open) {
        m_openText = text;
        return;
    }
    Stored& s = m_pages[i];
    s.tail.clear();
    s.packed = packText(i, text);
}

QString& ReportDocument::appendTo(int i) {
    Q_ASSERT(i >= 0 && i <= MaxPage);
    if (i == m_open) return m_openText;
    Stored& s = m_pages[i];
    if (!s.packed.isEmpty()) return s.tail;
    pack();
    m_open = i;
    m_openText = std::move(s.tail);
    s.tail = QString();
    return m_openText;
}

qint64 ReportDocument::heldBytes() const {
    qint64 n = m_openText.capacity() * 2;
    for (const Stored& s : m_pages)
        n += s.packed.capacity() + s.tail.capacity() * 2;
    return n;
}

int ReportDocument::storePicture(const QByteArray& bytes) {
    for (int i = 1; i < pictures.size(); ++i)
        if (pictures.at(i) == bytes) return i;
    pictures.append(bytes);
    return int(pictures.size()) - 1;
}

namespace {
// A recorded number ("850", "-12.5"); 0 for anything else. Plain ASCII is
// read with from_chars, which is far quicker than the locale-aware parser.
double parseNumber(QStringView text) {
    const QStringView t = text.trimmed();
    char buf[64];
    if (t.isEmpty() || t.size() >= qsizetype(sizeof buf)) return 0.0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c > 0x7f) return 0.0;
        buf[i] = char(c);
    }
    const char* first = buf;
    if (*first == '+') ++first;
    double v = 0;
    const auto r = std::from_chars(first, buf + t.size(), v);
    return r.ec == std::errc() && r.ptr == buf + t.size() ? v : 0.0;
}
} // namespace

double ReportCommand::number(int i) const {
    return parseNumber(field(i));
}

namespace ReportCommands {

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

void append(QString& out, const QString& word, const QString* const* args, int count) {
    const QString w = storedWord(word);
    const int n = fieldCount(w);
    out += QLatin1String("\t\t");
    out += w.isEmpty() ? QStringLiteral(" ") : w;
    for (int i = 0; i < n; ++i) {
        out += QLatin1Char('\t');
        const QString* f = i < count ? args[i] : nullptr;
        if (!f || f->isEmpty())
            out += QLatin1Char(' ');
        else
            out += *f;
    }
}

QString encode(const QString& word, const QStringList& args) {
    QString out;
    const QString* ptrs[7] = {};
    const int count = int(std::min<qsizetype>(args.size(), 7));
    for (int i = 0; i < count; ++i)
        ptrs[i] = &args.at(i);
    append(out, word, ptrs, count);
    return out;
}

double CommandView::number(int i) const {
    return parseNumber(field(i));
}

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
    forEach(text, [&](const CommandView& c) {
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
        const auto it = kinds.constFind(storedWord(c.word.toString()).toLower());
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
            if (!std::isfinite(v) || std::fabs(v) > limit) {
                ok = false;
                if (why)
                    *why = QStringLiteral("命令 %1 的数值 %2 无法绘制")
                               .arg(c.word.toString(), c.field(int(i)).trimmed().toString());
                return;
            }
        }
    });
    return ok;
}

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
    const float f = float(value);
    if (f == 0.0f || std::isnan(f)) return QStringLiteral("0");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    if (r.ec != std::errc()) return QString::number(double(f));
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString fontSize(double value) {
    QString s = QString::number(std::round(value * 10000.0) / 10000.0, 'f', 4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

} // namespace ReportCommands
