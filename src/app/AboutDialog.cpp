/*
 * Builds the about box and starts the platform's system-information program from it. The
 * constructor lays out icon, texts and buttons and fixes the window's size to them. The system
 * button runs StartSysInfo(), which asks systemInfoProgram() for a path and either launches it or
 * shows a message.
 */
#include "AboutDialog.h"
#include "kg_config.h"
#include "ui/Icons.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于 ") + title());
    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("幼"), 48));
    auto* lbTitle = new QLabel(title(), this);
    lbTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f(QStringLiteral("黑体"), 16);
    f.setBold(true);
    lbTitle->setFont(f);
    auto* lbVersion = new QLabel(QStringLiteral("版本 ") + QStringLiteral(KG_VERSION), this);
    lbVersion->setObjectName(QStringLiteral("lblVersion"));
    auto* lbDesc =
        new QLabel(QStringLiteral("幼儿园日常管理：幼儿与教职工档案、收退费、工资佣金、收支与借贷、"
                                  "体检与日常工作、报表打印与数据维护。"),
                   this);
    lbDesc->setObjectName(QStringLiteral("lblDescription"));
    lbDesc->setWordWrap(true);
    // The description wraps at a width of its own, and the window takes the
    // height that the wrapped text needs at the font in use.
    const int descWidth = std::max(lbTitle->sizeHint().width(), lbDesc->fontMetrics().height() * 18);
    // At a font height of 20 pixels the width is 18 * 20 = 360, or the title's width if that is
    // larger. The minimum height is computed for this same width; with a different one the wrapped
    // text could be cut off.
    lbDesc->setFixedWidth(descWidth);
    lbDesc->setMinimumHeight(lbDesc->heightForWidth(descWidth));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* sys = new QPushButton(QStringLiteral("系统信息(&S)..."), this);
    sys->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(sys, &QPushButton::clicked, this, [this] { StartSysInfo(); });

    auto* text = new QVBoxLayout;
    text->addWidget(lbTitle);
    text->addWidget(lbVersion);
    text->addWidget(lbDesc);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sys);
    buttons->addStretch();
    top->addLayout(buttons);
    setLayout(top);
    // The window follows the layout's size hint, and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutDialog::systemInfoProgram() {
    // The first name found on the executable search path wins, so the order is the order of
    // preference.
    for (const char* name : {"msinfo32", "hardinfo", "kinfocenter", "gnome-system-monitor"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty()) return p;
    }
    return {};
}

void AboutDialog::StartSysInfo() {
    const QString program = systemInfoProgram();
    // An empty path is caught before any launch is tried, and a failed launch gives the same
    // message. The program is started detached, so it keeps running after this dialog and the
    // application close.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        Msg::box(this, QMessageBox::Information, title(), QStringLiteral("此时系统信息不可用"));
}
