// Writing a table as a workbook (.xlsx), and the tables made without a list
// on screen: what the command line needs, without the widgets.
#include "Export.h"
#include "data/Database.h"
#include "data/SafeFile.h"
#include "ui/list/ListText.h"

#include <QDate>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace Export {

// Goes by the stored type, never by the text: a string "00012" stays text and keeps its zeros,
// while the integer 12 becomes a numeric cell. Both fromStatement and writeWorkbook rely on this
// one test, so a value kept as a number by the first is written as a number by the second.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

namespace {

// Width in spreadsheet characters: a Chinese character takes two.
double textWidth(const QString& text) {
    // "姓名ab" counts 2 + 2 + 1 + 1 = 6. The loop goes over UTF-16 units, so a character stored as a
    // surrogate pair counts 4.
    double w = 0;
    for (const QChar c : text)
        w += c.unicode() >= 0x2E80 ? 2.0 : 1.0;
    return w;
}

// Used only to measure a number for the column width. Fifteen significant digits keep binary noise
// out: 0.1 + 0.2 measures as "0.3", not as seventeen digits.
QString cellText(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

// The cells follow the order of the given columns, not that of the query. Nothing here catches a
// database error, so it passes on to the caller.
Table fromStatement(const db::Statement& statement, const QStringList& columns, const QString& title) {
    Table t;
    t.title = title;
    t.headers = columns;
    db::Result r = db::Connection::open().query(statement);
    QList<int> indexes;
    for (const QString& c : columns)
        indexes << r.columnIndex(c);
    t.rows.reserve(r.rowCount());
    for (int row = 0; row < r.rowCount(); ++row) {
        QVariantList cells;
        for (const int c : indexes) {
            const QVariant value = r.at(row, c);
            cells << (isNumber(value) ? value : QVariant(ListText::display(value)));
        }
        t.rows << cells;
    }
    return t;
}

// The replaced characters are those Windows does not allow in a file name: "a/b:c" gives "a_b_c",
// then "_" and the day as eight digits.
QString defaultFileName(const QString& title, const QDate& day) {
    QString name = title.trimmed();
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : name)
        if (forbidden.contains(c)) c = QLatin1Char('_');
    // Tested after trimming, so a title of spaces gets the stand-by name, while a title "?" has
    // already become "_" and stays.
    if (name.isEmpty()) name = QStringLiteral("导出");
    return name + QLatin1Char('_') + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xlsx");
}

namespace {

QString lxwText(lxw_error e) {
    return QString::fromUtf8(lxw_strerror(e));
}

// Writes the workbook to a file of its own; empty text on success.
QString writeWorkbook(const Table& table, const QString& file) {
    const QByteArray fileName = QFile::encodeName(file);
    lxw_workbook* wb = workbook_new(fileName.constData());
    if (!wb) return QStringLiteral("无法创建工作簿");
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);

    lxw_format* titleFormat = workbook_add_format(wb);
    format_set_bold(titleFormat);
    format_set_font_size(titleFormat, 14);
    format_set_align(titleFormat, LXW_ALIGN_CENTER);
    format_set_align(titleFormat, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format* headFormat = workbook_add_format(wb);
    format_set_bold(headFormat);
    format_set_border(headFormat, LXW_BORDER_THIN);
    format_set_align(headFormat, LXW_ALIGN_CENTER);
    format_set_bg_color(headFormat, 0xDDEBF7);
    lxw_format* cellFormat = workbook_add_format(wb);
    format_set_border(cellFormat, LXW_BORDER_THIN);
    lxw_format* moneyFormat = workbook_add_format(wb);
    format_set_border(moneyFormat, LXW_BORDER_THIN);
    format_set_num_format(moneyFormat, "0.00");

    lxw_error err = LXW_NO_ERROR;
    // Keeps the first error and lets the writing go on. Returning early would skip workbook_close,
    // which also frees the workbook.
    auto keep = [&err](lxw_error e) {
        if (err == LXW_NO_ERROR && e != LXW_NO_ERROR) err = e;
    };

    // At least one column, so that the title has a cell and widths has an entry even without
    // headers.
    const int columns = std::max<int>(1, int(table.headers.size()));
    const QByteArray title = table.title.toUtf8();
    // The library refuses to merge a range of a single cell, so a table of one column writes its
    // title plainly.
    if (columns > 1)
        keep(worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(columns - 1), title.constData(), titleFormat));
    else
        keep(worksheet_write_string(ws, 0, 0, title.constData(), titleFormat));
    worksheet_set_row(ws, 0, 24, nullptr);

    QVector<double> widths(columns, 6.0);
    for (int c = 0; c < table.headers.size(); ++c) {
        keep(worksheet_write_string(ws, 1, lxw_col_t(c), table.headers[c].toUtf8().constData(), headFormat));
        widths[c] = std::max(widths[c], textWidth(table.headers[c]));
    }
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList& row = table.rows[r];
        // Row 0 holds the title and row 1 the headers, so the first data row lands in row 3 as the
        // spreadsheet numbers them.
        const lxw_row_t at = lxw_row_t(r + 2);
        // Values beyond the last header are dropped; a short row leaves its remaining cells
        // unwritten.
        for (int c = 0; c < row.size() && c < columns; ++c) {
            const QVariant& v = row[c];
            if (isNumber(v)) {
                keep(worksheet_write_number(ws, at, lxw_col_t(c), v.toDouble(),
                                            table.moneyColumns.contains(c) ? moneyFormat : cellFormat));
                widths[c] = std::max(widths[c], textWidth(cellText(v)));
            } else {
                const QString s = v.toString();
                // A blank cell still carries its format, so the border grid has no gap where a
                // text is empty.
                if (s.isEmpty())
                    keep(worksheet_write_blank(ws, at, lxw_col_t(c), cellFormat));
                else
                    keep(worksheet_write_string(ws, at, lxw_col_t(c), s.toUtf8().constData(), cellFormat));
                // Only the first line counts: "ab\nabcdef" measures 2.
                widths[c] = std::max(widths[c], textWidth(s.section(QLatin1Char('\n'), 0, 0)));
            }
        }
    }
    // Two characters of air, and 60 at most: a widest text of 10 gives 12, one of 90 gives 60.
    for (int c = 0; c < columns; ++c)
        keep(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(widths[c] + 2.0, 60.0), nullptr));
    worksheet_freeze_panes(ws, 2, 0);

    // The file is written here, so this result matters as much as those of the cells. An earlier
    // cell error is reported first.
    const lxw_error closed = workbook_close(wb);
    if (err != LXW_NO_ERROR) return lxwText(err);
    if (closed != LXW_NO_ERROR) return lxwText(closed);
    return {};
}

} // namespace

QString write(const Table& table, const QString& path) {
    // The workbook is made in a private folder (the library writes to a name
    // of its own) and then written over the target whole or not at all.
    return SafeFile::writeFrom(path, [&table](const QString& made) { return writeWorkbook(table, made); })
        .error;
}

} // namespace Export
