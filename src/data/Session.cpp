/*
 * Holds the operator's name and other values for the whole run, and answers whether that operator
 * may do something. The two parts meet in granted(), which looks up the row of 当前用户() in table 用户
 * and tests the flag column named after the permission. Both name texts start empty and are
 * changed through the references returned.
 */
#include "Session.h"
#include "Database.h"

namespace Session {

QString& 当前用户() {
    static QString v;
    return v;
}

QString& 本园名称() {
    static QString v;
    return v;
}

const QString& 民族列表() {
    static const QString v = QStringLiteral(
        "汉族|壮族|蒙古族|回族|藏族|维吾尔族|苗族|彝族|布依族|朝鲜族|满族|侗族|瑶族|白族|土家族|哈尼族|"
        "哈萨克族|傣族|黎族|僳僳族|佤族|畲族|高山族|拉祜族|水族|东乡族|纳西族|景颇族|柯尔克孜族|土族|"
        "达斡尔族|仫佬族|羌族|布朗族|撒拉族|毛南族|仡佬族|锡伯族|阿昌族|普米族|塔吉克族|怒族|乌孜别克族|"
        "俄罗斯族|鄂温克族|德昂族|保安族|裕固族|京族|塔塔尔族|独龙族|鄂伦春族|赫哲族|门巴族|珞巴族|"
        "基诺族|其他民族");
    return v;
}

// A bar at the end of the list would add an empty entry here.
QStringList 民族() {
    return 民族列表().split(QLatin1Char('|'));
}

} // namespace Session

namespace Permissions {

namespace {
struct Entry {
    const char* name;
    const char* category;
};
// Each name is also a column of 用户, so a new entry needs its column there; until then the query in
// granted() fails and the answer is no. The order here is the order names() returns.
const Entry kEntries[] = {
    {"幼儿园设置", "基本数据"},
    {"班级设置", "基本数据"},
    {"介绍人信息", "基本数据"},
    {"幼儿档案资料", "基本数据"},
    {"教职工档案资料", "基本数据"},
    {"工资标准设置", "基本数据"},
    {"收费标准设置", "基本数据"},
    {"幼儿收退费", "日常操作"},
    {"幼儿体检", "日常操作"},
    {"支付工资", "日常操作"},
    {"借贷登记", "日常操作"},
    {"支付佣金", "日常操作"},
    {"其他收支", "日常操作"},
    {"日常工作", "日常操作"},
    {"收支日记帐", "日常操作"},
    {"操作权限", "系统维护"},
    {"数据备份", "系统维护"},
    {"数据恢复", "系统维护"},
    {"数据压缩", "系统维护"},
    {"初始化系统", "系统维护"},
    {"导出", "通用"},
    {"打印", "通用"},
};
} // namespace

const QStringList& names() {
    static const QStringList v = [] {
        QStringList l;
        for (const Entry& e : kEntries)
            l << QString::fromUtf8(e.name);
        return l;
    }();
    return v;
}

// An unknown permission gives an empty text.
QString category(const QString& permission) {
    for (const Entry& e : kEntries)
        if (permission == QString::fromUtf8(e.name)) return QString::fromUtf8(e.category);
    return {};
}

bool isPermission(const QString& name) {
    return names().contains(name);
}

bool granted(const QString& permission) {
    // Only one of the 22 names ever becomes a column name in the statement.
    if (!isPermission(permission)) return false;
    try {
        auto c = db::Connection::open();
        const auto r = c.query(
            db::Statement(QStringLiteral("SELECT * FROM [用户] WHERE [用户名]=? AND [%1]=1").arg(permission),
                          {Session::当前用户()}));
        // A flag that is 0 or null gives no row, and so does an operator name not in the table.
        return r.rowCount() > 0;
    } catch (const db::Error&) {
        return false;
    }
}

} // namespace Permissions
