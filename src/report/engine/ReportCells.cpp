// Table cells: measurement, line breaking, splitting over pages, borders,
// character grids, picture cells, headers and footers.
#include "ReportEngine.h"

#include "data/AppPaths.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {
// Upper bound for the lines of one cell. The counting and breaking loops stop here, and
// GetLineSByHeight answers 0 when it reaches this number.
constexpr int MaxLines = 3000;
// The smallest size a cell draws a text at to make it fit.
constexpr double MinLegibleSize = 6.0;

// Leaves the carriage return as the sole line break: "a\r\nb" becomes "a\rb" with mulline and "ab"
// without it.
QString cleanCellText(const QString& s, bool mulline) {
    QString t = s;
    if (!mulline) {
        t.remove(QLatin1Char('\r'));
        t.remove(QLatin1Char('\n'));
    }
    t.remove(QLatin1Char('\n'));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}
} // namespace

// Takes thousands commas, a bare leading point and an exponent written with E or D, so "1,234.50",
// ".5" and "1D5" are numbers, while "12%" and an empty string are not. The position of the commas
// is not examined.
bool ReportEngine::isNumberText(const QString& s) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*[+-]?\s*(\d[\d,]*(\.\d*)?|\.\d+)([eEdD][+-]?\d+)?\s*$)"));
    return re.match(s).hasMatch();
}

// The first pattern that matches decides: "2024-2-30" has the shape of a year-first date, so
// QDate's refusal is the answer and the later patterns are not tried. "12/31/2024" fails the first
// pattern on its four-digit end and is read as month, day, year. A time is judged by its shape
// alone.
bool ReportEngine::isDateText(const QString& s) {
    const QString t = s.trimmed();
    static const QRegularExpression ymd(
        QStringLiteral(R"(^(\d{1,4})[-/.年](\d{1,2})[-/.月](\d{1,2})日?(\s+\d{1,2}:\d{1,2}(:\d{1,2})?)?$)"));
    static const QRegularExpression mdy(QStringLiteral(R"(^(\d{1,2})[-/](\d{1,2})[-/](\d{2,4})$)"));
    static const QRegularExpression hm(QStringLiteral(R"(^\d{1,2}:\d{2}(:\d{2})?$)"));
    if (auto m = ymd.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
    if (auto m = mdy.match(t); m.hasMatch()) {
        int y = m.captured(3).toInt();
        if (y < 100) y += 2000;
        return QDate(y, m.captured(1).toInt(), m.captured(2).toInt()).isValid();
    }
    return hm.match(t).hasMatch();
}

int ReportEngine::GetStringLines(const QString& str, QStringList& mys) const {
    mys = str.split(QLatin1Char('\r'));
    // No text is lost at the limit: with 3001 parts the first 2999 stay separate and the last two
    // are joined again, carriage return included, as entry 3000.
    if (mys.size() > MaxLines) {
        const QStringList rest = mys.mid(MaxLines - 1);
        mys = mys.mid(0, MaxLines - 1);
        mys << rest.join(QLatin1Char('\r'));
    }
    return int(mys.size());
}

int ReportEngine::wrappedLines(const QString& line, double inner) const {
    // A new line starts before the character that makes the line too wide;
    // the character always goes onto that new line.
    int count = 1;
    qsizetype start = 0, minEnd = 0;
    while (count < MaxLines) {
        const qsizetype end = m_measure.fitEnd(line, start, minEnd, inner);
        if (end >= line.size()) break;
        ++count;
        start = end;
        // Demands at least one character on the new line, so the loop advances even where the cell
        // is narrower than a character. The first line has no such minimum: if fitEnd answers 0
        // there, the count still goes to 2.
        minEnd = end + 1;
    }
    return count;
}

// Counts the lines a text takes once wrapped. A width of 0 means no wrapping, so just the carriage
// returns count. An empty segment counts as one line, because wrappedLines starts at 1.
int ReportEngine::GetLineS(const QString& str, double cellwidth, bool mulline) const {
    if (!mulline || str.isEmpty()) return 1;
    QString t = str;
    t.remove(QLatin1Char('\n'));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QStringList lines = t.split(QLatin1Char('\r'));
    if (cellwidth == 0) return int(std::min<qsizetype>(lines.size(), MaxLines));
    const double inner = cellwidth - m_cell.left - m_cell.right;
    int total = 0;
    for (const QString& l : lines) {
        total += wrappedLines(l, inner);
        if (total >= MaxLines) return MaxLines;
    }
    return total;
}

float ReportEngine::GetHeightByLine(int n) const {
    if (n <= 0) return 0;
    const double t = th();
    return float(n * t + (n - 1) * t * m_cellRowSpace + m_cell.top + m_cell.bottom);
}

// The inverse of GetHeightByLine, solved for n. With the same figures a height of 44 gives (44 - 4
// + 5) / 15 = 3 lines, and 43 gives 2.93, so 2. The answer is 0 when not even one line fits, which
// is why callers that must make progress raise it to 1.
int ReportEngine::GetLineSByHeight(double myh) const {
    if (GetHeightByLine(1) > myh) return 0;
    const double t = th();
    const double per = t * (1.0 + m_cellRowSpace);
    int n =
        per > 0 ? int(std::floor((myh - m_cell.top - m_cell.bottom + t * m_cellRowSpace) / per)) : MaxLines;
    n = std::clamp(n, 1, MaxLines);
    // The division can land one off through rounding, and GetHeightByLine returns a float. These
    // two loops settle the estimate against that method itself, so both agree on what fits.
    while (n < MaxLines && GetHeightByLine(n + 1) <= myh)
        ++n;
    while (n > 1 && GetHeightByLine(n) > myh)
        --n;
    // As many lines as the line limit count as none.
    if (n >= MaxLines) return 0;
    return n;
}

float ReportEngine::GetCellWidth(const QString& strout, bool mulline) const {
    QString t = strout;
    if (!mulline) {
        t.remove(QLatin1Char('\r'));
        t.remove(QLatin1Char('\n'));
    }
    double widest = 0;
    for (const QString& l : t.split(QLatin1Char('\r')))
        widest = std::max(widest, m_measure.width(l));
    return float(std::nearbyint(widest) + m_cell.left + m_cell.right);
}

// The order of the cases matters. A cell too narrow for one 中 counts as one line high, and so does
// a number or a date unless its flag allows wrapping; other text is wrapped by GetLineS. The digit
// test comes before the date patterns, so a date behind a leading space is wrapped like plain
// text. With a width of 0 nothing wraps.
float ReportEngine::GetCellHeight(const QString& str, bool mulline, double cellwidth) const {
    if (str.isEmpty()) return GetHeightByLine(1);
    const QString t = cleanCellText(str, mulline);
    if (cellwidth != 0) {
        if (m_measure.width(u"中") > cellwidth - m_cell.left - m_cell.right) return GetHeightByLine(1);
        if (isNumberText(t) && !m_numberMulline) return GetHeightByLine(1);
        if (!t.isEmpty() && t.at(0).isDigit() && isDateText(t) && !m_dateMulline) return GetHeightByLine(1);
        return GetHeightByLine(GetLineS(t, cellwidth, mulline));
    }
    if (!mulline) return float(m_measure.height(t) + m_cell.top + m_cell.bottom);
    return GetHeightByLine(int(std::min<qsizetype>(t.split(QLatin1Char('\r')).size(), MaxLines)));
}

float ReportEngine::GetCellWidthByHeight(const QString& str, double myh, bool mulline) const {
    if (str.isEmpty()) return 0;
    const QString t = cleanCellText(str, mulline);
    // Where one line already uses up the height, wrapping cannot help, so the answer is the
    // unwrapped width.
    if (GetHeightByLine(1) >= myh) return GetCellWidth(t, mulline);
    if ((isNumberText(t) && !m_numberMulline) ||
        (!t.isEmpty() && t.at(0).isDigit() && isDateText(t) && !m_dateMulline))
        return GetCellWidth(t, false);
    // The narrowest of the widths 中 + margins + k × A that holds the text
    // within the height; heights only fall as the cell widens.
    const double base = m_measure.width(u"中") + m_cell.left + m_cell.right;
    const double step = m_measure.width(u"A");
    if (step <= 0) return float(base);
    auto fits = [&](qint64 k) { return GetCellHeight(t, mulline, base + double(k) * step) <= myh; };
    if (fits(0)) return float(base);
    const qint64 limit = qint64(std::ceil((m_measure.width(t) + m_cell.left + m_cell.right) / step)) + 2;
    // Doubles hi until the text fits, then halves the gap. lo is a step count known not to fit; hi
    // fits or is the limit, where the whole text goes on one line. If 11 is the smallest fit, hi
    // runs 1, 2, 4, 8, 16, and the halving tries 12, 10 and 11.
    qint64 lo = 0, hi = 1;
    while (hi < limit && !fits(hi)) {
        lo = hi;
        hi *= 2;
    }
    hi = std::min(hi, limit);
    while (hi - lo > 1) {
        const qint64 mid = lo + (hi - lo) / 2;
        if (fits(mid))
            hi = mid;
        else
            lo = mid;
    }
    return float(base + double(hi) * step);
}

QStringList ReportEngine::breakCellLines(const QString& text, double limit) const {
    // A character that alone is wider than the cell ends the breaking.
    QStringList lines;
    const QStringList segments = text.split(QLatin1Char('\r'));
    for (const QString& seg : segments) {
        qsizetype start = 0;
        if (seg.isEmpty()) {
            lines << QString();
            if (lines.size() >= MaxLines) return lines;
            continue;
        }
        while (start < seg.size()) {
            // Passing start as the minimum lets fitEnd answer start itself, the sign that not one
            // character fits. wrappedLines forces a character onto the line instead. The result
            // can therefore be empty, which CellOut replaces with one empty line.
            const qsizetype end = m_measure.fitEnd(seg, start, start, limit);
            if (end == start) return lines;
            lines << seg.mid(start, end - start);
            if (lines.size() >= MaxLines) return lines;
            start = end;
        }
    }
    return lines;
}

// Draws one cell at m_x, m_y and returns its bottom edge. The font is settled first, then the
// lines are laid out, fitted to a fixed height and drawn, over several pages if allowed. A width
// or height of 0 means as large as the text needs. Afterwards m_x stands at the right edge, ready
// for the next cell of the row, and m_y at the top of the part drawn last.
float ReportEngine::CellOut(const QString& strout, double cellwidth, int halignment, const QString& border,
                            double cellheight, bool mulline, int valignment, bool myoverflow,
                            double mysmallfontsize, bool isMorePageprint) {
    Q_UNUSED(myoverflow); // a cell's text never leaves its borders: it is fitted instead
    // The font size is given back exactly as it was (shrinking changes it).
    const double savedSize = m_font.size;
    QString text = strout;
    if (!mulline) {
        text.remove(QLatin1Char('\n'));
        text.remove(QLatin1Char('\r'));
    }
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.remove(QLatin1Char('\n'));

    // The caller's own minimum size is applied first, for the height and then, in a one-line cell,
    // for the width. The max makes the last step land on the minimum: from 9.5 with a minimum of 8
    // the sizes are 8.5 and 8.
    if (mysmallfontsize > 0) {
        while (m_font.size > mysmallfontsize && cellheight != 0 &&
               GetCellHeight(text, mulline, cellwidth) > cellheight)
            setFontSize(std::max(mysmallfontsize, m_font.size - 1));
        if (!mulline)
            while (m_font.size > mysmallfontsize && cellwidth != 0 && GetCellWidth(text, false) > cellwidth)
                setFontSize(std::max(mysmallfontsize, m_font.size - 1));
    }
    // Comes after the shrinking above, so the width belongs to the size now set.
    if (cellwidth == 0) cellwidth = GetCellWidth(text, true);

    // The extra 5 absorbs rounding: GetCellWidth turns a text width of 100.4 into 100, and without
    // the allowance such a cell would break or shrink its own text.
    double limit = cellwidth + 5 - m_cell.left - m_cell.right;
    // Below this size a text is cut (visibly, with an ellipsis) rather than made smaller.
    const double floorSize = std::min(m_font.size, MinLegibleSize);
    // Taken after the caller's minimum size was applied, so the baseline kept later is that of
    // this size and not of savedSize.
    const double startEm = th();
    auto shrink = [&] { setFontSize(std::max(floorSize, m_font.size - 1)); };
    // A number or a date is never broken inside, nor is a cell of one line:
    // it is drawn smaller until it fits, and cut only below a legible size.
    const bool hasBreaks = text.contains(QLatin1Char('\r'));
    const bool oneLine = !mulline || (!hasBreaks && !text.isEmpty() && m_measure.width(text) > limit &&
                                      (isNumberText(text) || (text.at(0).isDigit() && isDateText(text))));
    if (oneLine) {
        // The wider limit that follows takes effect when the left and right margins add up to more
        // than 15; with smaller margins the max keeps the limit as it is.
        while (m_font.size > floorSize && m_measure.width(text) > limit)
            shrink();
        // At the smallest size a number may take the cell's inner margins
        // (it is centred between the borders) before it is cut.
        if (m_measure.width(text) > limit)
            limit = std::max(limit, cellwidth - 10);
    }
    // Depends on the current font size, so it has to run again after each shrink. It returns at
    // least one line, which the calls to first() and last() below rely on.
    auto layout = [&]() -> QStringList {
        if (text.isEmpty()) return {QString()};
        if (oneLine) return {m_measure.width(text) <= limit ? text : cutWithEllipsis(text, limit)};
        if (!hasBreaks && m_measure.width(text) <= limit) return {text};
        QStringList l = breakCellLines(text, limit);
        if (l.isEmpty()) l << QString();
        return l;
    };
    auto need = [&](qsizetype n) {
        const double t = th();
        return double(n) * t + m_cell.top + m_cell.bottom + double(n - 1) * t * m_cellRowSpace;
    };
    QStringList lines = layout();
    // In a cell of fixed height the text is fitted inside: smaller first, then
    // the lines that fit, the last one ending in an ellipsis.
    if (cellheight != 0 && !(lines.size() == 1 && lines.first().isEmpty()) &&
        need(lines.size()) > cellheight) {
        while (m_font.size > floorSize && need(lines.size()) > cellheight) {
            shrink();
            lines = layout();
        }
        if (need(lines.size()) > cellheight && lines.size() > 1) {
            // With 5 lines of height 10, no spacing, margins of 4 in total and a cell height of
            // 36, three lines are kept and the third is cut. The max keeps one line even where
            // GetLineSByHeight answers 0.
            const qsizetype keep = std::max(1, GetLineSByHeight(cellheight));
            if (keep < lines.size()) {
                lines = lines.mid(0, keep);
                lines.last() = cutWithEllipsis(lines.last(), limit);
            }
        }
    }
    // A line drawn smaller keeps the baseline it would have had at its own size.
    m_cellBaselineEm = oneLine && th() != startEm &&
                               (cellheight == 0 || startEm + m_cell.top + m_cell.bottom <= cellheight)
                           ? startEm
                           : 0;
    // A border text of any other length means a full border of width 1.
    const QString box = border.size() == 4 ? border : QStringLiteral("1111");

    double h = 0;
    if (cellheight != 0)
        h = cellheight;
    else
        h = mulline ? need(lines.size()) : th() + m_cell.top + m_cell.bottom;

    float bottom = 0;
    if (isMorePageprint && CheckNewPage(h)) {
        // Empty lines fill the cell up to its full height, so that a tall cell with little text
        // still continues over the page break. For h = 100, lines of 10, no spacing and margins of
        // 4, one line becomes ten.
        while (GetHeightByLine(int(lines.size())) < h && lines.size() < MaxLines)
            lines << QString();
        const float x0 = m_x;
        // Reads m_y at each call, so it has to be asked again after NewPage. m_x is put back there
        // too, to keep the parts of the cell below one another.
        auto linesLeft = [&] { return GetLineSByHeight(m_scaleHeight - m_y - m_topMargin - m_bottomMargin); };
        int k = linesLeft();
        if (k == 0) {
            NewPage();
            m_x = x0;
            k = std::max(1, linesLeft());
        }
        qsizetype done = 0;
        // A part followed by more lines takes all the height left on its page; the last part is
        // just as high as its lines. With 10 lines, room for 4 here and 8 on the next page, the
        // parts hold 4 and 6.
        while (lines.size() - done > k) {
            drawCellPart(lines.mid(done, k), cellwidth, m_scaleHeight - m_y - m_topMargin - m_bottomMargin,
                         halignment, valignment, box, mulline);
            done += k;
            NewPage();
            m_x = x0;
            k = std::max(1, linesLeft());
        }
        const QStringList last = lines.mid(done);
        bottom = drawCellPart(last, cellwidth, GetHeightByLine(int(last.size())), halignment, valignment, box,
                              mulline);
    } else {
        bottom = drawCellPart(lines, cellwidth, h, halignment, valignment, box, mulline);
    }
    // Must be cleared, because drawCellPart also serves cells that do not come through here.
    m_cellBaselineEm = 0;
    if (m_font.size != savedSize) setFontSize(savedSize);
    return bottom;
}

// Ellipses already at the end are removed first, so a line cut twice shows one. The room is what
// the ellipsis leaves: 88 of a limit of 100 if it is 12 wide. A cut inside a surrogate pair moves
// back by one, so no half character remains. The ellipsis is added even when nothing else fits.
QString ReportEngine::cutWithEllipsis(const QString& line, double limit) const {
    const QString dots = QStringLiteral("…");
    QString body = line;
    while (body.endsWith(dots))
        body.chop(dots.size());
    const double room = limit - m_measure.width(dots);
    qsizetype end = room > 0 ? m_measure.fitEnd(body, 0, 0, room) : 0;
    if (end > 0 && end < body.size() && body.at(end).isLowSurrogate()) --end;
    return body.left(end) + dots;
}

// The four characters stand for left, top, right and bottom, and a digit is the line width, with 0
// for no line: "0010" draws the right edge alone. Other characters count as 1, and a text shorter
// than four draws nothing. Four equal widths become a single box.
void ReportEngine::drawBorder(double x0, double y0, double w, double h, const QString& border) {
    QString b = border;
    if (b.size() > 4) b = b.left(4);
    if (b.size() < 4) b = QStringLiteral("0000");
    int width[4];
    for (int i = 0; i < 4; ++i)
        width[i] = b.at(i).isDigit() ? b.at(i).digitValue() : 1;
    const int savedWidth = m_drawWidth;
    if (width[0] == width[1] && width[1] == width[2] && width[2] == width[3] && width[0] != 0) {
        m_drawWidth = width[0];
        BoxOut(x0, y0, x0 + w, y0 + h, 0);
    } else {
        const double x1 = x0 + w, y1 = y0 + h;
        const double edges[4][4] = {{x0, y0, x0, y1}, {x0, y0, x1, y0}, {x1, y0, x1, y1}, {x0, y1, x1, y1}};
        for (int i = 0; i < 4; ++i) {
            if (width[i] == 0) continue;
            m_drawWidth = width[i];
            LineOut(edges[i][0], edges[i][1], edges[i][2], edges[i][3]);
        }
    }
    m_drawWidth = savedWidth;
}

// Draws the border and then the text on top, moving m_x and m_y to place each piece. For halign 0
// is left, 2 centre and the rest right: a text 40 wide in a cell of 100 with side margins of 5
// starts at 5, 30 or 55. For valign 2 is middle, 3 bottom and the rest top.
float ReportEngine::drawCellPart(const QStringList& lines, double cellwidth, double h, int halign, int valign,
                                 const QString& border, bool mulline) {
    const float x0 = m_x, y0 = m_y;
    drawBorder(x0, y0, cellwidth, h, border);
    if (lines.size() > 1 || (!lines.isEmpty() && !lines.first().isEmpty())) {
        auto placeX = [&](const QString& line) -> double {
            const double w = m_measure.width(line);
            // A line wider than the room between the margins stands in the middle.
            if (w > cellwidth - m_cell.left - m_cell.right) return x0 + (cellwidth - w) / 2;
            if (halign == 0) return x0 + m_cell.left;
            if (halign == 2) return x0 + (cellwidth - w) / 2;
            return x0 + cellwidth - w - m_cell.right;
        };
        if (lines.size() > 1 && mulline) {
            const double t = m_measure.height(u"试验");
            const qsizetype n = lines.size();
            const double block = n * t + (n - 1) * t * m_cellRowSpace;
            double top = y0 + m_cell.top;
            if (valign == 2)
                top = y0 + (h - block) / 2;
            else if (valign == 3)
                top = y0 + h - m_cell.bottom - block;
            for (qsizetype i = 0; i < n; ++i) {
                // An empty line is not written but keeps its place, since the position comes from
                // the index.
                if (lines.at(i).isEmpty()) continue;
                m_x = float(placeX(lines.at(i)));
                m_y = float(top + double(i) * t * (1 + m_cellRowSpace));
                writePiece(lines.at(i));
            }
        } else {
            const double t0 = th();
            // A line made smaller sits on the baseline of its own size.
            const double em = m_cellBaselineEm > 0 ? m_cellBaselineEm : t0;
            double top = y0 + m_cell.top;
            if (valign == 2)
                top = y0 + (h - em) / 2;
            else if (valign == 3)
                top = y0 + h - em - m_cell.bottom;
            // With em 12 and t0 10 the smaller text moves down by 1.76; at an unchanged size the
            // shift is 0.
            top += (em - t0) * 0.88;
            m_x = float(placeX(lines.first()));
            m_y = float(top);
            writePiece(lines.first());
        }
    }
    m_x = float(x0 + cellwidth);
    m_y = y0;
    return float(y0 + h);
}

// Spreads a text over sub-cells, one character in each. fillorcutleft works on the left end:
// "12345" in three cells gives "345" with it and "123" without, and "7" is padded on the left or
// on the right.
void ReportEngine::CellColOut(const QString& strout, double cellwidth, double cellheight, int ColsOrRows,
                              bool HSplit, int halignment, int valignment, bool hasouterborder,
                              bool hasinnerborder, double mysmallfontsize, bool myoverflow,
                              bool fillorcutleft) {
    const int n = ColsOrRows > 0 ? ColsOrRows : int(strout.size());
    if (n <= 0) return;
    QString text = strout;
    if (text.size() > n)
        text = fillorcutleft ? text.right(n) : text.left(n);
    else if (text.size() < n)
        text = fillorcutleft ? text.rightJustified(n, QLatin1Char(' '))
                             : text.leftJustified(n, QLatin1Char(' '));

    // Borders of the first, middle and last sub-cell.
    static const char* const table[8][3] = {
        {"1111", "1111", "1111"}, {"0010", "1010", "1000"}, {"1101", "0101", "0111"},
        {"0000", "0000", "0000"}, {"1111", "1111", "1111"}, {"0001", "0101", "0100"},
        {"1110", "1010", "1011"}, {"0000", "0000", "0000"},
    };
    // Rows 0 to 3 are for cells side by side and 4 to 7 for stacked ones; 2 is added without inner
    // borders and 1 without the outer one. Side by side with an outer border alone gives row 2.
    const int row = (HSplit ? 0 : 4) + (hasinnerborder ? 0 : 2) + (hasouterborder ? 0 : 1);
    const float gx = m_x;
    const double w = HSplit ? cellwidth / n : cellwidth;
    const double h = HSplit ? cellheight : cellheight / n;
    for (int i = 0; i < n; ++i) {
        const int pos = (i == 0) ? 0 : (i == n - 1 ? 2 : 1);
        const QString border = QString::fromLatin1(table[row][pos]);
        CellOut(text.at(i), w, halignment, border, h, false, valignment, myoverflow, mysmallfontsize, true);
        // Side by side, CellOut has already moved m_x on. Stacked cells go back to the left edge
        // and down, from the m_y that CellOut left, so a page change inside it is followed.
        if (!HSplit) {
            m_x = gx;
            m_y = float(m_y + h);
        }
    }
}

// With autoresize the picture fills the inner box. Otherwise width and height are limited
// separately: 300 by 100 in a box of 200 by 150 is drawn 200 by 100. Here valign 1 is top, 2
// middle and the rest bottom, unlike for text.
float ReportEngine::CellOutPicture(const QImage& pic, double cellwidth, int halignment, const QString& border,
                                   double cellheight, int valign, bool autoresize) {
    const float x0 = m_x, y0 = m_y;
    const QSizeF natural = naturalSize(pic);
    const double w = natural.width(), h = natural.height();
    if (cellwidth == 0) cellwidth = w + m_cell.left + m_cell.right;
    if (cellheight == 0) cellheight = h + m_cell.top + m_cell.bottom;
    const double innerW = cellwidth - m_cell.left - m_cell.right;
    const double innerH = cellheight - m_cell.top - m_cell.bottom;
    double px = x0 + m_cell.left, py = y0 + m_cell.top, pw = innerW, ph = innerH;
    if (!autoresize) {
        if (h > innerH) {
            py = y0 + m_cell.top;
            ph = innerH;
        } else {
            ph = h;
            if (valign == 1)
                py = y0 + m_cell.top;
            else if (valign == 2)
                py = y0 + (cellheight - h) / 2;
            else
                py = y0 + cellheight - h - m_cell.bottom;
        }
        if (w > innerW) {
            px = x0 + m_cell.left;
            pw = innerW;
        } else {
            pw = w;
            if (halignment == 2)
                px = x0 + (cellwidth - w) / 2;
            else if (halignment != 0)
                px = x0 + cellwidth - w - m_cell.right;
            else
                px = x0 + m_cell.left;
        }
    }
    recordPicture(pic, px, py, pw, ph);
    m_x = x0;
    m_y = y0;
    // The single empty string makes drawCellPart draw just the border, which is recorded after the
    // picture.
    drawCellPart({QString()}, cellwidth, cellheight, halignment, valign, border, true);
    m_x = float(x0 + cellwidth);
    m_y = y0;
    return float(y0 + cellheight);
}

float ReportEngine::CellOutPictureName(const QString& picname, double cellwidth, int halignment,
                                       const QString& border, double cellheight, int valign,
                                       bool autoresize) {
    QString path = picname;
    if (path.trimmed().isEmpty()) return 0;
    // A name that does not exist as given is looked up by its bare file name through AppPaths. If
    // no readable image results, 0 is returned, nothing is drawn and m_x stays.
    if (!QFileInfo::exists(path)) path = AppPaths::file(QFileInfo(picname).fileName());
    if (!QFileInfo(path).isFile()) return 0;
    const QImage img(path);
    if (img.isNull()) return 0;
    return CellOutPicture(img, cellwidth, halignment, border, cellheight, valign, autoresize);
}

// Draws three cells, each a third of the print width, inside the top or bottom margin. Font,
// position and cell margins are put back afterwards, so the page's content can go on where it was.
void ReportEngine::headerFooter(bool header, const QString& l, const QString& c, const QString& r) {
    const FontSpec savedFont = m_font;
    const float sx = m_x, sy = m_y;
    const CellMargins savedCell = m_cell;

    FontSpec f = m_font;
    f.name = m_footerFontName.isEmpty() ? QStringLiteral("楷体_GB2312") : m_footerFontName;
    f.size = m_footerFontSize;
    f.bold = f.italic = f.underline = f.strikeout = false;
    f.weight = 400;
    setFont(f);
    m_cell = CellMargins{0, 0, 0, 0};

    auto fill = [this](QString s) {
        s.replace(QLatin1String("[&P]"), QString::number(m_currentPage));
        s.replace(QLatin1String("[&N]"), QString::number(m_doc.pageCount));
        return s;
    };
    // The page text's last recorded state cannot be relied on here.
    m_last.x = -1;
    m_last.y = -1;
    m_last.fontName.clear();
    m_last.fontSize = 1;
    m_last.bold = true;
    m_last.underline = true;

    m_x = 0;
    // Heights count from the top margin, so the header starts at a negative one. A margin of 0
    // gives h = 0, which CellOut takes as a free height.
    m_y = header ? float(-m_topMargin) : GetPrintHeight();
    const double h = header ? m_topMargin : m_bottomMargin;
    const int valign = header ? 2 : 1;
    const bool overflow = !header;
    const double w = GetPrintWidth() / 3.0;
    // The last argument keeps CellOut from breaking the page here. m_x moves on by w with each
    // call, so the order of the calls sets left, centre and right.
    CellOut(fill(l), w, 0, QStringLiteral("0000"), h, true, valign, overflow, m_fontSizeMin, false);
    CellOut(fill(c), w, 2, QStringLiteral("0000"), h, true, valign, overflow, m_fontSizeMin, false);
    CellOut(fill(r), w, 1, QStringLiteral("0000"), h, true, valign, overflow, m_fontSizeMin, false);

    m_cell = savedCell;
    setFont(savedFont);
    m_x = sx;
    m_y = sy;
}

void ReportEngine::HeaderOut(const QString& strLeft, const QString& strCenter, const QString& strRight) {
    headerFooter(true, strLeft, strCenter, strRight);
}

void ReportEngine::FooterOut(const QString& strLeft, const QString& strCenter, const QString& strRight) {
    headerFooter(false, strLeft, strCenter, strRight);
}
