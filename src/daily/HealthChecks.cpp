#include "HealthChecks.h"

#include "data/Database.h"

namespace HealthChecks {

const QStringList& 体检项目() {
    static const QStringList names{
        QStringLiteral("身高"),     QStringLiteral("体重"),   QStringLiteral("左眼视力"),
        QStringLiteral("右眼视力"), QStringLiteral("牙齿数"), QStringLiteral("龋齿数"),
        QStringLiteral("听力"),     QStringLiteral("心脏"),   QStringLiteral("腹部"),
        QStringLiteral("肝功能"),   QStringLiteral("血色素"), QStringLiteral("肺部"),
        QStringLiteral("胸透"),     QStringLiteral("淋巴结"), QStringLiteral("扁桃体"),
        QStringLiteral("健康评价"), QStringLiteral("备注")};
    return names;
}

qint64 insert(const HealthForm& form) {
    auto conn = db::Connection::open();
    db::Transaction transaction(conn);
    db::PreparedInsert insert(conn, QStringLiteral("幼儿体检"), 23);
    insert.bindText(2, form.班级名称.trimmed());
    insert.bindText(3, form.学号.trimmed());
    insert.bindText(4, form.学生姓名.trimmed());
    insert.bindDate(5, form.出生日期);
    insert.bindDate(6, form.体检时间);
    for (int i = 0; i < 体检项目().size(); ++i)
        insert.bindText(7 + i, form.项目.value(i).trimmed());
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
    return db::periodSelect(QStringLiteral("幼儿体检"), QStringLiteral("体检时间"), first, last,
                            {db::nameMatch(QStringLiteral("学生姓名"), keyword), inClass});
}

} // namespace HealthChecks
