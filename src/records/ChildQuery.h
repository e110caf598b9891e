#pragma once
// The detailed query of the children's records: the ticked fields, each one
// condition on its column, joined by AND in tick-box order into a statement
// selecting all columns of 幼儿档案, every value bound.
#include "data/Statement.h"

#include <QDate>
#include <QList>
#include <QString>

namespace ChildQuery {

enum class Kind {
    Prefix, // the column begins with the trimmed text
    Equals, // the column equals the trimmed text
    Days,   // the column's day lies from first to last, both included
};

struct Condition {
    QString column;
    Kind kind = Kind::Prefix;
    QString text;
    QDate first;
    QDate last;
};

// The statement for the ticked conditions, in their order; empty when none of
// them contributes (a text or choice whose trimmed value is empty contributes
// nothing).
db::Statement statement(const QList<Condition>& ticked);

} // namespace ChildQuery
