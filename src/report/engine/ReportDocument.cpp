#include "ReportDocument.h"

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

double ReportCommand::number(int i) const {
    bool ok = false;
    const double v = field(i).trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

namespace ReportCommands {

QString storedWord(const QString& word) {
    static const QList<QPair<QString, QString>> shortWords = {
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
    const QString lower = word.toLower();
    for (const auto& [longWord, shortWord] : shortWords)
        if (lower == longWord) return shortWord;
    return word;
}

int fieldCount(const QString& w) {
    static const QStringList one = {QStringLiteral("papersize"),
                                    QStringLiteral("orientation"),
                                    QStringLiteral("leftmargin"),
                                    QStringLiteral("topmargin"),
                                    QStringLiteral("bottommargin"),
                                    QStringLiteral("rightmargin"),
                                    QStringLiteral("x"),
                                    QStringLiteral("y"),
                                    QStringLiteral("f"),
                                    QStringLiteral("s"),
                                    QStringLiteral("b"),
                                    QStringLiteral("u"),
                                    QStringLiteral("a"),
                                    QStringLiteral("c"),
                                    QStringLiteral("d"),
                                    QStringLiteral("m"),
                                    QStringLiteral("w"),
                                    QStringLiteral("t")};
    const QString lower = w.toLower();
    if (one.contains(lower)) return 1;
    if (lower == QLatin1String("dotout")) return 3;
    if (lower == QLatin1String("l")) return 4;
    if (lower == QLatin1String("e") || lower == QLatin1String("p") || lower == QLatin1String("filledboxout"))
        return 5;
    return 7;
}

QString encode(const QString& word, const QStringList& args) {
    const QString w = storedWord(word);
    const int n = fieldCount(w);
    QString out = QStringLiteral("\t\t");
    out += w.isEmpty() ? QStringLiteral(" ") : w;
    for (int i = 0; i < n; ++i) {
        out += QLatin1Char('\t');
        const QString f = i < args.size() ? args.at(i) : QString();
        out += f.isEmpty() ? QStringLiteral(" ") : f;
    }
    return out;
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
