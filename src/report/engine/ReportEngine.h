#pragma once
#include "ReplayCanvas.h"
#include "ReportDocument.h"
#include "TextMeasure.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

// Where a replayed page is painted. The canvas maps twips to device pixels
// (pixelsPerTwip); line widths are in device pixels.
struct ReplaySurface {
    enum Kind { Preview, Printer };
    ReplayCanvas* canvas = nullptr;
    Kind kind = Preview;
    double pixelsPerTwip = 1.0 / 15.0; // device pixels per twip of the paper
    double zoom = 1.0;                 // preview zoom: text is cut to whole points
    bool abandoned = false;            // printing stopped: text ran past the paper
};

// The report engine "Print": records every output operation page by page as
// commands (see ReportDocument) and replays any page onto any painter. It
// needs no window; the preview (PrintPreview) shows what it replays.
//
// Page space is in twips, origin at the top-left corner of the printable
// area (LeftMargin, TopMargin from the paper's corner); fonts in points;
// colours 0x00BBGGRR.
class ReportEngine : public QObject {
    Q_OBJECT
public:
    explicit ReportEngine(QObject* parent = nullptr);
    ~ReportEngine() override;

    // The window message boxes are shown over.
    void setMessageParent(QWidget* w) { m_msgParent = w; }
    QWidget* messageParent() const { return m_msgParent; }

    // ---- Page geometry -------------------------------------------------
    int PaperSize() const { return m_paperSize; }
    void setPaperSize(int code);
    int Orientation() const { return m_orientation; }
    void setOrientation(int orientation);
    float ScaleWidth() const { return m_scaleWidth; }
    float ScaleHeight() const { return m_scaleHeight; }
    void setScaleWidth(float w);
    void setScaleHeight(float h);
    int LeftMargin() const { return m_leftMargin; }
    int TopMargin() const { return m_topMargin; }
    int RightMargin() const { return m_rightMargin; }
    int BottomMargin() const { return m_bottomMargin; }
    void setLeftMargin(double v) { m_leftMargin = toShort(v); }
    void setTopMargin(double v) { m_topMargin = toShort(v); }
    void setRightMargin(double v) { m_rightMargin = toShort(v); }
    void setBottomMargin(double v) { m_bottomMargin = toShort(v); }
    int leftcellmargin() const { return m_cell.left; }
    int Rightcellmargin() const { return m_cell.right; }
    int TopCellMargin() const { return m_cell.top; }
    int BottomCellMargin() const { return m_cell.bottom; }
    void setleftcellmargin(double v) { m_cell.left = toShort(v); }
    void setRightcellmargin(double v) { m_cell.right = toShort(v); }
    void setTopCellMargin(double v) { m_cell.top = toShort(v); }
    void setBottomCellMargin(double v) { m_cell.bottom = toShort(v); }
    float RowSpace() const { return m_rowSpace; }
    void setRowSpace(float v) { m_rowSpace = v; }
    float cellrowspace() const { return m_cellRowSpace; }
    void setcellrowspace(float v) { m_cellRowSpace = v; }
    bool NumberMulline() const { return m_numberMulline; }
    void setNumberMulline(bool v) { m_numberMulline = v; }
    bool DateMulline() const { return m_dateMulline; }
    void setDateMulline(bool v) { m_dateMulline = v; }
    float FontSizeMin() const { return m_fontSizeMin; }
    void setFontSizeMin(float v) { m_fontSizeMin = v; }
    QString FooterFontName() const { return m_footerFontName; }
    void setFooterFontName(const QString& v) { m_footerFontName = v; }
    int FooterFontSize() const { return m_footerFontSize; }
    void setFooterFontSize(double v) { m_footerFontSize = toShort(v); }
    float printlinetimes() const { return m_printLineTimes; }
    void setprintlinetimes(float v) { m_printLineTimes = v; }
    // Preview scale in percent; 0 reads as 100; values outside 1 to 1000 are ignored.
    int Zoom() const { return m_zoom == 0 ? 100 : m_zoom; }
    void setZoom(int z);
    bool ToolBarvisible() const { return m_toolBarVisible; }
    void setToolBarvisible(bool v);

    // ---- Font and drawing state ---------------------------------------
    QString FontName() const { return m_font.name; }
    void setFontName(const QString& v) {
        m_font.name = v;
        fontChanged();
    }
    float FontSize() const { return float(m_font.size); }
    void setFontSize(double v);
    bool FontBold() const { return m_font.bold; }
    void setFontBold(bool v) {
        m_font.bold = v;
        m_font.weight = v ? 700 : 400;
        fontChanged();
    }
    bool Fontitalic() const { return m_font.italic; }
    void setFontitalic(bool v) {
        m_font.italic = v;
        fontChanged();
    }
    bool FontUnderline() const { return m_font.underline; }
    void setFontUnderline(bool v) {
        m_font.underline = v;
        fontChanged();
    }
    bool FontStrikethru() const { return m_font.strikeout; }
    void setFontStrikethru(bool v) {
        m_font.strikeout = v;
        fontChanged();
    }
    int FontWeight() const { return m_font.weight; }
    void setFontWeight(int v) {
        m_font.weight = v;
        m_font.bold = v >= 600;
        fontChanged();
    }
    const FontSpec& font() const { return m_font; }
    void setFont(const FontSpec& f) {
        m_font = f;
        fontChanged();
    }
    int ForeColor() const { return m_foreColor; }
    void setForeColor(int c) { m_foreColor = c; }
    int DrawStyle() const { return m_drawStyle; }
    void setDrawStyle(int s) { m_drawStyle = s; }
    int DrawMode() const { return m_drawMode; }
    void setDrawMode(int m) { m_drawMode = m; }
    int DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(double w) { m_drawWidth = toShort(w); }
    float CurrentX() const { return m_x; }
    float CurrentY() const { return m_y; }
    void setCurrentX(double x) { m_x = float(x); }
    void setCurrentY(double y) { m_y = float(y); }

    // ---- Document ------------------------------------------------------
    void NewDoc();
    void NewPage();
    void EndDoc();
    void ClearDoc();
    void MyWrite(const QString& s1 = {}, const QString& s2 = {}, const QString& s3 = {},
                 const QString& s4 = {}, const QString& s5 = {}, const QString& s6 = {},
                 const QString& s7 = {}, const QString& s8 = {});
    void MyWritePageCS();
    int GetPages() const { return m_doc.pageCount; }
    // True when the document passed the page limit with nobody to tell (the
    // command line): the message went to stderr and the builders stop; the
    // report is not to be written.
    bool stopped() const { return m_stopped; }
    int GetCurrentPage() const { return m_currentPage; }
    int CurrentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    bool IsrealPrintt() const { return m_printing; }
    bool CheckNewPage(double theheight = 0);
    bool IsNewpage(double theheight = 0);
    bool recording() const { return m_recording; }
    bool isFromFile() const { return m_fromFile; }
    const ReportDocument& document() const { return m_doc; }
    QString pageText(int page) const;

    // ---- Text rows -----------------------------------------------------
    void TextOut(const QString& title, int alignment = 0);
    void TitleOut(const QString& title, double tFontSize = 12, int alignment = 2);
    void Newrow(double LSpace = -10000);
    void NewCellRow(double Tspace = 0);

    // ---- Measurement ---------------------------------------------------
    float TextWidth(const QString& txt) const;
    float TextHeight(const QString& txt) const;
    float GetTitleHeight(double tFontSize = 12, bool includeblankline = false) const;
    float GetTitleWidth(const QString& str, double tFontSize = 12) const;
    float GetPrintWidth() const { return m_scaleWidth - m_leftMargin - m_rightMargin; }
    float GetPrintHeight() const { return m_scaleHeight - m_topMargin - m_bottomMargin; }
    static float CmToTwips(double cm) { return float(cm * 567); }
    static float TwipsToCm(double twips) { return float(twips / 567); }
    static float MmtoTwips(double mm) { return float(mm * 56.7); }
    static float TwipsToMm(double twips) { return float(twips / 56.7); }
    float TwipsToPixel(double twips, int xory, bool isprinter = false) const;
    float PixelToTwips(double pixel, int xory) const;

    // ---- Drawing primitives ----------------------------------------------
    void LineOut(double left, double top, double Right, double Bottom);
    void BoxOut(double left, double top, double Right, double Bottom, int Color = 0);
    void FilledBoxOut(double left, double top, double Right, double Bottom, int Color);
    void CircleOut(double X, double Y, double bradius, int mycolor = 0, double startx = 0, double endx = 0,
                   double aspect = 1);
    void DotOut(double X, double Y, int Color);
    void PictureNameOut(const QString& picturename, double X, double Y, double width1 = 0, double height1 = 0,
                        bool center = false);
    // Records a picture at (x, y); 0 for a size means its natural size.
    void recordPicture(const QImage& image, double x, double y, double w, double h);
    // The picture's natural size in twips.
    static QSizeF naturalSize(const QImage& image);

    // ---- Table cells -----------------------------------------------------
    int GetStringLines(const QString& str, QStringList& mys) const;
    int GetLineS(const QString& str, double cellwidth = 0, bool mulline = true) const;
    float GetHeightByLine(int lines) const;
    int GetLineSByHeight(double myh) const;
    float GetCellWidth(const QString& strout, bool mulline = true) const;
    float GetCellHeight(const QString& str, bool mulline = false, double cellwidth = 0) const;
    float GetCellWidthByHeight(const QString& str, double myh, bool mulline = true) const;
    float CellOut(const QString& strout, double cellwidth = 0, int halignment = 2,
                  const QString& border = QStringLiteral("1111"), double cellheight = 0, bool mulline = true,
                  int valignment = 2, bool myoverflow = true, double mysmallfontsize = -1,
                  bool isMorePageprint = true);
    void CellColOut(const QString& strout, double cellwidth, double cellheight, int ColsOrRows = 0,
                    bool HSplit = true, int halignment = 2, int valignment = 2, bool hasouterborder = true,
                    bool hasinnerborder = true, double mysmallfontsize = -1, bool myoverflow = false,
                    bool fillorcutleft = true);
    float CellOutPicture(const QImage& pic, double cellwidth = 0, int halignment = 2,
                         const QString& border = QStringLiteral("1111"), double cellheight = 0,
                         int valign = 2, bool autoresize = true);
    float CellOutPictureName(const QString& picname, double cellwidth = 0, int halignment = 2,
                             const QString& border = QStringLiteral("1111"), double cellheight = 0,
                             int valign = 2, bool autoresize = true);
    void HeaderOut(const QString& strLeft, const QString& strCenter, const QString& strRight);
    void FooterOut(const QString& strLeft, const QString& strCenter, const QString& strRight);

    // ---- Replay ------------------------------------------------------------
    // Paints page text `page` onto the surface (nullptr only applies the
    // settings it carries, as page text 0 does). Turns recording off.
    void replayPage(int page, ReplaySurface* surface);
    // A preview image of the page at the zoom (percent), 96 pixels per inch at 100.
    QImage renderPage(int page, int zoomPercent);

    // ---- Report file ---------------------------------------------------------
    bool SaveReport(const QString& filen = {}, const QString& themm = {});
    bool OpenReport(const QString& filename = {});
    QString openedFile() const { return m_openedFile; }

    // ---- Printing --------------------------------------------------------------
    QPrinter& printer();
    // Selects the engine's paper and orientation on the printer.
    void preparePrinter(QPrinter& printer) const;
    // Takes paper and orientation from the printer.
    void takeFromPrinter(const QPrinter& printer);
    // Prints pages pagefrom..pageto (0: first / last); showprint shows the print dialog.
    void StartPrint(int pagefrom = 0, int pageto = 0, bool showprint = false);
    // Replays pages from..to onto the printer as it is set up; false when it cannot start.
    bool printPages(QPrinter& printer, int from, int to);
    // Replays pages from..to onto the canvas, one after another (newPage between them).
    void replayPages(ReplayCanvas& canvas, double pixelsPerTwip, int from, int to,
                     const std::function<void()>& newPage);
    // The whole document as a PDF file, painted by the same replay.
    bool exportPdf(const QString& fileName);
    // Replays pages from..to into a PDF file; false when stopped or not written.
    bool writePdf(const QString& fileName, int from, int to);
    // Page set-up through the platform dialog; refused for a report read from a file.
    void PageSetup();
    // A document built by an owner asks to be built again; one from a file is read again.
    void MyRefresh();

    // Measures the way a text step does.
    const TextMeasure& measure() const { return m_measure; }

    // Status text of the preview ("总共 … 页 …", "正在处理第…页").
    QString statusText() const { return m_status; }

Q_SIGNALS:
    void PageStarted();
    void PrintFooter(int CurrentPage, int totalpages);
    void PrintHeader(int CurrentPage, int totalpages);
    void NeedRefresh();
    // For the preview face.
    void documentStarted();
    void documentFinished();
    void documentCleared();
    void statusChanged(const QString& text);
    void toolBarVisibilityChanged(bool visible);

private:
    struct CellMargins {
        int left = 50, right = 50, top = 50, bottom = 50;
    };
    struct Remembered {
        float x = 0, y = 0;
        QString fontName;
        double fontSize = 0;
        bool bold = false, underline = false, italic = false;
        int color = 0, style = 0, mode = 13, width = 1;
    };
    struct SavedSettings {
        int drawWidth, drawStyle, drawMode, foreColor;
        CellMargins cell;
        float rowSpace, cellRowSpace, printLineTimes;
        FontSpec font;
    };

    static int toShort(double v);
    void fontChanged() { m_measure.setFont(m_font); }
    double th() const { return m_measure.height(u"测试"); }
    void setStatus(const QString& s);
    void info(const QString& text, const QString& title = QString()) const;
    SavedSettings saveSettings() const;
    void restoreSettings(const SavedSettings& s);
    void rememberCurrentState();
    void recordStateChanges();
    // Records a command of one-letter word and numeric fields, as MyWrite
    // would with their shortest decimal texts, without making a string of each.
    void writeNumbers(char word, std::initializer_list<double> values);
    void recordFigureState(bool withColor);
    void writePiece(const QString& text);
    void writeOnePart(const QString& text, int alignment);
    void applyPaper(int code, int orientation, bool showError);
    float drawCellPart(const QStringList& lines, double cellwidth, double h, int halign, int valign,
                       const QString& border, bool mulline);
    void drawBorder(double x0, double y0, double w, double h, const QString& border);
    void headerFooter(bool header, const QString& l, const QString& c, const QString& r);
    QStringList breakCellLines(const QString& text, double limit) const;
    // The start of the line that fits `limit` with an ellipsis after it.
    QString cutWithEllipsis(const QString& line, double limit) const;
    int wrappedLines(const QString& line, double inner) const;
    static bool isNumberText(const QString& s);
    static bool isDateText(const QString& s);
    void prepareSurfacePen(const QColor& color, bool fill);
    bool surfaceDrawing() const;
    void loadDocument(ReportDocument doc, const QString& fileName);
    void drawStoredPicture(int number, double x, double y, double w, double h);

    // Geometry
    int m_paperSize = 9;
    int m_orientation = 1;
    float m_scaleWidth = 11906;
    float m_scaleHeight = 16838;
    int m_leftMargin = 850, m_topMargin = 850, m_rightMargin = 850, m_bottomMargin = 850;
    CellMargins m_cell;
    float m_rowSpace = 1;
    float m_cellRowSpace = 0.2f;
    bool m_numberMulline = false;
    bool m_dateMulline = true;
    float m_fontSizeMin = 7;
    QString m_footerFontName = QStringLiteral("楷体_GB2312");
    int m_footerFontSize = 9;
    float m_printLineTimes = 3;
    int m_zoom = 100;
    bool m_toolBarVisible = true;

    // State
    FontSpec m_font;
    TextMeasure m_measure;
    int m_foreColor = 0, m_drawStyle = 0, m_drawMode = 13, m_drawWidth = 1;
    float m_x = 0, m_y = 0;
    Remembered m_last;

    // Document
    ReportDocument m_doc;
    int m_currentPage = 0;
    bool m_recording = false;
    bool m_fromFile = false;
    bool m_printing = false;
    bool m_pageLimitShown = false;
    bool m_stopped = false;
    bool m_lastReplayAbandoned = false;
    // While a cell draws one line smaller than its font: the em of that font.
    double m_cellBaselineEm = 0;
    SavedSettings m_docSettings{};
    QString m_openedFile;
    QString m_status;

    ReplaySurface* m_surface = nullptr;
    QPointer<QWidget> m_msgParent;
    std::unique_ptr<QPrinter> m_printer;
};
