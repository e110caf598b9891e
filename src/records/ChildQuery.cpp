#include "ChildQuery.h"

namespace ChildQuery {

db::Statement statement(const QList<Condition>& ticked) {
    db::Statement where;
    bool any = false;
    for (const Condition& c : ticked) {
        db::Statement part;
        switch (c.kind) {
        case Kind::Prefix:
            part = db::prefixMatch(c.column, c.text);
            break;
        case Kind::Equals:
            if (!c.text.trimmed().isEmpty())
                part = db::Statement(QStringLiteral("[%1]=?").arg(c.column), {c.text.trimmed()});
            break;
        case Kind::Days:
            part = db::dateRange(c.column, c.first, c.last);
            break;
        }
        if (part.isEmpty()) continue;
        if (any) where.append(QStringLiteral(" AND "));
        where.append(part);
        any = true;
    }
    if (!any) return {};
    return db::Statement(QStringLiteral("SELECT * FROM [幼儿档案] WHERE ")).append(where);
}

} // namespace ChildQuery
