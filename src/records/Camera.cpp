#include "Camera.h"

#include "QtCamera.h"

namespace Cameras {
namespace {
Factory& factory() {
    static Factory f;
    return f;
}
} // namespace

void setFactory(Factory f) {
    factory() = std::move(f);
}

std::unique_ptr<Camera> create() {
    if (factory()) return factory()();
    return std::make_unique<QtCamera>();
}
} // namespace Cameras
