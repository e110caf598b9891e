/*
 * Turns a list view, or a table made elsewhere, into a workbook file the user names. Both run
 * overloads pass the gate first, then share writeAsking, which asks for a path, builds the table
 * through a callback, writes it and hands the path to the opener. The opener is the one piece of
 * state kept between exports.
 */
#include "Export.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListText.h"

#include <QAbstractItemView>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

namespace Export {

namespace {

// Held in a function-local static, so it is created on first use and setOpener can replace it
// through the returned reference.
Opener& opener() {
    static Opener o = [](const QString& path) { Msg::openWithDesktop(path); };
    return o;
}

// A column dragged down to zero width counts as hidden too. Views that are neither tree nor table
// hide nothing.
bool columnHidden(const QAbstractItemView* view, int column) {
    if (const auto* t = qobject_cast<const QTreeView*>(view))
        return t->isColumnHidden(column) || t->header()->sectionSize(column) == 0;
    if (const auto* t = qobject_cast<const QTableView*>(view))
        return t->isColumnHidden(column) || t->horizontalHeader()->sectionSize(column) == 0;
    return false;
}

} // namespace

Table fromView(const QAbstractItemView* view, const QString& title) {
    Table t;
    t.title = title;
    const QAbstractItemModel* m = view ? view->model() : nullptr;
    // Without a view or model the table keeps its title but has no headers or rows.
    if (!m) return t;
    // Headers and cells both follow this list, which keeps them aligned: with column 1 of 0..2
    // hidden it holds 0 and 2, and each row gets two values.
    QList<int> columns;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (columnHidden(view, c)) continue;
        columns << c;
        t.headers << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    const int rows = m->rowCount();
    t.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(columns.size());
        for (const int c : columns) {
            // The value itself, not the list's one-line form of it: a remark
            // of two lines is two lines in the workbook.
            const QModelIndex i = m->index(r, c);
            // Numbers stay as they are, other valid values become text through ListText, and a
            // cell with no edit value falls back to its display text.
            const QVariant value = m->data(i, Qt::EditRole);
            if (isNumber(value))
                row << value;
            else if (value.isValid())
                row << ListText::display(value);
            else
                row << m->data(i, Qt::DisplayRole).toString();
        }
        t.rows << row;
    }
    return t;
}

namespace {
bool writeAsking(QWidget* parent, const QString& title, const std::function<Table()>& table);
} // namespace

// An empty function restores the desktop default, so the stored opener can be called unchecked.
void setOpener(Opener o) {
    opener() = o ? std::move(o) : [](const QString& path) { Msg::openWithDesktop(path); };
}

bool run(QWidget* parent, const QString& title, const QAbstractItemView* view) {
    if (!gateAllows(parent, QStringLiteral("导出"))) return false;
    // The lambda captures by reference, which holds because writeAsking calls it before returning.
    return writeAsking(parent, title, [&] { return fromView(view, title); });
}

bool run(QWidget* parent, const Table& table) {
    if (!gateAllows(parent, QStringLiteral("导出"))) return false;
    return writeAsking(parent, table.title, [&] { return table; });
}

namespace {
bool writeAsking(QWidget* parent, const QString& title, const std::function<Table()>& table) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path =
        Msg::saveFileAsking(parent, QStringLiteral("导出到 Excel"),
                            QDir(dir).filePath(defaultFileName(title, QDate::currentDate())),
                            QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral(".xlsx"));
    // Cancelling ends here, before the table is built, so a large list isn't read for nothing.
    if (path.isEmpty()) return false;
    const QString problem = write(table(), path);
    if (!problem.isEmpty()) {
        Msg::error(parent,
                   QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), problem));
        return false;
    }
    // Where the file went, whether or not a spreadsheet program opened it.
    opener()(path);
    Msg::exportedTo(parent, path);
    return true;
}
} // namespace

} // namespace Export

void OutExcel(const QString& 标题, QAbstractItemView* list, const db::Statement&) {
    Export::run(list ? list->window() : nullptr, 标题, list);
}

void OutExcelView(const QString& 标题, QAbstractItemView* list) {
    Export::run(list ? list->window() : nullptr, 标题, list);
}
