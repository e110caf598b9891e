/*
 * Registers the staff list's description and three window makers, with names taken from StaffNames
 * so that callers can share the same constants.
 */
#include "DepartmentWindow.h"
#include "StaffWindows.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListDescription.h"

// The windows of staff records and departments.
void registerStaffWindows() {
    Lists::add(StaffListWindow::description());
    Windows::add(StaffNames::listWindow, [](QWidget* p) { return new StaffListWindow(p); });
    Windows::add(StaffNames::editor, [](QWidget* p) { return new StaffEditor(p); });
    Windows::add(StaffNames::departments, [](QWidget* p) { return new DepartmentWindow(p); });
}
