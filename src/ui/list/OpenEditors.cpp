/*
 * Finds open windows by name and reports a missing window, combo or list window type as false or
 * nullptr, so callers can try without checking first.
 */
#include "OpenEditors.h"
#include "ListWindow.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>

bool appendToOpenCombo(const QString& windowName, const QString& comboName, const QString& text) {
    QWidget* w = Windows::findOpen(windowName);
    if (!w) return false;
    auto* combo = w->findChild<QComboBox*>(comboName);
    if (!combo) return false;
    combo->addItem(text);
    return true;
}

ListWindow* openListWindow(const QString& windowName) {
    return qobject_cast<ListWindow*>(Windows::findOpen(windowName));
}
