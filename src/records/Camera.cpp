#include "Camera.h"

#include "Photo.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QWidget>

namespace Cameras {
namespace {
Factory& factory() {
    static Factory f;
    return f;
}

// What the photo window gets when the camera plugin cannot be loaded: a
// camera that is not there, which the window reports as missing.
class AbsentCamera : public Camera {
public:
    bool hasFormatDialog() const override { return false; }
    bool hasSourceDialog() const override { return false; }
    void showFormatDialog(QWidget*) override {}
    void showSourceDialog(QWidget*) override {}
    QWidget* createView(QWidget* parent) override { return new QWidget(parent); }
    void startPreview() override {}
    bool saveFrame(const QString&) override { return false; }
    void stopPreview() override {}
    void release() override {}
};

using BitmapWriter = bool (*)(const QImage&, const QString&);
using CreateCamera = Camera* (*)(BitmapWriter);

// The plugin beside the executable, loaded once and kept for the life of the
// process (its cameras' code lives there).
CreateCamera systemCameraEntry() {
    static const CreateCamera entry = []() -> CreateCamera {
        static QLibrary plugin;
        plugin.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/kgcamera"));
        if (!plugin.load()) {
            qWarning("camera plugin: %s", qPrintable(plugin.errorString()));
            return nullptr;
        }
        return reinterpret_cast<CreateCamera>(plugin.resolve("kgCreateCamera"));
    }();
    return entry;
}
} // namespace

void setFactory(Factory f) {
    factory() = std::move(f);
}

std::unique_ptr<Camera> create() {
    if (factory()) return factory()();
    if (CreateCamera entry = systemCameraEntry()) {
        if (Camera* camera = entry(&Photo::saveBitmap)) return std::unique_ptr<Camera>(camera);
    }
    return std::make_unique<AbsentCamera>();
}
} // namespace Cameras
