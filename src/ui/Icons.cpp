/*
 * Draws square icon tiles in code instead of loading pictures. pixmap takes a colour from the
 * caption's hash, paints a shaded rounded square and writes the caption's first character on it.
 * module calls it twice for one QIcon, in colour and in grey for the disabled state.
 */
#include "Icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace Icons {

namespace {
QColor tileColour(const QString& caption) {
    static const QColor palette[] = {
        QColor(0x3b, 0x7d, 0xd8), QColor(0x2e, 0xa0, 0x6f), QColor(0xe0, 0x7b, 0x39), QColor(0xc0, 0x46, 0x5a),
        QColor(0x7a, 0x5c, 0xc4), QColor(0x1f, 0x9a, 0xa8), QColor(0xb3, 0x8b, 0x1e), QColor(0x5b, 0x6b, 0x7d),
    };
    // An unsigned hash keeps the remainder within 0 to 7. With eight colours, different captions
    // can share one.
    uint h = qHash(caption);
    return palette[h % (sizeof(palette) / sizeof(palette[0]))];
}
} // namespace

QPixmap pixmap(const QString& caption, int size, bool disabled) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QColor c = disabled ? QColor(0xb8, 0xb8, 0xb8) : tileColour(caption);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.setPen(QPen(c.darker(130), 1));
    const qreal r = size * 0.2;
    // The half-pixel inset keeps the one-pixel outline inside the pixmap; on the edge itself half
    // of it would be cut off.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), r, r);
    QFont f(QStringLiteral("黑体"));
    // Size 32 gives 17 pixels; size 12 would give 6 and is raised to 8.
    f.setPixelSize(qMax(8, int(size * 0.55)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(disabled ? QColor(0xee, 0xee, 0xee) : Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, caption.left(1));
    return pm;
}

QIcon module(const QString& caption, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(caption, size, false), QIcon::Normal);
    icon.addPixmap(pixmap(caption, size, true), QIcon::Disabled);
    return icon;
}

} // namespace Icons
