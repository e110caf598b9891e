/*
 * Takes a photo from a camera and lets the user choose the part to keep. Live video and still
 * frame are two pages of one stack, and takePicture() and retake() switch between them. The still
 * view turns mouse positions into frame pixels and passes them to the window, which updates
 * m_selection and derives m_preview from it. confirm() saves m_preview and hands it to the open
 * record editors. The camera is released once, by whichever of done(), a failure or the destructor
 * comes first.
 */
#include "PhotoCaptureWindow.h"

#include "Photo.h"
#include "PhotoFrame.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The caption doubles as state: takeOrRetake() compares the button's text with this to decide what
// a click means.
const QString kTake = QStringLiteral("拍照(&O)");
const QString kRetake = QStringLiteral("返回重拍(&R)");
const QString kTempFrame = QStringLiteral("TmpPhoto.bmp");
const QString kTempSelection = QStringLiteral("oplloo.bmp");
} // namespace

// Picture1: the still frame, shown whole (scaled down when the panel is
// smaller than the frame), with the fixed frame and the free rectangle over
// it. Mouse positions are handed to the window in frame pixels.
class StillFrameView : public QWidget {
public:
    StillFrameView(PhotoCaptureWindow* window, QWidget* parent) : QWidget(parent), m_window(window) {
        setObjectName(QStringLiteral("Picture1"));
        // Move events then arrive while a button is held, so frameMoved() sees drags and not idle
        // pointer movement.
        setMouseTracking(false);
    }

    void setFrame(const QImage& frame, const QSize& room) {
        m_frame = frame;
        fitInto(room);
        update();
    }

    // Shrinks but does not enlarge: a 1280 × 720 frame in a room of 640 × 480 is shown at 640 ×
    // 360, while a smaller one keeps its size. Without a frame the view shrinks to nothing.
    void fitInto(const QSize& room) {
        QSize shown = m_frame.size();
        if (shown.isEmpty())
            shown = QSize(0, 0);
        else if (shown.width() > room.width() || shown.height() > room.height())
            shown = shown.scaled(room, Qt::KeepAspectRatio);
        setFixedSize(shown);
    }

    QPoint toFrame(const QPoint& p) const {
        // Guards the divisions below. Multiplying first keeps integer precision: with a 1280-pixel
        // frame shown 640 wide, x = 100 becomes 200.
        if (m_frame.isNull() || width() == 0 || height() == 0) return p;
        return QPoint(p.x() * m_frame.width() / width(), p.y() * m_frame.height() / height());
    }
    QRect toView(const QRect& r) const {
        if (m_frame.isNull()) return r;
        const double sx = double(width()) / m_frame.width();
        const double sy = double(height()) / m_frame.height();
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy).toRect();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (m_frame.isNull()) return;
        painter.drawImage(rect(), m_frame);
        // Read from the window at each paint, so code that changes the selection must call
        // update() on this view afterwards.
        const CropSelection& s = m_window->selection();
        if (s.fixedVisible()) {
            // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and
            // height, hence the -1. The white line inside the black one keeps the frame visible on
            // dark and light pictures.
            const QRect r = toView(s.fixedFrame()).adjusted(0, 0, -1, -1);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(r);
            painter.setPen(QPen(Qt::white, 1));
            painter.drawRect(r.adjusted(1, 1, -1, -1));
        }
        if (s.freeVisible() && !s.freeRect().isEmpty()) {
            painter.setPen(QPen(Qt::red, 1, Qt::DashDotLine));
            painter.drawRect(toView(s.freeRect()).adjusted(0, 0, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        m_window->framePressed(toFrame(e->position().toPoint()), e->button());
    }
    void mouseMoveEvent(QMouseEvent* e) override { m_window->frameMoved(toFrame(e->position().toPoint())); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        m_window->frameReleased(toFrame(e->position().toPoint()), e->button());
    }

private:
    PhotoCaptureWindow* m_window;
    QImage m_frame;
};

namespace {
// Picture3: the panel that covers the live video while a still frame is
// shown; keeps the frame centred and fitted when it is resized.
class StillPanel : public QWidget {
public:
    explicit StillPanel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Picture3"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);
    }
    StillFrameView* view = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override {
        // The view is set after the panel is constructed, so a resize before that finds null.
        if (view) view->fitInto(size());
    }
};
} // namespace

PhotoCaptureWindow::PhotoCaptureWindow(QWidget* parent, std::unique_ptr<Camera> camera)
    : QDialog(parent), m_camera(std::move(camera)) {
    setObjectName(QStringLiteral("frm视频拍照"));
    setWindowTitle(QStringLiteral("视频拍照"));

    m_videoArea = new QStackedWidget(this);
    m_videoArea->setMinimumSize(640, 480);
    QWidget* live = m_camera->createView(m_videoArea);
    // Added first and therefore page 0; the still panel becomes page 1. takePicture() and retake()
    // switch by these numbers.
    m_videoArea->addWidget(live);
    auto* panel = new StillPanel(m_videoArea);
    m_frameView = new StillFrameView(this, panel);
    panel->view = m_frameView;
    auto* panelLayout = new QGridLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_frameView, 0, 0, Qt::AlignCenter);
    m_videoArea->addWidget(panel);

    m_previewLabel = new QLabel(this);
    m_previewLabel->setObjectName(QStringLiteral("Picture2"));
    m_previewLabel->setFixedSize(Photo::Width, Photo::Height);

    auto* options = new QGroupBox(this);
    m_fixedOption = new QRadioButton(QStringLiteral("使用固定高宽框选"), options);
    m_fixedOption->setObjectName(QStringLiteral("Option1"));
    m_freeOption = new QRadioButton(QStringLiteral("自定义高宽截选"), options);
    m_freeOption->setObjectName(QStringLiteral("Option2"));
    m_fixedOption->setChecked(true);
    auto* optionLayout = new QVBoxLayout(options);
    optionLayout->addWidget(m_fixedOption);
    optionLayout->addWidget(m_freeOption);

    const auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    m_take = button(QStringLiteral("CmdSaveDIB"), kTake);
    m_format = button(QStringLiteral("CmdFormatDlg"), QStringLiteral("视频格式..."));
    m_source = button(QStringLiteral("CmdSourceDlg"), QStringLiteral("视频源..."));
    m_ok = button(QStringLiteral("cmdOK"), QStringLiteral("确定(&Y)"));
    m_cancel = button(QStringLiteral("Command5"), QStringLiteral("取消(&C)"));

    auto* side = new QVBoxLayout;
    side->addWidget(m_previewLabel, 0, Qt::AlignHCenter);
    side->addWidget(options);
    side->addWidget(m_take);
    side->addWidget(m_format);
    side->addWidget(m_source);
    side->addStretch();
    side->addWidget(m_ok);
    side->addWidget(m_cancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_videoArea, 1);
    layout->addLayout(side);

    connect(m_take, &QPushButton::clicked, this, &PhotoCaptureWindow::takeOrRetake);
    connect(m_format, &QPushButton::clicked, this, [this] { m_camera->showFormatDialog(this); });
    connect(m_source, &QPushButton::clicked, this, [this] { m_camera->showSourceDialog(this); });
    connect(m_ok, &QPushButton::clicked, this, &PhotoCaptureWindow::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // One connection is enough: the two buttons exclude each other, so choosing either toggles
    // this one. It is made after the initial setChecked(), which therefore does not call
    // chooseMode().
    connect(m_fixedOption, &QRadioButton::toggled, this, &PhotoCaptureWindow::chooseMode);

    setPreview(QImage());

    m_take->setEnabled(false);
    m_format->setEnabled(false);
    m_source->setEnabled(false);
    m_ok->setEnabled(false);
    m_format->setEnabled(m_camera->hasFormatDialog());
    m_source->setEnabled(m_camera->hasSourceDialog());
    // The camera counts as usable when it offers both dialogs. Otherwise the take button stays
    // disabled, no preview starts, and showEvent() arranges the message.
    m_usable = m_format->isEnabled() && m_source->isEnabled();
    if (m_usable) {
        m_take->setEnabled(true);
        // Registered before the preview starts, so a failure during the start is caught too. The
        // zero timer lets the camera's callback return before cameraUnavailable() releases that
        // same camera, and drops the call if the window is gone by then.
        m_camera->onFailure([this] { QTimer::singleShot(0, this, &PhotoCaptureWindow::cameraUnavailable); });
        m_camera->startPreview();
    }
}

PhotoCaptureWindow::~PhotoCaptureWindow() {
    // Covers a window destroyed without having passed through done().
    closeCamera();
}

void PhotoCaptureWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once; the message is arranged on the first showing.
    if (m_checked) return;
    m_checked = true;
    // Told once the window is up, so that closing it ends its modal loop.
    if (!m_usable) QTimer::singleShot(0, this, &PhotoCaptureWindow::cameraUnavailable);
}

void PhotoCaptureWindow::cameraUnavailable() {
    // Several failures may be queued, or the window may already be closing; one message at most
    // results.
    if (m_cameraClosed) return;
    closeCamera();
    Msg::box(this, QMessageBox::Critical, QStringLiteral("无法使用"),
             QStringLiteral("没有找到摄像头或者摄像设备已被其他程序占用！"));
    reject();
}

void PhotoCaptureWindow::closeCamera() {
    if (m_cameraClosed) return;
    // Set before the calls below, so a nested call returns at once. The failure handler is removed
    // before stopping, so that stopping cannot report a failure.
    m_cameraClosed = true;
    m_camera->onFailure({});
    m_camera->stopPreview();
    m_camera->release();
}

void PhotoCaptureWindow::done(int result) {
    closeCamera();
    QDialog::done(result);
}

QColor PhotoCaptureWindow::background() const {
    return QApplication::palette().color(QPalette::Button);
}

void PhotoCaptureWindow::setPreview(const QImage& picture) {
    // A null picture becomes an empty canvas in the background colour, so the label has something
    // of the right size to show.
    m_preview = picture.isNull() ? Photo::fitted(QImage(), background()) : picture;
    m_previewLabel->setPixmap(QPixmap::fromImage(m_preview));
}

void PhotoCaptureWindow::takeOrRetake() {
    if (m_take->text() == kTake)
        takePicture();
    else
        retake();
}

void PhotoCaptureWindow::takePicture() {
    const QString file = QDir(m_temp.path()).filePath(kTempFrame);
    // An invalid temporary folder, a failed grab and an unreadable file all end in a null image,
    // which the later steps treat as "no still". The picture is in memory by then, so the file can
    // be removed straight away.
    m_still = m_temp.isValid() && m_camera->saveFrame(file) ? Photo::load(file) : QImage();
    QFile::remove(file);

    m_selection.setFrameSize(m_still.size());
    m_canvas = QImage();
    // The room is taken from the stack because the panel is still the hidden page and may not have
    // its final size yet. Its resizeEvent() fits the frame again when that size changes.
    m_frameView->setFrame(m_still, m_videoArea->size());
    m_videoArea->setCurrentIndex(1);
    m_take->setText(kRetake);
    // A failed grab leaves the still frame and the preview empty; there is
    // then nothing to store.
    m_ok->setEnabled(!m_still.isNull());
    setPreview(m_still.isNull() ? QImage() : Photo::fitted(m_still, background()));
}

void PhotoCaptureWindow::retake() {
    m_take->setText(kTake);
    // The old still and preview remain until the next picture is taken; with this button off they
    // cannot be confirmed meanwhile.
    m_ok->setEnabled(false);
    m_videoArea->setCurrentIndex(0);
}

void PhotoCaptureWindow::chooseMode() {
    m_selection.setMode(m_fixedOption->isChecked() ? CropSelection::Mode::Fixed : CropSelection::Mode::Free);
    m_frameView->update();
}

void PhotoCaptureWindow::framePressed(const QPoint& p, Qt::MouseButton button) {
    if (m_still.isNull()) return;
    m_selection.press(p,
                      button == Qt::LeftButton ? CropSelection::Button::Left : CropSelection::Button::Other);
    m_frameView->update();
}

void PhotoCaptureWindow::frameMoved(const QPoint& p) {
    if (m_still.isNull()) return;
    m_selection.move(p);
    refreshFreeSelection();
    m_frameView->update();
}

void PhotoCaptureWindow::frameReleased(const QPoint& p, Qt::MouseButton button) {
    if (m_still.isNull() || button != Qt::LeftButton) return;
    // When release() returns true, the part under the fixed frame becomes the preview pixel for
    // pixel, without passing through Photo::fitted().
    if (m_selection.release(p)) setPreview(m_still.copy(m_selection.fixedFrame()));
    refreshFreeSelection();
    m_frameView->update();
}

void PhotoCaptureWindow::refreshFreeSelection() {
    if (!m_selection.freeVisible()) return;
    // Clipped because QImage::copy() would fill the area outside the picture: in a 640 × 480
    // frame, a 100 × 100 rectangle at (600, 400) leaves 40 × 80.
    const QRect under = m_selection.freeRect() & m_still.rect();
    m_canvas = under.isEmpty() ? QImage() : m_still.copy(under);
    // m_canvas follows the drag, but the preview waits until the rectangle is finished and has
    // changed since the last preview. This spares a file round trip on each mouse move.
    if (!m_selection.freeFinished() || !m_selection.previewOutOfDate()) return;
    const QString file = QDir(m_temp.path()).filePath(kTempSelection);
    QFile::remove(file);
    // The part is written as a bitmap and read back before fitting. If there is nothing under the
    // rectangle or saving fails, the preview becomes empty.
    const bool saved = m_temp.isValid() && !m_canvas.isNull() && Photo::saveBitmap(m_canvas, file);
    setPreview(saved ? Photo::fitted(Photo::load(file), background()) : QImage());
    // Without this, later calls for the same finished rectangle would write and load the file
    // again.
    m_selection.markPreviewUpToDate();
}

void PhotoCaptureWindow::confirm() {
    // The name ends in .jpg while saveBitmap() writes a bitmap; Photo::load() reads it by content.
    // If saving fails, the window stays open and m_stored is unchanged.
    const QString path = Photo::newPhotoPath(QStringLiteral(".jpg"));
    if (!Photo::saveBitmap(m_preview, path)) {
        Msg::error(this, QStringLiteral("无法保存照片文件：") + QDir::toNativeSeparators(path));
        return;
    }
    m_stored = path;
    // Whichever of the two editors is open receives the picture with its path; one that is closed
    // or has no such photo frame is passed over.
    for (const QString& editor : {QStringLiteral("frm幼儿信息处理"), QStringLiteral("frm教职工档案处理")}) {
        QWidget* window = Windows::findOpen(editor);
        if (!window) continue;
        if (auto* frame = window->findChild<PhotoFrame*>(QStringLiteral("imgPic")))
            frame->setPicture(m_preview, path);
    }
    accept();
}
