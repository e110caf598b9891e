/*
 * Tests taking a photo, from the crop selection alone up to the finished file. Most window tests
 * go through open(), which hands the window a scripted camera with a known picture. They then
 * click and drag as a user would and compare the still frame, the preview and the stored file with
 * pixels cut from that picture. The camera writes its calls into a list held by the test object,
 * so the order of start, grab, stop and release can be checked even after the window has given the
 * camera up.
 */
#include "TestSupport.h"
#include "data/AppPaths.h"
#include "records/CropSelection.h"
#include "records/Photo.h"
#include "records/PhotoCaptureWindow.h"
#include "records/PhotoFrame.h"
#include "records/QtCamera.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QMediaDevices>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

namespace {
// A camera that shows nothing and delivers a known frame.
class ScriptedCamera : public Camera {
public:
    // The call list belongs to the test and has to outlive the camera. With present set to false
    // the camera reports neither dialog, and the window then treats it as missing.
    ScriptedCamera(QImage frame, QStringList* calls, bool present = true)
        : m_frame(std::move(frame)), m_calls(calls), m_present(present) {}
    bool hasFormatDialog() const override { return m_present; }
    bool hasSourceDialog() const override { return m_present; }
    void showFormatDialog(QWidget*) override { m_calls->append(QStringLiteral("format")); }
    void showSourceDialog(QWidget*) override { m_calls->append(QStringLiteral("source")); }
    QWidget* createView(QWidget* parent) override { return new QLabel(QStringLiteral("live"), parent); }
    void startPreview() override { m_calls->append(QStringLiteral("start")); }
    // The call is noted before the outcome is known, so a failed grab appears in the list as well.
    // A null frame writes no file and returns false. The format is named explicitly and does not
    // depend on the ending of the path.
    bool saveFrame(const QString& path) override {
        m_calls->append(QStringLiteral("grab"));
        m_savedTo = path;
        return !m_frame.isNull() && m_frame.save(path, "BMP");
    }
    void stopPreview() override { m_calls->append(QStringLiteral("stop")); }
    void release() override { m_calls->append(QStringLiteral("release")); }
    // Lets a test report the loss of the device from outside.
    void fail() { failed(); }

    QImage m_frame;
    QStringList* m_calls;
    bool m_present;
    // Remembered so that a test can check where the grabbed file lay and that it has been removed.
    QString m_savedTo;
};

// Every pixel different from its neighbours, so a copy shows where it came from.
QImage patterned(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    // Red and green repeat after 256 pixels, and blue takes up the higher part of the position:
    // (44, 20) and (300, 20) share red 44 and green 20 but have blue 7 and 71.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16 + 7));
    return image;
}

// The colour that fills the preview around a picture that does not cover it. It is read from the
// application palette, so it follows the style in use.
QColor face() {
    return QApplication::palette().color(QPalette::Button);
}

// Stops the whole run with the name of the control, instead of letting a test go on with a null
// pointer.
template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// Searches subfolders too and returns paths relative to the given folder.
QStringList filesUnder(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    return files;
}
} // namespace

class CameraTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fixedFrameStaysInside_data();
    void fixedFrameStaysInside();
    void freeRectangleDrawnAndDragged();

    void noCameraSaysSoAndCloses();
    void systemCameraIsAPlugin();
    void systemCameraAbsent();
    void openingEnablesTheCamera();
    void takeShowsWholeFrameAndRetakeReturns();
    void fixedFrameCopiesExactPixels();
    void largeFrameShownSmallerKeepsFramePixels();
    void freeSelectionStoredScaled_data();
    void freeSelectionStoredScaled();
    void otherButtonResetsFreeRectangle();
    void confirmStoresAndHandsToEditors();
    void failedGrabLeavesNothingToStore();
    void cancelStoresNothing();
    void deviceLostCloses();

private:
    PhotoCaptureWindow* open(QImage frame, bool present = true);

    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msg;
    QStringList m_calls;
    // Not owned: the window holds the camera, so this pointer is valid only as long as m_window
    // keeps it.
    ScriptedCamera* m_camera = nullptr;
    std::unique_ptr<PhotoCaptureWindow> m_window;
};

void CameraTest::init() {
    m_app = std::make_unique<TestAppDir>();
    m_msg = std::make_unique<ScriptedMessages>();
    // The same test object serves all tests, so calls left from the one before have to be cleared.
    m_calls.clear();
}

void CameraTest::cleanup() {
    // The window goes first. Closing it down can still reach the camera and the messages, and both
    // need the objects released after it.
    m_window.reset();
    m_camera = nullptr;
    m_msg.reset();
    m_app.reset();
}

PhotoCaptureWindow* CameraTest::open(QImage frame, bool present) {
    auto camera = std::make_unique<ScriptedCamera>(std::move(frame), &m_calls, present);
    // Fetched before the move, after which the local pointer is empty.
    m_camera = camera.get();
    m_window = std::make_unique<PhotoCaptureWindow>(nullptr, std::move(camera));
    m_window->show();
    // Without a camera the window closes by itself, so waiting for it to appear could run into the
    // timeout.
    if (present && !QTest::qWaitForWindowExposed(m_window.get())) qWarning("window not exposed");
    QCoreApplication::processEvents();
    return m_window.get();
}

// --- the selection on its own ---------------------------------------------

void CameraTest::fixedFrameStaysInside_data() {
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("corner");
    // 320 × 240 frame: the 133 × 165 frame starts centred at (93, 37); held at (100, 50).
    QTest::newRow("inside") << QPoint(150, 40) << QPoint(143, 27);
    // The frame is held 7, 13 inside its corner. The pointer asks for x = 400 - 7 = 393, but the
    // frame stops at 320 - 133 = 187; y is 50 - 13 = 37.
    QTest::newRow("past the right edge") << QPoint(400, 50) << QPoint(187, 37);
    QTest::newRow("past the top left") << QPoint(-50, -50) << QPoint(0, 0);
    // y would be 300 - 13 = 287 and is limited to 240 - 165 = 75.
    QTest::newRow("past the bottom") << QPoint(100, 300) << QPoint(93, 75);
}

void CameraTest::fixedFrameStaysInside() {
    QFETCH(QPoint, to);
    QFETCH(QPoint, corner);
    CropSelection s;
    s.setFrameSize(QSize(320, 240));
    // Centred with the halves dropped: (320 - 133) / 2 = 93.5 gives 93, and (240 - 165) / 2 = 37.5
    // gives 37.
    QCOMPARE(s.fixedFrame(), QRect(93, 37, 133, 165));
    QVERIFY(s.fixedVisible());
    s.press(QPoint(100, 50), CropSelection::Button::Left);
    s.move(to);
    // release() returns true when it ends a drag of the frame, and false after a press that did
    // not take hold of it.
    QVERIFY(s.release(to));
    QCOMPARE(s.fixedFrame(), QRect(corner, QSize(133, 165)));
    // A press beside the frame does not take it.
    s.press(QPoint(0, 239), CropSelection::Button::Left);
    QVERIFY(!s.release(QPoint(50, 50)));
    QCOMPARE(s.fixedFrame(), QRect(corner, QSize(133, 165)));
}

void CameraTest::freeRectangleDrawnAndDragged() {
    CropSelection s;
    s.setFrameSize(QSize(400, 400));
    s.setMode(CropSelection::Mode::Free);
    QVERIFY(!s.fixedVisible());
    // Drawn up and to the left of the anchor.
    s.press(QPoint(300, 350), CropSelection::Button::Left);
    s.move(QPoint(100, 100));
    // The size is the distance between the two points, 300 - 100 and 350 - 100, and the corner is
    // the upper left one whatever the direction of drawing.
    QCOMPARE(s.freeRect(), QRect(100, 100, 200, 250));
    QVERIFY(!s.freeFinished());
    s.release(QPoint(34, 20));
    // The release point counts as the last move: 300 - 34 = 266 and 350 - 20 = 330.
    QCOMPARE(s.freeRect(), QRect(34, 20, 266, 330));
    QVERIFY(s.freeFinished());
    QVERIFY(s.previewOutOfDate());
    // Cleared here so that the check after the drag shows that moving the rectangle sets the mark
    // again.
    s.markPreviewUpToDate();
    // Grabbed at (50, 40), i.e. 16, 20 inside; dropped at (116, 60).
    s.press(QPoint(50, 40), CropSelection::Button::Left);
    s.move(QPoint(80, 50));
    s.release(QPoint(116, 60));
    // The grip offset is kept, so the corner lands at 116 - 16 = 100 and 60 - 20 = 40 while the
    // size is unchanged.
    QCOMPARE(s.freeRect(), QRect(100, 40, 266, 330));
    QVERIFY(s.previewOutOfDate());
    // Another button hides and resets it.
    s.press(QPoint(120, 60), CropSelection::Button::Other);
    QVERIFY(!s.freeVisible());
    QVERIFY(!s.freeFinished());
    // A click without moving gives no width and nothing to preview.
    s.press(QPoint(10, 10), CropSelection::Button::Left);
    s.release(QPoint(10, 10));
    QVERIFY(!s.previewOutOfDate());
}

// --- the window with a scripted camera -------------------------------------

void CameraTest::noCameraSaysSoAndCloses() {
    PhotoCaptureWindow* w = open(patterned(320, 240), false);
    // The window closes only once events are handled, so the test waits for it instead of checking
    // at once.
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(m_msg->shown.size(), 1);
    QCOMPARE(m_msg->last().text, QStringLiteral("没有找到摄像头或者摄像设备已被其他程序占用！"));
    QCOMPARE(m_msg->last().title, QStringLiteral("无法使用"));
    QCOMPARE(m_msg->last().icon, QMessageBox::Critical);
    // The preview was never started, yet the camera is still stopped and released.
    QCOMPARE(m_calls, QStringList({"stop", "release"}));
    QCOMPARE(w->result(), int(QDialog::Rejected));
    m_window.reset();
    // Destroying the closed window must not stop or release the camera a second time.
    QCOMPARE(m_calls, QStringList({"stop", "release"}));
}

// The program's own copy of the system camera is the plugin beside it: it
// loads (every symbol it needs resolves) and offers its entry.
void CameraTest::systemCameraIsAPlugin() {
    // The path has no file ending; QLibrary tries the ones usual on the platform.
    QLibrary plugin(QFileInfo(QStringLiteral(KG_EXECUTABLE)).absolutePath() + QStringLiteral("/kgcamera"));
    QVERIFY2(plugin.load(), qPrintable(plugin.errorString()));
    QVERIFY(plugin.resolve("kgCreateCamera"));
}

void CameraTest::systemCameraAbsent() {
    // The checks below expect no device, so they mean nothing on a machine that has one.
    if (!QMediaDevices::videoInputs().isEmpty()) QSKIP("a camera is attached");
    QtCamera camera(&Photo::saveBitmap);
    QVERIFY(!camera.hasFormatDialog());
    QVERIFY(!camera.hasSourceDialog());
    QVERIFY(!camera.saveFrame(m_app->file(QStringLiteral("x.bmp"))));

    // No camera is passed in, so the window has to find out by itself that there is none.
    PhotoCaptureWindow w;
    w.show();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("没有找到摄像头或者摄像设备已被其他程序占用！")});
}

void CameraTest::openingEnablesTheCamera() {
    PhotoCaptureWindow* w = open(patterned(320, 240));
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("视频拍照"));
    QVERIFY(child<QPushButton>(w, "CmdSaveDIB")->isEnabled());
    QVERIFY(child<QPushButton>(w, "CmdFormatDlg")->isEnabled());
    QVERIFY(child<QPushButton>(w, "CmdSourceDlg")->isEnabled());
    // There is no picture to store until one has been taken.
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());
    QVERIFY(child<QRadioButton>(w, "Option1")->isChecked());
    QCOMPARE(m_calls, QStringList({"start"}));
    QTest::mouseClick(child<QPushButton>(w, "CmdFormatDlg"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(w, "CmdSourceDlg"), Qt::LeftButton);
    QCOMPARE(m_calls, QStringList({"start", "format", "source"}));
    QVERIFY(m_msg->shown.isEmpty());
}

void CameraTest::takeShowsWholeFrameAndRetakeReturns() {
    const QImage frame = patterned(320, 240);
    PhotoCaptureWindow* w = open(frame);
    auto* take = child<QPushButton>(w, "CmdSaveDIB");
    auto* area = w->findChild<QStackedWidget*>();
    QTest::mouseClick(take, Qt::LeftButton);
    QCOMPARE(take->text(), QStringLiteral("返回重拍(&R)"));
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    // Equal to the last pixel although it went through a file, because a bitmap loses nothing.
    QCOMPARE(w->stillFrame(), frame);
    QCOMPARE(area->currentWidget()->objectName(), QStringLiteral("Picture3"));
    // A frame of this size is shown at full size, so positions in the view are positions in the
    // frame.
    QCOMPARE(child<QWidget>(w, "Picture1")->size(), QSize(320, 240));
    // The whole frame fitted: wider than high, so 133 wide and centred.
    QCOMPARE(w->preview(), Photo::fitted(frame, face()));
    // The grabbed file lay in a private folder and is gone.
    QVERIFY(!m_camera->m_savedTo.startsWith(m_app->path()));
    QVERIFY(!QFile::exists(m_camera->m_savedTo));
    QVERIFY(filesUnder(m_app->path()).filter(QStringLiteral(".bmp")).isEmpty());

    QTest::mouseClick(take, Qt::LeftButton);
    QCOMPARE(take->text(), QStringLiteral("拍照(&O)"));
    // Going back to the live view gives up the picture, so it can't be confirmed any more.
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());
    QCOMPARE(area->currentIndex(), 0);
}

void CameraTest::fixedFrameCopiesExactPixels() {
    const QImage frame = patterned(320, 240);
    PhotoCaptureWindow* w = open(frame);
    QTest::mouseClick(child<QPushButton>(w, "CmdSaveDIB"), Qt::LeftButton);
    auto* view = child<QWidget>(w, "Picture1");
    QCOMPARE(w->selection().fixedFrame(), QRect(93, 37, 133, 165));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(view, QPoint(130, 45));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(150, 40));
    // The drag from (100, 50) to (150, 40) shifts the frame by 50, -10: from (93, 37) to (143,
    // 27).
    QCOMPARE(w->selection().fixedFrame(), QRect(143, 27, 133, 165));
    // QImage compares the format as well as the pixels, so the expected cut is first brought into
    // the format of the preview.
    QCOMPARE(w->preview(), frame.copy(143, 27, 133, 165).convertToFormat(w->preview().format()));

    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    const QString stored = w->storedPath();
    QVERIFY(Photo::isInPhotoDir(stored));
    QVERIFY(stored.endsWith(QStringLiteral(".jpg")));
    const QImage file = Photo::load(stored).convertToFormat(QImage::Format_RGB32);
    // An exact match is possible despite the .jpg ending because the content is a bitmap, as
    // confirmStoresAndHandsToEditors() shows.
    QCOMPARE(file, frame.copy(143, 27, 133, 165));
    QCOMPARE(m_calls, QStringList({"start", "grab", "stop", "release"}));
}

void CameraTest::largeFrameShownSmallerKeepsFramePixels() {
    const QImage frame = patterned(1600, 1200);
    PhotoCaptureWindow* w = open(frame);
    QTest::mouseClick(child<QPushButton>(w, "CmdSaveDIB"), Qt::LeftButton);
    auto* view = child<QWidget>(w, "Picture1");
    // The frame is too large for the view and is shown reduced, so mouse positions have to be
    // scaled back to frame pixels.
    QVERIFY(view->width() < 1600);
    QCOMPARE(w->selection().fixedFrame(), QRect(733, 517, 133, 165));
    // A click in the middle of the frame as shown takes the frame's own pixels.
    const QPoint centre(view->width() * 800 / 1600, view->height() * 600 / 1200);
    QTest::mousePress(view, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(view, Qt::LeftButton, {}, centre);
    // The middle, (800, 600), lies inside the fixed frame. The press takes hold of it, and the
    // release at the same point must not shift it through rounding.
    QCOMPARE(w->selection().fixedFrame(), QRect(733, 517, 133, 165));
    // Cut from the full-size frame; a cut from the reduced display would differ.
    QCOMPARE(w->preview(), frame.copy(733, 517, 133, 165).convertToFormat(w->preview().format()));
}

void CameraTest::freeSelectionStoredScaled_data() {
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QRect>("painted");
    // Exactly twice the preview size, so it is halved and leaves no margin.
    QTest::newRow("266 x 330") << QRect(20, 30, 266, 330) << QRect(0, 0, 133, 165);
    // The width decides: 266 x 100 is halved to 133 x 50. The margin above is (165 - 50) / 2 =
    // 57.5, which ends up as 58.
    QTest::newRow("wider than high") << QRect(10, 10, 266, 100) << QRect(0, 58, 133, 50);
    // A small selection is not enlarged, only centred: (133 - 51) / 2 = 41 and (165 - 61) / 2 =
    // 52.
    QTest::newRow("small") << QRect(5, 5, 51, 61) << QRect(41, 52, 51, 61);
}

void CameraTest::freeSelectionStoredScaled() {
    QFETCH(QRect, selection);
    QFETCH(QRect, painted);
    const QImage frame = patterned(400, 400);
    PhotoCaptureWindow* w = open(frame);
    QTest::mouseClick(child<QPushButton>(w, "CmdSaveDIB"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>(w, "Option2"), Qt::LeftButton);
    QVERIFY(!w->selection().fixedVisible());
    auto* view = child<QWidget>(w, "Picture1");
    QCOMPARE(view->size(), QSize(400, 400));
    QTest::mousePress(view, Qt::LeftButton, {}, selection.topLeft());
    QTest::mouseMove(view, selection.topLeft() + QPoint(selection.width(), selection.height()) / 2);
    // The release point is the corner plus the full size. QRect::bottomRight() would be one pixel
    // short in both directions, since the selection measures distances.
    QTest::mouseRelease(view, Qt::LeftButton, {},
                        selection.topLeft() + QPoint(selection.width(), selection.height()));
    QCOMPARE(w->selection().freeRect(), selection);

    const QImage expected = Photo::fitted(frame.copy(selection), face());
    QCOMPARE(w->preview(), expected);
    QCOMPARE(w->preview().pixelColor(painted.topLeft()), expected.pixelColor(painted.topLeft()));
    // Where there is a margin, the pixel just above the picture has the fill colour and the first
    // pixel of the picture does not. This fixes the upper edge to the pixel.
    if (painted.top() > 0) {
        QCOMPARE(w->preview().pixelColor(painted.left(), painted.top() - 1), face());
        QVERIFY(w->preview().pixelColor(painted.topLeft()) != face());
    }
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    const QImage file = Photo::load(w->storedPath());
    QCOMPARE(file.size(), QSize(133, 165));
    QCOMPARE(file.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    QVERIFY(!QFile::exists(m_app->file(QStringLiteral("oplloo.bmp"))));
}

void CameraTest::otherButtonResetsFreeRectangle() {
    PhotoCaptureWindow* w = open(patterned(400, 400));
    QTest::mouseClick(child<QPushButton>(w, "CmdSaveDIB"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>(w, "Option2"), Qt::LeftButton);
    auto* view = child<QWidget>(w, "Picture1");
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(110, 110));
    QVERIFY(w->selection().freeVisible());
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(50, 50));
    QVERIFY(!w->selection().freeVisible());
    // The rectangle is reset and not just hidden, so a later drawing starts from nothing.
    QVERIFY(w->selection().freeRect().isNull());
    // Back to the fixed frame: centred again.
    QTest::mouseClick(child<QRadioButton>(w, "Option1"), Qt::LeftButton);
    // (400 - 133) / 2 = 133.5 gives 133, and (400 - 165) / 2 = 117.5 gives 117.
    QCOMPARE(w->selection().fixedFrame(), QRect(133, 117, 133, 165));
}

void CameraTest::confirmStoresAndHandsToEditors() {
    QDialog editor;
    // Nothing here connects the editor with the capture window, which has to reach the open dialog
    // on its own.
    editor.setObjectName(QStringLiteral("frm幼儿信息处理"));
    auto* frame = new PhotoFrame(&editor);
    // Starts with another picture and path, so the checks below show that both are replaced.
    frame->setPicture(patterned(10, 10), QStringLiteral("/elsewhere/old.jpg"));
    editor.show();

    PhotoCaptureWindow* w = open(patterned(320, 240));
    QTest::mouseClick(child<QPushButton>(w, "CmdSaveDIB"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(frame->path(), w->storedPath());
    // The path is also kept in the Tag property, and the two must agree.
    QCOMPARE(frame->property("Tag").toString(), w->storedPath());
    QCOMPARE(frame->picture(), w->preview());
    QCOMPARE(QFileInfo(w->storedPath()).absolutePath(),
             QDir(m_app->path()).filePath(QStringLiteral("Photo")));
    // The file name is made up of 18 digits and lower-case letters.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-z]{18}\\.jpg$"))
                .match(QFileInfo(w->storedPath()).fileName())
                .hasMatch());
    QFile file(w->storedPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // BM is the signature at the start of a bitmap file, whatever the ending of the name says.
    QCOMPARE(file.read(2), QByteArray("BM"));
}

void CameraTest::failedGrabLeavesNothingToStore() {
    // With a null image the camera's saveFrame() returns false.
    PhotoCaptureWindow* w = open(QImage());
    QTest::mouseClick(child<QPushButton>(w, "CmdSaveDIB"), Qt::LeftButton);
    QVERIFY(w->stillFrame().isNull());
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());
    // The preview looks as it does for no picture at all, and the failure brings up no message.
    QCOMPARE(w->preview(), Photo::fitted(QImage(), face()));
    QVERIFY(m_msg->shown.isEmpty());
}

void CameraTest::cancelStoresNothing() {
    PhotoCaptureWindow* w = open(patterned(320, 240));
    QTest::mouseClick(child<QPushButton>(w, "CmdSaveDIB"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(w, "Command5"), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // Cancelling after a grab still stops the camera before releasing it, in the same order as
    // confirming does.
    QCOMPARE(m_calls, QStringList({"start", "grab", "stop", "release"}));
    // The photo folder may not exist at all, as nothing has been stored yet; if it does, it has to
    // be empty.
    QVERIFY(!QDir(AppPaths::photoDir()).exists() || QDir(AppPaths::photoDir()).isEmpty());
}

void CameraTest::deviceLostCloses() {
    PhotoCaptureWindow* w = open(patterned(320, 240));
    m_camera->fail();
    QTRY_VERIFY(!w->isVisible());
    // Losing the device while the window is open gives the same message as finding none at the
    // start.
    QCOMPARE(m_msg->last().text, QStringLiteral("没有找到摄像头或者摄像设备已被其他程序占用！"));
    QCOMPARE(m_calls, QStringList({"start", "stop", "release"}));
}

QTEST_MAIN(CameraTest)
#include "test_camera.moc"
