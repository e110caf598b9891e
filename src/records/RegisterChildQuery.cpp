#include "records/ChildBatchWindow.h"
#include "records/ChildQueryWindow.h"
#include "ui/WindowRegistry.h"

// The detailed query and the batch operations of the children's records,
// opened by name from the children list.
void registerChildQueryWindows() {
    Windows::add(QStringLiteral("frm学生档案查询"),
                 [](QWidget* parent) { return new ChildQueryWindow(parent); });
    Windows::add(QStringLiteral("frm批量操作"), [](QWidget* parent) { return new ChildBatchWindow(parent); });
}
