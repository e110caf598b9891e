#pragma once
// The batch changes of the children's records: moving every child of one
// class to another, and deleting children by class, fee standard and ethnic
// group, or all of them. Every value is bound.
#include "data/Statement.h"

#include <optional>

namespace ChildBatch {

// Sets 班级名称 to the target in every row whose 班级名称 is the source (both
// trimmed).
db::Statement changeClass(const QString& source, const QString& target);

struct DeleteConditions {
    bool all = false;
    std::optional<QString> className;
    std::optional<QString> feeStandard;
    std::optional<QString> ethnicGroup;

    bool any() const { return all || className || feeStandard || ethnicGroup; }
};

// Deletes every row when all is set, whatever else is given; otherwise the
// rows meeting every given condition (class, fee standard, ethnic group, in
// that order). An empty value matches a blank or missing column. Empty when
// no condition is given.
db::Statement deleteStatement(const DeleteConditions& conditions);
// How many rows deleteStatement would delete (one row, one column).
db::Statement countStatement(const DeleteConditions& conditions);
// The question asked before a batch deletion, naming the number of records.
QString deleteQuestion(int count);

} // namespace ChildBatch
