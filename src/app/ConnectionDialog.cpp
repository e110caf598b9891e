/*
 * Edits the stored connection string of the database server. The field starts with the stored
 * value; testing tries the typed text without storing it, and saving stores it without trying it.
 * Both trim the text first, so what was tested is what gets saved.
 */
#include "ConnectionDialog.h"
#include "data/Database.h"
#include "data/ServerMode.h"
#include "ui/Messages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ConnectionDialog::ConnectionDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLianJie"));
    setWindowTitle(QStringLiteral("连接设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("数据库服务器的连接字符串（例如 host=服务器 dbname=kindergarten "
                                                "user=园长；密码请写在 ~/.pgpass 中，留空则使用本机数据文件）："),
                                 this));
    txtLianJie = new QLineEdit(db::ServerMode::connection(), this);
    txtLianJie->setObjectName(QStringLiteral("txtLianJie"));
    txtLianJie->setMinimumWidth(360);
    layout->addWidget(txtLianJie);
    auto* buttons = new QDialogButtonBox(this);
    // ActionRole marks a button that neither accepts nor rejects, so the dialog stays open after a
    // test.
    auto* test = buttons->addButton(QStringLiteral("测试连接"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("cmdCeShi"));
    auto* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    connect(test, &QPushButton::clicked, this, &ConnectionDialog::testConnection);
    connect(ok, &QPushButton::clicked, this, &ConnectionDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ConnectionDialog::testConnection() {
    const QString conninfo = txtLianJie->text().trimmed();
    if (conninfo.isEmpty()) {
        Msg::info(this, QStringLiteral("连接字符串为空：本机将使用自己的数据文件。"));
        return;
    }
    // Success means only that openServer() did not throw; its result is not kept. A db::Error
    // becomes a warning, and the text stays in the field to be corrected.
    try {
        db::Connection::openServer(conninfo);
        Msg::info(this, QStringLiteral("连接成功：%1").arg(db::ServerMode::describe(conninfo)));
    } catch (const db::Error& e) {
        Msg::warning(this, e.message());
    }
}

void ConnectionDialog::save() {
    const QString conninfo = txtLianJie->text().trimmed();
    // Checked before anything is written, so a string with a password never reaches the settings
    // file from here.
    if (db::ServerMode::hasPassword(conninfo)) {
        Msg::warning(this, QStringLiteral("连接字符串中不能写密码（设置文件不保存密码）：请把密码写在 ~/.pgpass 中。"));
        return;
    }
    if (!db::ServerMode::setConnection(conninfo)) {
        Msg::warning(this, QStringLiteral("无法写入设置文件，连接设置没有保存。"));
        return;
    }
    // Reached only after the setting was written, so an accepted dialog tells its caller that the
    // new string is stored. Both refusals above leave it open with the text intact.
    accept();
}
