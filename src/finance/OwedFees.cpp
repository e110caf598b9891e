/*
 * Works out in SQL what each child on roll was asked for and has paid, in whole cents, and turns
 * the result into list rows, totals, an export table or debts split by fee item. A Query goes into
 * statement(), whose rows feed totals() and exportTable(); owedItems() runs a query of its own
 * with the same month and on-roll conditions and passes each child through spread(). The SQL uses
 * positional parameters, so each argument list must follow the order of the question marks in the
 * finished text. Amounts stay integers until they are formatted or exported.
 */
#include "OwedFees.h"

#include "FeeEntry.h"
#include "data/Database.h"
#include "data/HugePages.h"
#include "data/Money.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace OwedFees {

Period Period::month(int year, int month) {
    // The last day is found by going a month ahead and one day back, which copes with every month
    // length: for February 2024, 1 March less a day is 29 February.
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1), first.toString(QStringLiteral("yyyy年MM月"))};
}

// Takes the days as given, without ordering them; monthCount() answers 0 for a reversed range.
Period Period::range(const QDate& first, const QDate& last) {
    return {first, last, db::dateText(first) + QStringLiteral(" 至 ") + db::dateText(last)};
}

namespace {

// Month numbers (year × 12 + month − 1), to count months in SQL.
int monthIndex(const QDate& d) {
    // Neighbouring months differ by 1 across a year's end too: December 2023 is 24287, January
    // 2024 is 24288.
    return d.year() * 12 + d.month() - 1;
}

// On roll by the period's last day.
QString onRoll() {
    // Takes one parameter, the last day as date text. A date that SQLite cannot read makes the
    // comparison NULL, which leaves the child out, while an empty one counts as on roll.
    return QStringLiteral("(c.[入学年月] IS NULL OR trim(c.[入学年月])='' OR date(c.[入学年月])<=?)");
}

// The months of the period from the month of the child's 入学年月 on; two
// parameters: the period's first and last month index.
QString monthsSql() {
    // Last index less the later of period start and entry month, plus 1. For January to March 2024
    // (24288 to 24290) a child entering in February (24289) gets 24290 - 24289 + 1 = 2 months, one
    // who entered in 2023 gets 3. An empty entry date becomes 0 through ifnull, so the period's
    // start wins and all months count; without ifnull, max() would return NULL.
    const QString entry = QStringLiteral("date(c.[入学年月])");
    return QStringLiteral("(?-max(?,ifnull(CAST(substr(%1,1,4) AS INTEGER)*12+CAST(substr(%1,6,2) AS INTEGER)-1,0))+1)")
        .arg(entry);
}
QVariantList monthsArgs(const Period& p) {
    // Last before first, as the question marks stand in monthsSql().
    return {monthIndex(p.last), monthIndex(p.first)};
}

QString monthText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy年MM月"));
}

} // namespace

std::optional<QDate> readMonth(const QString& text) {
    // After the year comes either a separator with a month of one or two digits, or exactly two
    // digits with no separator. So "202409" fits, but "20249" does not.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})\\s*(?:[-/.年]\\s*(\\d{1,2})\\s*月?|(\\d{2}))\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int year = m.captured(1).toInt();
    // Only one of the two month groups can be filled, depending on which form matched.
    const int month = (m.captured(2).isEmpty() ? m.captured(3) : m.captured(2)).toInt();
    const QDate d(year, month, 1);
    // The pattern lets "2024-13" through; the date check turns it away.
    if (!d.isValid() || year < 1900) return std::nullopt;
    return d;
}

// A month touched by a single day counts whole: 31 January to 1 February gives 2.
int Period::monthCount() const {
    if (!first.isValid() || !last.isValid() || last < first) return 0;
    return monthIndex(last) - monthIndex(first) + 1;
}

QString Period::monthsText() const {
    const int n = monthCount();
    if (n <= 1) return QStringLiteral("应收按 %1 1 个月计").arg(monthText(first));
    return QStringLiteral("应收按 %1 至 %2 共 %3 个月计").arg(monthText(first), monthText(last)).arg(n);
}

// Built in three layers. The innermost gives one row per child with months, monthly standard and
// payments; the middle one multiplies out 应收分, so that the outer one can use it by name; the outer
// one makes the shown texts and splits the difference into 欠费分 and 多收分. The order of the arguments
// follows that text from the outside in.
db::Statement statement(const Query& q) {
    using Money::centsSql;
    using Money::plainSql;
    const QString firstDay = db::dateText(q.period.first);
    // Dates are compared as text, and "2024-03-31 08:15:00" sorts after "2024-03-31"; without the
    // time, payments made during the last day would be missed.
    const QString lastEnd = db::dateText(q.period.last) + QStringLiteral(" 23:59:59");

    // Each child on roll with the standard's total and the period's payments.
    QVariantList args{noStandard()};
    args << monthsArgs(q.period);
    // The first day is needed once in the sum's CASE. When only the period's payments are read,
    // the WHERE asks for it a second time, before the end.
    if (q.lastPayment)
        args << firstDay << lastEnd;
    else
        args << firstDay << firstDay << lastEnd;
    args << db::dateText(q.period.last);
    // The LEFT JOINs keep children without a known standard (有标准 0) and children without payments
    // (已收分 0). Payments are grouped by trimmed, numeric 学号, so " 12" and "12" fall to the same
    // child. 已收分 adds only rows from the first day on, even when earlier ones are read for the
    // last payment date, and that date looks at amounts above zero, so a refund does not count as
    // a payment.
    db::Statement base(
        QStringLiteral("SELECT c.[学号] AS [学号], c.[姓名] AS [姓名], c.[班级名称] AS [班级名称], "
                       "CASE WHEN s.[标准名称] IS NULL THEN ? ELSE s.[标准名称] END AS [收费标准], "
                       "CASE WHEN s.[标准名称] IS NULL THEN 0 ELSE 1 END AS [有标准], "
                       "%5 AS [月数], "
                       "CASE WHEN s.[标准名称] IS NULL THEN 0 ELSE %1 END AS [单月分], "
                       "ifnull(p.[已收分],0) AS [已收分], p.[最后缴费日期] AS [最后缴费日期], "
                       "c.[联系电话] AS [联系电话], c.[父亲电话] AS [父亲电话], c.[母亲电话] AS [母亲电话] "
                       "FROM [幼儿档案] c LEFT JOIN [收费标准] s ON s.[标准名称]=c.[收费标准] "
                       "LEFT JOIN (SELECT CAST(trim([学号]) AS INTEGER) AS [学号], "
                       "sum(CASE WHEN [日期]>=? THEN %2 ELSE 0 END) AS [已收分], "
                       "%3 AS [最后缴费日期] "
                       "FROM [幼儿收退费] %4[日期]<=? GROUP BY 1) p ON p.[学号]=c.[学号] "
                       "WHERE %6")
            .arg(centsSql(QStringLiteral("s.[费用总计]")), centsSql(QStringLiteral("[合计金额]")),
                 q.lastPayment ? QStringLiteral("max(CASE WHEN %1>0 THEN [日期] END)")
                                     .arg(centsSql(QStringLiteral("[合计金额]")))
                               : QStringLiteral("NULL"),
                 // Every payment up to the end is read for the last one: the
                 // table in its own order, not row by row through the date
                 // index that would cover nearly all of it. The period's
                 // payments alone go through the index.
                 q.lastPayment ? QStringLiteral("NOT INDEXED WHERE ") : QStringLiteral("WHERE [日期]>=? AND "),
                 monthsSql(), onRoll()),
        args);
    // Appended after the WHERE conditions, so its parameter comes after all those in `args`.
    if (q.className.trimmed() != allClasses())
        base.append(QStringLiteral(" AND c.[班级名称]=?"), {q.className.trimmed()});

    const QString owed = QStringLiteral("([应收分]-[已收分])");
    auto phone = [](const char* column) {
        // NULL and blanks both become '', so the comparisons below need only one test for a
        // missing number.
        return QStringLiteral("trim(ifnull([%1],''))").arg(QString::fromUtf8(column));
    };
    const QString father = phone("父亲电话"), mother = phone("母亲电话");
    // With both parents' numbers the text has two lines, joined by a carriage return and line
    // feed; with one, just that line.
    const QString parents =
        QStringLiteral("CASE WHEN %1='' AND %2='' THEN ifnull([联系电话],'') ELSE "
                       "(CASE WHEN %1<>'' THEN '父 '||%1 ELSE '' END)||"
                       "(CASE WHEN %1<>'' AND %2<>'' THEN char(13,10) ELSE '' END)||"
                       "(CASE WHEN %2<>'' THEN '母 '||%2 ELSE '' END) END")
            .arg(father, mother);
    // Its two parameters, the period's texts, stand before the inner query in the SQL and so must
    // come before the arguments that append(base) brings. For 1000.00 asked and 1200.00 paid, 欠费
    // reads "多收 200.00", 欠费分 is 0 and 多收分 is 20000.
    db::Statement s(
        QStringLiteral(
            "SELECT [学号], [姓名], [班级名称], [收费标准], "
            "CASE WHEN [有标准]=1 THEN %1 ELSE '' END AS [应收], %2 AS [已收], "
            "CASE WHEN [有标准]=0 THEN '' WHEN %3>0 THEN %4 "
            "WHEN %3<0 THEN '多收 ' || %5 ELSE '' END AS [欠费], "
            "[最后缴费日期], [联系电话], [父亲电话], [母亲电话], %6 AS [家长电话], ? AS [期间], "
            "? AS [计费月份], [月数], "
            "[应收分], [已收分], CASE WHEN [有标准]=1 AND %3>0 THEN %3 ELSE 0 END AS [欠费分], "
            "CASE WHEN [有标准]=1 AND %3<0 THEN -%3 ELSE 0 END AS [多收分], [有标准] "
            "FROM (SELECT *, [单月分]*[月数] AS [应收分] FROM (")
            .arg(plainSql(QStringLiteral("[应收分]")), plainSql(QStringLiteral("[已收分]")), owed,
                 plainSql(owed), plainSql(QStringLiteral("([已收分]-[应收分])")), parents),
        {q.period.text, q.period.monthsText()});
    s.append(base);
    s.append(QStringLiteral("))"));
    // Children without a standard stay in the list although no debt can be worked out for them.
    if (q.onlyOwing) s.append(QStringLiteral(" WHERE [有标准]=0 OR [应收分]>[已收分]"));
    s.append(QStringLiteral(" ORDER BY [班级名称], [学号]"));
    return s;
}

// OwedListWindow pairs its column widths with this list by position and right-aligns positions 4
// to 6, so a change of order here must be made there too.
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
    // Guards the division. The rate can exceed 100 when more was paid than asked.
    if (due <= 0) return std::nullopt;
    return 100.0 * double(paid) / double(due);
}

// `owed` is added up from the rows rather than taken as due less paid: one child owing 600 and
// another 200 overpaid give 600, not 400.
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
    // Children who have paid in full must be counted too, or the rate would come from the debtors
    // alone.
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

namespace OwedFees {

namespace {

// The statement groups every payment up to the period's end by child: with
// SQLite's page cache as it comes (2 MiB) that sort spills into temporary
// files, which 16 MiB keeps in memory (200,000 payments). Only where new
// memory is cheap, the heap in huge pages: elsewhere here the pages' first
// touch costs more than the spill.
db::Result runWholeHistory(const db::Statement& statement) {
    db::Connection c = db::Connection::open();
    // A negative cache_size is in KiB, so -16384 means 16 MiB. The result is ignored because a
    // failure only leaves the cache at its former size.
    if (c.handle() && HugePages::heapAdvised())
        sqlite3_exec(c.handle(), "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    return c.query(statement);
}

} // namespace

Export::Table exportTable(const db::Statement& statement, const QString& title) {
    Export::Table t;
    t.title = title;
    t.headers = {QStringLiteral("学号"),     QStringLiteral("姓名"),     QStringLiteral("班级名称"),
                 QStringLiteral("收费标准"), QStringLiteral("应收"),     QStringLiteral("已收"),
                 QStringLiteral("欠费"),     QStringLiteral("多收"),     QStringLiteral("最后缴费日期"),
                 QStringLiteral("联系电话"), QStringLiteral("父亲电话"), QStringLiteral("母亲电话")};
    // Zero-based positions in `headers`: 应收, 已收, 欠费 and 多收. They have to move along when a column
    // is inserted before them.
    t.moneyColumns = {4, 5, 6, 7};
    db::Result r = runWholeHistory(statement);
    auto col = [&r](const char* name) { return r.columnIndex(QString::fromUtf8(name)); };
    const int number = col("学号"), name = col("姓名"), cls = col("班级名称"), standard = col("收费标准"),
              due = col("应收分"), paid = col("已收分"), owed = col("欠费分"), over = col("多收分"),
              has = col("有标准"), last = col("最后缴费日期"), phone = col("联系电话"),
              father = col("父亲电话"), mother = col("母亲电话");
    // Cents become a double only here, on the way out: 123456 gives 1234.56.
    auto yuan = [&r](int row, int c) { return QVariant(double(r.at(row, c).toLongLong()) / 100.0); };
    auto text = [&r](int row, int c) { return QVariant(r.textAt(row, c)); };
    t.rows.reserve(r.rowCount());
    for (int i = 0; i < r.rowCount(); ++i) {
        const bool withStandard = r.at(i, has).toInt() == 1;
        const QVariant number_ = r.at(i, number);
        QVariantList row{number_.isNull() ? QVariant(QString()) : number_, text(i, name), text(i, cls),
                         text(i, standard)};
        // What was paid is written either way; the other three amounts mean nothing without a
        // standard to compare with.
        if (withStandard)
            row << yuan(i, due) << yuan(i, paid) << yuan(i, owed) << yuan(i, over);
        else
            row << QVariant(QString()) << yuan(i, paid) << QVariant(QString()) << QVariant(QString());
        row << text(i, last) << text(i, phone) << text(i, father) << text(i, mother);
        t.rows << row;
    }
    return t;
}

QString ChildOwed::line() const {
    return QStringLiteral("应收 %1  已收 %2  尚欠 %3")
        .arg(Money::plain(due), Money::plain(paid), Money::plain(owed));
}

// Three passes over the items. With dues 500, 300, 200, nothing paid by item and 400 owed in all,
// the first pass leaves 1000; the second takes the extra 600 from the end (200, 300, then 100),
// leaving 400, 0, 0. With dues 500 and 300 both paid by item but 200 still owed, the third pass
// puts 200 on the first item.
QList<qint64> spread(const QList<qint64>& itemDue, const QList<qint64>& itemPaid, qint64 owed) {
    const qsizetype n = itemDue.size();
    QList<qint64> left(n, 0);
    qint64 sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // value() gives 0 when `itemPaid` is shorter than `itemDue`. A negative amount, a refund,
        // lifts the rest above the item's due: 300 with -50 paid leaves 350.
        left[i] = qMax<qint64>(0, itemDue.at(i) - itemPaid.value(i));
        sum += left[i];
    }
    const qint64 target = qMax<qint64>(0, owed);
    for (qsizetype i = n - 1; i >= 0 && sum > target; --i) {
        const qint64 off = qMin(left[i], sum - target);
        left[i] -= off;
        sum -= off;
    }
    for (qsizetype i = 0; i < n && sum < target; ++i) {
        // An item already at or above its due takes nothing here.
        const qint64 on = qMin(qMax<qint64>(0, itemDue.at(i) - left[i]), target - sum);
        left[i] += on;
        sum += on;
    }
    // Reached with a rest only when the items are full up to their dues. An empty item list has no
    // place for it and gives an empty result.
    if (sum < target && n > 0) {
        qsizetype at = n - 1;
        for (qsizetype i = 0; i < n; ++i)
            if (itemDue.at(i) > 0) {
                at = i;
                break;
            }
        left[at] += target - sum;
    }
    return left;
}

// The inner JOIN drops children without a known standard, since there are no items to ask of them.
// Unlike statement(), it reads only the period's payments, as no last payment date is wanted.
QList<ChildOwed> owedItems(const Query& q, const QString& number) {
    using Money::centsSql;
    const QStringList& items = Fees::费用项目();
    QStringList dueCols, paidCols;
    // Columns are named by item position, d0 and p0 onwards. The loops below read positions 0 to
    // 9, so 费用项目() has to supply ten items.
    for (int i = 0; i < items.size(); ++i) {
        dueCols << QStringLiteral("%1 AS [d%2]").arg(centsSql(QStringLiteral("s.[%1]").arg(items.at(i)))).arg(i);
        paidCols << QStringLiteral("sum(%1) AS [p%2]").arg(centsSql(QStringLiteral("[%1]").arg(items.at(i)))).arg(i);
    }
    QVariantList args = monthsArgs(q.period);
    args << db::dateText(q.period.first) << db::dateText(q.period.last) + QStringLiteral(" 23:59:59")
         << db::dateText(q.period.last);
    db::Statement s(
        QStringLiteral("SELECT c.[学号] AS [学号], c.[姓名] AS [姓名], c.[班级名称] AS [班级名称], "
                       "s.[标准名称] AS [标准名称], %1 AS [月数], %2 AS [单月分], %3, "
                       "ifnull(p.[已收分],0) AS [已收分], %4 "
                       "FROM [幼儿档案] c JOIN [收费标准] s ON s.[标准名称]=c.[收费标准] "
                       "LEFT JOIN (SELECT CAST(trim([学号]) AS INTEGER) AS [学号], sum(%5) AS [已收分], %6 "
                       "FROM [幼儿收退费] WHERE [日期]>=? AND [日期]<=? GROUP BY 1) p ON p.[学号]=c.[学号] "
                       "WHERE %7")
            .arg(monthsSql(), centsSql(QStringLiteral("s.[费用总计]")), dueCols.join(QStringLiteral(", ")),
                 [] {
                     QStringList c;
                     for (int i = 0; i < 10; ++i)
                         c << QStringLiteral("ifnull(p.[p%1],0) AS [p%1]").arg(i);
                     return c.join(QStringLiteral(", "));
                 }(),
                 centsSql(QStringLiteral("[合计金额]")), paidCols.join(QStringLiteral(", ")), onRoll()),
        args);
    if (q.className.trimmed() != allClasses())
        s.append(QStringLiteral(" AND c.[班级名称]=?"), {q.className.trimmed()});
    // A blank number sets no condition, so the whole class or roll comes back.
    if (!number.trimmed().isEmpty())
        s.append(QStringLiteral(" AND c.[学号]=?"), {number.trimmed().toLongLong()});
    s.append(QStringLiteral(" ORDER BY c.[班级名称], c.[学号]"));

    db::Result r = db::Connection::open().query(s);
    QList<ChildOwed> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        ChildOwed c;
        c.number = r.textAt(i, r.columnIndex(QStringLiteral("学号")));
        c.name = r.textAt(i, r.columnIndex(QStringLiteral("姓名")));
        c.className = r.textAt(i, r.columnIndex(QStringLiteral("班级名称")));
        c.standard = r.textAt(i, r.columnIndex(QStringLiteral("标准名称")));
        c.months = qMax(0, r.at(i, r.columnIndex(QStringLiteral("月数"))).toInt());
        c.due = r.at(i, r.columnIndex(QStringLiteral("单月分"))).toLongLong() * c.months;
        c.paid = r.at(i, r.columnIndex(QStringLiteral("已收分"))).toLongLong();
        c.owed = qMax<qint64>(0, c.due - c.paid);
        // Dropped here rather than in the SQL, once the months have been multiplied in; an
        // overpaid child has 0 owed and goes as well.
        if (q.onlyOwing && c.owed <= 0) continue;
        QList<qint64> due, paid;
        for (int k = 0; k < 10; ++k) {
            // The standard is monthly and is multiplied, so 300.00 over 3 months is 90000 cents;
            // the payments are already sums over the period.
            due << r.at(i, r.columnIndex(QStringLiteral("d%1").arg(k))).toLongLong() * c.months;
            paid << r.at(i, r.columnIndex(QStringLiteral("p%1").arg(k))).toLongLong();
        }
        c.items = spread(due, paid, c.owed);
        out << c;
    }
    return out;
}

} // namespace OwedFees
