#include "DailyWorkWindows.h"
#include "HealthWindows.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListDescription.h"

// The windows of health checks and the daily work schedule, opened by name.
void registerDailyWindows() {
    Lists::add(HealthListWindow::description());
    Windows::add(HealthNames::listWindow, [](QWidget* p) { return new HealthListWindow(p); });
    Windows::add(HealthNames::entryWindow, [](QWidget* p) { return new HealthEntryWindow(p); });
    Windows::add(DailyWorkNames::listWindow, [](QWidget* p) { return new DailyWorkListWindow(p); });
    Windows::add(DailyWorkNames::editor, [](QWidget* p) { return new DailyWorkEditor(p); });
}
