#include "DepartmentWindow.h"
#include "StaffWindows.h"
#include "finance/SalaryWindows.h"
#include "ui/WindowRegistry.h"

// The windows of staff records, departments and salary payments.
void registerStaffWindows() {
    Windows::add(StaffNames::listWindow, [](QWidget* p) { return new StaffListWindow(p); });
    Windows::add(StaffNames::editor, [](QWidget* p) { return new StaffEditor(p); });
    Windows::add(StaffNames::departments, [](QWidget* p) { return new DepartmentWindow(p); });
    Windows::add(SalaryNames::listWindow, [](QWidget* p) { return new SalaryListWindow(p); });
    Windows::add(SalaryNames::paymentWindow, [](QWidget* p) { return new SalaryPaymentWindow(p); });
}
