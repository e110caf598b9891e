#include "HelpWindow.h"

#include "data/AppPaths.h"
#include "ui/Messages.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(const QString& page, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frm帮助"));
    setWindowTitle(QStringLiteral("帮助内容"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    m_browser->setOpenExternalLinks(false);
    m_browser->setSource(QUrl::fromLocalFile(page));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(800, 600);
}

void openHelpPages(QWidget* parent) {
    const QString page = AppPaths::file(QStringLiteral("help/index.html"));
    if (!QFileInfo(page).isFile()) {
        Msg::info(parent, QStringLiteral("找不到帮助文件：") + page);
        return;
    }
    if (Msg::openWithDesktop(page)) return;
    auto* w = new HelpWindow(page, parent);
    w->show();
    w->raise();
}
