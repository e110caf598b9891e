/*
 * Turns a picture file into the fixed-size bitmap kept for a record. store() leads through the
 * steps: a path already in the photo folder is returned unchanged, while another picture is
 * loaded, drawn on the canvas by fitted() and saved under a fresh name. placement() works out size
 * and position for fitted().
 */
#include "Photo.h"
#include "data/SafeFile.h"
#include <QBuffer>
#include "data/RandomName.h"

#include "data/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace Photo {

int roundHalfEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5) return int(down) + 1;
    if (fraction < 0.5) return int(down);
    return std::fmod(down, 2.0) == 0.0 ? int(down) : int(down) + 1;
}

QRect placement(const QSize& picture) {
    const double w = picture.width();
    const double h = picture.height();
    // A 100 × 100 picture keeps its size and lands at (16, 32), from 16.5 and 32.5.
    if (w <= Width && h <= Height)
        return {roundHalfEven((Width - w) / 2), roundHalfEven((Height - h) / 2), int(w), int(h)};
    // 640 × 480 becomes 133 × 100 (from 99.75), placed at y = 32.
    if (h < w) {
        const int height = roundHalfEven(h / w * Width);
        return {0, roundHalfEven((Height - height) / 2.0), Width, height};
    }
    // Squares come here as well: 300 × 300 becomes 165 × 165 at x = -16, so 16 pixels are cut off
    // on each side.
    const int width = roundHalfEven(w / h * Height);
    return {roundHalfEven((Width - width) / 2.0), 0, width, Height};
}

QImage fitted(const QImage& picture, const QColor& background) {
    QImage canvas(size(), QImage::Format_RGB32);
    canvas.fill(background);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return canvas;
    const QRect target = placement(picture.size());
    QPainter painter(&canvas);
    if (target.size() == picture.size())
        painter.drawImage(target.topLeft(), picture);
    else
        painter.drawImage(target.topLeft(),
                          picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return canvas;
}

QString extensionOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool isInPhotoDir(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    // The closing slash keeps a sibling folder whose name merely begins the same from matching.
    const QString dir = QDir::cleanPath(QDir(AppPaths::photoDir()).absolutePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(dir);
}

QString newPhotoPath(const QString& extension) {
    QDir().mkpath(AppPaths::photoDir());
    QString path;
    do {
        path = QDir(AppPaths::photoDir()).filePath(::随机名(18) + extension);
    } while (QFileInfo::exists(path));
    return path;
}

bool saveBitmap(const QImage& picture, const QString& path) {
    // Encoded in memory first, so a failed conversion leaves the target file untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return false;
    return SafeFile::write(path, bytes).ok();
}

QImage load(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

// An empty result without an error means that there was no photo; the error pointer may be null.
QString store(const QString& path, const QColor& background, QString* error) {
    const QString source = path.trimmed();
    if (source.isEmpty()) return {};
    QDir().mkpath(AppPaths::photoDir());
    if (isInPhotoDir(source)) return source;

    const QImage picture = load(source);
    if (picture.isNull()) {
        if (error) *error = QStringLiteral("无法读取照片文件：") + QDir::toNativeSeparators(source);
        return {};
    }
    // Keeps the source's extension although the content is a bitmap; load() copes because it goes
    // by content.
    const QString target = newPhotoPath(extensionOf(source));
    if (!saveBitmap(fitted(picture, background), target)) {
        if (error) *error = QStringLiteral("无法保存照片文件：") + QDir::toNativeSeparators(target);
        return {};
    }
    return target;
}

} // namespace Photo
