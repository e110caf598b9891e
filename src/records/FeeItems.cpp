/*
 * Supplies the fee item names as one list, built on the first call and shared by reference
 * afterwards; callers may rely on its order.
 */
#include "FeeItems.h"

namespace Fees {

const QStringList& 费用项目() {
    static const QStringList names{QStringLiteral("管理费"),     QStringLiteral("保教费"),
                                   QStringLiteral("保健费"),     QStringLiteral("体检费"),
                                   QStringLiteral("伙食预交费"), QStringLiteral("生活用品费"),
                                   QStringLiteral("书本费"),     QStringLiteral("伙食费"),
                                   QStringLiteral("接送费"),     QStringLiteral("其他费用")};
    return names;
}

} // namespace Fees
