/*
 * Registers the list descriptions and window factories for fees, owed fees and salaries, so that
 * other code can open a window by its string name without knowing its class; each factory makes a
 * new window under the given parent.
 */
#include "FeeWindows.h"
#include "OwedWindow.h"
#include "SalaryWindows.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListDescription.h"

// The windows of this module, opened by name.
void registerFinanceWindows() {
    Lists::add(FeeListWindow::description());
    Lists::add(SalaryListWindow::description());
    Windows::add(QStringLiteral("frm幼儿收退费"), [](QWidget* p) { return new FeeListWindow(p); });
    Windows::add(QStringLiteral("frm幼儿收退费设置"), [](QWidget* p) { return new FeeEntryWindow(p); });
    Windows::add(QStringLiteral("frm欠费查询"), [](QWidget* p) { return new OwedListWindow(p); });
    Windows::add(SalaryNames::listWindow, [](QWidget* p) { return new SalaryListWindow(p); });
    Windows::add(SalaryNames::paymentWindow, [](QWidget* p) { return new SalaryPaymentWindow(p); });
}
