#include "CashJournal.h"
#include <QSet>

#include "data/Database.h"
#include "data/Money.h"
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
         {QStringLiteral("借贷类型"), QStringLiteral("备注")},
         QStringLiteral("CASE WHEN trim([借贷类型]) IN ('借入','收回') THEN '收入' ELSE '支出' END")},
        {QStringLiteral("其他收支"),
         QStringLiteral("金额"),
         {},
         {},
         {},
         {QStringLiteral("收支项目"), QStringLiteral("类型"), QStringLiteral("备注")},
         QStringLiteral("CASE WHEN trim([类型])='收入' THEN '收入' ELSE '支出' END")},
        {QStringLiteral("幼儿收退费"),
         QStringLiteral("合计金额"),
         {},
         QStringLiteral("学生姓名"),
         {},
         {QStringLiteral("备注")},
         QStringLiteral("'收入'")},
        {QStringLiteral("支付工资"),
         QStringLiteral("合计金额"),
         QStringLiteral("教师姓名"),
         {},
         {},
         {QStringLiteral("备注")},
         QStringLiteral("'支出'")},
        {QStringLiteral("支付佣金"),
         QStringLiteral("支付金额"),
         {},
         {},
         QStringLiteral("介绍人姓名"),
         {QStringLiteral("备注")},
         QStringLiteral("'支出'")},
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
    // Over a short period each source finds its days through its date index
    // and reads them in table order (a subquery ordered by row, which that
    // search gives without sorting); over a long one each source is read
    // whole, in table order. The sources follow one another in their order.
    // The two trailing columns tell the source and the row of each line.
    const bool indexed = db::periodUsesIndex(first, last);
    db::Statement s;
    int number = 0;
    for (const Source& src : sources()) {
        if (!s.isEmpty()) s.append(QStringLiteral(" UNION ALL "));
        if (indexed) s.append(QStringLiteral("SELECT * FROM ("));
        s.append(QStringLiteral("SELECT [日期] AS [日期], %1, %2, %3, %4, %5, %6 AS [收支], %7 AS [来源], "
                                "rowid AS [行号] FROM %8 WHERE ")
                     .arg(columnOrNull(src.amount, QStringLiteral("金额")),
                          columnOrNull(src.teacher, QStringLiteral("相关教师")),
                          columnOrNull(src.child, QStringLiteral("相关幼儿")),
                          columnOrNull(src.introducer, QStringLiteral("相关介绍人")), remarkOf(src.remark),
                          src.direction)
                     .arg(++number)
                     .arg(db::periodSource(src.table, first, last)));
        if (indexed)
            s.append(db::periodRows(src.table, QStringLiteral("日期"), first, last))
                .append(db::tableOrder())
                .append(QStringLiteral(")"));
        else
            s.append(db::dateRange(QStringLiteral("日期"), first, last));
    }
    return s;
}

QList<QStringList> lines(const QDate& first, const QDate& last) {
    // Read one source at a time (the sources follow one another in the
    // journal), so that only one source's rows are held beside the texts.
    db::Connection c = db::Connection::open();
    const db::Statement journal = statement(first, last);
    QList<QStringList> out;
    // Dates, sources, directions and amounts repeat from line to line: each
    // distinct text is kept once and shared, so that a journal of a few
    // hundred thousand lines is not held as millions of separate strings.
    QSet<QString> seen;
    for (int source = 1; source <= sources().size(); ++source) {
        db::Statement one(QStringLiteral("SELECT * FROM ("));
        one.append(journal).append(QStringLiteral(") WHERE [来源] = ?"), {source});
        const db::Result r = c.query(one);
        out.reserve(out.size() + r.rowCount());
        for (int row = 0; row < r.rowCount(); ++row) {
            QStringList line;
            line.reserve(6);
            for (int col = 0; col < 6; ++col)
                line << *seen.insert(ListText::display(r.at(row, col)));
            out << line;
        }
    }
    return out;
}

QList<MonthSums> monthSums(const QDate& firstMonth, int count) {
    const QDate first(firstMonth.year(), firstMonth.month(), 1);
    QList<MonthSums> sums;
    for (int i = 0; i < count; ++i)
        sums << MonthSums{first.addMonths(i)};
    if (count <= 0) return sums;
    db::Result r = db::Connection::open().query(statement(first, first.addMonths(count).addDays(-1)));
    const int day = r.columnIndex(QStringLiteral("日期"));
    const int amount = r.columnIndex(QStringLiteral("金额"));
    const int direction = r.columnIndex(QStringLiteral("收支"));
    // Lines of the first source are loans, kept apart from operating sums.
    const int source = r.columnIndex(QStringLiteral("来源"));
    for (int row = 0; row < r.rowCount(); ++row) {
        const QString text = r.textAt(row, day);
        const QDate d(text.left(4).toInt(), text.mid(5, 2).toInt(), 1);
        const int i = (d.year() - first.year()) * 12 + d.month() - first.month();
        if (!d.isValid() || i < 0 || i >= count) continue;
        const qint64 cents = Money::cents(r.at(row, amount));
        const bool in = r.textAt(row, direction) == QStringLiteral("收入");
        if (r.at(row, source).toInt() == 1)
            (in ? sums[i].borrowed : sums[i].repaid) += cents;
        else
            (in ? sums[i].income : sums[i].expense) += cents;
    }
    return sums;
}

} // namespace CashJournal
