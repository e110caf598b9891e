/*
 * Adds up a salary form, stores it as one row and builds the statement that lists such rows. Form
 * texts stay as typed until insert parses the money and trims the rest.
 */
#include "SalaryPayments.h"

#include "data/Database.h"
#include "ui/MoneyBox.h"

namespace Salaries {

const QStringList& 工资项目() {
    static const QStringList names{QStringLiteral("基本工资"), QStringLiteral("补贴"), QStringLiteral("奖金"),
                                   QStringLiteral("其他")};
    return names;
}

double total(const QStringList& items, const QString& deduction) {
    double sum = 0;
    for (const QString& item : items)
        sum += Money::readOrZero(item);
    return sum - Money::readOrZero(deduction);
}

qint64 insert(const SalaryForm& form) {
    auto conn = db::Connection::open();
    db::Transaction transaction(conn);
    // Positions 2 to 11 are bound by number and must follow the table's column order. Position 1
    // is left unbound, and the new ID is read back after the run.
    db::PreparedInsert insert(conn, QStringLiteral("支付工资"), 11);
    insert.bindDate(2, form.日期);
    if (const auto sum = Money::read(form.合计金额)) insert.bindReal(3, *sum);
    insert.bindText(4, form.工号.trimmed());
    insert.bindText(5, form.教师姓名.trimmed());
    // The items take positions 6 to 9, just before the deduction at 10; a shorter list leaves the
    // rest unbound.
    for (int i = 0; i < 4 && i < form.项目.size(); ++i)
        if (const auto v = Money::read(form.项目.at(i))) insert.bindReal(6 + i, *v);
    if (const auto deduction = Money::read(form.扣除)) insert.bindReal(10, *deduction);
    insert.bindText(11, form.备注.trimmed());
    insert.run();
    const qint64 id = conn.lastInsertId();
    transaction.commit();
    return id;
}

db::Statement listStatement(const QDate& first, const QDate& last, const QString& keyword) {
    return db::periodSelect(QStringLiteral("支付工资"), QStringLiteral("日期"), first, last,
                            {db::nameMatch(QStringLiteral("教师姓名"), keyword)});
}

} // namespace Salaries
