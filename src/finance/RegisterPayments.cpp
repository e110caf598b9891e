/*
 * Registers list descriptions and window factories under string names, so that callers need only
 * the name and a parent to get a new window.
 */
#include "CashJournalWindow.h"
#include "CommissionWindows.h"
#include "LoanWindows.h"
#include "OtherIncomeWindows.h"
#include "OverviewWindow.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListDescription.h"

// The windows of commissions, other income and expense, loans and the cash journal.
void registerPaymentsWindows() {
    // Only the four list windows have a description to add here. The editors, the item window and
    // the overview are registered as windows alone. The names below are lookup keys, so renaming
    // one means changing the code that opens the window by it.
    Lists::add(CommissionListWindow::description());
    Lists::add(OtherIncomeListWindow::description());
    Lists::add(LoanListWindow::description());
    Lists::add(CashJournalWindow::description());
    Windows::add(QStringLiteral("frm支付佣金"), [](QWidget* p) { return new CommissionListWindow(p); });
    Windows::add(QStringLiteral("frm支付佣金登记"), [](QWidget* p) { return new CommissionEditor(p); });
    Windows::add(QStringLiteral("frm其他收支"), [](QWidget* p) { return new OtherIncomeListWindow(p); });
    Windows::add(QStringLiteral("frm其他收支登记"), [](QWidget* p) { return new OtherIncomeEditor(p); });
    Windows::add(QStringLiteral("frm收支项目设置"), [](QWidget* p) { return new IncomeItemWindow(p); });
    Windows::add(QStringLiteral("frm借贷登记"), [](QWidget* p) { return new LoanListWindow(p); });
    Windows::add(QStringLiteral("frm借贷登记记录"), [](QWidget* p) { return new LoanEditor(p); });
    Windows::add(QStringLiteral("frm收支日记账"), [](QWidget* p) { return new CashJournalWindow(p); });
    Windows::add(QStringLiteral("frm收支概览"), [](QWidget* p) { return new OverviewWindow(p); });
}
