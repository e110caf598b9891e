#pragma once
// The money records kept as one row per movement (支付佣金, 其他收支,
// 借贷登记): a key assigned by the database, then the columns the editor
// writes. One description serves the insert, the update and the read of a
// record, and the period statement of its list. No widgets here.
#include "data/Database.h"
#include "data/LoadedRow.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>
#include <utility>

struct LedgerTable {
    QString table;       // "支付佣金"
    QStringList columns; // the columns after ID, in table order
};

namespace Ledger {

// "Insert Into [table] Values(?,…)" inside a transaction. values[i] is bound
// at position i + 2 (position 1, the ID, stays unbound); a null value leaves
// its position unbound. Answers the new row's ID. Throws db::Error.
qint64 insert(const LedgerTable& table, const QVariantList& values);

// Sets every column of the row with the ID to its value (null: NULL), the
// values bound; given the row as the editor read it, only while it is still
// as read (db::LoadedRow). Throws db::Error.
void update(const LedgerTable& table, qint64 id, const QVariantList& values,
            const db::LoadedRow& asLoaded = {});

// The row with the ID; no row when there is none. Throws db::Error.
db::Result read(const LedgerTable& table, qint64 id);

// The days of a fill operation from its date texts: an empty (or unreadable)
// first day is one calendar month before today, an empty last day today.
std::pair<QDate, QDate> period(const QString& first, const QString& last);

// Every column of the rows of the table dated from the first to the last
// day, both included, that meet every non-empty condition; in table order.
db::Statement periodStatement(const QString& table, const QDate& first, const QDate& last,
                              const QList<db::Statement>& conditions = {});

// "Delete  from [table] WHERE [ID] IN (", to which the keys and ")" are added.
QString deleteSql(const QString& table);

} // namespace Ledger
