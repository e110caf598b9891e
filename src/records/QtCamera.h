#pragma once
#include "Camera.h"

#include <QCameraDevice>
#include <QPointer>
#include <QVideoFrame>
#include <memory>

class QCamera;
class QImage;
class QMediaCaptureSession;
class QVideoWidget;

// The system's camera through Qt Multimedia. The format dialog offers the
// camera's own formats, the source dialog the cameras present.
//
// It is built as a plugin of its own (kgcamera, beside the executable) and
// loaded when the photo window first asks for the camera: Qt Multimedia and
// the sound and network libraries it brings are then not loaded by every
// start of the program or of a command. The frame is written as a bitmap by
// the function the program hands over.
class QtCamera : public Camera {
public:
    using BitmapWriter = bool (*)(const QImage& picture, const QString& path);
    explicit QtCamera(BitmapWriter writeBitmap);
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

    BitmapWriter m_writeBitmap;
    QCameraDevice m_device;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    QPointer<QVideoWidget> m_view;
    QVideoFrame m_lastFrame;
};
