#pragma once
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolBar;
class QToolButton;
class ReportEngine;

// The face of the report engine: one toolbar (shown or hidden by the
// engine's ToolBarvisible), page image with scroll bars and panning, zoom
// list, page box, status text and wait panel. Every page shown is a replay
// of its recorded commands.
class PrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreview(QWidget* parent = nullptr);
    ~PrintPreview() override;

    ReportEngine& engine() { return *m_engine; }

    // Replays the page onto the page image at the current zoom.
    void MyShowPage(int thelw);
    int shownPage() const { return m_shown; }
    QImage pageImage() const;

    // Navigation; each does nothing without pages.
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    // The page box's "确定".
    void goToTypedPage();
    // Printing; without a printer it says so and offers the PDF file.
    void printReport();
    // The page set-up; without a printer the engine's own page properties.
    void pageSetup();
    void saveReport();
    void openReport();
    void exportPdf();
    // The property pages, opened at the named page when one is given.
    void showProperties(const QString& page = QString());
    void applyZoomText(const QString& text);

    // Whether the system has a printer; tests replace the check (an empty
    // function restores the system's).
    using PrinterCheck = std::function<bool()>;
    static void setPrinterCheck(PrinterCheck check);
    static bool printerAvailable();

    // The margin corner marks on a page image of the zoom.
    static void drawMarginMarks(QImage& image, double zoom, int left, int top, int right, int bottom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void updateNavigation();
    void showStatus(int page);
    void onDocumentStarted();
    void onDocumentFinished();
    void onDocumentCleared();

    ReportEngine* m_engine = nullptr;
    int m_shown = 0;
    QToolBar* m_toolBar = nullptr;
    QToolButton *m_print, *m_setup, *m_first, *m_prev, *m_next, *m_last, *m_open, *m_save, *m_pdf, *m_props,
        *m_exit;
    QScrollArea* m_area = nullptr;
    QLabel* m_image = nullptr;
    QFrame* m_wait = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_pageBox = nullptr;
    QComboBox* m_zoom = nullptr;
    QPoint m_pressPoint;
    bool m_dragging = false;
};
