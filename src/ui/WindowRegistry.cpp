/*
 * Maps names to window factories and to plain actions, and opens modules behind the permission
 * check. Registration fills the two tables; later a lookup by name builds a window or runs an
 * action, and an unknown name gives nullptr or false. openModule() asks the gate first, so after a
 * refusal the window is not even built.
 */
#include "WindowRegistry.h"
#include "Messages.h"
#include "data/Session.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace Windows {

namespace {
// A function-local static is built on first use, so registering works even during static
// initialisation.
QHash<QString, Factory>& factories() {
    static QHash<QString, Factory> f;
    return f;
}
} // namespace

void add(const QString& name, Factory factory) { factories().insert(name, std::move(factory)); }
bool exists(const QString& name) { return factories().contains(name); }

QWidget* create(const QString& name, QWidget* parent) {
    const auto it = factories().constFind(name);
    if (it == factories().constEnd()) return nullptr;
    QWidget* w = (*it)(parent);
    // findOpen() searches by object name; a name the factory has set itself is kept.
    if (w && w->objectName().isEmpty()) w->setObjectName(name);
    return w;
}

bool openModal(const QString& name, QWidget* parent) {
    // The guarded pointer turns null if the window is destroyed while exec() runs, which makes the
    // final delete harmless.
    QPointer<QWidget> w = create(name, parent);
    if (!w) return false;
    if (auto* dlg = qobject_cast<QDialog*>(w.data())) {
        dlg->setModal(true);
        dlg->exec();
    } else {
        w->setWindowFlag(Qt::Window, true);
        w->setWindowModality(Qt::ApplicationModal);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // show() returns at once, so true here means opened, not yet closed.
        w->show();
        return true;
    }
    delete w.data();
    return true;
}

QWidget* findOpen(const QString& name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->isWindow() && w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

} // namespace Windows

namespace Actions {
namespace {
QHash<QString, std::function<void(QWidget*)>>& actions() {
    static QHash<QString, std::function<void(QWidget*)>> a;
    return a;
}
} // namespace

void add(const QString& name, std::function<void(QWidget* parent)> action) {
    actions().insert(name, std::move(action));
}
bool exists(const QString& name) { return actions().contains(name); }
bool run(const QString& name, QWidget* parent) {
    const auto it = actions().constFind(name);
    if (it == actions().constEnd()) return false;
    (*it)(parent);
    return true;
}
} // namespace Actions

bool gateAllows(QWidget* parent, const QString& permission) {
    if (Permissions::granted(permission)) return true;
    Msg::refused(parent);
    return false;
}

bool openModule(QWidget* parent, const QString& permission, const QString& windowName) {
    if (!gateAllows(parent, permission)) return false;
    return Windows::openModal(windowName, parent);
}
