/*
 * Builds the statements for commission payments and related children, and reads the introducers'
 * names itself over a connection of its own.
 */
#include "Commission.h"

namespace Commissions {

const LedgerTable& table() {
    static const LedgerTable t{QStringLiteral("支付佣金"),
                               {QStringLiteral("日期"), QStringLiteral("介绍人姓名"),
                                QStringLiteral("支付金额"), QStringLiteral("备注")}};
    return t;
}

db::Statement listStatement(const QDate& first, const QDate& last, const QString& keyword) {
    return Ledger::periodStatement(table().table, first, last,
                                   {db::nameMatch(QStringLiteral("介绍人姓名"), keyword)});
}

QStringList introducerNames() {
    QStringList names;
    auto conn = db::Connection::open();
    for (db::Result r = conn.query(db::Statement("SELECT * FROM [介绍人]")); !r.atEnd(); r.next())
        names << r.text(QStringLiteral("姓名"));
    return names;
}

db::Statement relatedChildren(const QString& introducer) {
    // The name is bound as a parameter and compared whole, unlike the keyword of listStatement(),
    // which matches the beginning of a name.
    return db::Statement(QStringLiteral("SELECT * FROM [幼儿档案] WHERE [介绍人]=?"), {introducer.trimmed()});
}

} // namespace Commissions
