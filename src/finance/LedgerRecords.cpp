/*
 * Builds and runs the statements for whichever table a LedgerTable describes. Table and column
 * names go into the SQL text in brackets, while values are bound. The insert depends on the
 * position of a column, the update on its name, so the column list has to follow the table's own
 * order.
 */
#include "LedgerRecords.h"

#include "FeeEntry.h"

namespace Ledger {

qint64 insert(const LedgerTable& table, const QVariantList& values) {
    auto conn = db::Connection::open();
    db::Transaction transaction(conn);
    db::PreparedInsert insert(conn, table.table, int(table.columns.size()) + 1);
    // Loans have five columns, so the insert has six positions and the values take 2 to 6. Values
    // beyond the last column are ignored.
    for (int i = 0; i < values.size() && i < table.columns.size(); ++i)
        if (!values.at(i).isNull()) insert.bind(i + 2, values.at(i));
    insert.run();
    const qint64 id = conn.lastInsertId();
    transaction.commit();
    return id;
}

void update(const LedgerTable& table, qint64 id, const QVariantList& values, const db::LoadedRow& asLoaded) {
    QStringList sets;
    QVariantList bound;
    for (int i = 0; i < table.columns.size(); ++i) {
        sets << QStringLiteral("[%1]=?").arg(table.columns.at(i));
        // A short list is filled up with nulls, which keeps the ID last, where the WHERE
        // placeholder expects it.
        bound << (i < values.size() ? values.at(i) : QVariant());
    }
    bound << id;
    auto conn = db::Connection::open();
    asLoaded.update(
        conn,
        db::Statement(
            QStringLiteral("UPDATE [%1] SET %2 WHERE [ID]=?").arg(table.table, sets.join(QLatin1Char(','))),
            bound));
}

db::Result read(const LedgerTable& table, qint64 id) {
    auto conn = db::Connection::open();
    return conn.query(
        db::Statement(QStringLiteral("SELECT * FROM [%1] WHERE [ID]=?").arg(table.table), {id}));
}

std::pair<QDate, QDate> period(const QString& first, const QString& last) {
    const QDate today = QDate::currentDate();
    // Each end falls back by itself. addMonths keeps to the length of the month: on 31 March the
    // default first day is the last day of February.
    return {Fees::readDate(first).value_or(today.addMonths(-1)), Fees::readDate(last).value_or(today)};
}

db::Statement periodStatement(const QString& table, const QDate& first, const QDate& last,
                              const QList<db::Statement>& conditions) {
    return db::periodSelect(table, QStringLiteral("日期"), first, last, conditions);
}

QString deleteSql(const QString& table) {
    return QStringLiteral("Delete  from [%1] WHERE [ID] IN (").arg(table);
}

} // namespace Ledger
