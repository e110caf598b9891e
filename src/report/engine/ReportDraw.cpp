// Drawing primitives, pictures and the replay of a recorded page.
#include "ReportEngine.h"

#include "data/AppPaths.h"
#include "ui/Messages.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace {
// The low byte is red, then green, then blue: 255 gives pure red and 65280 pure green. Bits above
// the 24th are ignored.
QColor toColor(int c) {
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

// The drawing mode as Qt can paint it. Modes 2 to 12 and 14, 15 are the
// binary raster operations, which only the raster engine (preview images)
// knows; PDF and printers draw those as copy pen.
struct ModeEffect {
    bool skip = false;
    std::optional<QColor> color;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
};

// Modes 1, 11 and 16 are settled first because they come out alike on any canvas; the rest need
// raster operations and stay copy pen without them.
ModeEffect modeEffect(int mode, bool rasterOps) {
    ModeEffect e;
    using CM = QPainter::CompositionMode;
    switch (mode) {
    case 1:
        e.color = Qt::black;
        return e;
    case 11:
        e.skip = true;
        return e;
    case 16:
        e.color = Qt::white;
        return e;
    default:
        break;
    }
    if (!rasterOps) return e;
    static const CM ops[17] = {
        CM::CompositionMode_SourceOver,          // 0 (unused)
        CM::CompositionMode_SourceOver,          // 1 black
        CM::RasterOp_NotSourceAndNotDestination, // 2 not merge pen
        CM::RasterOp_NotSourceAndDestination,    // 3 mask not pen
        CM::RasterOp_NotSource,                  // 4 not copy pen
        CM::RasterOp_SourceAndNotDestination,    // 5 mask pen not
        CM::RasterOp_NotDestination,             // 6 invert
        CM::RasterOp_SourceXorDestination,       // 7 xor pen
        CM::RasterOp_NotSourceOrNotDestination,  // 8 not mask pen
        CM::RasterOp_SourceAndDestination,       // 9 mask pen
        CM::RasterOp_NotSourceXorDestination,    // 10 not xor pen
        CM::CompositionMode_SourceOver,          // 11 no operation
        CM::RasterOp_NotSourceOrDestination,     // 12 merge not pen
        CM::CompositionMode_SourceOver,          // 13 copy pen
        CM::RasterOp_SourceOrNotDestination,     // 14 merge pen not
        CM::RasterOp_SourceOrDestination,        // 15 merge pen
        CM::CompositionMode_SourceOver,          // 16 white
    };
    // Keeps a mode such as 20, which a page text may hold, from indexing past ops; it is drawn as
    // copy pen.
    if (mode >= 2 && mode <= 15) e.composition = ops[mode];
    return e;
}
} // namespace

// The figure methods ask this after recording and before they touch the canvas, so it also stands
// in for their null checks. An abandoned surface counts as none.
bool ReportEngine::surfaceDrawing() const {
    return m_surface && m_surface->canvas && !m_surface->abandoned;
}

// Sets outline (and fill when filling) for a figure; mode 11 draws nothing.
void ReportEngine::prepareSurfacePen(const QColor& requested, bool fill) {
    ReplayCanvas& canvas = *m_surface->canvas;
    const ModeEffect e = modeEffect(m_drawMode, canvas.rasterOps());
    const QColor color = e.color.value_or(requested);
    double width = m_drawWidth;
    // A printer scales the width by m_printLineTimes: width 2 with a factor of 3 gives 6, and a
    // factor of 0 gives 1. The result is then raised to at least 1 on any surface.
    if (m_surface->kind == ReplaySurface::Printer)
        width = m_printLineTimes == 0 ? 1 : m_drawWidth * m_printLineTimes;
    width = std::max(1.0, width);
    CanvasPen pen;
    pen.color = color;
    pen.width = width;
    // Lines wider than one pixel are always solid.
    if (width <= 1) {
        // Since the width is at least 1, this is reached at exactly 1. On a printer, a dashed line
        // of width 1 with a factor of 4 therefore comes out solid.
        static const Qt::PenStyle styles[6] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                               Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
        if (m_drawStyle >= 0 && m_drawStyle <= 5) pen.style = styles[m_drawStyle];
    }
    // Comes after the style so that mode 11 overrides it. With neither outline nor fill, the
    // figure call that follows paints nothing.
    if (e.skip) pen.style = Qt::NoPen;
    if (fill && !e.skip) pen.fill = color;
    pen.composition = e.composition;
    canvas.setPen(pen);
}

// Serves recording and replay alike, as replayPage() calls it with the recorded numbers. They are
// written without the margins, which are added just for drawing, so the margins in force at replay
// place the line.
void ReportEngine::LineOut(double left, double top, double Right, double Bottom) {
    recordFigureState(true);
    writeNumbers('l', {left, top, Right, Bottom});
    if (!surfaceDrawing()) return;
    prepareSurfacePen(toColor(m_foreColor), false);
    m_surface->canvas->line(QPointF(m_leftMargin + left, m_topMargin + top),
                            QPointF(m_leftMargin + Right, m_topMargin + Bottom));
}

// The colour comes with the call and is recorded as the fifth field; m_foreColor, which LineOut()
// uses, plays no part.
void ReportEngine::BoxOut(double left, double top, double Right, double Bottom, int Color) {
    recordFigureState(true);
    writeNumbers('e', {left, top, Right, Bottom, double(Color)});
    if (!surfaceDrawing()) return;
    prepareSurfacePen(toColor(Color), false);
    m_surface->canvas->rect(QRectF(QPointF(m_leftMargin + left, m_topMargin + top),
                                   QPointF(m_leftMargin + Right, m_topMargin + Bottom)));
}

void ReportEngine::FilledBoxOut(double left, double top, double Right, double Bottom, int Color) {
    using ReportCommands::number;
    recordFigureState(true);
    MyWrite(QStringLiteral("filledboxout"), number(left), number(top), number(Right), number(Bottom),
            number(Color));
    if (!surfaceDrawing()) return;
    prepareSurfacePen(toColor(Color), true);
    m_surface->canvas->rect(QRectF(QPointF(m_leftMargin + left, m_topMargin + top),
                                   QPointF(m_leftMargin + Right, m_topMargin + Bottom)));
}

// With both angles 0 this draws a full circle and ignores aspect; otherwise it draws an arc, with
// angles in degrees that lose their sign. The values are recorded as given, before any of this.
void ReportEngine::CircleOut(double X, double Y, double bradius, int mycolor, double startx, double endx,
                             double aspect) {
    using ReportCommands::number;
    recordFigureState(true);
    MyWrite(QStringLiteral("circleout"), number(X), number(Y), number(bradius), number(mycolor),
            number(startx), number(endx), number(aspect));
    if (!surfaceDrawing()) return;
    prepareSurfacePen(toColor(mycolor), false);
    const QPointF c(m_leftMargin + X, m_topMargin + Y);
    ReplayCanvas& p = *m_surface->canvas;
    if (startx != 0 || endx != 0) {
        const double start = std::fabs(startx);
        const double end = std::min(std::fabs(endx), 360.0);
        double span = end - start;
        // From 300 to 60 the span is -240, and 360 more gives the 120 degrees across zero.
        if (span < 0) span += 360;
        double rx = bradius, ry = bradius;
        // bradius is the longer half-axis: with radius 100, aspect 0.5 gives 100 by 50 and aspect
        // 2 gives 50 by 100. An aspect of 1, 0 or less stays round.
        if (aspect > 0 && aspect < 1)
            ry = bradius * aspect;
        else if (aspect > 1)
            rx = bradius / aspect;
        // Angles go out in sixteenths of a degree, as QPainter counts them: 90 becomes 1440.
        p.arc(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), int(std::lround(start * 16)),
              int(std::lround(span * 16)));
    } else {
        p.ellipse(c, bradius, bradius);
    }
}

void ReportEngine::DotOut(double X, double Y, int Color) {
    using ReportCommands::number;
    recordFigureState(false);
    MyWrite(QStringLiteral("dotout"), number(X), number(Y), number(Color));
    if (!surfaceDrawing()) return;
    // A dot takes the same pen set-up as the lines, so the drawing mode and line width apply to it
    // as well.
    prepareSurfacePen(toColor(Color), false);
    m_surface->canvas->point(QPointF(m_leftMargin + X, m_topMargin + Y));
}

QSizeF ReportEngine::naturalSize(const QImage& image) {
    // An image without a resolution is taken as 96 dots per inch: 96 pixels then make 0.0254 m,
    // 2540 hundredths of a millimetre and 1440 twips, one inch.
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    // Pixels to hundredths of a millimetre, then to twips.
    const double wHmm = std::round(image.width() / dpmX * 100000.0);
    const double hHmm = std::round(image.height() / dpmY * 100000.0);
    return QSizeF(wHmm * 1440.0 / 2540.0, hHmm * 1440.0 / 2540.0);
}

// A width or height of 0 takes the natural one, each on its own. The bytes go to the picture store
// and the page text gets just the number, so an image used twice adds a second command but no
// second copy.
void ReportEngine::recordPicture(const QImage& image, double x, double y, double w, double h) {
    if (image.isNull()) return;
    const QSizeF natural = naturalSize(image);
    if (w == 0) w = natural.width();
    if (h == 0) h = natural.height();
    if (!m_recording || m_fromFile) return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) return;
    // drawStoredPicture() cuts this byte off again. It must be there before storePicture()
    // compares, or an equal picture already stored would not be found.
    bytes.append('\0');
    const int n = m_doc.storePicture(bytes);
    using ReportCommands::number;
    MyWrite(QStringLiteral("p"), number(n), number(x), number(y), number(w), number(h));
}

void ReportEngine::PictureNameOut(const QString& picturename, double X, double Y, double width1,
                                  double height1, bool center) {
    Q_UNUSED(center);
    QString path = picturename;
    if (!QFileInfo::exists(path)) {
        path = AppPaths::file(QFileInfo(picturename).fileName());
        // A blank name counts as missing whatever AppPaths::file() makes of it. The message shows
        // the name as passed in, not the second path tried.
        if (picturename.trimmed().isEmpty() || !QFileInfo::exists(path)) {
            info(QStringLiteral("图片文件 ") + picturename + QStringLiteral(" 不存在"));
            return;
        }
    }
    const QImage img(path);
    if (img.isNull()) return;
    recordPicture(img, X, Y, width1, height1);
}

// ---- Replay --------------------------------------------------------------------

namespace {
// The short and the long word of a command share one value, so both lead to the same case in
// replayPage().
enum class Op {
    Unknown,
    PaperSize,
    Orientation,
    LeftMargin,
    TopMargin,
    BottomMargin,
    RightMargin,
    X,
    Y,
    FontName,
    FontSize,
    Bold,
    Underline,
    Italic,
    Color,
    Style,
    Mode,
    Width,
    Text,
    Line,
    Box,
    FilledBox,
    Circle,
    Dot,
    Picture
};

// Takes the word in either case, since forEach() does not lower it as parse() does. Single letters
// are matched without building a QString or hashing.
Op opcodeOf(QByteArrayView word) {
    if (word.size() == 1) {
        switch (word.at(0) | 0x20) { // ASCII letters in lower case
        case 'x':
            return Op::X;
        case 'y':
            return Op::Y;
        case 'f':
            return Op::FontName;
        case 's':
            return Op::FontSize;
        case 'b':
            return Op::Bold;
        case 'u':
            return Op::Underline;
        case 'a':
            return Op::Italic;
        case 'c':
            return Op::Color;
        case 'd':
            return Op::Style;
        case 'm':
            return Op::Mode;
        case 'w':
            return Op::Width;
        case 't':
            return Op::Text;
        case 'l':
            return Op::Line;
        case 'e':
            return Op::Box;
        case 'p':
            return Op::Picture;
        default:
            return Op::Unknown;
        }
    }
    // Words that have a short form are listed too, so a text that did not pass through
    // storedWord() replays the same way.
    static const QHash<QString, Op> longWords = {
        {QStringLiteral("papersize"), Op::PaperSize},
        {QStringLiteral("orientation"), Op::Orientation},
        {QStringLiteral("leftmargin"), Op::LeftMargin},
        {QStringLiteral("topmargin"), Op::TopMargin},
        {QStringLiteral("bottommargin"), Op::BottomMargin},
        {QStringLiteral("rightmargin"), Op::RightMargin},
        {QStringLiteral("currentx"), Op::X},
        {QStringLiteral("currenty"), Op::Y},
        {QStringLiteral("fontname"), Op::FontName},
        {QStringLiteral("fontsize"), Op::FontSize},
        {QStringLiteral("fontbold"), Op::Bold},
        {QStringLiteral("fontundline"), Op::Underline},
        {QStringLiteral("fontitalic"), Op::Italic},
        {QStringLiteral("forecolor"), Op::Color},
        {QStringLiteral("drawstyle"), Op::Style},
        {QStringLiteral("drawmode"), Op::Mode},
        {QStringLiteral("drawwidth"), Op::Width},
        {QStringLiteral("linetextout"), Op::Text},
        {QStringLiteral("lineout"), Op::Line},
        {QStringLiteral("boxout"), Op::Box},
        {QStringLiteral("filledboxout"), Op::FilledBox},
        {QStringLiteral("circleout"), Op::Circle},
        {QStringLiteral("dotout"), Op::Dot},
        {QStringLiteral("mypictureout"), Op::Picture},
    };
    return longWords.value(QString::fromUtf8(word).toLower(), Op::Unknown);
}
} // namespace

// Runs the page's commands through the engine's own setters and figure methods. Without a surface
// or canvas the commands still run, but the figures draw nothing. The previous surface, the saved
// settings and the position are put back at the end, so that replaying a page does not disturb the
// caller's.
void ReportEngine::replayPage(int page, ReplaySurface* surface) {
    m_recording = false;
    const SavedSettings saved = saveSettings();
    const float sx = m_x, sy = m_y;
    ReplaySurface* previous = m_surface;
    m_surface = surface;
    if (surface && surface->canvas) surface->canvas->beginPage(surface->pixelsPerTwip);
    m_x = m_y = 0;
    // Must outlive forEach(), as the word and fields of c are views into it.
    const QByteArray text = m_doc.pageUtf8(page);
    ReportCommands::forEach(text, [&](const ReportCommands::CommandView& c) {
        // forEach() runs on to the end of the text, so after an abandon the remaining commands are
        // skipped here one by one; endPage() and the restoring below still take place.
        if (surface && surface->abandoned) return;
        auto n = [&c](int i) { return c.number(i); };
        auto b = [&c](int i) { return c.isOne(i); };
        switch (opcodeOf(c.word)) {
        case Op::PaperSize:
            setPaperSize(int(n(0)));
            break;
        case Op::Orientation:
            setOrientation(int(n(0)));
            break;
        case Op::LeftMargin:
            setLeftMargin(n(0));
            break;
        case Op::TopMargin:
            setTopMargin(n(0));
            break;
        case Op::BottomMargin:
            setBottomMargin(n(0));
            break;
        case Op::RightMargin:
            setRightMargin(n(0));
            break;
        case Op::X:
            m_x = float(n(0));
            break;
        case Op::Y:
            m_y = float(n(0));
            break;
        case Op::FontName:
            // An empty name is stored as " ", which trimming turns back into an empty one.
            setFontName(c.text(0).trimmed());
            break;
        case Op::FontSize:
            setFontSize(n(0));
            break;
        case Op::Bold:
            setFontBold(b(0));
            break;
        case Op::Underline:
            setFontUnderline(b(0));
            break;
        case Op::Italic:
            setFontitalic(b(0));
            break;
        case Op::Color:
            m_foreColor = int(n(0));
            break;
        case Op::Style:
            m_drawStyle = int(n(0));
            break;
        case Op::Mode:
            m_drawMode = int(n(0));
            break;
        case Op::Width:
            setDrawWidth(n(0));
            break;
        case Op::Text:
            // Not trimmed, unlike the font name: spaces are part of the text to be written.
            writePiece(c.text(0));
            break;
        case Op::Line:
            LineOut(n(0), n(1), n(2), n(3));
            break;
        case Op::Box:
            BoxOut(n(0), n(1), n(2), n(3), int(n(4)));
            break;
        case Op::FilledBox:
            FilledBoxOut(n(0), n(1), n(2), n(3), int(n(4)));
            break;
        case Op::Circle:
            // A missing or blank aspect counts as 1, a round arc.
            CircleOut(n(0), n(1), n(2), int(n(3)), n(4), n(5), c.text(6).trimmed().isEmpty() ? 1 : n(6));
            break;
        case Op::Dot:
            DotOut(n(0), n(1), int(n(2)));
            break;
        case Op::Picture:
            // The check is made here because drawStoredPicture() uses the canvas without one,
            // whereas the figure methods above make it themselves.
            if (surfaceDrawing()) drawStoredPicture(int(n(0)), n(1), n(2), n(3), n(4));
            break;
        case Op::Unknown:
            break;
        }
    });
    if (surface && surface->canvas) surface->canvas->endPage();
    m_surface = previous;
    restoreSettings(saved);
    m_x = sx;
    m_y = sy;
}

void ReportEngine::drawStoredPicture(int k, double x, double y, double w, double h) {
    QImage img;
    QString why;
    // Slot 0 is the empty one, so number 0 is reported as missing, like a number past the end.
    if (k >= 1 && k < m_doc.pictures.size()) {
        QByteArray bytes = m_doc.pictures.at(k);
        // bytes is a copy that chop() detaches, so the stored entry keeps its zero byte and
        // storePicture() can still match it.
        if (bytes.endsWith('\0')) bytes.chop(1);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf, "BMP");
        img = reader.read();
        if (img.isNull()) why = reader.errorString();
    } else {
        why = QStringLiteral("图片 %1 不存在").arg(k);
    }
    if (img.isNull()) {
        info(QStringLiteral("输出图片失败") + why);
        return;
    }
    const QSizeF natural = naturalSize(img);
    // A side of 0, which a missing field also gives, falls back to the natural size, as in
    // recordPicture().
    m_surface->canvas->image(QRectF(m_leftMargin + x, m_topMargin + y, w == 0 ? natural.width() : w,
                                    h == 0 ? natural.height() : h),
                             img);
}

// At 100 percent a pixel is 15 twips (1440 / 96): a width of 11906 twips gives 793.7, rounded to
// 794 pixels. A zoom of 0 or less counts as 100, and a side is at least 1 pixel. The size is fixed
// before replayPage() runs the page's own commands.
QImage ReportEngine::renderPage(int page, int zoomPercent) {
    const double z = (zoomPercent <= 0 ? 100 : zoomPercent) / 100.0;
    const QSize size(std::max(1, int(std::lround(m_scaleWidth * z / 15.0))),
                     std::max(1, int(std::lround(m_scaleHeight * z / 15.0))));
    QImage image(size, QImage::Format_RGB32);
    // A new QImage is uninitialised, and the raster operations combine with what is already there,
    // so the white must be laid down first.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    PainterCanvas canvas(p);
    ReplaySurface s;
    s.canvas = &canvas;
    s.kind = ReplaySurface::Preview;
    s.pixelsPerTwip = z / 15.0;
    s.zoom = z;
    replayPage(page, &s);
    return image;
}
