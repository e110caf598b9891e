/*
 * Builds the statements of the batch changes without running them; counting and deleting share one
 * WHERE builder, so the number in the question comes from the same conditions as the deletion.
 */
#include "ChildBatch.h"

namespace ChildBatch {

db::Statement changeClass(const QString& source, const QString& target) {
    return db::Statement(QStringLiteral("UPDATE [幼儿档案] SET [班级名称]=? WHERE [班级名称]=?"),
                         {target.trimmed(), source.trimmed()});
}

namespace {
db::Statement withConditions(const QString& head, const DeleteConditions& conditions) {
    db::Statement s(head);
    if (conditions.all) return s;
    // An empty statement, not the bare head: without a WHERE the head would apply to every row.
    if (!conditions.any()) return {};
    const std::pair<const char*, const std::optional<QString>*> parts[] = {
        {"班级名称", &conditions.className},
        {"收费标准", &conditions.feeStandard},
        {"民族", &conditions.ethnicGroup},
    };
    bool first = true;
    for (const auto& [column, value] : parts) {
        if (!*value) continue;
        s.append(first ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "));
        // Class 大班 with an empty ethnic group gives WHERE ifnull([班级名称],'')=? AND
        // ifnull([民族],'')=?, bound to 大班 and an empty text, so a NULL 民族 matches as well.
        s.append(QStringLiteral("ifnull([%1],'')=?").arg(QString::fromUtf8(column)), {(*value)->trimmed()});
        first = false;
    }
    return s;
}
} // namespace

db::Statement deleteStatement(const DeleteConditions& conditions) {
    return withConditions(QStringLiteral("DELETE FROM [幼儿档案]"), conditions);
}

db::Statement countStatement(const DeleteConditions& conditions) {
    return withConditions(QStringLiteral("SELECT count(*) FROM [幼儿档案]"), conditions);
}

QString deleteQuestion(int count) {
    return QStringLiteral("确定要删除这 %1 条幼儿档案吗？删除后无法恢复。").arg(count);
}

} // namespace ChildBatch
