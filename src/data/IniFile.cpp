#include "IniFile.h"
#include "AppPaths.h"
#include "Digest.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace {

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
QString sectionOf(const QByteArray& raw) {
    const QByteArray t = raw.trimmed();
    if (!t.startsWith('[')) return {};
    const qsizetype close = t.indexOf(']');
    const QByteArray name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
    QString s = fromGbk(name.trimmed());
    if (s.isNull()) s = QStringLiteral("");
    return s;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Splits "key=value"; false for lines without '='.
bool keyValue(const QByteArray& raw, QString* key, QByteArray* value) {
    const qsizetype eq = raw.indexOf('=');
    if (eq < 0) return false;
    *key = fromGbk(raw.left(eq).trimmed());
    *value = raw.mid(eq + 1).trimmed();
    return true;
}

bool readFile(const QString& path, QByteArray* data) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    *data = f.readAll();
    return true;
}

QByteArray cutToBytes(const QByteArray& value, int maxBytes) {
    if (value.size() <= maxBytes) return value;
    // Cut on a character boundary: a GBK lead byte (0x81–0xFE) starts a two-byte character.
    qsizetype i = 0;
    while (i < value.size()) {
        const int step = (uchar(value[i]) >= 0x81 && uchar(value[i]) <= 0xFE && i + 1 < value.size()) ? 2 : 1;
        if (i + step > maxBytes) break;
        i += step;
    }
    return value.left(i);
}

} // namespace

QString IniFile::read(const QString& path, const QString& section, const QString& key) {
    QByteArray data;
    if (!readFile(path, &data)) return {};
    bool inSection = false;
    for (const Line& l : splitLines(data)) {
        const QString sec = sectionOf(l.raw);
        if (!sec.isNull()) {
            inSection = sameName(sec, section);
            continue;
        }
        if (!inSection) continue;
        QString k;
        QByteArray v;
        if (!keyValue(l.raw, &k, &v) || !sameName(k, key)) continue;
        // A value in matching quotes is read without them.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        v = cutToBytes(v, MaxValueBytes);
        while (v.endsWith('\0'))
            v.chop(1);
        return fromGbk(v);
    }
    return {};
}

bool IniFile::write(const QString& path, const QString& section, const QString& key, const QString& value) {
    QByteArray data;
    if (QFile::exists(path) && !readFile(path, &data)) return false;
    QList<Line> lines = splitLines(data);

    // A line break inside the value would split the entry: keep it on one line.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray entry = toGbk(key) + '=' + toGbk(v);
    QByteArray eol = "\r\n";
    if (!lines.isEmpty() && !lines.first().ending.isEmpty()) eol = lines.first().ending;

    int sectionLine = -1, lastInSection = -1, keyLine = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString sec = sectionOf(lines[i].raw);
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
        if (keyValue(lines[i].raw, &k, &dummy) && sameName(k, key)) {
            keyLine = i;
            break;
        }
    }

    if (keyLine >= 0) {
        lines[keyLine].raw = entry;
    } else {
        if (!lines.isEmpty() && lines.last().ending.isEmpty()) lines.last().ending = eol;
        if (sectionLine < 0) {
            lines.append({'[' + toGbk(section) + ']', eol});
            lines.append({entry, eol});
        } else {
            lines.insert(lastInSection + 1, {entry, eol});
        }
    }

    QByteArray out;
    for (const Line& l : lines)
        out += l.raw + l.ending;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(out);
    return f.commit();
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
