#pragma once
// Health checks (幼儿体检): one check as the entry window holds it, the row
// it becomes, and the statement of the health-check list. No widgets here.
#include "data/Statement.h"

#include <QDate>
#include <QStringList>

namespace HealthChecks {

// The seventeen result columns (身高 … 备注), in table order; the entry
// boxes txtInfo(2) to txtInfo(18) hold them in this order.
const QStringList& 体检项目();

struct HealthForm {
    QString 班级名称; // the class of the picked child
    QString 学号;
    QString 学生姓名;
    QDate 出生日期;
    QDate 体检时间;
    QStringList 项目; // the results, in the order of 体检项目()
};

// Inserts the row in a transaction, every text trimmed, and answers its ID.
// Throws db::Error.
qint64 insert(const HealthForm& form);

// The health-check list: every column of the checks made from the first to
// the last day (both included), of children whose name begins with the
// trimmed keyword when there is one, of the class unless it is "所有班级".
db::Statement listStatement(const QDate& first, const QDate& last, const QString& keyword,
                            const QString& className);
inline QString allClasses() {
    return QStringLiteral("所有班级");
}

} // namespace HealthChecks
