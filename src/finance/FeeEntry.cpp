/*
 * Turns the texts of the entry form into one stored row and builds the statements that read such
 * rows back. insert() checks the date first and opens the database only then. total() lets an
 * unreadable amount count as 0, where insert() leaves that column unbound.
 */
#include "FeeEntry.h"

#include "data/Database.h"
#include "data/TypedDate.h"
#include "ui/MoneyBox.h"


namespace Fees {

std::optional<QDate> readDate(const QString& text) {
    return parseTypedDate(text);
}

QString badDateMessage() {
    return QStringLiteral("收费日期不是有效的日期，请重新填写！");
}

double total(const QStringList& items, const QString& refund) {
    double sum = 0;
    for (const QString& item : items)
        sum += Money::readOrZero(item);
    // Items of 100 and 50 with a refund of 30 give 120; a refund alone gives a negative total.
    return sum - Money::readOrZero(refund);
}

qint64 insert(const FeeForm& form) {
    const std::optional<QDate> day = readDate(form.日期);
    if (!day) throw db::Error(badDateMessage());

    auto conn = db::Connection::open();
    db::Transaction transaction(conn);
    db::PreparedInsert insert(conn, QStringLiteral("幼儿收退费"), 18);
    insert.bindDate(2, *day);
    if (const auto sum = Money::read(form.合计金额)) insert.bindText(3, Money::shortest(*sum));
    insert.bindText(4, form.班级名称.trimmed());
    insert.bindText(5, form.学号.trimmed());
    insert.bindText(6, form.学生姓名.trimmed());
    // Item 0 goes to parameter 7 and item 9 to 16, just before the refund at 17. The limit of ten
    // keeps a longer list from running into it.
    for (int i = 0; i < 10 && i < form.项目.size(); ++i)
        if (const auto v = Money::read(form.项目.at(i))) insert.bindReal(7 + i, *v);
    if (const auto refund = Money::read(form.退费)) insert.bindReal(17, *refund);
    insert.bindText(18, form.备注.trimmed());
    insert.run();
    const qint64 id = conn.lastInsertId();
    transaction.commit();
    return id;
}

db::Statement listStatement(const QDate& first, const QDate& last, const QString& keyword,
                            const QString& className) {
    db::Statement inClass;
    if (className.trimmed() != allClasses())
        inClass = db::Statement(QStringLiteral("[班级名称]=?"), {className.trimmed()});
    return db::periodSelect(QStringLiteral("幼儿收退费"), QStringLiteral("日期"), first, last,
                            {db::nameMatch(QStringLiteral("学生姓名"), keyword), inClass});
}

db::Statement receiptsStatement(const QList<qint64>& ids) {
    QStringList keys;
    for (qint64 id : ids)
        keys << QString::number(id);
    // The numbers go into the text directly. An empty list would give IN (), so callers need at
    // least one ID.
    return db::Statement(QStringLiteral("SELECT * From [幼儿收退费] WHERE [ID] IN (") +
                         keys.join(QLatin1Char(',')) + QLatin1Char(')'));
}

db::Statement receiptStatement(qint64 id) {
    return db::Statement(QStringLiteral("SELECT * From [幼儿收退费] WHERE [ID]=") + QString::number(id));
}

} // namespace Fees
