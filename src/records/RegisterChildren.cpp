#include "records/PhotoCaptureWindow.h"
#include "ui/WindowRegistry.h"

// The windows of the children's records, opened by name.
void registerChildrenWindows() {
    Windows::add(QStringLiteral("frm视频拍照"),
                 [](QWidget* parent) { return new PhotoCaptureWindow(parent); });
}
