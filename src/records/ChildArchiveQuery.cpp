/*
 * Turns the three search texts into one SELECT over 幼儿档案, adding each condition and its bound
 * values together so that the question marks and the values stay in the same order.
 */
#include "ChildArchiveQuery.h"

namespace ChildArchiveQuery {

db::Statement statement(const QString& className, const QString& name, const QString& sex) {
    const QString c = className.trimmed();
    const QString n = name.trimmed();
    const QString s = sex.trimmed();
    QStringList conditions;
    QVariantList values;
    if (!c.isEmpty() && c != QStringLiteral("所有班级")) {
        conditions << QStringLiteral("[班级名称]=?");
        values << c;
    }
    if (!n.isEmpty()) {
        const db::Statement like = db::nameMatch(QStringLiteral("姓名"), n);
        conditions << like.sql();
        values << like.values();
    }
    // An empty sex is a condition too: it asks for rows whose 性别 is an empty text. A caller that
    // does not filter by sex must pass "不限".
    if (s != QStringLiteral("不限")) {
        conditions << QStringLiteral("[性别]=?");
        values << s;
    }
    // With 大班, no name and 男 the text ends in WHERE [班级名称]=? AND [性别]=? with the values 大班 and 男;
    // without conditions it has no WHERE and lists every child.
    QString sql = QStringLiteral("SELECT * FROM [幼儿档案]");
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return db::Statement(sql, values);
}

const QStringList& captions() {
    static const QStringList c{
        QStringLiteral("学号"),     QStringLiteral("姓名"),     QStringLiteral("性别"),
        QStringLiteral("民族"),     QStringLiteral("家庭住址"), QStringLiteral("联系电话"),
        QStringLiteral("出生年月"), QStringLiteral("年龄"),     QStringLiteral("入学年月"),
        QStringLiteral("父亲姓名"), QStringLiteral("父亲单位"), QStringLiteral("父亲电话"),
        QStringLiteral("母亲姓名"), QStringLiteral("母亲单位"), QStringLiteral("母亲电话"),
        QStringLiteral("班级名称"), QStringLiteral("介绍人"),   QStringLiteral("评语"),
        QStringLiteral("收费标准"), QStringLiteral("备注")};
    return c;
}

} // namespace ChildArchiveQuery
