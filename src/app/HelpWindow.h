#pragma once
#include <QWidget>

class QTextBrowser;

// The help pages in a window of the program, for desktops where no browser
// opens them. Links between the pages are followed inside the window.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& page, QWidget* parent = nullptr);
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

// Opens the help pages with the desktop's browser, or in a HelpWindow when
// none opens them; shows a message when the pages are missing.
void openHelpPages(QWidget* parent);
