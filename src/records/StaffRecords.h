#pragma once
// Staff records (教职工档案) and departments (部门): the next staff number,
// insert (the database assigns 工号), update by 工号, reading a record, the
// photo kept in the Photo folder, and the departments' own reads and writes.
// No widgets here.
#include "data/Database.h"
#include "data/LoadedRow.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <optional>

struct StaffRecord {
    qint64 工号 = 0;
    // The short text columns (姓名 … 证书编号 but the two dates), trimmed when written.
    QHash<QString, QString> texts;
    QDate 出生日期;
    QDate 入园日期;
    // The two long texts, as typed.
    QString 个人简介;
    QString 论文;
    QString 照片;

    QString text(const QString& column) const { return texts.value(column).trimmed(); }
};

namespace StaffRecords {

// The 22 columns of 教职工档案 in table order.
const QStringList& columns();
// The short text columns (all but 工号, the two dates, the two long texts and 照片).
const QStringList& textColumns();

// "SELECT * FROM [教职工档案]": the staff list, its report and its export.
db::Statement all();

// Max(工号) + 1; nothing when the table is empty.
std::optional<qint64> nextNumber();

// Inserts the record inside a transaction, the short texts trimmed and the
// long texts as typed; 工号 is left to the database. Answers the number it
// received. Throws db::Error.
qint64 insert(const StaffRecord& record);
// The same insert on an open connection, inside the caller's transaction.
qint64 insertRow(db::Connection& connection, const StaffRecord& record);

// Updates the row whose 工号 is record.工号; every text, the long ones too,
// is trimmed. Throws db::Error, also when the row is no longer as the editor
// read it (db::LoadedRow).
void update(const StaffRecord& record, const db::LoadedRow& asLoaded = {});

// The row of that number ("SELECT * FROM [教职工档案] where [工号]=?").
db::Statement recordStatement(qint64 number);

// The photo path to keep for a record. Empty stays empty; a file already in
// the Photo folder keeps its path; any other file is copied unchanged into
// the Photo folder under a new random name with the same extension, and that
// path is answered. Throws db::Error when the copy fails.
QString storePhoto(const QString& path);

// The message of a photo file that could not be copied.
QString photoCopyMessage(const QString& path);

// Every value of the column over the statement's rows, in table order.
// Throws db::Error.
QStringList valuesOf(const db::Statement& statement, const QString& column);

} // namespace StaffRecords

namespace Departments {

// "SELECT * FROM [部门]"
db::Statement all();
// The department names in table order. Throws db::Error.
QStringList names();
// Whether a department of that (trimmed) name exists; a failed look-up
// counts as yes.
bool exists(const QString& name);
// "Insert Into [部门] Values(?,?)" with the trimmed name. Throws db::Error.
void insert(const QString& name);

} // namespace Departments
