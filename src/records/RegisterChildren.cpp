/*
 * Enters the children's list description and three window makers under the names other code opens
 * them by; no window is built here, since each lambda runs when the registry calls it.
 */
#include "records/ChildArchiveWindow.h"
#include "records/ChildEditor.h"
#include "records/PhotoCaptureWindow.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListDescription.h"

// The windows of the children's records, opened by name.
void registerChildrenWindows() {
    Lists::add(ChildArchiveWindow::description());
    Windows::add(QStringLiteral("frm幼儿档案资料"),
                 [](QWidget* parent) { return new ChildArchiveWindow(parent); });
    Windows::add(QStringLiteral("frm幼儿信息处理"), [](QWidget* parent) { return new ChildEditor(parent); });
    Windows::add(QStringLiteral("frm视频拍照"),
                 [](QWidget* parent) { return new PhotoCaptureWindow(parent); });
}
