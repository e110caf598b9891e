#include "Overview.h"

#include "data/Money.h"

namespace Overview {

QDate firstMonth(int year, const QDate& today) {
    if (year > 0) return QDate(year, 1, 1);
    return QDate(today.year(), today.month(), 1).addMonths(-11);
}

QList<Month> months(const QDate& first, int count) {
    QList<Month> out;
    for (const CashJournal::MonthSums& s : CashJournal::monthSums(first, count))
        out << Month{s, OwedFees::periodTotals(OwedFees::Period::month(s.month))};
    return out;
}

QList<QPair<QString, int>> childrenByClass(const QDate& day) {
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
    static const QStringList c{QStringLiteral("月份"),  QStringLiteral("收入"), QStringLiteral("支出"),
                               QStringLiteral("结余"),  QStringLiteral("应收"), QStringLiteral("已收"),
                               QStringLiteral("收费率")};
    return c;
}

QStringList rowTexts(const Month& m) {
    const auto rate = m.fees.rate();
    return {m.sums.month.toString(QStringLiteral("yyyy年MM月")),
            Money::yuan(m.sums.income),
            Money::yuan(m.sums.expense),
            Money::yuan(m.sums.net()),
            Money::yuan(m.fees.due),
            Money::yuan(m.fees.paid),
            rate ? QString::number(*rate, 'f', 1) + QLatin1Char('%') : QString()};
}

} // namespace Overview
