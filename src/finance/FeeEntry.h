#pragma once
// A fee or refund as the entry window holds it, and the one row of
// 幼儿收退费 it becomes; the statements of the fee list and its receipts.
// No widgets here.
#include "data/Statement.h"
#include "records/FeeItems.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <optional>

namespace Fees {

// The texts of the entry form, as typed (money boxes with or without "￥").
struct FeeForm {
    QString 日期;     // "收费日期："
    QString 合计金额; // the total box
    QString 班级名称; // the class of the picked child
    QString 学号;
    QString 学生姓名;
    QStringList 项目; // the ten fee item boxes, in the order of 费用项目()
    QString 退费;
    QString 备注;
};

// A typed date: "2024-03-05", "2024-3-5", "2024/3/5", "2024.3.5" or
// "2024年3月5日". Nothing when the text is not a date.
std::optional<QDate> readDate(const QString& text);

// The message shown when the date of a fee cannot be read.
QString badDateMessage();

// The sum of the fee items minus the refund, an unreadable box counting as 0.
double total(const QStringList& items, const QString& refund);

// Inserts the row in a transaction and answers its ID. The date must be a
// date (otherwise db::Error with badDateMessage(), nothing stored); a money
// box that cannot be read leaves its column NULL; 合计金额 is bound as the
// shortest decimal text of the total box.
qint64 insert(const FeeForm& form);

// The fee list: every column of the rows dated from the first to the last
// day (both included), whose 学生姓名 begins with the trimmed keyword when
// there is one, and of the class unless it is "所有班级".
db::Statement listStatement(const QDate& first, const QDate& last, const QString& keyword,
                            const QString& className);
inline QString allClasses() {
    return QStringLiteral("所有班级");
}

// The receipts of the rows with these IDs (report 8), in table order.
db::Statement receiptsStatement(const QList<qint64>& ids);
// The receipt of the row just saved.
db::Statement receiptStatement(qint64 id);

} // namespace Fees
