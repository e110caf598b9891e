/*
 * Drives one video device for the preview, keeps the newest valid frame and writes it to a file on
 * request. A device is remembered from construction on, but the QCamera is made by useDevice() at
 * the first preview or at a change of source. Session, camera and view are joined whichever of
 * createView() and startPreview() comes first. release() gives up the camera but keeps device,
 * session and view, so a later startPreview() can open it again.
 */
#include "QtCamera.h"

#include <QCamera>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QVideoWidget>

namespace {
// A list to choose one entry from; the chosen row, or -1 when cancelled.
int chooseFrom(QWidget* parent, const QString& title, const QString& label, const QStringList& entries,
               int current) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(label, &dialog));
    auto* list = new QListWidget(&dialog);
    list->addItems(entries);
    if (current >= 0 && current < entries.size()) list->setCurrentRow(current);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted) return -1;
    // Also -1 when 确定 is pressed with no row selected, so callers need one test for both cases.
    return list->currentRow();
}

QString formatText(const QCameraFormat& f) {
    const QSize s = f.resolution();
    // A range is shown when the lower rate is above 0 and differs from the upper: 15 and 30 give
    // 15-30, while 30 and 30 give 30. Three significant digits turn 29.97 into 30.
    QString fps = QString::number(f.maxFrameRate(), 'g', 3);
    if (f.minFrameRate() > 0 && f.minFrameRate() < f.maxFrameRate())
        fps = QString::number(f.minFrameRate(), 'g', 3) + QLatin1Char('-') + fps;
    return QStringLiteral("%1 × %2    %3 帧/秒    %4")
        .arg(s.width())
        .arg(s.height())
        .arg(fps, QVideoFrameFormat::pixelFormatToString(f.pixelFormat()));
}
} // namespace

QtCamera::QtCamera(BitmapWriter writeBitmap)
    : m_writeBitmap(writeBitmap), m_device(QMediaDevices::defaultVideoInput()) {}

QtCamera::~QtCamera() {
    stopPreview();
    release();
}

bool QtCamera::hasFormatDialog() const {
    return !m_device.isNull();
}

bool QtCamera::hasSourceDialog() const {
    return !m_device.isNull();
}

void QtCamera::useDevice(const QCameraDevice& device) {
    m_device = device;
    // Forgets the old device's picture, so that saveFrame() cannot store it after a change of
    // source.
    m_lastFrame = QVideoFrame();
    if (!m_session) {
        m_session = std::make_unique<QMediaCaptureSession>();
        // The view may have been created before there was a session; createView() covers the
        // opposite order.
        if (m_view) m_session->setVideoOutput(m_view.data());
    }
    m_camera = std::make_unique<QCamera>(device);
    // The camera is its own context object, so the connection ends when the camera is replaced or
    // released.
    QObject::connect(m_camera.get(), &QCamera::errorOccurred, m_camera.get(),
                     [this](QCamera::Error error, const QString&) {
                         if (error != QCamera::NoError) failed();
                     });
    m_session->setCamera(m_camera.get());
}

QWidget* QtCamera::createView(QWidget* parent) {
    m_view = new QVideoWidget(parent);
    QObject::connect(m_view->videoSink(), &QVideoSink::videoFrameChanged, m_view.data(),
                     [this](const QVideoFrame& frame) {
                         // An invalid frame is passed over and the last good one stays available
                         // to saveFrame().
                         if (frame.isValid()) m_lastFrame = frame;
                     });
    if (m_session) m_session->setVideoOutput(m_view.data());
    return m_view;
}

void QtCamera::startPreview() {
    if (m_device.isNull()) return;
    // Covers the first start and a start after release(), which has dropped the camera.
    if (!m_camera) useDevice(m_device);
    m_camera->start();
}

void QtCamera::showFormatDialog(QWidget* parent) {
    const QList<QCameraFormat> formats = m_device.videoFormats();
    QStringList entries;
    int current = -1;
    for (int i = 0; i < formats.size(); ++i) {
        entries << formatText(formats[i]);
        if (m_camera && formats[i] == m_camera->cameraFormat()) current = i;
    }
    const int chosen =
        chooseFrom(parent, QStringLiteral("视频格式"), QStringLiteral("图像大小与格式："), entries, current);
    if (chosen < 0 || !m_camera) return;
    // The format is changed with the camera stopped, and a preview that was not running is not
    // started by the choice.
    const bool active = m_camera->isActive();
    m_camera->stop();
    m_camera->setCameraFormat(formats[chosen]);
    if (active) m_camera->start();
}

void QtCamera::showSourceDialog(QWidget* parent) {
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    QStringList entries;
    int current = -1;
    for (int i = 0; i < devices.size(); ++i) {
        entries << devices[i].description();
        if (devices[i] == m_device) current = i;
    }
    const int chosen =
        chooseFrom(parent, QStringLiteral("视频源"), QStringLiteral("摄像设备："), entries, current);
    // Choosing the device already in use leaves its preview running undisturbed.
    if (chosen < 0 || devices[chosen] == m_device) return;
    // Must be read before useDevice(), which replaces m_camera with a new, stopped one.
    const bool active = m_camera && m_camera->isActive();
    if (m_camera) m_camera->stop();
    useDevice(devices[chosen]);
    if (active) m_camera->start();
}

bool QtCamera::saveFrame(const QString& path) {
    // False until the first frame has arrived. It also answers false when the frame cannot be
    // converted, when there is no writer, or when the writer fails.
    if (!m_lastFrame.isValid()) return false;
    const QImage image = m_lastFrame.toImage();
    if (image.isNull()) return false;
    return m_writeBitmap && m_writeBitmap(image, path);
}

void QtCamera::stopPreview() {
    if (m_camera) m_camera->stop();
}

void QtCamera::release() {
    // The session lets go of the camera before it is deleted.
    if (m_session) m_session->setCamera(nullptr);
    m_camera.reset();
    m_lastFrame = QVideoFrame();
}

// The plugin's one entry: the program resolves it by name.
extern "C" Q_DECL_EXPORT Camera* kgCreateCamera(QtCamera::BitmapWriter writeBitmap) {
    // The caller owns the object. C linkage keeps the name unmangled, which the lookup by name
    // depends on.
    return new QtCamera(writeBitmap);
}
