/*
 * Builds the figures of the income and expense overview as plain data, then turns them into texts
 * for display and numbers for export. firstMonth picks where the period starts, months joins the
 * journal's sums with the fee totals month by month, and the resulting list feeds rowTexts,
 * periodText and exportTable. The column order of captions is repeated by hand in rowTexts and
 * exportTable, so the three must change together.
 */
#include "Overview.h"

#include "data/Money.h"

namespace Overview {

QDate firstMonth(int year, const QDate& today) {
    if (year > 0) return QDate(year, 1, 1);
    // On 15 March 2024 this gives 1 April 2023, so the twelve months end with the current one.
    // Counting back from day 1 avoids the clipping addMonths does for days such as the 31st.
    return QDate(today.year(), today.month(), 1).addMonths(-11);
}

QList<Month> months(const QDate& first, const QDate& today, int count) {
    const QDate thisMonth(today.year(), today.month(), 1);
    QList<Month> out;
    for (const CashJournal::MonthSums& s : CashJournal::monthSums(first, count)) {
        // The current month still gets its fee totals; a later one skips that computation and
        // keeps empty totals.
        if (s.month > thisMonth)
            out << Month{s, {}, true};
        else
            out << Month{s, OwedFees::periodTotals(OwedFees::Period::month(s.month)), false};
    }
    return out;
}

QList<QPair<QString, int>> childrenByClass(const QDate& day) {
    // GROUP BY 1 groups by the CASE result, so null, empty and blank class names are counted
    // together. A blank entry date is tested separately because date('') is null and the
    // comparison alone would drop the child.
    db::Result r = db::Connection::open().query(db::Statement(
        QStringLiteral("SELECT CASE WHEN trim(ifnull([班级名称],''))='' THEN '未分班' ELSE [班级名称] END "
                       "AS [班级], count(*) AS [人数] FROM [幼儿档案] "
                       "WHERE [入学年月] IS NULL OR trim([入学年月])='' OR date([入学年月])<=? "
                       "GROUP BY 1 ORDER BY 1"),
        {db::dateText(day)}));
    QList<QPair<QString, int>> out;
    for (; !r.atEnd(); r.next())
        out << qMakePair(r.text(QStringLiteral("班级")), r.value(QStringLiteral("人数")).toInt());
    return out;
}

const QStringList& captions() {
    static const QStringList c{QStringLiteral("月份"),      QStringLiteral("收入"),
                               QStringLiteral("支出"),      QStringLiteral("结余"),
                               QStringLiteral("借入/收回"), QStringLiteral("归还/借出"),
                               QStringLiteral("应收"),      QStringLiteral("已收"),
                               QStringLiteral("收费率")};
    return c;
}

namespace {
QString rateText(const Month& m) {
    const auto rate = m.future ? std::nullopt : m.fees.rate();
    return rate ? QString::number(*rate, 'f', 1) + QLatin1Char('%') : QString();
}
} // namespace

QStringList rowTexts(const Month& m) {
    return {m.sums.month.toString(QStringLiteral("yyyy年MM月")),
            Money::yuan(m.sums.income),
            Money::yuan(m.sums.expense),
            Money::yuan(m.sums.net()),
            Money::yuan(m.sums.borrowed),
            Money::yuan(m.sums.repaid),
            m.future ? QString() : Money::yuan(m.fees.due),
            m.future ? QString() : Money::yuan(m.fees.paid),
            rateText(m)};
}

QString periodText(const QList<Month>& months) {
    if (months.isEmpty()) return {};
    return months.first().sums.month.toString(QStringLiteral("yyyy年MM月")) + QStringLiteral(" 至 ") +
           months.last().sums.month.toString(QStringLiteral("yyyy年MM月"));
}

Export::Table exportTable(const QList<Month>& months) {
    Export::Table t;
    t.title = QStringLiteral("收支概览 ") + periodText(months);
    t.headers = captions();
    // Counted from 0, these are 收入 to 已收; the rate in column 8 stays text. A future month gets two
    // empty cells below so that its rate cell keeps its column.
    t.moneyColumns = {1, 2, 3, 4, 5, 6, 7};
    auto yuan = [](qint64 cents) { return QVariant(double(cents) / 100.0); };
    for (const Month& m : months) {
        QVariantList row{m.sums.month.toString(QStringLiteral("yyyy年MM月")),
                         yuan(m.sums.income),
                         yuan(m.sums.expense),
                         yuan(m.sums.net()),
                         yuan(m.sums.borrowed),
                         yuan(m.sums.repaid)};
        if (m.future)
            row << QString() << QString();
        else
            row << yuan(m.fees.due) << yuan(m.fees.paid);
        row << rateText(m);
        t.rows << row;
    }
    return t;
}

} // namespace Overview
