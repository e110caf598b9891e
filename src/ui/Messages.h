#pragma once
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Every message box, question, input prompt and file or folder dialog of the
// program goes through here. Tests install a scripted backend that records
// what would have been shown and answers without blocking.
class MessageBackend {
public:
    virtual ~MessageBackend() = default;
    virtual QMessageBox::StandardButton box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) = 0;
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) = 0;
    virtual QString directory(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // `echo` is how the typed text is shown (Password: as "*").
    virtual std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label,
                                             const QString& text, QLineEdit::EchoMode echo) = 0;
    // An information box with OK and one more button labelled `action`
    // ("打开所在文件夹"); true when that button was chosen. Backends that have
    // no labelled buttons show it as a box with OK and Open.
    virtual bool boxWithAction(QWidget* parent, const QString& title, const QString& text,
                               const QString& action) {
        Q_UNUSED(action);
        return box(parent, QMessageBox::Information, title, text, QMessageBox::Ok | QMessageBox::Open,
                   QMessageBox::Ok) == QMessageBox::Open;
    }
};

namespace Msg {

// Installs a backend (nullptr restores the real dialogs). Not owned.
void setBackend(MessageBackend* backend);
MessageBackend& backend();

// For the command line: every box is written to stderr as "标题：正文" and
// answered without a person (its default button; a question without one
// gets 否); file and folder dialogs and prompts are cancelled.
void useStandardError();
// True while the stderr backend is in use: nobody is there to click.
bool isHeadless();

QMessageBox::StandardButton box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Information, title "提示".
void info(QWidget* parent, const QString& text, const QString& title = QStringLiteral("提示"));
// Warning icon, title "警告".
void warning(QWidget* parent, const QString& text, const QString& title = QStringLiteral("警告"));
// Error icon, title "错误".
void error(QWidget* parent, const QString& text, const QString& title = QStringLiteral("错误"));
// Question with Yes and No, title "询问"; true for Yes.
bool question(QWidget* parent, const QString& text, const QString& title = QStringLiteral("询问"),
              QMessageBox::StandardButton defaultButton = QMessageBox::Yes);

// The refusal of the permission gate.
void refused(QWidget* parent);

QString openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// The save dialog never asks about replacing a file itself: callers that
// replace one ask with saveFileAsking (or their own question).
QString saveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// The save dialog, then `extension` (".tanurpt", ".pdf", ".xlsx") added to a
// name that does not end with it, then, when that file exists, the one
// question "文件<name>已经存在,是否覆盖?" (Yes/No, title "提示信息").
// Empty when the dialog was cancelled or the answer was No.
QString saveFileAsking(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                       const QString& extension);
// "已导出到 <file>" with a button that opens the folder holding the file.
void exportedTo(QWidget* parent, const QString& path);
// Opens a file or folder with the desktop's program for it; false when
// nothing opened it. Tests replace the opener.
bool openWithDesktop(const QString& path);
using DesktopOpener = std::function<bool(const QString& path)>;
void setDesktopOpener(DesktopOpener opener); // empty: the desktop's own
QString directory(QWidget* parent, const QString& caption, const QString& dir);
std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text = QString(),
                                 QLineEdit::EchoMode echo = QLineEdit::Normal);

} // namespace Msg
