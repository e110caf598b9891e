/*
 * Records report output as tab-separated commands, page by page in m_doc, and draws the same text
 * at once when a surface is active. NewDoc resets the document and writes the setup commands into
 * page 0, NewPage opens each further page, and the text calls move m_x and m_y, in twips inside
 * the margins. Every piece of text goes through writePiece, which first records whatever state
 * differs from m_last and then the text itself. EndDoc goes back over the pages for footers and
 * headers and restores the settings saved by NewDoc. Row and page breaks depend on the current
 * font, since th() sets the row height.
 */
#include "ReportEngine.h"

#include "ui/Messages.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <charconv>
#include <cmath>

namespace {
// The paper's exact size in whole twips, from the unit the paper is defined
// in (A4 is 210 × 297 mm: 11906 × 16838 twips), not from Qt's whole points.
QSizeF paperSizeTwips(const QPageSize& size) {
    // The size comes in the paper's own unit, so each case gives twips per unit. Letter, 8.5 × 11
    // inches, becomes 12240 × 15840.
    const QSizeF d = size.definitionSize();
    double perUnit = 20.0;
    switch (size.definitionUnits()) {
    case QPageSize::Millimeter:
        perUnit = 1440.0 / 25.4;
        break;
    case QPageSize::Inch:
        perUnit = 1440.0;
        break;
    case QPageSize::Cicero:
        perUnit = 20.0 * 12.0 * 1238.0 / 1157.0;
        break;
    case QPageSize::Didot:
        perUnit = 20.0 * 1238.0 / 1157.0;
        break;
    case QPageSize::Pica:
        perUnit = 240.0;
        break;
    case QPageSize::Point:
        perUnit = 20.0;
        break;
    }
    return QSizeF(std::round(d.width() * perUnit), std::round(d.height() * perUnit));
}

// The page size in twips for a paper code and orientation, as the printer
// reports it; std::nullopt when the paper is unknown or the installed default
// printer cannot take it.
std::optional<QSizeF> paperTwips(int code, int orientation, QString* why) {
    // Maps a Windows paper code to Qt's id and yields Custom for codes it doesn't know, so Custom
    // counts as an error unless the code is 256. setPaperSize and setOrientation deal with 256
    // themselves and never ask for it here.
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (code <= 0 || (id == QPageSize::Custom && code != 256)) {
        if (why) *why = QStringLiteral("无效的纸张代码 %1").arg(code);
        return std::nullopt;
    }
    const QPageSize size(id);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer, or with one that lists no sizes, the check is skipped and a known
    // paper is accepted.
    if (!info.isNull() && !info.supportedPageSizes().isEmpty()) {
        bool supported = false;
        for (const QPageSize& s : info.supportedPageSizes())
            if (s.id() == id) supported = true;
        if (!supported) {
            if (why) *why = QStringLiteral("打印机 %1 不支持纸张 %2").arg(info.printerName(), size.name());
            return std::nullopt;
        }
    }
    QSizeF twips = paperSizeTwips(size);
    // Sizes are defined upright; orientation 2 turns A4 into 16838 × 11906.
    if (orientation == 2) twips.transpose();
    return twips;
}
} // namespace

// The measuring font must match m_font from the start, because th() and the row breaks rely on it.
// The settings are saved here too, so that restoring them has valid values even before the first
// NewDoc.
ReportEngine::ReportEngine(QObject* parent) : QObject(parent) {
    m_measure.setFont(m_font);
    m_docSettings = saveSettings();
}

ReportEngine::~ReportEngine() = default;

// For example 2.5 gives 2, 3.5 gives 4 and 40000 is held at 32767.
int ReportEngine::toShort(double v) {
    // Whole twips, halves rounded to even, held in 16 bits.
    const double r = std::nearbyint(v);
    return int(std::clamp(r, -32768.0, 32767.0));
}

void ReportEngine::info(const QString& text, const QString& title) const {
    Msg::box(m_msgParent, QMessageBox::NoIcon, title, text);
}

void ReportEngine::setStatus(const QString& s) {
    m_status = s;
    Q_EMIT statusChanged(s);
}

// ---- Geometry ---------------------------------------------------------------

void ReportEngine::applyPaper(int code, int orientation, bool showError) {
    QString why;
    if (auto size = paperTwips(code, orientation, &why)) {
        m_paperSize = code;
        m_scaleWidth = float(size->width());
        m_scaleHeight = float(size->height());
        return;
    }
    if (showError)
        Msg::box(m_msgParent, QMessageBox::NoIcon, QStringLiteral("错误提示"),
                 QStringLiteral("您的当前打印机不支持当前设置的纸张,程序将采用默认的A4纸张\n") + why);
    // Code 9 is A4, taken in the orientation asked for. If that is refused as well, the former
    // page size stays.
    if (auto a4 = paperTwips(9, orientation, nullptr)) {
        m_scaleWidth = float(a4->width());
        m_scaleHeight = float(a4->height());
    }
}

// Code 0 is ignored. Code 256 marks a custom size and keeps the current width and height, which
// setScaleWidth and setScaleHeight change.
void ReportEngine::setPaperSize(int code) {
    if (code == 0) return;
    if (code == 256) {
        m_paperSize = 256;
        return;
    }
    applyPaper(code, m_orientation, true);
}

void ReportEngine::setOrientation(int orientation) {
    if (orientation != 1 && orientation != 2) return;
    // Repeating the current orientation must do nothing: with a custom size the swap below would
    // turn the page back.
    if (orientation == m_orientation) return;
    m_orientation = orientation;
    if (m_paperSize == 256) {
        std::swap(m_scaleWidth, m_scaleHeight);
        return;
    }
    applyPaper(m_paperSize, m_orientation, false);
}

// A width set by hand no longer belongs to a named paper. Marking it 256 makes setOrientation swap
// the two sides instead of looking the paper up and overwriting them.
void ReportEngine::setScaleWidth(float w) {
    m_scaleWidth = w;
    m_paperSize = 256;
}

void ReportEngine::setScaleHeight(float h) {
    m_scaleHeight = h;
    m_paperSize = 256;
}

void ReportEngine::setZoom(int z) {
    if (z < 1 || z > 1000) return;
    m_zoom = z;
}

void ReportEngine::setToolBarvisible(bool v) {
    m_toolBarVisible = v;
    Q_EMIT toolBarVisibilityChanged(v);
}

void ReportEngine::setFontSize(double v) {
    if (v <= 0) return;
    m_font.size = v;
    fontChanged();
}

// ---- Recording ------------------------------------------------------------------

void ReportEngine::MyWrite(const QString& s1, const QString& s2, const QString& s3, const QString& s4,
                           const QString& s5, const QString& s6, const QString& s7, const QString& s8) {
    // Skipping the record does not stop the drawing: writePiece still goes on to the surface after
    // this returns.
    if (!m_recording || m_fromFile) return;
    if (m_currentPage <= ReportDocument::MaxPage) {
        const QString* args[7] = {&s2, &s3, &s4, &s5, &s6, &s7, &s8};
        ReportCommands::append(m_doc.appendTo(m_currentPage), s1, args, 7);
    }
    // The last page is still recorded in full; the message appears with the first write on it, not
    // with the first one dropped.
    if (m_currentPage >= ReportDocument::MaxPage && !m_pageLimitShown) {
        // Once per document: the pages beyond the last one are dropped.
        m_pageLimitShown = true;
        // Headless, the message goes to stderr and the work ends here.
        m_stopped = Msg::isHeadless();
        info(QStringLiteral("总页数超出本程序设置的可打印的页数"));
    }
}

// Builds the short numeric commands in a local buffer and appends them in one go, without a string
// per argument. The value 1200 with the word x gives two tabs, x, a tab and 1200.
void ReportEngine::writeNumbers(char word, std::initializer_list<double> values) {
    if (!m_recording || m_fromFile) return;
    if (m_currentPage <= ReportDocument::MaxPage) {
        // As ReportCommands::number writes each value.
        char buf[64 * 8];
        // The buffer allows eight values of 64 characters, more than a float needs in fixed
        // notation. Tabs and zeros are stored without a bounds check, so a longer list of values
        // needs a larger buffer.
        char* at = buf;
        *at++ = '\t';
        *at++ = '\t';
        *at++ = word;
        for (double v : values) {
            *at++ = '\t';
            // Narrowing to float keeps the text short: 0.1f arrives widened as 0.10000000149011612
            // and is written as 0.1.
            const float f = float(v);
            // Negative zero also compares equal to zero here, so it is written as 0 and not as -0.
            if (f == 0.0f || std::isnan(f)) {
                *at++ = '0';
                continue;
            }
            const auto r = std::to_chars(at, buf + sizeof buf, f, std::chars_format::fixed);
            if (r.ec != std::errc()) {
                // Not reached for a float; kept whole all the same.
                *at++ = '0';
                continue;
            }
            at = r.ptr;
        }
        ReportCommands::appendBytes(m_doc.appendTo(m_currentPage), buf, at - buf);
    }
    if (m_currentPage >= ReportDocument::MaxPage && !m_pageLimitShown) {
        m_pageLimitShown = true;
        m_stopped = Msg::isHeadless();
        info(QStringLiteral("总页数超出本程序设置的可打印的页数"));
    }
}

// Puts the whole drawing state at the start of a page, so that later commands need to give
// differences alone. The position is written as a fixed 0, which is why NewPage clears m_x and m_y
// before calling this.
void ReportEngine::MyWritePageCS() {
    using namespace ReportCommands;
    MyWrite(QStringLiteral("fontname"), m_font.name);
    MyWrite(QStringLiteral("fontsize"), fontSize(m_font.size));
    MyWrite(QStringLiteral("fontbold"), flag(m_font.bold));
    MyWrite(QStringLiteral("fontundline"), flag(m_font.underline));
    MyWrite(QStringLiteral("fontitalic"), flag(m_font.italic));
    MyWrite(QStringLiteral("forecolor"), number(m_foreColor));
    MyWrite(QStringLiteral("drawstyle"), number(m_drawStyle));
    MyWrite(QStringLiteral("drawmode"), number(m_drawMode));
    MyWrite(QStringLiteral("drawwidth"), number(m_drawWidth));
    MyWrite(QStringLiteral("currentx"), QStringLiteral("0"));
    MyWrite(QStringLiteral("currenty"), QStringLiteral("0"));
}

// Must follow MyWritePageCS, so that m_last mirrors what has been recorded. A new state value has
// to be added here, in MyWritePageCS and in the comparison that records its changes; otherwise
// changes to it go missing from the record.
void ReportEngine::rememberCurrentState() {
    m_last.x = m_x;
    m_last.y = m_y;
    m_last.fontName = m_font.name;
    m_last.fontSize = m_font.size;
    m_last.bold = m_font.bold;
    m_last.underline = m_font.underline;
    m_last.italic = m_font.italic;
    m_last.color = m_foreColor;
    m_last.style = m_drawStyle;
    m_last.mode = m_drawMode;
    m_last.width = m_drawWidth;
}

void ReportEngine::recordStateChanges() {
    // Returning before the comparisons leaves m_last untouched, so it never claims a state that
    // was not recorded.
    if (!m_recording || m_fromFile) return;
    using namespace ReportCommands;
    if (m_x != m_last.x) {
        writeNumbers('x', {m_x});
        m_last.x = m_x;
    }
    if (m_y != m_last.y) {
        writeNumbers('y', {m_y});
        m_last.y = m_y;
    }
    if (m_font.name != m_last.fontName) {
        MyWrite(QStringLiteral("f"), m_font.name);
        m_last.fontName = m_font.name;
    }
    // Sizes are recorded with four decimals.
    if (m_font.size != m_last.fontSize &&
        std::llround(m_font.size * 10000) != std::llround(m_last.fontSize * 10000)) {
        // After 10.5, a size of 10.50001 also rounds to 105000 and writes nothing. m_last then
        // keeps 10.5, so several tiny changes are still measured against the recorded size.
        MyWrite(QStringLiteral("s"), fontSize(m_font.size));
        m_last.fontSize = m_font.size;
    }
    if (m_font.bold != m_last.bold) {
        MyWrite(QStringLiteral("b"), flag(m_font.bold));
        m_last.bold = m_font.bold;
    }
    if (m_font.underline != m_last.underline) {
        MyWrite(QStringLiteral("u"), flag(m_font.underline));
        m_last.underline = m_font.underline;
    }
    if (m_font.italic != m_last.italic) {
        MyWrite(QStringLiteral("a"), flag(m_font.italic));
        m_last.italic = m_font.italic;
    }
    if (m_foreColor != m_last.color) {
        writeNumbers('c', {double(m_foreColor)});
        m_last.color = m_foreColor;
    }
    // The colour has just been recorded above, hence false.
    recordFigureState(false);
}

// Records the line state alone, leaving position and font out. With withColor set it covers the
// colour too, for a caller that has not already recorded it.
void ReportEngine::recordFigureState(bool withColor) {
    if (!m_recording || m_fromFile) return;
    using namespace ReportCommands;
    if (m_drawStyle != m_last.style) {
        writeNumbers('d', {double(m_drawStyle)});
        m_last.style = m_drawStyle;
    }
    if (withColor && m_foreColor != m_last.color) {
        writeNumbers('c', {double(m_foreColor)});
        m_last.color = m_foreColor;
    }
    if (m_drawMode != m_last.mode) {
        writeNumbers('m', {double(m_drawMode)});
        m_last.mode = m_drawMode;
    }
    if (m_drawWidth != m_last.width) {
        writeNumbers('w', {double(m_drawWidth)});
        m_last.width = m_drawWidth;
    }
}

// ---- Document life cycle ------------------------------------------------------------

ReportEngine::SavedSettings ReportEngine::saveSettings() const {
    // The values are positional, so their order must follow the members of SavedSettings. Paper,
    // margins and position are not part of it and therefore survive EndDoc.
    return {m_drawWidth, m_drawStyle,    m_drawMode,       m_foreColor, m_cell,
            m_rowSpace,  m_cellRowSpace, m_printLineTimes, m_font};
}

void ReportEngine::restoreSettings(const SavedSettings& s) {
    m_drawWidth = s.drawWidth;
    m_drawStyle = s.drawStyle;
    m_drawMode = s.drawMode;
    m_foreColor = s.foreColor;
    m_cell = s.cell;
    m_rowSpace = s.rowSpace;
    m_cellRowSpace = s.cellRowSpace;
    m_printLineTimes = s.printLineTimes;
    m_font = s.font;
    // Comes last, once m_font holds the restored font.
    fontChanged();
}

// The flags are set first because MyWrite drops everything unless recording is on and the document
// is not from a file. No page is open afterwards: NewPage has to run before the first text, or
// that text lands among the setup commands of page 0.
void ReportEngine::NewDoc() {
    using namespace ReportCommands;
    m_recording = true;
    m_fromFile = false;
    m_printing = false;
    m_openedFile.clear();
    m_pageLimitShown = false;
    m_stopped = false;
    // A directly connected slot can still change paper, margins or fonts, since they are read
    // below. Anything it records is lost when m_doc is cleared.
    Q_EMIT documentStarted();
    m_currentPage = 0;
    m_doc.clear();
    MyWrite(QStringLiteral("papersize"), number(m_paperSize));
    MyWrite(QStringLiteral("orientation"), number(m_orientation));
    MyWrite(QStringLiteral("leftmargin"), number(m_leftMargin));
    MyWrite(QStringLiteral("topmargin"), number(m_topMargin));
    MyWrite(QStringLiteral("bottommargin"), number(m_bottomMargin));
    MyWrite(QStringLiteral("rightmargin"), number(m_rightMargin));
    // Taken after the signal, so EndDoc returns to the settings as the slots left them.
    m_docSettings = saveSettings();
    setStatus(QStringLiteral("正在处理第%1页").arg(m_currentPage + 1));
}

// Moves on to the next page if it already exists, as after setCurrentPage, and otherwise adds one.
// With three pages, going from 2 to 3 emits no PageStarted, while going on from 3 creates page 4
// and does.
void ReportEngine::NewPage() {
    if (m_currentPage < m_doc.pageCount) {
        ++m_currentPage;
        m_x = m_y = 0;
        MyWritePageCS();
    } else {
        // The count stops at MaxPage but m_currentPage runs on, and that is how the writing
        // methods recognise output to be dropped.
        if (m_doc.pageCount < ReportDocument::MaxPage) ++m_doc.pageCount;
        ++m_currentPage;
        Q_EMIT PageStarted();
        // Reset after the signal, so output made by its slots does not move the start of the
        // page's text.
        m_x = m_y = 0;
        MyWritePageCS();
    }
    rememberCurrentState();
    // Pending events run here, so other slots may be called in the middle of a text call that
    // breaks the page. Without an application object there is no event loop to serve.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    setStatus(QStringLiteral("正在处理第%1页").arg(m_currentPage));
}

// Footers and headers wait until now because both are given the total page count. It is read once,
// so pages added by their slots are not visited.
void ReportEngine::EndDoc() {
    const int n = m_doc.pageCount;
    if (!m_fromFile) {
        for (int i = 1; i <= n; ++i) {
            setCurrentPage(i);
            Q_EMIT PrintFooter(i, n);
            Q_EMIT PrintHeader(i, n);
        }
    }
    // Undoes font and line changes made by the report and by the footer and header slots.
    restoreSettings(m_docSettings);
    setStatus(QStringLiteral("总共 %1 页 当前显示的是第 1 页").arg(n));
    replayPage(0, nullptr);
    m_currentPage = n >= 1 ? 1 : 0;
    Q_EMIT documentFinished();
}

void ReportEngine::ClearDoc() {
    m_currentPage = 0;
    m_doc.clear();
    Q_EMIT documentCleared();
}

void ReportEngine::setCurrentPage(int page) {
    m_currentPage = page;
    // The next text records its position again.
    m_last.x = -1;
    m_last.y = -1;
}

QString ReportEngine::pageText(int page) const {
    return m_doc.page(page);
}

// Only answers whether a row of this height reaches the bottom margin, with 15 twips of tolerance;
// unlike IsNewpage it starts no page.
bool ReportEngine::CheckNewPage(double theheight) {
    return m_y + theheight + m_topMargin >= m_scaleHeight - m_bottomMargin + 15;
}

// True means that the page was changed and the position is back at its top, so a caller must not
// use a position it read earlier.
bool ReportEngine::IsNewpage(double theheight) {
    if (m_y + theheight + m_topMargin > m_scaleHeight - m_bottomMargin + 15) {
        NewPage();
        return true;
    }
    return false;
}

// ---- Text rows ------------------------------------------------------------------

void ReportEngine::writePiece(const QString& raw) {
    if (raw.isEmpty()) return;
    QString text = raw;
    // Tabs separate the fields of a recorded command, so one inside the text would split it.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The state has to stand before the text in the record, as replay applies the commands in
    // order.
    recordStateChanges();
    MyWrite(QStringLiteral("t"), text);
    if (!surfaceDrawing()) return;

    ReplaySurface& s = *m_surface;
    // Tested against the paper edge, not the bottom margin: text that merely enters the margin is
    // still printed.
    if (s.kind == ReplaySurface::Printer && m_topMargin + m_y + th() > m_scaleHeight + 15) {
        // The text runs past the bottom of the paper.
        Msg::box(m_msgParent, QMessageBox::NoIcon, QStringLiteral("打印终止"),
                 QStringLiteral(
                     "警告:可能是页面下边距设置值太小,无法打印,请增大页面下边距后重新打印。\n打印终止"));
        s.abandoned = true;
        return;
    }
    // Zero means that no scaled size applies and the font's own size is used.
    double size = 0;
    if (s.kind == ReplaySurface::Preview && s.zoom != 1.0) {
        // On the preview the scaled size is cut to whole points.
        const double cut = std::floor(m_font.size * s.zoom);
        // Dividing by the zoom brings the size back to report scale: 10.5 points at 1.5 is 15.75,
        // cut to 15, giving 10. The lower bound of 1 keeps tiny zooms from producing size 0.
        size = std::max(1.0, cut) / s.zoom;
    }
    const int c = m_foreColor;
    // m_y is the top of the row, and the text is placed 0.88 of this height below it. A scaled
    // size of 10 points gives 200 twips and so an offset of 176.
    const double emTwips = size > 0 ? std::max(1L, std::lround(size * 20.0)) : m_measure.lineHeight();
    // The colour number holds red in its lowest byte, then green, then blue, so 255 is pure red.
    s.canvas->text(QPointF(m_leftMargin + m_x, m_topMargin + m_y + emTwips * 0.88), text, m_font, size,
                   QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff));
}

// A carriage return, alone or with a line feed, starts a new row, while a lone line feed is
// removed: "a\nb" comes out as "ab". No row is started after the last part, so the next call
// continues on the same row.
void ReportEngine::TextOut(const QString& title, int alignment) {
    QString t = title;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.remove(QLatin1Char('\n'));
    const QStringList parts = t.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        writeOnePart(parts.at(i), alignment);
        // -10000 asks Newrow for the default spacing taken from m_rowSpace.
        Newrow(-10000);
    }
    writeOnePart(parts.last(), alignment);
}

void ReportEngine::writeOnePart(const QString& raw, int alignment) {
    QString text = raw;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    IsNewpage(th());
    const double printable = GetPrintWidth();
    // Each row takes the longest run of characters that fits the room left
    // of the right margin; a row after a break keeps at least its first one.
    qsizetype start = 0;
    // Zero lets the first run be empty when the current row has no room left, so the text moves to
    // the next row. Later rows take at least one character, without which a very narrow page would
    // loop forever. If 4 characters fit at first and 10 on a full row, 20 characters are cut at 4
    // and 14, leaving 6.
    qsizetype minEnd = 0;
    while (true) {
        const double room = printable - m_x;
        const qsizetype end = m_measure.fitEnd(text, start, minEnd, room);
        if (end >= text.size()) break;
        writePiece(text.mid(start, end - start));
        Newrow(th() * m_rowSpace);
        IsNewpage(th());
        start = end;
        minEnd = end + 1;
    }
    const QString rest = text.mid(start);
    // Alignment applies to this last row alone, as the rows before it are filled from the left.
    // With 9000 printable and a width of 3000, centring sets m_x to 3000 and right alignment to
    // 6000; alignment 0 keeps m_x.
    const double w = m_measure.width(rest);
    if (alignment == 2)
        m_x = float((printable - w) / 2);
    else if (alignment != 0)
        m_x = float(printable - w);
    writePiece(rest);
    // Leaves the position behind the text, so the next piece follows on directly.
    m_x = float(m_x + w);
}

// Writes each line as a row of its own in a bold title font and puts the caller's font back after
// it. GetTitleHeight and GetTitleWidth build the same font by hand, so a change to the font here
// must be made there too.
void ReportEngine::TitleOut(const QString& title, double tFontSize, int alignment) {
    QString t = title;
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.remove(QLatin1Char('\n'));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    for (QString line : t.split(QLatin1Char('\r'))) {
        line.remove(QLatin1Char('\r'));
        IsNewpage(th());
        const FontSpec saved = m_font;
        FontSpec f = m_font;
        f.name = QStringLiteral("黑体");
        f.bold = true;
        f.weight = 700;
        f.size = tFontSize;
        f.underline = f.strikeout = f.italic = false;
        setFont(f);
        m_x = 0;
        TextOut(line, alignment);
        // Must come before the font is restored, since th() has to give the height of the title
        // row.
        Newrow(th() * m_rowSpace);
        setFont(saved);
    }
}

// LSpace is added to the row height rather than replacing it. With a height of 240 and m_rowSpace
// 0.5, the default moves down 360 and an LSpace of 0 moves down 240. A position already past the
// bottom goes straight to a new page.
void ReportEngine::Newrow(double LSpace) {
    auto full = [this] { return m_y + m_topMargin > m_scaleHeight - m_bottomMargin + 15; };
    if (full()) {
        NewPage();
        return;
    }
    m_x = 0;
    const double h = th();
    m_y = float(m_y + h + (LSpace == -10000 ? h * m_rowSpace : LSpace));
    if (full()) NewPage();
}

// Tspace replaces the whole step, and 0 stands for the full cell height: 240 with paddings of 30
// and 30 gives 300.
void ReportEngine::NewCellRow(double Tspace) {
    const double h = th() + m_cell.top + m_cell.bottom;
    if (IsNewpage(h))
        m_y = 0;
    else
        m_y = float(m_y + (Tspace == 0 ? h : Tspace));
    m_x = 0;
    // Checks again from the new position, so that the coming cell row fits as a whole.
    IsNewpage(h);
}

// ---- Measurement ---------------------------------------------------------------

float ReportEngine::TextWidth(const QString& txt) const {
    return float(m_measure.width(txt));
}

float ReportEngine::TextHeight(const QString& txt) const {
    return float(m_measure.height(txt));
}

float ReportEngine::GetTitleHeight(double tFontSize, bool includeblankline) const {
    // A separate measure leaves m_measure on the current font.
    TextMeasure m;
    FontSpec f;
    f.name = QStringLiteral("黑体");
    f.bold = true;
    f.weight = 700;
    f.size = tFontSize;
    m.setFont(f);
    const double h = m.height(u"测试");
    // The blank part equals the spacing TitleOut passes to Newrow, so the sum is the full step of
    // one title line.
    return float(includeblankline ? h + h * m_rowSpace : h);
}

float ReportEngine::GetTitleWidth(const QString& str, double tFontSize) const {
    TextMeasure m;
    FontSpec f;
    f.name = QStringLiteral("黑体");
    f.bold = true;
    f.weight = 700;
    f.size = tFontSize;
    m.setFont(f);
    return float(m.width(str));
}

float ReportEngine::TwipsToPixel(double twips, int xory, bool isprinter) const {
    if (isprinter) {
        // printer() is not const, so the cast is needed to read the resolution from this const
        // method.
        auto* self = const_cast<ReportEngine*>(this);
        const double dpi = self->printer().resolution();
        return float(twips / (1440.0 / dpi));
    }
    Q_UNUSED(xory);
    // 15 twips per pixel corresponds to 96 dpi, the same in both directions, so xory has no
    // effect.
    return float(twips / 15.0);
}

// Reverses the screen branch of TwipsToPixel; pixels at printer resolution do not convert back
// through it.
float ReportEngine::PixelToTwips(double pixel, int xory) const {
    Q_UNUSED(xory);
    return float(pixel * 15.0);
}
