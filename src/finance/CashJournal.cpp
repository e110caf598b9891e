#include "CashJournal.h"

#include "data/Database.h"
#include "data/Indexes.h"
#include "ui/list/ListText.h"

namespace CashJournal {

namespace {
const QString Comma = QStringLiteral("，");

QString columnOrNull(const QString& column, const QString& alias) {
    return (column.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("[%1]").arg(column)) +
           QStringLiteral(" AS [%1]").arg(alias);
}

// One column as it is; several joined by the full-width comma, a missing
// value leaving its part empty.
QString remarkOf(const QStringList& columns) {
    if (columns.size() == 1) return QStringLiteral("[%1] AS [备注]").arg(columns.first());
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("ifnull([%1],'')").arg(c);
    return parts.join(QStringLiteral("||'%1'||").arg(Comma)) + QStringLiteral(" AS [备注]");
}
} // namespace

const QList<Source>& sources() {
    static const QList<Source> s{
        {QStringLiteral("借贷登记"),
         QStringLiteral("金额"),
         {},
         {},
         {},
         {QStringLiteral("借贷类型"), QStringLiteral("备注")}},
        {QStringLiteral("其他收支"),
         QStringLiteral("金额"),
         {},
         {},
         {},
         {QStringLiteral("收支项目"), QStringLiteral("类型"), QStringLiteral("备注")}},
        {QStringLiteral("幼儿收退费"),
         QStringLiteral("合计金额"),
         {},
         QStringLiteral("学生姓名"),
         {},
         {QStringLiteral("备注")}},
        {QStringLiteral("支付工资"),
         QStringLiteral("合计金额"),
         QStringLiteral("教师姓名"),
         {},
         {},
         {QStringLiteral("备注")}},
        {QStringLiteral("支付佣金"),
         QStringLiteral("支付金额"),
         {},
         {},
         QStringLiteral("介绍人姓名"),
         {QStringLiteral("备注")}},
    };
    return s;
}

const QStringList& captions() {
    static const QStringList c{QStringLiteral("序号"),     QStringLiteral("日期"),
                               QStringLiteral("金额"),     QStringLiteral("相关教师"),
                               QStringLiteral("相关幼儿"), QStringLiteral("相关介绍人"),
                               QStringLiteral("备注")};
    return c;
}

db::Statement statement(const QDate& first, const QDate& last) {
    // Over a short period each source reads its days through its date index;
    // the two trailing columns (source number, row id) then put the lines back
    // in source order and each source's lines in table order. Over a long one
    // each source is read whole, in table order, one after the other.
    const bool indexed = db::periodUsesIndex(first, last);
    db::Statement s;
    int number = 0;
    for (const Source& src : sources()) {
        if (!s.isEmpty()) s.append(QStringLiteral(" UNION ALL "));
        s.append(QStringLiteral("SELECT [日期] AS [日期], %1, %2, %3, %4, %5, %6 AS [来源], rowid AS [行号] "
                                "FROM %7 WHERE ")
                     .arg(columnOrNull(src.amount, QStringLiteral("金额")),
                          columnOrNull(src.teacher, QStringLiteral("相关教师")),
                          columnOrNull(src.child, QStringLiteral("相关幼儿")),
                          columnOrNull(src.introducer, QStringLiteral("相关介绍人")), remarkOf(src.remark))
                     .arg(++number)
                     .arg(db::periodSource(src.table, first, last)));
        s.append(db::dateRange(QStringLiteral("日期"), first, last));
    }
    if (indexed) s.append(QStringLiteral(" ORDER BY [来源], [行号]"));
    return s;
}

QList<QStringList> lines(const QDate& first, const QDate& last) {
    db::Result r = db::Connection::open().query(statement(first, last));
    QList<QStringList> out;
    out.reserve(r.rowCount());
    for (int row = 0; row < r.rowCount(); ++row) {
        QStringList line;
        for (int c = 0; c < 6; ++c)
            line << ListText::display(r.at(row, c));
        out << line;
    }
    return out;
}

} // namespace CashJournal
