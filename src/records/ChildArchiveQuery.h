#pragma once
// The statement of the children list: all columns of 幼儿档案 for the rows
// that meet the search bar's conditions (class, name prefix, sex), joined by
// AND in that order, every text a bound value.
#include "data/Statement.h"

#include <QStringList>

namespace ChildArchiveQuery {

// 班级名称 equals the class unless it is "所有班级" or empty; 姓名 begins
// with the name unless it is empty; 性别 equals the sex unless it is "不限".
// The three texts are trimmed first.
db::Statement statement(const QString& className, const QString& name, const QString& sex);

// The twenty captions of the list; every one but "年龄" names its column.
const QStringList& captions();

} // namespace ChildArchiveQuery
