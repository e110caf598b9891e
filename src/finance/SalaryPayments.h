#pragma once
// A salary payment as the payment window holds it, the one row of 支付工资
// it becomes, and the statement of the payment list. No widgets here.
#include "data/Statement.h"

#include <QDate>
#include <QStringList>

namespace Salaries {

// The four salary items, in table order: the item columns of 支付工资 and
// of 工资标准 alike.
const QStringList& 工资项目();

// The texts of the payment form, as typed (money boxes with or without "￥").
struct SalaryForm {
    QDate 日期;
    QString 合计金额; // the total box
    QString 工号;
    QString 教师姓名;
    QStringList 项目; // the four item boxes, in the order of 工资项目()
    QString 扣除;
    QString 备注;
};

// The four items minus the deduction, an unreadable box counting as 0.
double total(const QStringList& items, const QString& deduction);

// Inserts the row in a transaction and answers its ID. A money box that
// cannot be read leaves its column without a value. Throws db::Error.
qint64 insert(const SalaryForm& form);

// The payment list: every column of the rows dated from the first to the
// last day (both included) whose 教师姓名 begins with the trimmed keyword
// when there is one.
db::Statement listStatement(const QDate& first, const QDate& last, const QString& keyword);

} // namespace Salaries
