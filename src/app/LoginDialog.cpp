/*
 * Signs an operator in against table 用户 and hands the result on through Session, the saved
 * settings and the signedIn signal. Construction builds the controls by hand and ends in reload,
 * which fills the name list, decides whether the factory password hint is shown and has
 * layoutControls place the lower part to match. A click on the login button leads to login, which
 * compares a digest of the typed password with the stored one. A failed sign-in keeps the dialog
 * open for another try.
 */
#include "LoginDialog.h"
#include "Updater.h"
#include "data/Database.h"
#include "data/Digest.h"
#include "data/IniFile.h"
#include "data/Session.h"
#include "kg_config.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace {
// Pixel layout of the window, added up from the top: the hint ends at 172, the line is at 178, the
// buttons start at 190 and the full height is 232. Changing the hint's top or height moves what
// lies below it.
constexpr int kWidth = 360;
constexpr int kBannerHeight = 64;
constexpr int kHintTop = 150;
constexpr int kHintHeight = 22;
constexpr int kLineTop = kHintTop + kHintHeight + 6;
constexpr int kButtonTop = kLineTop + 12;
constexpr int kButtonHeight = 28;
constexpr int kFullHeight = kButtonTop + kButtonHeight + 14;

// The gradient covers the whole pixmap, which matters because a new QPixmap starts with undefined
// contents.
QPixmap banner() {
    QPixmap pm(kWidth, kBannerHeight);
    QPainter p(&pm);
    QLinearGradient g(0, 0, kWidth, 0);
    g.setColorAt(0, QColor(0x2e, 0x6d, 0xb4));
    g.setColorAt(1, QColor(0x8c, 0xc4, 0xf0));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("黑体"), 15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(18, 0, kWidth - 18, kBannerHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("澄林幼儿园管理系统"));
    return pm;
}
} // namespace

// QStringLiteral needs the macro to be a string literal, so the password is fixed when the program
// is compiled.
QString LoginDialog::factoryPassword() {
    return QStringLiteral(KG_FACTORY_PASSWORD);
}

QString LoginDialog::hintText() {
    return QStringLiteral("默认密码为 %1 ,请尽快修改以防盗用").arg(factoryPassword());
}

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    m_banner = new QLabel(this);
    m_banner->setPixmap(banner());
    m_banner->setGeometry(0, 0, kWidth, kBannerHeight);

    auto* lbUser = new QLabel(QStringLiteral("用户名："), this);
    lbUser->setGeometry(48, 84, 64, 24);
    cmbUser = new QComboBox(this);
    cmbUser->setObjectName(QStringLiteral("cmbUser"));
    cmbUser->setEditable(false);
    cmbUser->setGeometry(112, 84, 200, 24);

    auto* lbPass = new QLabel(QStringLiteral("密码："), this);
    lbPass->setGeometry(48, 116, 64, 24);
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    // Character code 42 is the asterisk, shown in place of the style's own password mark.
    txtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    txtPass->setGeometry(112, 116, 200, 24);
    selectAllOnFocus(txtPass);

    lbTiShi = new QLabel(hintText(), this);
    lbTiShi->setObjectName(QStringLiteral("lbTiShi"));
    lbTiShi->setStyleSheet(QStringLiteral("color: #8b0000"));
    lbTiShi->setGeometry(48, kHintTop, 280, kHintHeight);

    iLine1 = new QFrame(this);
    iLine1->setObjectName(QStringLiteral("iLine1"));
    iLine1->setFrameShape(QFrame::HLine);
    iLine1->setFrameShadow(QFrame::Sunken);

    cmdLogin = new QPushButton(QStringLiteral("登录(&O)"), this);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    cmdLogin->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    connect(cmdLogin, &QPushButton::clicked, this, &LoginDialog::login);
    // Enter anywhere in the window is the default button's one click: the
    // password field has no second connection of its own.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Comes after the controls are built, because it fills the combo box, shows or hides the hint
    // and positions the line and buttons.
    reload();
    // The operator is usually preselected: typing starts in the password.
    txtPass->setFocus();
}

void LoginDialog::reload() {
    const QString last = Settings::read(QStringLiteral("登录"), QStringLiteral("上次登录用户")).trimmed();
    cmbUser->clear();
    // Reset first, so that a reload after the password was changed, or one that fails to read the
    // table, does not keep the old answer.
    m_factoryInUse = false;
    try {
        auto c = db::Connection::open();
        auto r = c.query(db::Statement("SELECT * FROM [用户]"));
        // The table holds digests, so the factory password is digested once here and compared in
        // that form.
        const QString factory = passwordDigest(factoryPassword());
        for (; !r.atEnd(); r.next()) {
            const QString name = r.text(QStringLiteral("用户名")).trimmed();
            cmbUser->addItem(name);
            if (name == last) cmbUser->setCurrentIndex(cmbUser->count() - 1);
            // Only the built-in account 超级管理员 counts; another operator with the same password does
            // not bring up the hint.
            if (name == QStringLiteral("超级管理员") && r.text(QStringLiteral("密码")).trimmed() == factory)
                m_factoryInUse = true;
        }
    } catch (const db::Error&) {
        // An unreadable database leaves the list empty.
    }
    // With no remembered name the first operator is chosen. A remembered name that is no longer in
    // the list clears the selection, since a combo box selects its first item by itself and would
    // otherwise suggest the wrong operator.
    if (last.isEmpty() && cmbUser->count() > 0)
        cmbUser->setCurrentIndex(0);
    else if (!last.isEmpty() && cmbUser->findText(last) < 0)
        cmbUser->setCurrentIndex(-1);

    lbTiShi->setVisible(m_factoryInUse);
    layoutControls();

    // Any value but 1 starts the updater, and as the constructor calls reload, this happens each
    // time the dialog is created.
    if (IniFile::toNumber(Settings::read(QStringLiteral("窗口设置"), QStringLiteral("不再进行更新提示"))) !=
        1)
        Updater::start(true);
}

// Needs the hint's visibility to be set already. isVisibleTo is asked because isVisible is false
// while the dialog itself is not yet shown. With the hint hidden the shift is 22, so the buttons
// go from 190 to 168 and the window height from 232 to 210.
void LoginDialog::layoutControls() {
    // Without the hint, the line and the buttons move up by its height.
    const int shift = lbTiShi->isVisibleTo(this) ? 0 : kHintHeight;
    iLine1->setGeometry(8, kLineTop - shift, kWidth - 16, 2);
    cmdLogin->setGeometry(kWidth - 200, kButtonTop - shift, 88, kButtonHeight);
    cmdCancel->setGeometry(kWidth - 104, kButtonTop - shift, 88, kButtonHeight);
    setFixedSize(kWidth, kFullHeight - shift);
}

// The name is trimmed as in the list, the password is taken exactly as typed. A database error
// ends in the same message as a wrong password.
void LoginDialog::login() {
    const QString user = cmbUser->currentText().trimmed();
    bool found = false;
    try {
        auto c = db::Connection::open();
        const auto r =
            c.query(db::Statement(QStringLiteral("SELECT * FROM [用户] WHERE [用户名]=? AND [密码]=?"),
                                  {user, passwordDigest(txtPass->text())}));
        found = r.rowCount() > 0;
    } catch (const db::Error&) {
        found = false;
    }
    if (!found) {
        Msg::warning(this, QStringLiteral("用户名与密码不匹配,请重新输入！"), QStringLiteral("警告"));
        txtPass->setFocus();
        return;
    }
    // Session is set before the signal because receivers rely on it: a new MainWindow reads the
    // operator's name from there. The signal goes out before accept, so at start-up the main
    // window is already showing when this dialog closes.
    Session::当前用户() = user;
    Settings::write(QStringLiteral("登录"), QStringLiteral("上次登录用户"), user);
    Q_EMIT signedIn(user);
    accept();
}
