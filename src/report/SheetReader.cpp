#include "SheetReader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <unzip.h>

namespace SheetReader {

namespace {

QString decode(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom)) return QString::fromUtf8(bytes.mid(bom.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder gbk("GBK");
    return gbk.decode(bytes);
}

// --- .xlsx -------------------------------------------------------------

// One member of the archive; nothing when it is absent.
bool member(unzFile zip, const QString& name, QByteArray& out) {
    if (unzLocateFile(zip, name.toUtf8().constData(), 0) != UNZ_OK) return false;
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    out.resize(qsizetype(info.uncompressed_size));
    qsizetype done = 0;
    while (done < out.size()) {
        const int n = unzReadCurrentFile(zip, out.data() + done, unsigned(out.size() - done));
        if (n <= 0) break;
        done += n;
    }
    const bool ok = unzCloseCurrentFile(zip) == UNZ_OK && done == out.size();
    return ok;
}

// The texts of <si> entries, rich text runs joined.
QStringList sharedStrings(const QByteArray& xml) {
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false, inPhonetic = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (r.name() == QLatin1String("rPh")) {
                inPhonetic = true;
            } else if (r.name() == QLatin1String("t") && inSi && !inPhonetic) {
                current += r.readElementText();
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("si")) {
                out << current;
                inSi = false;
            } else if (r.name() == QLatin1String("rPh")) {
                inPhonetic = false;
            }
        }
    }
    return out;
}

bool isDateFormatCode(const QString& code) {
    // y, m, d outside quoted text and [brackets] make a date format.
    bool quoted = false, bracket = false;
    for (QChar c : code) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            bracket = true;
        else if (!quoted && c == QLatin1Char(']'))
            bracket = false;
        else if (!quoted && !bracket && QStringLiteral("ymdYMD").contains(c))
            return true;
    }
    return false;
}

// For each cell style (the s attribute), whether it shows a date.
QVector<bool> dateStyles(const QByteArray& xml) {
    QHash<int, bool> custom;
    QVector<bool> out;
    QXmlStreamReader r(xml);
    bool inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("numFmt")) {
                custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                              isDateFormatCode(r.attributes().value(QLatin1String("formatCode")).toString()));
            } else if (r.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && r.name() == QLatin1String("xf")) {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                const bool builtIn = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                                     (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
                out << (custom.contains(id) ? custom.value(id) : builtIn);
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return out;
}

// The archive path of the first worksheet, from the workbook and its relations.
QString firstSheetPath(unzFile zip) {
    QByteArray workbook, relations;
    if (!member(zip, QStringLiteral("xl/workbook.xml"), workbook)) return {};
    QString id;
    for (QXmlStreamReader r(workbook); !r.atEnd() && id.isEmpty();) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("sheet"))
            for (const QXmlStreamAttribute& a : r.attributes())
                if (a.name() == QLatin1String("id")) id = a.value().toString();
    }
    if (id.isEmpty() || !member(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), relations))
        return QStringLiteral("xl/worksheets/sheet1.xml");
    for (QXmlStreamReader r(relations); !r.atEnd();) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship") &&
            r.attributes().value(QLatin1String("Id")) == id) {
            const QString target = r.attributes().value(QLatin1String("Target")).toString();
            return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// "BC12" -> column 54 (0-based: 54) and row 12.
bool cellPosition(QStringView ref, int& column, int& row) {
    int i = 0, c = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    column = c - 1;
    return ok && row > 0;
}

QString numberText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString dateText(double serial) {
    // Day 0 of the 1900 date system as spreadsheet programs count it.
    const QDate day = QDate(1899, 12, 30).addDays(qint64(std::floor(serial)));
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

Rows parseCsv(const QByteArray& bytes) {
    const QString text = decode(bytes);
    Rows rows;
    QStringList row;
    QString field;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            row << field;
            rows << (any || !field.isEmpty() ? row : QStringList{});
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) rows << (row << field);
    return rows;
}

QString readXlsx(const QString& path, Rows& rows) {
    rows.clear();
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip) return QStringLiteral("文件不是有效的 Excel 工作簿（.xlsx）。");
    struct Closer {
        unzFile z;
        ~Closer() { unzClose(z); }
    } closer{zip};

    QByteArray strings, styles, sheet;
    const QStringList shared =
        member(zip, QStringLiteral("xl/sharedStrings.xml"), strings) ? sharedStrings(strings) : QStringList{};
    const QVector<bool> dates =
        member(zip, QStringLiteral("xl/styles.xml"), styles) ? dateStyles(styles) : QVector<bool>{};
    const QString sheetPath = firstSheetPath(zip);
    if (sheetPath.isEmpty() || !member(zip, sheetPath, sheet))
        return QStringLiteral("文件不是有效的 Excel 工作簿（.xlsx）。");

    QXmlStreamReader r(sheet);
    int rowNumber = 0, column = -1;
    QString type, value, inlineText;
    int style = -1;
    bool inCell = false;
    const auto put = [&](int rowNo, int col, const QString& text) {
        if (rowNo < 1 || col < 0 || text.isEmpty()) return;
        while (rows.size() < rowNo)
            rows << QStringList{};
        QStringList& cells = rows[rowNo - 1];
        while (cells.size() <= col)
            cells << QString();
        cells[col] = text;
    };
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("row")) {
                const int n = r.attributes().value(QLatin1String("r")).toInt();
                rowNumber = n > 0 ? n : rowNumber + 1;
                column = -1;
            } else if (r.name() == QLatin1String("c")) {
                int col = column + 1, rowNo = rowNumber;
                cellPosition(r.attributes().value(QLatin1String("r")), col, rowNo);
                column = col;
                type = r.attributes().value(QLatin1String("t")).toString();
                const QStringView s = r.attributes().value(QLatin1String("s"));
                style = s.isEmpty() ? -1 : s.toInt();
                value.clear();
                inlineText.clear();
                inCell = true;
            } else if (inCell && r.name() == QLatin1String("v")) {
                value = r.readElementText();
            } else if (inCell && r.name() == QLatin1String("t")) {
                inlineText += r.readElementText();
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
            inCell = false;
            QString text;
            if (type == QLatin1String("s")) {
                text = shared.value(value.toInt());
            } else if (type == QLatin1String("inlineStr")) {
                text = inlineText;
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                text = value;
            } else if (type == QLatin1String("b")) {
                text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double v = value.toDouble(&ok);
                if (!ok)
                    text = value;
                else if (style >= 0 && style < dates.size() && dates[style])
                    text = dateText(v);
                else
                    text = numberText(v);
            }
            put(rowNumber, column, text);
        }
    }
    if (r.hasError()) return QStringLiteral("工作表内容无法读取：%1").arg(r.errorString());
    return {};
}

QString read(const QString& path, Rows& rows) {
    rows.clear();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) return readXlsx(path, rows);
    if (suffix != QLatin1String("csv")) return QStringLiteral("只能导入 .xlsx 或 .csv 文件。");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("无法打开文件：%1").arg(path);
    rows = parseCsv(f.readAll());
    return {};
}

} // namespace SheetReader
