/*
 * Registers the list and editor windows of both standards; the two editor names share the class
 * StandardEditor, and the StandardKind passed in the lambda decides which standard is edited.
 */
#include "StandardsWindows.h"
#include "ui/WindowRegistry.h"

// The windows of the fee and salary standards, opened by name.
void registerStandardsWindows() {
    Windows::add(QStringLiteral("frm收费标准"), [](QWidget* p) { return new FeeStandardList(p); });
    Windows::add(QStringLiteral("frm收费标准设置"),
                 [](QWidget* p) { return new StandardEditor(StandardKind::fees(), p); });
    Windows::add(QStringLiteral("frm工资标准"), [](QWidget* p) { return new SalaryStandardList(p); });
    Windows::add(QStringLiteral("frm工资标准设置"),
                 [](QWidget* p) { return new StandardEditor(StandardKind::salaries(), p); });
}
