#include "IniFile.h"
#include "AppPaths.h"
#include "Digest.h"

#include "SafeFile.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>

namespace {

// The file's own encoding: GBK as the system writes it, or UTF-8 (with or
// without a byte order mark) as a modern editor may have saved it. A file is
// written back in the encoding it came in.
struct Encoding {
    bool utf8 = false;
    bool bom = false;
    QString decode(const QByteArray& b) const { return utf8 ? QString::fromUtf8(b) : fromGbk(b); }
    QByteArray encode(const QString& s) const { return utf8 ? s.toUtf8() : toGbk(s); }
};

// Finds the encoding and strips a byte order mark from the data.
Encoding encodingOf(QByteArray* data) {
    Encoding e;
    if (data->startsWith("\xEF\xBB\xBF")) {
        e.utf8 = e.bom = true;
        data->remove(0, 3);
        return e;
    }
    bool ascii = true;
    for (char c : std::as_const(*data))
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return e;
    // Chinese text in GBK is almost never valid UTF-8; text that decodes
    // cleanly as UTF-8 was saved as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*data);
    Q_UNUSED(text);
    e.utf8 = !utf8.hasError();
    return e;
}

struct Line {
    QByteArray raw; // without the line ending
    QByteArray ending;
};

// Lines end in CR LF, LF or a lone CR; each keeps its own ending.
QList<Line> splitLines(const QByteArray& data) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = start;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        Line l;
        l.raw = data.mid(start, end - start);
        if (end < data.size()) {
            const bool crlf = data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n';
            l.ending = crlf ? QByteArray("\r\n") : data.mid(end, 1);
            end += l.ending.size();
        }
        start = end;
        lines.append(l);
    }
    return lines;
}

// The section name of a "[name]" line, or a null string for other lines.
QString sectionOf(const QByteArray& raw, const Encoding& enc) {
    const QByteArray t = raw.trimmed();
    if (!t.startsWith('[')) return {};
    const qsizetype close = t.indexOf(']');
    const QByteArray name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
    QString s = enc.decode(name.trimmed());
    if (s.isNull()) s = QStringLiteral("");
    return s;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Splits "key=value"; false for lines without '='.
bool keyValue(const QByteArray& raw, const Encoding& enc, QString* key, QByteArray* value) {
    const qsizetype eq = raw.indexOf('=');
    if (eq < 0) return false;
    *key = enc.decode(raw.left(eq).trimmed());
    *value = raw.mid(eq + 1).trimmed();
    return true;
}

bool readFile(const QString& path, QByteArray* data) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    *data = f.readAll();
    return true;
}

QByteArray cutToBytes(const QByteArray& value, int maxBytes, const Encoding& enc) {
    if (value.size() <= maxBytes) return value;
    // Cut on a character boundary: a GBK lead byte (0x81–0xFE) starts a
    // two-byte character; a UTF-8 character is its lead byte and the
    // continuation bytes (0x80–0xBF) after it.
    qsizetype i = 0;
    while (i < value.size()) {
        int step = 1;
        if (enc.utf8) {
            while (i + step < value.size() && (uchar(value[i + step]) & 0xC0) == 0x80)
                ++step;
        } else if (uchar(value[i]) >= 0x81 && uchar(value[i]) <= 0xFE && i + 1 < value.size()) {
            step = 2;
        }
        if (i + step > maxBytes) break;
        i += step;
    }
    return value.left(i);
}

} // namespace

QString IniFile::read(const QString& path, const QString& section, const QString& key) {
    QByteArray data;
    if (!readFile(path, &data)) return {};
    const Encoding enc = encodingOf(&data);
    bool inSection = false;
    for (const Line& l : splitLines(data)) {
        const QString sec = sectionOf(l.raw, enc);
        if (!sec.isNull()) {
            inSection = sameName(sec, section);
            continue;
        }
        if (!inSection) continue;
        QString k;
        QByteArray v;
        if (!keyValue(l.raw, enc, &k, &v) || !sameName(k, key)) continue;
        // A value in matching quotes is read without them.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        v = cutToBytes(v, MaxValueBytes, enc);
        while (v.endsWith('\0'))
            v.chop(1);
        return enc.decode(v);
    }
    return {};
}

bool IniFile::write(const QString& path, const QString& section, const QString& key, const QString& value) {
    QByteArray data;
    if (QFile::exists(path) && !readFile(path, &data)) return false;
    const Encoding enc = encodingOf(&data);
    QList<Line> lines = splitLines(data);

    // A line break inside the value would split the entry: keep it on one line.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray entry = enc.encode(key) + '=' + enc.encode(v);
    QByteArray eol = "\r\n";
    if (!lines.isEmpty() && !lines.first().ending.isEmpty()) eol = lines.first().ending;

    int sectionLine = -1, lastInSection = -1, keyLine = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString sec = sectionOf(lines[i].raw, enc);
        if (!sec.isNull()) {
            if (inSection) break;
            if (sameName(sec, section)) {
                inSection = true;
                sectionLine = lastInSection = i;
            }
            continue;
        }
        if (!inSection) continue;
        if (!lines[i].raw.trimmed().isEmpty()) lastInSection = i;
        QString k;
        QByteArray dummy;
        if (keyValue(lines[i].raw, enc, &k, &dummy) && sameName(k, key)) {
            keyLine = i;
            break;
        }
    }

    if (keyLine >= 0) {
        lines[keyLine].raw = entry;
    } else {
        if (!lines.isEmpty() && lines.last().ending.isEmpty()) lines.last().ending = eol;
        if (sectionLine < 0) {
            lines.append({'[' + enc.encode(section) + ']', eol});
            lines.append({entry, eol});
        } else {
            lines.insert(lastInSection + 1, {entry, eol});
        }
    }

    QByteArray out = enc.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const Line& l : lines)
        out += l.raw + l.ending;
    // Written whole or not at all: a failed write leaves the file as it was.
    return SafeFile::write(path, out).ok();
}

int IniFile::toNumber(const QString& text) {
    const QString t = text.trimmed();
    qint64 n = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        n = n * 10 + (c.unicode() - '0');
        if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    }
    return int(n);
}

namespace Settings {
QString read(const QString& section, const QString& key) {
    return IniFile::read(AppPaths::settingsFile(), section, key);
}
int readNumber(const QString& section, const QString& key) {
    return IniFile::toNumber(read(section, key));
}
bool write(const QString& section, const QString& key, const QString& value) {
    return IniFile::write(AppPaths::settingsFile(), section, key, value);
}
} // namespace Settings
