/*
 * Routes message boxes, file dialogs and text prompts through one replaceable MessageBackend, so
 * callers work the same with windows, on standard error or with a backend set from outside. The
 * Msg functions compose texts and interpret answers, while backend() chooses who shows them: the
 * object current() points to, or the shared DialogBackend when that is null. The choice holds for
 * the whole process and is not locked. Opening a path on the desktop goes past the backend,
 * through an opener of its own.
 */
#include "Messages.h"
#include "Failure.h"

#include "FileDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPushButton>
#include <QUrl>
#include <cstdio>

namespace {

// Shows real windows; each call waits in a nested event loop until the user answers, so other
// events can still reach the callers' windows meanwhile.
class DialogBackend final : public MessageBackend {
public:
    QMessageBox::StandardButton box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override {
        QMessageBox mb(icon, title, text, buttons, parent);
        // With NoButton, QMessageBox is left to choose its own default.
        if (defaultButton != QMessageBox::NoButton) mb.setDefaultButton(defaultButton);
        return QMessageBox::StandardButton(mb.exec());
    }
    QString openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override {
        return runFileDialog(parent, caption, dir, filter, QFileDialog::AcceptOpen,
                             QFileDialog::ExistingFile);
    }
    QString saveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override {
        // The callers ask their own overwrite questions where they need one:
        // the dialog would ask before the program adds the extension.
        return runFileDialog(parent, caption, dir, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    }
    bool boxWithAction(QWidget* parent, const QString& title, const QString& text,
                       const QString& action) override {
        QMessageBox mb(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        QPushButton* extra = mb.addButton(action, QMessageBox::ActionRole);
        extra->setObjectName(QStringLiteral("btnAction"));
        // Enter then just closes the box; the extra action needs a deliberate choice.
        mb.setDefaultButton(QMessageBox::Ok);
        mb.exec();
        // The added button has no standard code that exec() could return, so the clicked button
        // itself is compared.
        return mb.clickedButton() == extra;
    }
    QString directory(QWidget* parent, const QString& caption, const QString& dir) override {
        return runFileDialog(parent, caption, dir, QString(), QFileDialog::AcceptOpen,
                             QFileDialog::Directory);
    }
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label,
                                     const QString& text, QLineEdit::EchoMode echo) override {
        bool ok = false;
        // Cancelling and confirming an empty line both give an empty string; only ok tells them
        // apart, as nullopt and as "".
        const QString v = QInputDialog::getText(parent, title, label, echo, text, &ok);
        if (!ok) return std::nullopt;
        return v;
    }
};

// Stands in where no user can answer: a box becomes a line on standard error with an answer chosen
// from its buttons, and file, folder and text prompts answer as if cancelled.
class StandardErrorBackend final : public MessageBackend {
public:
    QMessageBox::StandardButton box(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override {
        // A box without a title says its text alone.
        const QString said = title.trimmed().isEmpty() ? text : title + QStringLiteral("：") + text;
        const QByteArray line = said.toUtf8() + '\n';
        // The bytes are written by length and not as a format string, so a % in a message comes
        // out unchanged. The flush brings the line out even if the process ends abruptly
        // afterwards.
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        // The caller's default comes first, so a question that defaults to Yes is answered Yes
        // with nobody present. Without a default the order is No, Cancel, Ok, so a plain Yes/No
        // question is declined.
        if (defaultButton != QMessageBox::NoButton) return defaultButton;
        if (buttons.testFlag(QMessageBox::No)) return QMessageBox::No;
        if (buttons.testFlag(QMessageBox::Cancel)) return QMessageBox::Cancel;
        if (buttons.testFlag(QMessageBox::Ok)) return QMessageBox::Ok;
        return QMessageBox::NoButton;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString directory(QWidget*, const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&,
                                     QLineEdit::EchoMode) override {
        return std::nullopt; // nobody is there to type an answer (a password least of all)
    }
};

// Held in a function so that it is built on first use, whatever order the program's other static
// objects are built in.
Msg::DesktopOpener& desktopOpener() {
    static Msg::DesktopOpener o;
    return o;
}

DialogBackend& dialogs() {
    static DialogBackend b;
    return b;
}

// Returns the pointer by reference so that the setters below can assign to it. Null stands for the
// normal dialogs.
MessageBackend*& current() {
    static MessageBackend* b = nullptr;
    return b;
}

} // namespace

namespace Msg {

// The backend is not owned: it must stay alive while it is set, and null brings the dialogs back.
void setBackend(MessageBackend* backend) { current() = backend; }

void useStandardError() {
    static StandardErrorBackend b;
    current() = &b;
}
// Tests the type of the current backend. With none set the cast of null gives null, so both normal
// dialogs and a backend set from outside count as not headless, unless that one is a
// StandardErrorBackend.
bool isHeadless() {
    return dynamic_cast<StandardErrorBackend*>(current()) != nullptr;
}
MessageBackend& backend() { return current() ? *current() : dialogs(); }

QMessageBox::StandardButton box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton) {
    return backend().box(parent, icon, title, text, buttons, defaultButton);
}

void info(QWidget* parent, const QString& text, const QString& title) {
    box(parent, QMessageBox::Information, title, text);
}
void warning(QWidget* parent, const QString& text, const QString& title) {
    box(parent, QMessageBox::Warning, title, text);
}
void error(QWidget* parent, const QString& text, const QString& title) {
    box(parent, QMessageBox::Critical, title, text);
}
bool question(QWidget* parent, const QString& text, const QString& title,
              QMessageBox::StandardButton defaultButton) {
    // Only Yes counts as consent; any other result is false.
    return box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, defaultButton) ==
           QMessageBox::Yes;
}

QString failureText(const QString& what, const QString& detail) {
    // The program's own reasons already speak to the clerk in Chinese.
    const QString d = detail.trimmed();
    // Chinese characters lie above 0x2E80, so the first one decides: a detail starting with "数"
    // (0x6570) is returned untouched, while "database is locked" starts at 0x64 and gets the
    // Chinese lead. Trimming serves the test only.
    if (!d.isEmpty() && d.front().unicode() >= 0x2E80) return detail;
    const QString lead =
        QStringLiteral("%1没有完成。请检查后再试一次；如果仍然不行，请把下面的说明告诉维护人员。").arg(what);
    // For "保存" the text starts "保存没有完成。", with the detail after a blank line; a blank detail
    // leaves the lead alone.
    return detail.trimmed().isEmpty() ? lead : lead + QStringLiteral("\n\n") + detail;
}
void failure(QWidget* parent, const QString& what, const QString& detail) {
    error(parent, failureText(what, detail));
}

void refused(QWidget* parent) {
    warning(parent, QStringLiteral("您无权浏览或进行此项操作，请联系管理员！"), QStringLiteral("警告"));
}

QString openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    return backend().openFile(parent, caption, dir, filter);
}
QString saveFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    return backend().saveFile(parent, caption, dir, filter);
}
QString directory(QWidget* parent, const QString& caption, const QString& dir) {
    return backend().directory(parent, caption, dir);
}
std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text, QLineEdit::EchoMode echo) {
    return backend().inputText(parent, title, label, text, echo);
}

// Returns the path to write to, or an empty string when the dialog is cancelled or overwriting is
// declined. It only settles the name; writing the file is left to the caller.
QString saveFileAsking(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                       const QString& extension) {
    QString name = saveFile(parent, caption, dir, filter);
    if (name.trimmed().isEmpty()) return {};
    // The extension is added before the existence test, so the question concerns the file really
    // written: "list" with ".xls" asks about "list.xls". "LIST.XLS" already matches and stays as
    // it is.
    if (!extension.isEmpty() && !name.endsWith(extension, Qt::CaseInsensitive)) name += extension;
    if (QFileInfo::exists(name) &&
        box(parent, QMessageBox::Question, QStringLiteral("提示信息"),
            QStringLiteral("文件") + QDir::toNativeSeparators(name) + QStringLiteral("已经存在,是否覆盖?"),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return {};
    return name;
}

void exportedTo(QWidget* parent, const QString& path) {
    const QString text = QStringLiteral("已导出到 ") + QDir::toNativeSeparators(path);
    // The folder is opened only if the extra button was pressed; when that fails, a second box
    // gives the folder's path so that it can be found by hand.
    if (backend().boxWithAction(parent, QStringLiteral("提示"), text, QStringLiteral("打开所在文件夹")))
        if (!openWithDesktop(QFileInfo(path).absolutePath()))
            info(parent, QStringLiteral("没有可以打开文件夹的程序，文件在：\n") +
                             QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

bool openWithDesktop(const QString& path) {
    // A set opener comes before the headless test, so it is called even when messages go to
    // standard error.
    if (desktopOpener()) return desktopOpener()(path);
    // Without a user no desktop program is started; the caller sees false, the same as a failed
    // opening.
    if (isHeadless()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Passing an empty opener returns openWithDesktop to its normal behaviour.
void setDesktopOpener(DesktopOpener opener) {
    desktopOpener() = std::move(opener);
}

} // namespace Msg
