#pragma once
// Export of a list on screen to a spreadsheet file (.xlsx): the title as a
// heading row, the list's column captions as a header row, then the rows as
// the user sees them (hidden columns left out), numbers as numbers.
#include "data/Statement.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QAbstractItemView;
class QWidget;

// Lists filled by a SELECT: title, the list view, the statement that filled it.
void OutExcel(const QString& 标题, QAbstractItemView* list, const db::Statement& 查询命令);
// Lists filled otherwise (reminders, cash journal).
void OutExcelView(const QString& 标题, QAbstractItemView* list);

namespace Export {

// What goes into the workbook.
struct Table {
    QString title;
    QStringList headers;
    QVector<QVariantList> rows; // numbers (int, double) stay numbers, the rest is text
    QList<int> moneyColumns;    // columns whose numbers show two decimals
};

// The visible columns and all rows of the view, as shown, each text whole
// (line breaks kept where the list shows them as "↵").
Table fromView(const QAbstractItemView* view, const QString& title);
// The named columns of every row of the statement, as a list bound to them
// shows them (for the command line, which has no list). Throws db::Error.
Table fromStatement(const db::Statement& statement, const QStringList& columns, const QString& title);

// True for the values written as numbers (int, double and their kin).
bool isNumber(const QVariant& v);

// Writes the workbook. An empty text on success; otherwise the reason, and
// no file at the path has been created or changed.
QString write(const Table& table, const QString& path);

// "<title>_<yyyyMMdd>.xlsx"
QString defaultFileName(const QString& title, const QDate& day);

// How the written file is opened afterwards; the desktop's default
// application unless replaced (tests record the path instead).
using Opener = std::function<void(const QString& path)>;
void setOpener(Opener opener);

// The whole export with its questions: the gate for "导出", the save dialog,
// writing, "错误" on failure, opening the file. True when a file was written.
bool run(QWidget* parent, const QString& title, const QAbstractItemView* view);
// The same for a table made otherwise (its title names the file).
bool run(QWidget* parent, const Table& table);

} // namespace Export
