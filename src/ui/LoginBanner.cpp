/*
 * Paints the banner and converts it to and from compressed raw pixels. The packed bytes carry no
 * size or format, so pack and unpack both depend on Width, Height and four bytes a pixel, and
 * bytes packed before a change of these no longer fit.
 */
#include "LoginBanner.h"
#include "AppSetup.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace LoginBanner {

QImage paint() {
    registerChineseFonts();
    QImage img(Width, Height, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, Width, 0);
    g.setColorAt(0, QColor(0x2e, 0x6d, 0xb4));
    g.setColorAt(1, QColor(0x8c, 0xc4, 0xf0));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("黑体"), 15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(18, 0, Width - 18, Height), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("澄林幼儿园管理系统"));
    return img;
}

QByteArray pack(const QImage& banner) {
    // At four bytes a pixel the rows need no padding, so a 360 by 64 banner is exactly 92160
    // bytes.
    const QImage img = banner.convertToFormat(QImage::Format_RGB32);
    return qCompress(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()), 9);
}

QImage unpack(const QByteArray& packed) {
    const QByteArray pixels = qUncompress(packed);
    // qUncompress returns an empty array for damaged data, so this one test catches that as well
    // as a wrong size.
    if (pixels.size() != qsizetype(Width) * Height * 4) return {};
    QImage img(Width, Height, QImage::Format_RGB32);
    memcpy(img.bits(), pixels.constData(), size_t(pixels.size()));
    return img;
}

} // namespace LoginBanner
