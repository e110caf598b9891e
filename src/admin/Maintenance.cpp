/*
 * Runs two operations on the whole database, each as a chain of steps in which a refusal or
 * failure returns before the next. Compacting asks once and then runs VACUUM. Initialising asks
 * twice, has a safety copy written, and only then empties the listed tables, so its order is what
 * guarantees a way back. Database errors are caught here and shown to the user.
 */
#include "Maintenance.h"
#include "BackupFiles.h"
#include "data/Database.h"
#include "data/EmptyTables.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QDir>

namespace Maintenance {

namespace {
// Before something that cannot be undone: a stray Enter answers 否.
bool warnYesNo(QWidget* parent, const QString& text) {
    // Comparing with Yes makes every other result of the box count as a refusal.
    return Msg::box(parent, QMessageBox::Warning, QStringLiteral("警告"), text,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
} // namespace

void compactDatabase(QWidget* parent) {
    if (!gateAllows(parent, QStringLiteral("数据压缩"))) return;
    if (!warnYesNo(parent,
                   QStringLiteral("压缩前请先进行备份，以防压缩造成数据库破坏！您现在要进行压缩数据库吗？")))
        return;
    try {
        auto c = db::Connection::open();
        // SQLite rebuilds the whole file here and refuses VACUUM inside a transaction, so this
        // must not be wrapped in one. Unlike initialising, compacting makes no safety copy itself;
        // the question only asks the user to.
        c.execute(db::Statement("VACUUM"));
    } catch (const db::Error& e) {
        Msg::failure(parent, QStringLiteral("数据压缩"), e.message());
        return;
    }
    Msg::info(parent, QStringLiteral("数据库压缩完成！"));
}

void initialiseSystem(QWidget* parent) {
    if (!gateAllows(parent, QStringLiteral("初始化系统"))) return;
    if (!warnYesNo(
            parent,
            QStringLiteral("初始化系统功能是用于清空整个数据库中除用户之外的所有数据，执行该操作将会永久清空"
                           "数据！！！\n\n您确定需要初始化系统吗？")))
        return;
    if (!warnYesNo(parent, QStringLiteral(
                               "请再次确认是否需要初始化系统？如果错误操作将引起不可避免的数据丢失！！！")))
        return;
    // A way back: the data as it was, kept as a checked backup.
    QString safety, why;
    if (!BackupFiles::safetyCopy(QStringLiteral("初始化前"), &safety, &why)) {
        Msg::failure(parent, QStringLiteral("初始化前保存数据库的安全副本"),
                     why + QStringLiteral("\n系统没有初始化，数据没有改动。"));
        return;
    }
    // 用户 is left out, so operators, passwords and permissions survive. A new data table must be
    // added here to be emptied too.
    static const QStringList tables = {
        QStringLiteral("班级"),     QStringLiteral("部门"),     QStringLiteral("工资标准"), QStringLiteral("教职工档案"),
        QStringLiteral("介绍人"),   QStringLiteral("借贷登记"), QStringLiteral("其他收支"), QStringLiteral("日常工作"),
        QStringLiteral("收费标准"), QStringLiteral("收费项目"), QStringLiteral("幼儿档案"), QStringLiteral("幼儿收退费"),
        QStringLiteral("幼儿体检"), QStringLiteral("支付工资"), QStringLiteral("支付佣金"), QStringLiteral("收支项目")};
    try {
        auto c = db::Connection::open();
        // All sixteen or none: a failure leaves every table as it was.
        db::emptyTables(c, tables);
    } catch (const db::Error& e) {
        Msg::failure(parent, QStringLiteral("初始化系统"), e.message());
        return;
    }
    Msg::info(parent, QStringLiteral("系统初始化完成！\n\n初始化前的数据已另存为：%1")
                          .arg(QDir::toNativeSeparators(safety)));
}

} // namespace Maintenance
