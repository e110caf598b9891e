#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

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

// Opens the help pages with the desktop's browser; when no browser answers
// within a moment (no program to hand the page to, or it gave up), in a
// HelpWindow. Shows a message when the pages are missing.
void openHelpPages(QWidget* parent);

namespace Help {

// The program that hands a page to the desktop's browser, and its
// arguments before the page: xdg-open on Linux desktops. Tests point it
// at programs that fail, succeed or keep running. An empty program restores
// the desktop's own.
void setBrowserCommand(const QString& program, const QStringList& arguments = {});

// How long a browser has to answer, in milliseconds: the hand-over program
// still running then (a browser started in its place) counts as an answer.
constexpr int answerTime = 2000;

} // namespace Help
