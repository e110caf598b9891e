/*
 * Checks how a picture is fitted into a frame of 133 × 165 pixels and how the result is kept in
 * the photo folder. The tables pin the rounding and the placement rectangle; the drawing tests
 * then compare painted pixels with that placement, so arithmetic and drawing must agree. The
 * storing tests create a TestAppDir first, because the photo folder lies beneath it, and judge the
 * outcome by the returned path, the error text and the files left there.
 */
#include "TestSupport.h"
#include "data/AppPaths.h"
#include "records/Photo.h"

#include "data/RandomName.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

namespace {
// paintedArea counts pixels of exactly this colour as unpainted, so no test picture may contain
// it.
const QColor face(240, 240, 240);

// The smallest rectangle holding every pixel that differs from the background.
QRect paintedArea(const QImage& canvas) {
    // A default QRect is null, and uniting it with another rectangle yields the other; an
    // untouched canvas therefore returns the null rectangle.
    QRect area;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixelColor(x, y) != face) area |= QRect(x, y, 1, 1);
    return area;
}

QImage solid(int w, int h, const QColor& colour = Qt::red) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
} // namespace

class PhotoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rounding_data();
    void rounding();
    void placement_data();
    void placement();
    void fittedDrawsOnlyThePlacement();
    void smallPictureKeepsItsPixels();
    void randomName();
    void storeFromOutside();
    void storeKeepsPhotoFolderPath();
    void storeUnreadablePicture();
};

// Ties go to the even neighbour: 16.5 gives 16 but 17.5 gives 18, where ordinary rounding would
// give 17 and 18.
void PhotoTest::rounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("16.5") << 16.5 << 16;
    QTest::newRow("17.5") << 17.5 << 18;
    QTest::newRow("57.49") << 57.49 << 57;
    QTest::newRow("57.51") << 57.51 << 58;
    QTest::newRow("-16.5") << -16.5 << -16;
    QTest::newRow("-15.5") << -15.5 << -16;
}

void PhotoTest::rounding() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(Photo::roundHalfEven(value), expected);
}

void PhotoTest::placement_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("expected");
    // (133 − 100) / 2 = 16.5 → 16 and (165 − 100) / 2 = 32.5 → 32; small pictures are centred, not
    // enlarged.
    QTest::newRow("smaller, halves to even") << QSize(100, 100) << QRect(16, 32, 100, 100);
    QTest::newRow("smaller, odd sizes") << QSize(51, 61) << QRect(41, 52, 51, 61);
    QTest::newRow("exactly the frame") << QSize(133, 165) << QRect(0, 0, 133, 165);
    QTest::newRow("wider") << QSize(266, 100) << QRect(0, 58, 133, 50);
    // The height 50.5 becomes 50 first, and the top follows from the rounded height: (165 − 50) /
    // 2 = 57.5 → 58. From 50.5 it would be 57.
    QTest::newRow("wider, height half") << QSize(266, 101) << QRect(0, 58, 133, 50);
    QTest::newRow("wider, narrow band") << QSize(400, 3) << QRect(0, 82, 133, 1);
    QTest::newRow("taller") << QSize(100, 330) << QRect(42, 0, 50, 165);
    QTest::newRow("taller, frame width") << QSize(133, 200) << QRect(12, 0, 110, 165);
    QTest::newRow("twice the frame") << QSize(266, 330) << QRect(0, 0, 133, 165);
    // A square takes the full height, so 165 columns meet a frame of 133 and 16 are lost on either
    // side.
    QTest::newRow("square, cut at both sides") << QSize(200, 200) << QRect(-16, 0, 165, 165);
}

void PhotoTest::placement() {
    QFETCH(QSize, picture);
    QFETCH(QRect, expected);
    QCOMPARE(Photo::placement(picture), expected);
}

void PhotoTest::fittedDrawsOnlyThePlacement() {
    const QList<QSize> sizes{{100, 100}, {266, 100}, {100, 330}, {200, 200}, {640, 480}};
    for (const QSize& s : sizes) {
        const QImage canvas = Photo::fitted(solid(s.width(), s.height()), face);
        QCOMPARE(canvas.size(), QSize(133, 165));
        // The placement may reach beyond the canvas, as the square's does from x = −16, so the
        // part that can show is its intersection with the frame.
        const QRect expected = Photo::placement(s) & QRect(0, 0, 133, 165);
        QCOMPARE(paintedArea(canvas), expected);
        QCOMPARE(canvas.pixelColor(expected.center()), QColor(Qt::red));
    }
}

void PhotoTest::smallPictureKeepsItsPixels() {
    QImage picture(3, 2, QImage::Format_RGB32);
    // Six different colours reveal a mirrored, shifted or smoothed copy, which a single colour
    // would hide.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::black, Qt::white, Qt::yellow};
    for (int i = 0; i < 6; ++i)
        picture.setPixelColor(i % 3, i / 3, colours[i]);
    const QImage canvas = Photo::fitted(picture, face);
    // (133 − 3) / 2 = 65, (165 − 2) / 2 = 81.5 → 82.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(canvas.pixelColor(65 + i % 3, 82 + i / 3), colours[i]);
    QCOMPARE(canvas.pixelColor(64, 82), face);
}

void PhotoTest::randomName() {
    const QRegularExpression allowed(QStringLiteral("^[0-9a-z]{18}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString name = 随机名(18);
        QVERIFY2(allowed.match(name).hasMatch(), qPrintable(name));
        seen.insert(name);
    }
    QCOMPARE(seen.size(), 50);
}

void PhotoTest::storeFromOutside() {
    TestAppDir app;
    QTemporaryDir outside;
    // Dots in the folder and in the name, non-ASCII letters and an upper-case suffix: just the
    // last suffix, "JPG", survives in the stored name, with its case.
    const QString source = QDir(outside.path()).filePath(QStringLiteral("some.dir/孩子.Photo.JPG"));
    QDir().mkpath(QFileInfo(source).path());
    QVERIFY(solid(266, 100, Qt::blue).save(source, "JPG"));

    QString error;
    const QString stored = Photo::store(source, face, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(Photo::isInPhotoDir(stored));
    QCOMPARE(QFileInfo(stored).path(), QDir(app.path()).filePath(QStringLiteral("Photo")));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-z]{18}\\.JPG$"))
                .match(QFileInfo(stored).fileName())
                .hasMatch());

    QFile file(stored);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // "BM" opens a bitmap file, so the content is BMP although the name ends in .JPG.
    QCOMPARE(file.read(2), QByteArray("BM"));
    file.close();
    const QImage image = Photo::load(stored);
    QCOMPARE(image.size(), QSize(133, 165));
    QCOMPARE(image.pixelColor(0, 0), face);
    // The source went through lossy JPEG, so the blue is tested against a threshold; the
    // background never did and must match exactly.
    QCOMPARE(image.pixelColor(66, 82).blue() > 200, true);
    QVERIFY(QFile::exists(source));
}

void PhotoTest::storeKeepsPhotoFolderPath() {
    TestAppDir app;
    QString error;
    // A blank path means no picture: the result is empty without being an error.
    QCOMPARE(Photo::store(QStringLiteral("  "), face, &error), QString());
    QVERIFY(error.isEmpty());

    const QString inside = Photo::newPhotoPath(QStringLiteral(".jpg"));
    QVERIFY(Photo::saveBitmap(solid(133, 165), inside));
    QCOMPARE(Photo::store(inside, face, &error), inside);
    QVERIFY(error.isEmpty());
    // One file means that storing a path already in the folder made no second copy.
    QCOMPARE(QDir(AppPaths::photoDir()).entryList(QDir::Files).size(), 1);
    // Not fooled by a sibling folder whose name begins alike.
    QVERIFY(!Photo::isInPhotoDir(QDir(app.path()).filePath(QStringLiteral("PhotoOld/a.jpg"))));
}

void PhotoTest::storeUnreadablePicture() {
    TestAppDir app;
    QTemporaryDir outside;
    const QString broken = QDir(outside.path()).filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    QString error;
    QCOMPARE(Photo::store(broken, face, &error), QString());
    QVERIFY(!error.isEmpty());
    // A failed store leaves no partial file behind.
    QCOMPARE(QDir(AppPaths::photoDir()).entryList(QDir::Files).size(), 0);
}

QTEST_MAIN(PhotoTest)
#include "test_photo.moc"
