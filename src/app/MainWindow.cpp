/*
 * Builds the main window and routes menu, toolbar and list bar choices to module windows,
 * maintenance operations or help. Module entries of the menus and toolbar pass through openEntry,
 * which asks the permission gate and then opens the window by name; list bar clicks are dispatched
 * by ListBarMenu, which calls back here for its actions. The constructor creates the widgets first
 * and then loads the settings into them. Later, the first activation may bring up the reminders,
 * and an attempt to close saves the list bar's order.
 */
#include "MainWindow.h"
#include "AboutDialog.h"
#include "HelpWindow.h"
#include "ListBarMenu.h"
#include "LoginDialog.h"
#include "Updater.h"
#include "data/AppPaths.h"
#include "data/IniFile.h"
#include "data/Session.h"
#include "ui/Icons.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Twips to pixels of the screen.
int twips(int t, const QWidget* w) {
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel: 8700 becomes 580. A widget
    // without a screen is taken to be at 96 dpi.
    const qreal dpi = w->screen() ? w->screen()->logicalDotsPerInch() : 96.0;
    return qRound(t * dpi / 1440.0);
}

// One menu line, with its texts as UTF-8. A null caption marks a separator, whose other two fields
// are not read.
struct Entry {
    const char* caption;
    const char* window;     // window name, or an operation
    const char* permission; // empty: no gate
};
} // namespace

// Draws into the full widget rectangle without keeping the picture's proportions. With no picture,
// nothing is painted.
void StretchedPicture::paintEvent(QPaintEvent*) {
    if (m_pixmap.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_pixmap);
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("澄林幼儿园管理系统V1.0"));
    setWindowIcon(Icons::module(QStringLiteral("幼"), 64));

    // This central widget has no layout; layoutArea places its three children by hand whenever the
    // window is resized.
    m_area = new QWidget(this);
    setCentralWidget(m_area);
    tbiLine = new QFrame(m_area);
    tbiLine->setObjectName(QStringLiteral("tbiLine"));
    tbiLine->setFrameShape(QFrame::HLine);
    tbiLine->setFrameShadow(QFrame::Sunken);
    iFaListBar = new QFrame(m_area);
    iFaListBar->setObjectName(QStringLiteral("iFaListBar"));
    iFaListBar->setFrameShape(QFrame::StyledPanel);
    iFaListBar->setFrameShadow(QFrame::Sunken);
    // The width of 180 lasts, since layoutArea reads it back from the panel. The height is
    // replaced at the first layout.
    iFaListBar->resize(180, 400);
    auto* panelLayout = new QVBoxLayout(iFaListBar);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    // The list bar: filled at load, items open their modules, and its order
    // is written back on every attempt to close the window.
    auto* listBar = new TanuListBarCtl(iFaListBar);
    listBar->setObjectName(QStringLiteral("ListBar"));
    QFont listFont(QStringLiteral("宋体"));
    listFont.setPointSize(9);
    listBar->setFont(listFont);
    panelLayout->addWidget(listBar);
    ListBarMenu::fill(listBar);
    ListBarActions listActions;
    listActions.helpContents = [this] { openHelp(); };
    listActions.updater = [this] { startUpdater(); };
    listActions.about = [this] { openAbout(); };
    listActions.operation = [this](const QString& name) { runOperation(name); };
    ListBarMenu::connectClicks(listBar, this, listActions);
    // The list bar is the context object, so the connection ends with it and the captured pointer
    // is not used after its deletion. The call is direct: the order is stored before the signal
    // returns to closeEvent.
    connect(this, &MainWindow::closeAttempted, listBar, [listBar] { ListBarMenu::writeBack(*listBar); });
    imgBack = new StretchedPicture(m_area);
    imgBack->setObjectName(QStringLiteral("imgBack"));

    buildMenus();
    buildToolBar();

    auto* st = statusBar();
    st->setObjectName(QStringLiteral("stBar"));
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("stPanel%1").arg(i + 1));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
    }
    m_panels[1]->setText(QStringLiteral("操作人员："));
    // The stretch factors share the spare width 3 to 1 between the first and third panels, while
    // the middle one, a fixed caption, gets no share.
    st->addWidget(m_panels[0], 3);
    st->addWidget(m_panels[1], 0);
    st->addWidget(m_panels[2], 1);

    setMinimumSize(twips(8700, this), twips(4725, this));
    // Comes last because it writes to the background picture and the status panels, which must
    // exist by then.
    loadSettings();
}

// Panels are counted from 1, matching the object names stPanel1 to stPanel3. Any other number
// gives a null pointer, so callers must check.
QLabel* MainWindow::statusPanel(int n) const {
    return (n >= 1 && n <= 3) ? m_panels[n - 1] : nullptr;
}

void MainWindow::buildMenus() {
    struct Menu {
        const char* title;
        std::vector<Entry> entries; // caption nullptr: separator
    };
    // The permission need not equal the caption: 欠费查询 asks for 幼儿收退费 and 介绍人信息设置 for 介绍人信息. The
    // empty permission of 数据压缩 and 初始化系统 is not passed on, as those two go to runOperation by
    // name.
    const Menu menus[] = {
        {"基本数据",
         {{"幼儿档案资料", "frm幼儿档案资料", "幼儿档案资料"},
          {"教职工档案资料", "frm教职工档案资料", "教职工档案资料"},
          {"介绍人信息设置", "frm介绍人信息", "介绍人信息"},
          {nullptr, nullptr, nullptr},
          {"班级设置", "frm班级设置", "班级设置"},
          {"收费标准设置", "frm收费标准", "收费标准设置"},
          {"工资标准设置", "frm工资标准", "工资标准设置"},
          {nullptr, nullptr, nullptr},
          {"幼儿园设置", "frm幼儿园信息设置", "幼儿园设置"}}},
        {"日常操作",
         {{"日常工作", "frm日常工作", "日常工作"},
          {nullptr, nullptr, nullptr},
          {"幼儿收退费", "frm幼儿收退费", "幼儿收退费"},
          {"幼儿体检", "frm幼儿体检", "幼儿体检"},
          {nullptr, nullptr, nullptr},
          {"支付工资", "frm支付工资", "支付工资"},
          {"支付佣金", "frm支付佣金", "支付佣金"},
          {"其他收支", "frm其他收支", "其他收支"},
          {nullptr, nullptr, nullptr},
          {"借贷登记", "frm借贷登记", "借贷登记"},
          {nullptr, nullptr, nullptr},
          {"欠费查询", "frm欠费查询", "幼儿收退费"},
          {"收支概览", "frm收支概览", "收支日记帐"}}},
        {"系统维护",
         {{"操作权限", "frm权限设置", "操作权限"},
          {nullptr, nullptr, nullptr},
          {"数据备份", "frm数据备份", "数据备份"},
          {"数据恢复", "frm数据恢复", "数据恢复"},
          {"数据压缩", "数据压缩", ""},
          {nullptr, nullptr, nullptr},
          {"初始化系统", "初始化系统", ""}}},
    };
    for (const Menu& m : menus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.title));
        menu->setObjectName(QStringLiteral("mnu") + QString::fromUtf8(m.title));
        for (const Entry& e : m.entries) {
            // Checked before the conversions below, as a separator has no texts to convert.
            if (!e.caption) {
                menu->addSeparator();
                continue;
            }
            const QString caption = QString::fromUtf8(e.caption);
            const QString window = QString::fromUtf8(e.window);
            const QString permission = QString::fromUtf8(e.permission);
            QAction* a = menu->addAction(caption);
            a->setObjectName(QStringLiteral("mnu") + caption);
            // The prefix decides the route: "frm幼儿体检" is opened as a window through openEntry,
            // while "数据压缩" is run as an operation. A new window entry without the prefix would end
            // up in runOperation.
            if (window.startsWith(QLatin1String("frm")))
                connect(a, &QAction::triggered, this,
                        [this, permission, window] { openEntry(permission, window); });
            else
                connect(a, &QAction::triggered, this, [this, window] { runOperation(window); });
        }
    }
    // The maker's web site is not offered: there is none.
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
    help->setObjectName(QStringLiteral("mnu帮助"));
    QAction* a = help->addAction(QStringLiteral("帮助内容"), this, &MainWindow::openHelp);
    a->setObjectName(QStringLiteral("mnu帮助内容"));
    help->addSeparator();
    a = help->addAction(QStringLiteral("更新检测"), this, &MainWindow::startUpdater);
    a->setObjectName(QStringLiteral("mnu更新检测"));
    help->addSeparator();
    a = help->addAction(QStringLiteral("关于..."), this, &MainWindow::openAbout);
    a->setObjectName(QStringLiteral("mnu关于"));
}

void MainWindow::buildToolBar() {
    tbBar = addToolBar(QStringLiteral("tbBar"));
    tbBar->setObjectName(QStringLiteral("tbBar"));
    tbBar->setMovable(false);
    tbBar->setIconSize(QSize(32, 32));
    tbBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The caption serves three purposes: it picks the icon, labels the button and, after "tb",
    // forms the object name. Rewording a button therefore affects its icon lookup and its name
    // too.
    auto add = [this](const QString& caption, auto slot) {
        QAction* a = tbBar->addAction(Icons::module(caption, 32), caption);
        a->setObjectName(QStringLiteral("tb") + caption);
        connect(a, &QAction::triggered, this, slot);
    };
    add(QStringLiteral("每日提醒"), [this] { openReminders(true); });
    // The permission ends in 帐 but the window name in 账. They are two different strings, so one
    // cannot be replaced by the other.
    add(QStringLiteral("收支日记帐"),
        [this] { openEntry(QStringLiteral("收支日记帐"), QStringLiteral("frm收支日记账")); });
    tbBar->addSeparator();
    // An empty permission skips the gate, so each operator can reach this window and the
    // background picture one.
    add(QStringLiteral("修改密码"), [this] { openEntry(QString(), QStringLiteral("frm更改密码")); });
    add(QStringLiteral("背景图片"), [this] { openEntry(QString(), QStringLiteral("frm背景图")); });
    add(QStringLiteral("幼儿园设置"),
        [this] { openEntry(QStringLiteral("幼儿园设置"), QStringLiteral("frm幼儿园信息设置")); });
    tbBar->addSeparator();
    add(QStringLiteral("重新登录"), [this] { switchOperator(); });
    add(QStringLiteral("帮助"), [this] { openHelp(); });
    add(QStringLiteral("退出"), [this] { close(); });
}

void MainWindow::loadSettings() {
    // Each step stands alone: a failure leaves its part empty.
    QString bg = Settings::read(QStringLiteral("其他"), QStringLiteral("背景图"));
    // An unset path, or one whose file has gone, is replaced by the default picture, and the
    // setting is rewritten so that the next start reads the default path directly.
    if (bg.isEmpty() || !QFileInfo(bg).isFile()) {
        bg = AppPaths::defaultBackground();
        Settings::write(QStringLiteral("其他"), QStringLiteral("背景图"), bg);
    }
    setBackground(bg);
    setKindergartenName(Settings::read(QStringLiteral("幼儿园信息"), QStringLiteral("幼儿园名称")));
    setOperatorName(Session::当前用户());
}

// A failed load clears the picture instead of keeping the previous one, so the screen agrees with
// the returned false.
bool MainWindow::setBackground(const QString& path) {
    QPixmap pm;
    const bool ok = pm.load(path);
    imgBack->setPicture(ok ? pm : QPixmap());
    return ok;
}

// Updates the session's copy along with the status bar, so the two stay in step when the name is
// changed through here.
void MainWindow::setKindergartenName(const QString& name) {
    Session::本园名称() = name;
    m_panels[0]->setText(QStringLiteral("本软件使用单位：") + name);
}

// Changes the label only; Session::当前用户() is set by the login dialog before it emits signedIn.
void MainWindow::setOperatorName(const QString& name) {
    m_panels[2]->setText(name);
}

// The gate is asked only for a non-empty permission, and a refusal ends here without opening
// anything.
void MainWindow::openEntry(const QString& permission, const QString& windowName) {
    if (!permission.isEmpty() && !gateAllows(this, permission)) return;
    Windows::openModal(windowName, this);
}

void MainWindow::runOperation(const QString& name) {
    if (Actions::exists(name)) {
        Actions::run(name, this);
        return;
    }
    // Until the operation exists its entry still answers to the gate.
    gateAllows(this, name);
}

void MainWindow::openReminders(bool byUser) {
    QWidget* w = Windows::create(QStringLiteral("frm每日提醒"), this);
    if (!w) return;
    // Set before the window is shown, so that it can already tell an automatic opening from one
    // asked for by the user.
    w->setProperty("openedByUser", byUser);
    // Ownership depends on the kind of window. A dialog blocks in exec and is deleted right after;
    // another widget is shown application-modal and deletes itself on closing, so here the call
    // returns while it is still open.
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->exec();
        delete d;
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
}

void MainWindow::openHelp() {
    openHelpPages(this);
}

void MainWindow::startUpdater() {
    // At sign-in a missing updater changes nothing; asked for here, it says so.
    if (!Updater::start(false))
        Msg::info(this, QStringLiteral("没有找到更新程序 UpSoft，无法进行更新检测。"));
}

void MainWindow::openAbout() {
    AboutDialog d(this);
    d.exec();
}

// The main window stays as it is while the operator changes. A successful login updates the
// session itself, and the signal brings the new name to the status bar; cancelling leaves both
// unchanged.
void MainWindow::switchOperator() {
    LoginDialog d(this);
    connect(&d, &LoginDialog::signedIn, this, &MainWindow::setOperatorName);
    d.exec();
}

bool MainWindow::event(QEvent* e) {
    // Activation comes again whenever the user returns to the window, so the flag limits this to
    // the first time. It is set before the reminders open, because closing them activates the
    // window again. The zero timer lets this event finish first, as openReminders may block in a
    // dialog.
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        if (Settings::readNumber(QStringLiteral("提醒"), QStringLiteral("系统运行时显示每日提示")) == 1)
            QTimer::singleShot(0, this, [this] { openReminders(false); });
    }
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Other visible top-level windows are closed before the question is asked, so they are gone
    // even when the user then decides to stay.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    const bool yes = Msg::question(this, QStringLiteral("您确定退出本系统吗？"), QStringLiteral("询问"));
    // Emitted before the answer is acted on, so the list bar still exists when its order is read.
    // The temporary HTML file is likewise removed whichever answer was given.
    Q_EMIT closeAttempted();
    if (QFile::exists(AppPaths::tempHtml())) QFile::remove(AppPaths::tempHtml());
    if (yes)
        e->accept();
    else
        e->ignore();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    layoutArea();
}

// Places the line across the top, the list bar at the left at its own width and the picture in the
// rest. At 96 dpi the margin is 2 pixels, so with a panel of 180 and an area 1000 wide the picture
// starts at 184 and is 814 wide, leaving 2 free at the right. The lower bound of 0 keeps a very
// small area from giving negative sizes.
void MainWindow::layoutArea() {
    const int w = m_area->width(), h = m_area->height();
    const int m = twips(30, this);
    tbiLine->setGeometry(m, 0, w - m, 2);
    const int top = 4;
    iFaListBar->setGeometry(m, top, iFaListBar->width(), qMax(0, h - top));
    imgBack->setGeometry(iFaListBar->width() + m + m, top, qMax(0, w - iFaListBar->width() - 2 * m - m),
                         qMax(0, h - top));
}
