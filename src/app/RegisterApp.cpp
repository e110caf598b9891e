/*
 * Ties four window names to factories that each build one dialog on the parent they are handed, so
 * callers can open a window by its name alone.
 */
#include "Reminders.h"
#include "ShellDialogs.h"
#include "ui/WindowRegistry.h"

// The windows of the application shell, opened by name.
void registerAppWindows() {
    Windows::add(QStringLiteral("frm幼儿园信息设置"),
                 [](QWidget* p) { return new KindergartenInfoDialog(p); });
    Windows::add(QStringLiteral("frm每日提醒"), [](QWidget* p) { return new RemindersDialog(p); });
    Windows::add(QStringLiteral("frm提醒设置"), [](QWidget* p) { return new ReminderSettingsDialog(p); });
    Windows::add(QStringLiteral("frm背景图"), [](QWidget* p) { return new BackgroundDialog(p); });
}
