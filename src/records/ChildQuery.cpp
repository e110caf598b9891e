/*
 * Turns a list of conditions into one parameterised SELECT. Each condition is built as a fragment
 * of its own, and the fragments that are not empty are chained behind the WHERE.
 */
#include "ChildQuery.h"

namespace ChildQuery {

namespace {
// Columns holding a person's name: found by pinyin initials as well.
bool isNameColumn(const QString& column) {
    return column == QStringLiteral("姓名") || column == QStringLiteral("父亲姓名") ||
           column == QStringLiteral("母亲姓名");
}
} // namespace

db::Statement statement(const QList<Condition>& ticked) {
    db::Statement where;
    bool any = false;
    for (const Condition& c : ticked) {
        db::Statement part;
        switch (c.kind) {
        case Kind::Prefix:
            part =
                isNameColumn(c.column) ? db::nameMatch(c.column, c.text) : db::prefixMatch(c.column, c.text);
            break;
        case Kind::Equals:
            if (!c.text.trimmed().isEmpty())
                part = db::Statement(QStringLiteral("[%1]=?").arg(c.column), {c.text.trimmed()});
            break;
        case Kind::Days:
            part = db::dateRange(c.column, c.first, c.last);
            break;
        }
        // The joiner is written only once an earlier part has been kept, so a skipped one leaves
        // no stray AND: a blank Equals on 民族 followed by 性别 = 男 gives WHERE [性别]=?.
        if (part.isEmpty()) continue;
        if (any) where.append(QStringLiteral(" AND "));
        where.append(part);
        any = true;
    }
    if (!any) return {};
    return db::Statement(QStringLiteral("SELECT * FROM [幼儿档案] WHERE ")).append(where);
}

} // namespace ChildQuery
