#pragma once
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// A camera as the photo window uses it: whether it offers its format and
// source dialogs (a camera that offers neither is missing or held by another
// program), the two dialogs, the live picture, saving the current frame as a
// bitmap file, and the two closing operations (stop the live video, then
// release the device).
class Camera {
public:
    virtual ~Camera() = default;

    virtual bool hasFormatDialog() const = 0;
    virtual bool hasSourceDialog() const = 0;
    virtual void showFormatDialog(QWidget* parent) = 0;
    virtual void showSourceDialog(QWidget* parent) = 0;

    // The widget showing the live picture, owned by the parent.
    virtual QWidget* createView(QWidget* parent) = 0;
    virtual void startPreview() = 0;
    // Saves the frame on view now as a bitmap file; false when there is none.
    virtual bool saveFrame(const QString& path) = 0;

    virtual void stopPreview() = 0;
    virtual void release() = 0;

    // Called when the device fails after it was opened (taken by another
    // program, unplugged).
    void onFailure(std::function<void()> handler) { m_failure = std::move(handler); }

protected:
    void failed() {
        if (m_failure) m_failure();
    }

private:
    std::function<void()> m_failure;
};

namespace Cameras {
using Factory = std::function<std::unique_ptr<Camera>()>;
// The factory the photo window takes its camera from; without one (or after
// setFactory({})), the system's camera through Qt Multimedia, from the
// kgcamera plugin beside the executable (a camera that is not there when the
// plugin cannot be loaded).
void setFactory(Factory factory);
std::unique_ptr<Camera> create();
} // namespace Cameras
