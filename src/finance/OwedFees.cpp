#include "OwedFees.h"

#include "data/Money.h"

namespace OwedFees {

Period Period::month(int year, int month) {
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1), first.toString(QStringLiteral("yyyy年MM月"))};
}

Period Period::range(const QDate& first, const QDate& last) {
    return {first, last, db::dateText(first) + QStringLiteral(" 至 ") + db::dateText(last)};
}

db::Statement statement(const Query& q) {
    using Money::centsSql;
    using Money::plainSql;
    const QString firstDay = db::dateText(q.period.first);
    const QString lastEnd = db::dateText(q.period.last) + QStringLiteral(" 23:59:59");

    // Each child on roll with the standard's total and the period's payments.
    db::Statement base(
        QStringLiteral("SELECT c.[学号] AS [学号], c.[姓名] AS [姓名], c.[班级名称] AS [班级名称], "
                       "CASE WHEN s.[标准名称] IS NULL THEN ? ELSE s.[标准名称] END AS [收费标准], "
                       "CASE WHEN s.[标准名称] IS NULL THEN 0 ELSE 1 END AS [有标准], "
                       "CASE WHEN s.[标准名称] IS NULL THEN 0 ELSE %1 END AS [应收分], "
                       "ifnull(p.[已收分],0) AS [已收分], p.[最后缴费日期] AS [最后缴费日期], "
                       "c.[联系电话] AS [联系电话], c.[父亲电话] AS [父亲电话], c.[母亲电话] AS [母亲电话] "
                       "FROM [幼儿档案] c LEFT JOIN [收费标准] s ON s.[标准名称]=c.[收费标准] "
                       "LEFT JOIN (SELECT CAST(trim([学号]) AS INTEGER) AS [学号], "
                       "sum(CASE WHEN [日期]>=? THEN %2 ELSE 0 END) AS [已收分], "
                       "%3 AS [最后缴费日期] "
                       "FROM [幼儿收退费] WHERE %4[日期]<=? GROUP BY 1) p ON p.[学号]=c.[学号] "
                       "WHERE (c.[入学年月] IS NULL OR trim(c.[入学年月])='' OR date(c.[入学年月])<=?)")
            .arg(centsSql(QStringLiteral("s.[费用总计]")), centsSql(QStringLiteral("[合计金额]")),
                 q.lastPayment ? QStringLiteral("max(CASE WHEN %1>0 THEN [日期] END)")
                                     .arg(centsSql(QStringLiteral("[合计金额]")))
                               : QStringLiteral("NULL"),
                 q.lastPayment ? QString() : QStringLiteral("[日期]>=? AND ")),
        q.lastPayment ? QVariantList{noStandard(), firstDay, lastEnd, db::dateText(q.period.last)}
                      : QVariantList{noStandard(), firstDay, firstDay, lastEnd, db::dateText(q.period.last)});
    if (q.className.trimmed() != allClasses())
        base.append(QStringLiteral(" AND c.[班级名称]=?"), {q.className.trimmed()});

    const QString owed = QStringLiteral("([应收分]-[已收分])");
    db::Statement s(
        QStringLiteral(
            "SELECT [学号], [姓名], [班级名称], [收费标准], "
            "CASE WHEN [有标准]=1 THEN %1 ELSE '' END AS [应收], %2 AS [已收], "
            "CASE WHEN [有标准]=0 THEN '' WHEN %3>0 THEN %4 "
            "WHEN %3<0 THEN '多收 ' || %5 ELSE '' END AS [欠费], "
            "[最后缴费日期], [联系电话], [父亲电话], [母亲电话], ? AS [期间], "
            "[应收分], [已收分], CASE WHEN [有标准]=1 AND %3>0 THEN %3 ELSE 0 END AS [欠费分], [有标准] "
            "FROM (")
            .arg(plainSql(QStringLiteral("[应收分]")), plainSql(QStringLiteral("[已收分]")), owed,
                 plainSql(owed), plainSql(QStringLiteral("([已收分]-[应收分])"))),
        {q.period.text});
    s.append(base);
    s.append(QStringLiteral(")"));
    if (q.onlyOwing) s.append(QStringLiteral(" WHERE [有标准]=0 OR [应收分]>[已收分]"));
    s.append(QStringLiteral(" ORDER BY [班级名称], [学号]"));
    return s;
}

const QStringList& captions() {
    static const QStringList c{
        QStringLiteral("学号"),     QStringLiteral("姓名"),         QStringLiteral("班级名称"),
        QStringLiteral("收费标准"), QStringLiteral("应收"),         QStringLiteral("已收"),
        QStringLiteral("欠费"),     QStringLiteral("最后缴费日期"), QStringLiteral("联系电话"),
        QStringLiteral("父亲电话"), QStringLiteral("母亲电话")};
    return c;
}

QString title(const Period& period) {
    return period.text + QStringLiteral(" 幼儿欠费明细表");
}

std::optional<double> Totals::rate() const {
    if (due <= 0) return std::nullopt;
    return 100.0 * double(paid) / double(due);
}

void Totals::add(qint64 rowDue, qint64 rowPaid, qint64 rowOwed) {
    ++children;
    due += rowDue;
    paid += rowPaid;
    owed += rowOwed;
    if (rowOwed > 0) ++owing;
}

Totals totals(const db::Result& rows) {
    Totals t;
    const int due = rows.columnIndex(QStringLiteral("应收分"));
    const int paid = rows.columnIndex(QStringLiteral("已收分"));
    const int owed = rows.columnIndex(QStringLiteral("欠费分"));
    for (int r = 0; r < rows.rowCount(); ++r)
        t.add(rows.at(r, due).toLongLong(), rows.at(r, paid).toLongLong(), rows.at(r, owed).toLongLong());
    return t;
}

Totals periodTotals(const Period& period) {
    Query q;
    q.period = period;
    q.onlyOwing = false;
    q.lastPayment = false;
    return totals(db::Connection::open().query(statement(q)));
}

QString totalsLine(const Totals& t) {
    return QStringLiteral("合计：%1 名幼儿  应收 %2  已收 %3  欠费 %4")
        .arg(t.children)
        .arg(Money::plain(t.due), Money::plain(t.paid), Money::plain(t.owed));
}

} // namespace OwedFees
