#pragma once
#include <QStringList>

namespace Fees {

// The ten fee items, in table order: the item columns of 收费标准 and of
// 幼儿收退费 alike.
const QStringList& 费用项目();

} // namespace Fees
