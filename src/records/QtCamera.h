#pragma once
#include "Camera.h"

#include <QCameraDevice>
#include <QPointer>
#include <QVideoFrame>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoWidget;

// The system's camera through Qt Multimedia. The format dialog offers the
// camera's own formats, the source dialog the cameras present.
class QtCamera : public Camera {
public:
    QtCamera();
    ~QtCamera() override;

    bool hasFormatDialog() const override;
    bool hasSourceDialog() const override;
    void showFormatDialog(QWidget* parent) override;
    void showSourceDialog(QWidget* parent) override;

    QWidget* createView(QWidget* parent) override;
    void startPreview() override;
    bool saveFrame(const QString& path) override;

    void stopPreview() override;
    void release() override;

private:
    void useDevice(const QCameraDevice& device);

    QCameraDevice m_device;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    QPointer<QVideoWidget> m_view;
    QVideoFrame m_lastFrame;
};
