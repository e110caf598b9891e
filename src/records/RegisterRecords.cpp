/*
 * Registers the introducer list's description and the list and editor windows of classes and
 * introducers; each lambda builds a new window for the parent it is given, not before it is
 * called.
 */
#include "Classes.h"
#include "Introducers.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListDescription.h"

// The windows of this module, opened by name.
void registerRecordsWindows() {
    Lists::add(IntroducerListWindow::description());
    Windows::add(QStringLiteral("frm班级设置"), [](QWidget* p) { return new ClassListWindow(p); });
    Windows::add(QStringLiteral("frm班级处理"), [](QWidget* p) { return new ClassEditor(p); });
    Windows::add(QStringLiteral("frm介绍人信息"), [](QWidget* p) { return new IntroducerListWindow(p); });
    Windows::add(QStringLiteral("frm介绍人处理"), [](QWidget* p) { return new IntroducerEditor(p); });
}
