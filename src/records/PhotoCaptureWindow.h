#pragma once
#include "Camera.h"
#include "CropSelection.h"

#include <QDialog>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class StillFrameView;

// frm视频拍照: takes a passport-style photograph with the camera. The live
// video fills the left side; a grabbed still frame covers it, and the part to
// keep is chosen with the fixed 133 × 165 frame or a free rectangle. The
// preview shows the photo as it will be stored; confirming stores it in the
// Photo folder and hands it to the open record editors.
class PhotoCaptureWindow : public QDialog {
    Q_OBJECT
public:
    explicit PhotoCaptureWindow(QWidget* parent = nullptr,
                                std::unique_ptr<Camera> camera = Cameras::create());
    ~PhotoCaptureWindow() override;

    QImage preview() const { return m_preview; }
    QImage stillFrame() const { return m_still; }
    const CropSelection& selection() const { return m_selection; }
    // The file stored by the last confirmation.
    QString storedPath() const { return m_stored; }

    void done(int result) override;

    // Mouse input on the still frame, in frame pixels.
    void framePressed(const QPoint& p, Qt::MouseButton button);
    void frameMoved(const QPoint& p);
    void frameReleased(const QPoint& p, Qt::MouseButton button);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeOrRetake();
    void takePicture();
    void retake();
    void confirm();
    void chooseMode();
    void refreshFreeSelection();
    void setPreview(const QImage& picture);
    void cameraUnavailable();
    void closeCamera();
    QColor background() const;

    std::unique_ptr<Camera> m_camera;
    bool m_cameraClosed = false;
    bool m_usable = false;
    bool m_checked = false;
    QTemporaryDir m_temp;

    QImage m_still;
    QImage m_preview;
    QImage m_canvas; // the pixels under the free rectangle
    CropSelection m_selection;
    QString m_stored;

    QStackedWidget* m_videoArea = nullptr;
    StillFrameView* m_frameView = nullptr;
    QLabel* m_previewLabel = nullptr;
    QRadioButton* m_fixedOption = nullptr;
    QRadioButton* m_freeOption = nullptr;
    QPushButton* m_take = nullptr;
    QPushButton* m_format = nullptr;
    QPushButton* m_source = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
