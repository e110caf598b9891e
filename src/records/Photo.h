#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// Children's and staff photographs: a 133 × 165-pixel bitmap stored under a
// random name in the Photo folder of the application directory.
namespace Photo {

constexpr int Width = 133;
constexpr int Height = 165;
inline QSize size() {
    return {Width, Height};
}

// Rounds to the nearest whole number, halves to the even neighbour.
int roundHalfEven(double value);

// Where a picture of the given size is drawn on the 133 × 165 canvas: at its
// own size and centred when it fits; otherwise scaled by its longer side
// (wider than high to a width of 133, others to a height of 165) and centred.
// A result wider than the canvas reaches past both sides.
QRect placement(const QSize& picture);

// The picture drawn on a 133 × 165 canvas cleared to the background colour.
QImage fitted(const QImage& picture, const QColor& background);

// The extension of a file name from its last "." (the dot included); empty
// when the name has none.
QString extensionOf(const QString& path);

// True when the path lies in the Photo folder of the application directory.
bool isInPhotoDir(const QString& path);

// A path in the Photo folder (created when missing) under an 18-character
// random name with the extension, not yet taken by any file.
QString newPhotoPath(const QString& extension);

// Saves the picture as a Windows bitmap whatever the name's extension.
bool saveBitmap(const QImage& picture, const QString& path);

// Reads a picture file, deciding the format from its contents (a bitmap named
// .jpg reads). A null image when the file cannot be read.
QImage load(const QString& path);

// The path to keep for a record's photo. Empty stays empty; a picture already
// in the Photo folder keeps its path; any other picture is stored as a new
// 133 × 165 bitmap in the Photo folder and that path is returned. On failure
// returns an empty text and sets the error.
QString store(const QString& path, const QColor& background, QString* error);

} // namespace Photo
