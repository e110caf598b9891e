/*
 * Supplies the table description, the types and the list statement for loans, leaving the SQL for
 * the period to Ledger.
 */
#include "Loans.h"

namespace Loans {

const LedgerTable& table() {
    static const LedgerTable t{QStringLiteral("借贷登记"),
                               {QStringLiteral("日期"), QStringLiteral("借贷类型"), QStringLiteral("金额"),
                                QStringLiteral("相关人员"), QStringLiteral("备注")}};
    return t;
}

const QStringList& 借贷类型() {
    static const QStringList t{QStringLiteral("借入"), QStringLiteral("归还"), QStringLiteral("借出"),
                               QStringLiteral("收回")};
    return t;
}

db::Statement listStatement(const QDate& first, const QDate& last, const QString& type) {
    // Stays empty for "所有类型", and periodStatement passes over empty conditions, so that choice
    // lists loans of every type.
    db::Statement ofType;
    if (type.trimmed() != allTypes())
        ofType = db::Statement(QStringLiteral("[借贷类型]=?"), {type.trimmed()});
    return Ledger::periodStatement(table().table, first, last, {ofType});
}

} // namespace Loans
