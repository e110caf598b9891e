#include "HelpWindow.h"

#include "data/AppPaths.h"
#include "ui/Messages.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

struct BrowserCommand {
    QString program;
    QStringList arguments;
};

BrowserCommand& browserCommand() {
    static BrowserCommand c;
    return c;
}

void showHelpWindow(const QString& page, QWidget* parent) {
    auto* w = new HelpWindow(page, parent);
    w->show();
    w->raise();
    w->activateWindow();
}

// Starts the hand-over program and calls `answered` once: true when it
// finished well or is still running after the moment (a browser started in
// its place), false when it could not start or gave up.
void handToBrowser(const QString& program, const QStringList& arguments, std::function<void(bool)> answered) {
    // No parent: a browser running in the program's place must outlive the
    // window (and the program); the object goes when the program ends.
    auto* process = new QProcess;
    auto decided = std::make_shared<bool>(false);
    auto decide = [decided, answered](bool ok) {
        if (*decided) return;
        *decided = true;
        answered(ok);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, decide](int code, QProcess::ExitStatus s) {
                         decide(s == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, decide](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        decide(false);
        process->deleteLater();
    });
    QTimer::singleShot(Help::answerTime, process, [decide] { decide(true); });
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
}

} // namespace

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
    BrowserCommand command = browserCommand();
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (command.program.isEmpty()) command.program = QStringLiteral("xdg-open");
#endif
    if (command.program.isEmpty()) {
        // The desktop's own services say whether a browser took the page.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page))) showHelpWindow(page, parent);
        return;
    }
    QPointer<QWidget> owner(parent);
    handToBrowser(command.program, command.arguments + QStringList{page},
                  [owner, parent, page](bool answered) {
                      if (answered) return;
                      if (parent && !owner) return; // the window that asked is gone
                      showHelpWindow(page, owner);
                  });
}

namespace Help {

void setBrowserCommand(const QString& program, const QStringList& arguments) {
    browserCommand() = BrowserCommand{program, arguments};
}

} // namespace Help
