#include "SheetReader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>
#include <unzip.h>

namespace SheetReader {

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The largest column (XFD) and row a workbook can have.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;
// Rows named in one refusal; the rest are counted.
constexpr int kListedRows = 20;
// Smaller parts (the workbook, its relations, the styles) are far smaller.
constexpr qint64 kSmallPartBytes = 8ll * 1024 * 1024;
// The longest text or tag the XML reader is given to hold whole.
constexpr qint64 kMaxRun = 1024 * 1024;
// Distinct texts a roster's shared-string table may hold.
constexpr qint64 kMaxSharedStrings = 1'000'000;

struct RowProblem {
    int row; // 1-based
    QString text;
};

QString refusal(const QString& heading, const QList<RowProblem>& problems) {
    QStringList lines{heading};
    for (int i = 0; i < problems.size() && i < kListedRows; ++i)
        lines << s("第%1行：%2").arg(problems[i].row).arg(problems[i].text);
    if (problems.size() > kListedRows) lines << s("……另有%1处同样的问题。").arg(problems.size() - kListedRows);
    return lines.join(QLatin1Char('\n'));
}

// --- .csv --------------------------------------------------------------

bool decode(const QByteArray& bytes, QString& text, QString& error) {
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    if (bytes.startsWith(utf8Bom)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(QByteArrayView(bytes).sliced(utf8Bom.size()));
        if (utf8.hasError()) {
            error = s("文件开头标明是 UTF-8 编码，内容却不是有效的 UTF-8（可能是 GBK 等其他编码的文字）。"
                      "请在表格软件中把文件另存为“CSV UTF-8（逗号分隔）”后再导入。");
            return false;
        }
        return true;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        text = utf16.decode(QByteArrayView(bytes).sliced(2));
        if (utf16.hasError() && text.isEmpty()) {
            error = s("文件开头标明是 UTF-16 编码，内容却无法按 UTF-16 读出。");
            return false;
        }
        return true; // characters it could not read stay U+FFFD: those rows are refused
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    if (!utf8.hasError()) return true;
    // GB18030 holds GBK and every other Chinese character; what it cannot
    // read either stays U+FFFD and its row is refused.
    QStringDecoder gb18030("GB18030");
    if (!gb18030.isValid()) {
        error = s("无法读取 GB18030 编码的文件：本机缺少该编码的支持。");
        return false;
    }
    text = gb18030.decode(bytes);
    return true;
}

// --- .xlsx -------------------------------------------------------------

// One XML part of the archive, inflated a piece at a time into a stream
// reader: what the archive declares about the part's size is never used to
// size anything, and more than its limit of inflated bytes refuses the file.
class XmlPart {
public:
    XmlPart(unzFile zip, const QString& name, qint64 limit) : m_zip(zip), m_name(name), m_limit(limit) {
        m_open = unzLocateFile(zip, name.toUtf8().constData(), 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK;
        if (m_open) m_buffer.resize(64 * 1024);
    }
    ~XmlPart() {
        if (m_open) unzCloseCurrentFile(m_zip);
    }
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    bool exists() const { return m_open; }

    // The next token; false at the end of the part or on failure (error()).
    bool next() {
        for (;;) {
            const QXmlStreamReader::TokenType t = reader.readNext();
            if (!reader.hasError()) {
                if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
                    fail(s("含有文档类型定义或实体（DTD），表格软件不会这样保存"));
                    return false;
                }
                if (t == QXmlStreamReader::StartElement) ++m_depth;
                if (t == QXmlStreamReader::EndElement && --m_depth == 0) m_rootClosed = true;
                if (t == QXmlStreamReader::EndDocument) return false;
                return true;
            }
            if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                fail(s("XML 格式错误（第%1行第%2列）").arg(reader.lineNumber()).arg(reader.columnNumber()));
                return false;
            }
            if (m_finished) {
                if (!m_rootClosed) fail(s("内容不完整"));
                return false;
            }
            if (!fill()) return false;
        }
    }

    const QString& error() const { return m_error; }

    // Stops reading with the reason the part cannot be used.
    void fail(const QString& why) {
        if (m_error.isEmpty())
            m_error = s("工作簿已损坏，无法导入：其中的“%1”%2。").arg(m_name, why);
    }

    QXmlStreamReader reader;

private:
    bool fill() {
        const int n = unzReadCurrentFile(m_zip, m_buffer.data(), unsigned(m_buffer.size()));
        if (n < 0) {
            fail(s("无法解压"));
            return false;
        }
        if (n == 0) {
            m_finished = true;
            const int rc = unzCloseCurrentFile(m_zip);
            m_open = false;
            if (rc != UNZ_OK) {
                fail(s("校验不符（文件不完整或已损坏）"));
                return false;
            }
            return true;
        }
        m_read += n;
        // The reader holds a text or a tag whole until it ends: a run far
        // longer than any cell's text (32,767 characters) is no roster's.
        qsizetype last = n - 1;
        while (last >= 0 && m_buffer[last] != '<' && m_buffer[last] != '>')
            --last;
        m_run = last < 0 ? m_run + n : n - 1 - last;
        if (m_run > kMaxRun) {
            fail(s("含有超过 %1 MB 的连续文字或标记，远超任何单元格").arg(kMaxRun / (1024 * 1024)));
            return false;
        }
        if (m_read > m_limit) {
            m_error = s("工作簿中的“%1”解压后超过 %2 MB，远大于一份名单应有的大小，"
                        "文件可能已损坏或被特意构造，无法导入。")
                          .arg(m_name)
                          .arg(m_limit / (1024 * 1024));
            return false;
        }
        reader.addData(QByteArrayView(m_buffer.constData(), n).toByteArray());
        return true;
    }

    unzFile m_zip;
    QString m_name;
    qint64 m_limit;
    qint64 m_read = 0;
    qint64 m_run = 0; // bytes since the last < or >
    QByteArray m_buffer;
    bool m_open = false, m_finished = false, m_rootClosed = false;
    int m_depth = 0;
    QString m_error;
};

// The texts of <si> entries, rich text runs joined, phonetic runs left out.
QString sharedStrings(unzFile zip, QStringList& out) {
    XmlPart part(zip, QStringLiteral("xl/sharedStrings.xml"), maxPartBytes);
    if (!part.exists()) return {};
    QXmlStreamReader& r = part.reader;
    QString current;
    bool inSi = false, inPhonetic = false, inText = false;
    while (part.next()) {
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (r.name() == QLatin1String("rPh")) {
                inPhonetic = true;
            } else if (r.name() == QLatin1String("t")) {
                inText = inSi && !inPhonetic;
            }
        } else if (r.isCharacters()) {
            if (inText) current += r.text();
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("si")) {
                if (out.size() >= kMaxSharedStrings) {
                    part.fail(s("的文字条目超过 %1 条，远多于一份名单所需").arg(kMaxSharedStrings));
                    break;
                }
                out << current;
                inSi = false;
            } else if (r.name() == QLatin1String("rPh")) {
                inPhonetic = false;
            } else if (r.name() == QLatin1String("t")) {
                inText = false;
            }
        }
    }
    return part.error();
}

bool isDateFormatCode(QStringView code) {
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
QString dateStyles(unzFile zip, QVector<bool>& out) {
    XmlPart part(zip, QStringLiteral("xl/styles.xml"), kSmallPartBytes);
    if (!part.exists()) return {};
    QXmlStreamReader& r = part.reader;
    QHash<int, bool> custom;
    bool inCellXfs = false;
    while (part.next()) {
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("numFmt")) {
                custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                              isDateFormatCode(r.attributes().value(QLatin1String("formatCode"))));
            } else if (r.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && r.name() == QLatin1String("xf")) {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                const bool builtIn = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                                     (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
                out << custom.value(id, builtIn);
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return part.error();
}

struct Workbook {
    QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    bool date1904 = false;
};

bool isTrue(QStringView v) {
    return v == QLatin1String("1") || v == QLatin1String("true");
}

// The archive path of the first worksheet, from the workbook and its
// relations, and the workbook's date system.
QString workbook(unzFile zip, Workbook& out) {
    QString id;
    {
        XmlPart part(zip, QStringLiteral("xl/workbook.xml"), kSmallPartBytes);
        if (!part.exists()) return s("文件不是有效的 Excel 工作簿（.xlsx）。");
        QXmlStreamReader& r = part.reader;
        while (part.next()) {
            if (!r.isStartElement()) continue;
            if (r.name() == QLatin1String("workbookPr")) {
                out.date1904 = isTrue(r.attributes().value(QLatin1String("date1904")));
            } else if (r.name() == QLatin1String("sheet") && id.isEmpty()) {
                for (const QXmlStreamAttribute& a : r.attributes())
                    if (a.name() == QLatin1String("id")) id = a.value().toString();
            }
        }
        if (!part.error().isEmpty()) return part.error();
    }
    if (id.isEmpty()) return {};
    XmlPart part(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), kSmallPartBytes);
    if (!part.exists()) return {};
    QXmlStreamReader& r = part.reader;
    while (part.next()) {
        if (r.isStartElement() && r.name() == QLatin1String("Relationship") &&
            r.attributes().value(QLatin1String("Id")) == id) {
            const QString target = r.attributes().value(QLatin1String("Target")).toString();
            out.sheetPath = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            return {};
        }
    }
    return part.error();
}

// "BC12" -> column 54 (0-based) and row 12, within the format's limits;
// false for anything else.
bool cellPosition(QStringView ref, int& column, int& row) {
    qsizetype i = 0;
    int c = 0;
    for (; i < ref.size() && i < 4; ++i) {
        char16_t ch = ref[i].unicode();
        if (ch >= u'a' && ch <= u'z') ch = char16_t(ch - u'a' + u'A');
        if (ch < u'A' || ch > u'Z') break;
        c = c * 26 + (ch - u'A' + 1);
    }
    if (i == 0 || i > 3 || c > kMaxColumns) return false;
    const QStringView digits = ref.mid(i);
    if (digits.isEmpty() || digits.size() > 7) return false;
    int r = 0;
    for (QChar d : digits) {
        if (d < QLatin1Char('0') || d > QLatin1Char('9')) return false;
        r = r * 10 + (d.unicode() - u'0');
    }
    if (r < 1 || r > kMaxRows) return false;
    column = c - 1;
    row = r;
    return true;
}

QString columnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// A number as a person sees it, in full digits; nothing when the number has
// more digits than a spreadsheet keeps (it has lost its last ones already).
bool numberText(double v, QString& text) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e15) return false;
    if (v == std::floor(v))
        text = QString::number(qint64(v));
    else
        text = QString::number(v, 'g', 15);
    return true;
}

// A date serial as yyyy-mm-dd; false for a number no calendar day has.
bool dateText(double serial, bool date1904, QString& text) {
    // Day 0 as spreadsheet programs count it in each date system; the last
    // day they show is 9999-12-31.
    const QDate zero = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    static const QDate last(9999, 12, 31);
    if (!std::isfinite(serial) || serial < 0 || serial >= double(zero.daysTo(last) + 1)) return false;
    text = zero.addDays(qint64(std::floor(serial))).toString(QStringLiteral("yyyy-MM-dd"));
    return true;
}

} // namespace

namespace {

template <class Char> constexpr Char unit(char c) {
    if constexpr (std::is_same_v<Char, char>)
        return c;
    else
        return QChar(char16_t(c));
}

// The fields of CSV text in units of Char (bytes of UTF-8, or QChars), each
// made into a QString by make(pointer, length) once it is whole. Structural
// characters are ASCII, which no UTF-8 sequence holds inside it, so UTF-8 is
// split before it is decoded, a field at a time.
template <class Char, class Make> QString csvFields(const Char* d, qsizetype n, Rows& rows, Make make) {
    QStringList row;
    std::vector<Char> field; // the field so far, when it is made of pieces
    bool quoted = false, any = false, pieces = false;
    int quoteRow = 0; // the row a quoted field opened in
    qsizetype count = 1;
    for (qsizetype i = 0; i < n; ++i)
        count += d[i] == unit<Char>('\n');
    rows.reserve(count);
    qsizetype width = 0; // the fields of the last row, reserved for the next
    QString whole;       // a field read in one piece
    const auto take = [&] {
        if (row.isEmpty() && width) row.reserve(width);
        if (pieces) {
            row << make(field.data(), qsizetype(field.size()));
            field.clear();
            pieces = false;
        } else {
            row << std::exchange(whole, QString());
        }
    };
    const auto toPieces = [&] {
        if (pieces) return;
        pieces = true;
        if (!whole.isEmpty()) {
            // Back to units: only a field that began unquoted and then met a
            // quote comes here.
            if constexpr (std::is_same_v<Char, char>) {
                const QByteArray b = whole.toUtf8();
                field.assign(b.constBegin(), b.constEnd());
            } else {
                field.assign(whole.constBegin(), whole.constEnd());
            }
            whole.clear();
        }
    };
    qsizetype i = 0;
    while (i < n) {
        if (quoted) {
            // Up to the next quote in one piece.
            qsizetype j = i;
            while (j < n && d[j] != unit<Char>('"'))
                ++j;
            field.insert(field.end(), d + i, d + j);
            if (j == n) {
                i = n;
                break;
            }
            if (j + 1 < n && d[j + 1] == unit<Char>('"')) {
                field.push_back(unit<Char>('"'));
                i = j + 2;
            } else {
                quoted = false;
                i = j + 1;
            }
            continue;
        }
        const Char c = d[i];
        if (c == unit<Char>('"')) {
            toPieces();
            quoted = true;
            any = true;
            quoteRow = int(rows.size()) + 1;
            ++i;
        } else if (c == unit<Char>(',')) {
            take();
            any = true;
            ++i;
        } else if (c == unit<Char>('\n') || c == unit<Char>('\r')) {
            if (c == unit<Char>('\r') && i + 1 < n && d[i + 1] == unit<Char>('\n')) ++i;
            ++i;
            if (any || pieces || !whole.isEmpty()) {
                take();
                width = row.size();
                rows << std::exchange(row, QStringList());
            } else {
                rows << QStringList{};
                row.clear();
            }
            any = false;
        } else {
            qsizetype j = i;
            while (j < n && d[j] != unit<Char>(',') && d[j] != unit<Char>('"') && d[j] != unit<Char>('\n') && d[j] != unit<Char>('\r'))
                ++j;
            if (pieces)
                field.insert(field.end(), d + i, d + j);
            else if (whole.isEmpty())
                whole = make(d + i, j - i); // the common case: the whole field, made once
            else
                whole += make(d + i, j - i);
            any = true;
            i = j;
        }
    }
    if (quoted) {
        rows.clear();
        return refusal(s("文件无法读取：引号没有配对。"),
                       {{quoteRow, s("这一行开始的引号直到文件末尾都没有结束。请检查这一行的引号（\"），"
                                     "或在表格软件中打开文件后重新另存为 CSV。")}});
    }
    if (any || pieces || !whole.isEmpty()) {
        take();
        rows << row;
    }
    return {};
}

} // namespace

QString parseCsv(const QByteArray& bytes, Rows& rows) {
    rows.clear();
    // UTF-8 (by far the most common) is split as bytes and each field decoded
    // on its own: the file is never held a second time as UTF-16.
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    const QByteArrayView body = bytes.startsWith(utf8Bom) ? QByteArrayView(bytes).sliced(utf8Bom.size())
                                                          : QByteArrayView(bytes);
    if (!bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF") && body.isValidUtf8())
        return csvFields(body.data(), body.size(), rows,
                         [](const char* p, qsizetype n) { return QString::fromUtf8(p, n); });
    QString text, error;
    if (!decode(bytes, text, error)) return error;
    return csvFields(text.constData(), text.size(), rows, [](const QChar* p, qsizetype n) { return QString(p, n); });
}

QString readXlsx(const QString& path, Rows& rows) {
    rows.clear();
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip) return s("文件不是有效的 Excel 工作簿（.xlsx）。");
    struct Closer {
        unzFile z;
        ~Closer() { unzClose(z); }
    } closer{zip};

    Workbook book;
    QStringList shared;
    QVector<bool> dates;
    QString error = workbook(zip, book);
    if (error.isEmpty()) error = sharedStrings(zip, shared);
    if (error.isEmpty()) error = dateStyles(zip, dates);
    if (!error.isEmpty()) return error;

    XmlPart part(zip, book.sheetPath, maxPartBytes);
    if (!part.exists()) return s("文件不是有效的 Excel 工作簿（.xlsx）：找不到第一个工作表。");
    QXmlStreamReader& r = part.reader;
    int rowNumber = 0, column = -1, cellRow = 0;
    QString type, value, inlineText;
    int style = -1;
    bool inCell = false, inValue = false, inText = false, inPhonetic = false;
    qint64 places = 0;
    QList<RowProblem> problems;
    const auto outOfRange = [&](const QString& ref) {
        part.fail(s("中的单元格位置“%1”超出了表格的范围（最多到 XFD 列、第 1048576 行）").arg(ref));
    };
    // Places a filled cell, refusing a spread of cells no roster has.
    const auto put = [&](int rowNo, int col, const QString& text) {
        if (text.isEmpty()) return true;
        const qint64 newRows = std::max<qint64>(0, rowNo - rows.size());
        const qint64 newCells =
            std::max<qint64>(0, col + 1 - (rowNo <= rows.size() ? rows[rowNo - 1].size() : 0));
        places += newRows + newCells;
        if (places > maxCellPlaces) {
            part.fail(s("中的单元格分布过广（到第%1行、%2列），远超一份名单，请只保留名单所在的行和列后另存再导入")
                          .arg(rowNo)
                          .arg(columnName(col)));
            return false;
        }
        if (newRows) rows.resize(rowNo);
        QStringList& cells = rows[rowNo - 1];
        if (newCells) cells.resize(col + 1);
        cells[col] = text;
        return true;
    };
    while (part.next()) {
        if (r.isStartElement()) {
            const QStringView name = r.name();
            if (name == QLatin1String("row")) {
                const QStringView n = r.attributes().value(QLatin1String("r"));
                if (n.isEmpty()) {
                    ++rowNumber;
                } else {
                    bool ok = false;
                    const qint64 v = n.toLongLong(&ok);
                    if (!ok || v < 1 || v > kMaxRows) {
                        part.fail(s("中的行号“%1”超出了表格的范围（最多到第 1048576 行）").arg(n));
                        break;
                    }
                    rowNumber = int(v);
                }
                if (rowNumber > kMaxRows) {
                    outOfRange(s("第%1行").arg(rowNumber));
                    break;
                }
                column = -1;
            } else if (name == QLatin1String("c")) {
                const QStringView ref = r.attributes().value(QLatin1String("r"));
                if (ref.isEmpty()) {
                    column = column + 1;
                    cellRow = std::max(rowNumber, 1);
                    if (column >= kMaxColumns) {
                        outOfRange(columnName(column) + QString::number(cellRow));
                        break;
                    }
                } else if (!cellPosition(ref, column, cellRow)) {
                    outOfRange(ref.left(20).toString());
                    break;
                }
                type = r.attributes().value(QLatin1String("t")).toString();
                const QStringView st = r.attributes().value(QLatin1String("s"));
                style = st.isEmpty() ? -1 : st.toInt();
                value.clear();
                inlineText.clear();
                inCell = true;
            } else if (inCell && name == QLatin1String("v")) {
                inValue = true;
            } else if (inCell && name == QLatin1String("rPh")) {
                inPhonetic = true;
            } else if (inCell && name == QLatin1String("t")) {
                inText = !inPhonetic;
            }
        } else if (r.isCharacters()) {
            if (inValue)
                value += r.text();
            else if (inText)
                inlineText += r.text();
        } else if (r.isEndElement()) {
            const QStringView name = r.name();
            if (name == QLatin1String("v")) {
                inValue = false;
            } else if (name == QLatin1String("t")) {
                inText = false;
            } else if (name == QLatin1String("rPh")) {
                inPhonetic = false;
            } else if (name == QLatin1String("c")) {
                inCell = false;
                QString text;
                const QString place = columnName(column) + QString::number(cellRow);
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    if (!ok || index < 0 || index >= shared.size()) {
                        part.fail(s("中的单元格%1引用的文字条目“%2”不存在").arg(place, value.left(20)));
                        break;
                    }
                    text = shared.at(index);
                } else if (type == QLatin1String("inlineStr")) {
                    text = inlineText;
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    text = value;
                } else if (type == QLatin1String("b")) {
                    text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (!value.isEmpty()) {
                    bool ok = false;
                    const double v = value.toDouble(&ok);
                    if (!ok) {
                        text = value;
                    } else if (style >= 0 && style < dates.size() && dates[style]) {
                        if (!dateText(v, book.date1904, text))
                            problems << RowProblem{cellRow, s("单元格%1的日期数值“%2”不是任何一天，"
                                                              "请在表格软件中改正这个日期")
                                                                .arg(place, value.left(30))};
                    } else if (!numberText(v, text)) {
                        problems << RowProblem{
                            cellRow, std::isfinite(v)
                                         ? s("单元格%1以数字保存了“%2”，超过15位的数字在表格中已丢失末几位。"
                                             "请在表格软件中把这一列设为“文本”格式，重新输入这些号码后再导入")
                                               .arg(place, value.left(30))
                                         : s("单元格%1的数值“%2”不是有效的数字").arg(place, value.left(30))};
                    }
                }
                if (!put(cellRow, column, text)) break;
            }
        }
    }
    if (!part.error().isEmpty()) {
        rows.clear();
        return part.error();
    }
    if (!problems.isEmpty()) {
        rows.clear();
        std::stable_sort(problems.begin(), problems.end(),
                         [](const RowProblem& a, const RowProblem& b) { return a.row < b.row; });
        return refusal(s("文件中有单元格无法如实读出，没有导入任何记录："), problems);
    }
    return {};
}

QString read(const QString& path, Rows& rows) {
    rows.clear();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) return readXlsx(path, rows);
    if (suffix != QLatin1String("csv")) return s("只能导入 .xlsx 或 .csv 文件。");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return s("无法打开文件：%1").arg(path);
    // A CSV roster is read whole; one far larger than any roster is refused
    // before it is read.
    if (f.size() > maxPartBytes)
        return s("文件超过 %1 MB，远大于一份名单应有的大小，无法导入。").arg(maxPartBytes / (1024 * 1024));
    return parseCsv(f.read(f.size()), rows);
}

} // namespace SheetReader
