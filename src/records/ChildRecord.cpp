/*
 * Reads and writes rows of 幼儿档案. Inserting and updating work on the connection the caller passes,
 * while namesOf() opens its own. The insert takes its bind positions from columns(), so that list
 * must keep the order of the table; the update names its columns and leaves the actual write to
 * the loaded row.
 */
#include "ChildRecord.h"

namespace ChildRecords {

const QStringList& columns() {
    static const QStringList c{
        QStringLiteral("学号"),     QStringLiteral("姓名"),     QStringLiteral("性别"),
        QStringLiteral("民族"),     QStringLiteral("家庭住址"), QStringLiteral("联系电话"),
        QStringLiteral("出生年月"), QStringLiteral("入学年月"), QStringLiteral("父亲姓名"),
        QStringLiteral("父亲单位"), QStringLiteral("父亲电话"), QStringLiteral("母亲姓名"),
        QStringLiteral("母亲单位"), QStringLiteral("母亲电话"), QStringLiteral("班级名称"),
        QStringLiteral("介绍人"),   QStringLiteral("评语"),     QStringLiteral("收费标准"),
        QStringLiteral("备注"),     QStringLiteral("照片")};
    return c;
}

// Derived from columns() on the first call and kept: twenty columns less the four skipped leave
// sixteen.
const QStringList& textColumns() {
    static const QStringList c = [] {
        QStringList t = columns();
        for (const char* skip : {"学号", "出生年月", "入学年月", "照片"})
            t.removeAll(QString::fromUtf8(skip));
        return t;
    }();
    return c;
}

std::optional<qint64> nextNumber(db::Connection& connection) {
    const db::Result r = connection.query(db::Statement("SELECT Max([学号]) FROM [幼儿档案]"));
    const QVariant max = r.at(0, 0);
    // Max over an empty table still answers one row, holding NULL, hence the null test. With 41 as
    // the highest number the result is 42; it is a forecast, since insertRow() does not use it.
    if (!max.isValid() || max.isNull()) return std::nullopt;
    return max.toLongLong() + 1;
}

qint64 insert(db::Connection& connection, const ChildRecord& record) {
    db::Transaction transaction(connection);
    const qint64 number = insertRow(connection, record);
    transaction.commit();
    return number;
}

qint64 insertRow(db::Connection& connection, const ChildRecord& record) {
    db::PreparedInsert insert(connection, QStringLiteral("幼儿档案"), 20);
    const QStringList& c = columns();
    // Starts at 1 to leave 学号 unbound. Positions count from 1, so 姓名 at index 1 is bound at 2 and
    // 照片 at index 19 at 20.
    for (int i = 1; i < c.size(); ++i) {
        const int position = i + 1;
        if (c[i] == QStringLiteral("出生年月"))
            insert.bindDate(position, record.出生年月);
        else if (c[i] == QStringLiteral("入学年月"))
            insert.bindDate(position, record.入学年月);
        else if (c[i] == QStringLiteral("照片"))
            insert.bindText(position, record.照片.trimmed());
        else
            insert.bindText(position, record.text(c[i]));
    }
    insert.run();
    return connection.lastInsertId();
}

void update(db::Connection& connection, const ChildRecord& record, const db::LoadedRow& asLoaded) {
    static const QStringList order{
        QStringLiteral("姓名"),     QStringLiteral("家庭住址"), QStringLiteral("联系电话"),
        QStringLiteral("父亲姓名"), QStringLiteral("父亲单位"), QStringLiteral("母亲姓名"),
        QStringLiteral("母亲单位"), QStringLiteral("父亲电话"), QStringLiteral("母亲电话"),
        QStringLiteral("评语"),     QStringLiteral("备注"),     QStringLiteral("性别"),
        QStringLiteral("民族"),     QStringLiteral("班级名称"), QStringLiteral("介绍人"),
        QStringLiteral("收费标准")};
    QStringList sets;
    QVariantList values;
    for (const QString& column : order) {
        sets << QStringLiteral("[%1]=?").arg(column);
        values << record.text(column);
    }
    sets << QStringLiteral("[出生年月]=?") << QStringLiteral("[入学年月]=?") << QStringLiteral("[照片]=?");
    values << db::dateText(record.出生年月) << db::dateText(record.入学年月) << record.照片.trimmed();
    // Values must follow the order of the placeholders: sixteen texts, two dates, the photograph,
    // and last the number, whose placeholder stands in the WHERE.
    values << record.学号;
    asLoaded.update(
        connection,
        db::Statement(
            QStringLiteral("UPDATE [幼儿档案] SET %1 WHERE [学号]=?").arg(sets.join(QLatin1Char(','))),
            values));
}

db::Statement recordStatement(qint64 number) {
    return db::Statement(QStringLiteral("SELECT * FROM [幼儿档案] where [学号]=?"), {number});
}

QStringList namesOf(const db::Statement& statement, const QString& column) {
    QStringList names;
    try {
        db::Connection connection = db::Connection::open();
        db::Result r = connection.query(statement);
        for (; !r.atEnd(); r.next())
            names << r.text(column);
    } catch (const db::Error&) {
        // Names read before the failure are dropped too, so a caller gets the full list or none,
        // and cannot tell a failed query from an empty table.
        return {};
    }
    return names;
}

} // namespace ChildRecords
