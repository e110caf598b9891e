#include "ReportDocument.h"

#include <QHash>

#include <charconv>
#include <cmath>

void ReportDocument::clear() {
    for (QString& p : pages)
        p.clear();
    pageCount = 0;
    pictures = QList<QByteArray>{QByteArray()};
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
