#include "ShellDialogs.h"
#include "ui/WindowRegistry.h"

// The windows of the application shell, opened by name.
void registerAppWindows() {
    Windows::add(QStringLiteral("frm幼儿园信息设置"),
                 [](QWidget* p) { return new KindergartenInfoDialog(p); });
    Windows::add(QStringLiteral("frm背景图"), [](QWidget* p) { return new BackgroundDialog(p); });
}
