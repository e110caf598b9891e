#pragma once
// The picture across the top of the sign-in window: a blue gradient with the
// program's name in white bold 黑体. The build paints it once (tools/
// kg_install banner) and the executable carries its pixels, so that the
// sign-in window shows without loading a second CJK typeface at start-up.
#include <QImage>

namespace LoginBanner {

constexpr int Width = 360;
constexpr int Height = 64;

// Paints the picture with the installed fonts (the Chinese font names
// registered first).
QImage paint();

// The picture as compressed pixel bytes, as the build carries it, and back;
// unpack gives a null image for bytes that are not such a picture.
QByteArray pack(const QImage& banner);
QImage unpack(const QByteArray& packed);

} // namespace LoginBanner
