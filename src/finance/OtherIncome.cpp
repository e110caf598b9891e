/*
 * Supplies the statements for the other income and expense records and reads and extends the items
 * they refer to. The record side only describes its table and leaves the rest to Ledger. The item
 * side opens a connection for each call and lets db::Error through to the caller.
 */
#include "OtherIncome.h"

namespace OtherIncome {

namespace {
const QString itemTable = QStringLiteral("收支项目");
const QString nameColumn = QStringLiteral("项目名称");

db::Result itemsNamed(const QString& name) {
    auto conn = db::Connection::open();
    return conn.query(
        db::Statement(QStringLiteral("SELECT * FROM [收支项目] WHERE [项目名称]=?"), {name.trimmed()}));
}
} // namespace

const LedgerTable& table() {
    static const LedgerTable t{QStringLiteral("其他收支"),
                               {QStringLiteral("日期"), QStringLiteral("收支项目"), QStringLiteral("类型"),
                                QStringLiteral("金额"), QStringLiteral("备注")}};
    return t;
}

const QStringList& types() {
    static const QStringList t{QStringLiteral("收入"), QStringLiteral("支出")};
    return t;
}

db::Statement listStatement(const QDate& first, const QDate& last, const QString& item, const QString& type) {
    // Each condition stays empty when its filter asks for everything. With the item "房租" and the
    // type "全部", only [收支项目]=? is added to the period.
    db::Statement ofItem, ofType;
    if (item.trimmed() != allItems())
        ofItem = db::Statement(QStringLiteral("[收支项目]=?"), {item.trimmed()});
    if (type.trimmed() != allTypes()) ofType = db::Statement(QStringLiteral("[类型]=?"), {type.trimmed()});
    return Ledger::periodStatement(table().table, first, last, {ofItem, ofType});
}

db::Statement itemsStatement() {
    return db::Statement("SELECT * FROM [收支项目]");
}

QStringList itemNames() {
    QStringList names;
    auto conn = db::Connection::open();
    for (db::Result r = conn.query(itemsStatement()); !r.atEnd(); r.next())
        names << r.text(nameColumn);
    return names;
}

std::optional<QString> itemType(const QString& name) {
    const db::Result r = itemsNamed(name);
    // No such item gives nullopt, which differs from an item whose type is empty. If several rows
    // share the name, the first one read decides.
    if (r.rowCount() == 0) return std::nullopt;
    return r.text(QStringLiteral("类型"));
}

bool itemExists(const QString& name) {
    return itemsNamed(name).rowCount() > 0;
}

void addItem(const QString& name, const QString& type) {
    auto conn = db::Connection::open();
    db::Transaction transaction(conn);
    // Three positions: the ID, which stays unbound, then name and type. A name already in the
    // table is not looked for here; 增加项目 asks itemExists first.
    db::PreparedInsert insert(conn, itemTable, 3);
    insert.bindText(2, name.trimmed());
    insert.bindText(3, type.trimmed());
    insert.run();
    transaction.commit();
}

} // namespace OtherIncome
