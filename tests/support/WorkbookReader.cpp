/*
 * Finds one member of a zip file through the directory at its end, and builds on that to turn a
 * workbook's first sheet into a map from cell reference to text. The shared strings are read
 * before the sheet, because a cell of type s holds only an index into them. A missing member comes
 * back empty, which the XML reader treats as ended at once, so without a sheet the map is empty.
 */
#include "WorkbookReader.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>
#include <zlib.h>

QByteArray zipMember(const QString& zipPath, const QString& member) {
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray z = f.readAll();
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(z.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(z.constData() + at); };
    // The end record takes 22 bytes and a comment may follow it, so the search runs backwards; a
    // shorter file starts below zero and yields nothing.
    qsizetype end = z.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0) return {};
    qsizetype at = u32(end + 16);
    for (int i = 0, n = u16(end + 10); i < n; ++i) {
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLen = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        const quint32 local = u32(at + 42);
        const QString name = QString::fromUtf8(z.mid(at + 46, nameLen));
        at += 46 + nameLen + extra + comment;
        if (name != member) continue;
        // The local header carries its own name and extra lengths, which can differ from the
        // directory's, so the data offset is worked out from these.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        if (method == 0) return z.mid(data, size);
        QByteArray out(size, '\0');
        z_stream s{};
        // Negative window bits select raw deflate, as zip members carry no zlib header.
        inflateInit2(&s, -MAX_WBITS);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData() + data));
        s.avail_in = packed;
        s.next_out = reinterpret_cast<Bytef*>(out.data());
        s.avail_out = size;
        inflate(&s, Z_FINISH);
        inflateEnd(&s);
        return out;
    }
    return {};
}

QHash<QString, QString> sheetCells(const QString& path) {
    QStringList shared;
    QXmlStreamReader ss(zipMember(path, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
            shared << ss.readElementText();
    QHash<QString, QString> cells;
    QXmlStreamReader x(zipMember(path, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
        } else if (x.name() == u"v") {
            const QString v = x.readElementText();
            // Type s with value 3 gives the fourth shared string; a plain 12.5 becomes "#12.5", so
            // a number can't pass for text.
            cells[ref] = type == "s" ? shared.value(v.toInt()) : "#" + v;
        }
    }
    return cells;
}
