#pragma once
// One child's record of 幼儿档案 and how it is read and written: the next
// number, insert (the database assigns 学号), update by 学号, reading a
// record, and the names offered by the editor's choice lists.
#include "data/Database.h"
#include "data/LoadedRow.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <optional>

struct ChildRecord {
    qint64 学号 = 0;
    // The text columns (姓名 … 备注 but the two dates), trimmed when written.
    QHash<QString, QString> texts;
    QDate 出生年月;
    QDate 入学年月;
    QString 照片;

    QString text(const QString& column) const { return texts.value(column).trimmed(); }
};

namespace ChildRecords {

// The twenty columns of 幼儿档案 in table order.
const QStringList& columns();
// The columns edited as text (all but 学号, the two dates and 照片).
const QStringList& textColumns();

// Max(学号) + 1; nothing when the table is empty.
std::optional<qint64> nextNumber(db::Connection& connection);

// Inserts the record inside a transaction; 学号 is left to the database.
// Answers the number it received. Throws db::Error.
qint64 insert(db::Connection& connection, const ChildRecord& record);
// The same insert inside the caller's transaction.
qint64 insertRow(db::Connection& connection, const ChildRecord& record);

// Updates the row whose 学号 is record.学号. Throws db::Error. Given the
// row as the editor read it, only a row still holding those values is
// changed: one that another desk changed or deleted meanwhile is left as it
// is and db::Error says so (db::staleRecordText()).
void update(db::Connection& connection, const ChildRecord& record, const db::LoadedRow& asLoaded = {});

// The row of that number ("SELECT * FROM [幼儿档案] where [学号]=?").
db::Statement recordStatement(qint64 number);

// Every value of the column of the statement's rows, in table order; an
// empty list when the query fails.
QStringList namesOf(const db::Statement& statement, const QString& column);

} // namespace ChildRecords
