/*
 * Shows a report one page at a time as a bitmap in a scroll area, with a toolbar above it and page
 * and zoom boxes below. The document, its settings, files and printing belong to the ReportEngine
 * created here, whose signals tell the preview when to hide, show or drop the page. Navigation and
 * zoom end in MyShowPage, which renders the page again and records its number in m_shown. Page
 * numbers start at 1, and 0 in m_shown means that no page is on display. Commands that need pages
 * ask the engine for its page count first.
 */
#include "PrintPreview.h"

#include "data/SafeFile.h"

#include "report/engine/PrintSet.h"
#include "report/engine/ReportEngine.h"
#include "report/properties/EngineProperties.h"
#include "report/properties/PropertyPages.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}
} // namespace

PrintPreview::PrintPreview(QWidget* parent) : QWidget(parent), m_engine(new ReportEngine(this)) {
    setObjectName(QStringLiteral("TanuPrint"));
    m_engine->setMessageParent(this);
    // Must run before the connections below: they use m_status and m_toolBar, which build()
    // creates.
    build();
    connect(m_engine, &ReportEngine::documentStarted, this, &PrintPreview::onDocumentStarted);
    connect(m_engine, &ReportEngine::documentFinished, this, &PrintPreview::onDocumentFinished);
    connect(m_engine, &ReportEngine::documentCleared, this, &PrintPreview::onDocumentCleared);
    connect(m_engine, &ReportEngine::statusChanged, m_status, &QLabel::setText);
    // One row of commands, shown or hidden by the engine's ToolBarvisible.
    connect(m_engine, &ReportEngine::toolBarVisibilityChanged, m_toolBar, &QWidget::setVisible);
    // A connection does not replay earlier signals, so the present state is read once here.
    m_toolBar->setVisible(m_engine->ToolBarvisible());
    updateNavigation();
}

PrintPreview::~PrintPreview() = default;

// Creates and wires the widgets, once, from the constructor. Widgets made without a parent get one
// when a layout or the scroll area takes them in, so none is deleted by hand.
void PrintPreview::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("Toolbar1"));
    m_print = toolButton(m_toolBar, QStringLiteral("btnPrint"), QStringLiteral("打印"));
    m_setup = toolButton(m_toolBar, QStringLiteral("btnSetup"), QStringLiteral("设置"));
    m_toolBar->addSeparator();
    m_first = toolButton(m_toolBar, QStringLiteral("btnFirst"), QStringLiteral("首页"));
    m_prev = toolButton(m_toolBar, QStringLiteral("btnPrevious"), QStringLiteral("上一页"));
    m_next = toolButton(m_toolBar, QStringLiteral("btnNext"), QStringLiteral("下一页"));
    m_last = toolButton(m_toolBar, QStringLiteral("btnLast"), QStringLiteral("末页"));
    m_toolBar->addSeparator();
    m_open = toolButton(m_toolBar, QStringLiteral("btnOpen"), QStringLiteral("打开"));
    m_save = toolButton(m_toolBar, QStringLiteral("btnSave"), QStringLiteral("保存"));
    m_pdf = toolButton(m_toolBar, QStringLiteral("btnPdf"), QStringLiteral("导出PDF"));
    m_props = toolButton(m_toolBar, QStringLiteral("btnProperties"), QStringLiteral("属性"));
    m_toolBar->addSeparator();
    m_exit = toolButton(m_toolBar, QStringLiteral("btnExit"), QStringLiteral("退出"));
    m_print->setToolTip(QStringLiteral("显示打印窗口"));
    m_setup->setToolTip(QStringLiteral("显示页面设置窗口"));
    m_open->setToolTip(QStringLiteral("打开报表文件"));
    m_save->setToolTip(QStringLiteral("将当前结果另存为报表文件"));
    m_pdf->setToolTip(QStringLiteral("将当前结果另存为PDF文件"));
    layout->addWidget(m_toolBar);

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("PageArea"));
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setBackgroundRole(QPalette::Dark);
    // 300 twips a step; pages of 500 twips across and 1000 down.
    m_area->horizontalScrollBar()->setSingleStep(20);
    // The figures in twips become pixels at 15 twips each: 300 / 15 = 20, 500 / 15 = 33.3 given as
    // 33, 1000 / 15 = 66.7 given as 67.
    m_area->verticalScrollBar()->setSingleStep(20);
    m_area->horizontalScrollBar()->setPageStep(33);
    m_area->verticalScrollBar()->setPageStep(67);
    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("PageImage"));
    m_image->setCursor(Qt::OpenHandCursor);
    // Mouse events of the label pass through eventFilter(), which turns a drag into scrolling.
    m_image->installEventFilter(this);
    m_image->hide();
    m_area->setWidget(m_image);
    // The label keeps the size MyShowPage gives it, and the scroll ranges follow from that size.
    m_area->setWidgetResizable(false);
    layout->addWidget(m_area, 1);

    // A child of the scroll area but in no layout, so it floats over the page; onDocumentStarted
    // has to size and place it by hand.
    m_wait = new QFrame(m_area);
    m_wait->setObjectName(QStringLiteral("WaitPanel"));
    m_wait->setFrameShape(QFrame::Box);
    m_wait->setAutoFillBackground(true);
    auto* waitLayout = new QHBoxLayout(m_wait);
    auto* waitIcon = new QLabel;
    waitIcon->setPixmap(style()->standardPixmap(QStyle::SP_BrowserReload));
    waitLayout->addWidget(waitIcon);
    waitLayout->addWidget(new QLabel(QStringLiteral("请稍后，正在处理打印信息页面...")));
    m_wait->adjustSize();
    m_wait->hide();

    auto* bottom = new QHBoxLayout;
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setFrameShape(QFrame::StyledPanel);
    bottom->addWidget(m_status, 1);
    bottom->addWidget(new QLabel(QStringLiteral("前往第")));
    m_pageBox = new QLineEdit;
    m_pageBox->setObjectName(QStringLiteral("txtPage"));
    m_pageBox->setToolTip(QStringLiteral("输入页码,按回车键转到此页"));
    m_pageBox->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // Lets through digits or nothing. An empty box, 0 and numbers too long to convert still pass,
    // so goToTypedPage checks again.
    m_pageBox->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_pageBox));
    m_pageBox->setMaximumWidth(60);
    bottom->addWidget(m_pageBox);
    bottom->addWidget(new QLabel(QStringLiteral("页")));
    auto* go = new QPushButton(QStringLiteral("确定"));
    go->setObjectName(QStringLiteral("cmdGo"));
    bottom->addWidget(go);
    m_zoom = new QComboBox;
    m_zoom->setObjectName(QStringLiteral("cmbZoom"));
    m_zoom->setEditable(true);
    for (int z : {25, 50, 75, 100, 125, 150, 200, 250})
        m_zoom->addItem(QString::number(z));
    m_zoom->setCurrentText(QStringLiteral("100"));
    // A typed zoom is used but does not join the list of presets.
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    bottom->addWidget(m_zoom);
    layout->addLayout(bottom);

    connect(m_print, &QToolButton::clicked, this, &PrintPreview::printReport);
    connect(m_setup, &QToolButton::clicked, this, &PrintPreview::pageSetup);
    connect(m_first, &QToolButton::clicked, this, &PrintPreview::firstPage);
    connect(m_prev, &QToolButton::clicked, this, &PrintPreview::previousPage);
    connect(m_next, &QToolButton::clicked, this, &PrintPreview::nextPage);
    connect(m_last, &QToolButton::clicked, this, &PrintPreview::lastPage);
    connect(m_open, &QToolButton::clicked, this, &PrintPreview::openReport);
    connect(m_save, &QToolButton::clicked, this, &PrintPreview::saveReport);
    connect(m_pdf, &QToolButton::clicked, this, &PrintPreview::exportPdf);
    // The lambda drops the bool that clicked carries, so the page name keeps its default and no
    // particular tab is picked.
    connect(m_props, &QToolButton::clicked, this, [this] { showProperties(); });
    connect(m_exit, &QToolButton::clicked, this, [this] { window()->close(); });
    connect(go, &QPushButton::clicked, this, &PrintPreview::goToTypedPage);
    connect(m_pageBox, &QLineEdit::returnPressed, this, &PrintPreview::goToTypedPage);
    connect(m_zoom, &QComboBox::textActivated, this, &PrintPreview::applyZoomText);
    // With NoInsert a typed value that is not in the list raises no textActivated, so Return is
    // handled separately. If both signals come for one entry, applyZoomText ignores the one that
    // matches the current zoom.
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { applyZoomText(m_zoom->lineEdit()->text()); });
    // Inside the report window (a dialog) Enter in the page or zoom box is
    // that box's own "确定", never a click on another button.
    noAutoDefaultButtons(this);
}

// Gives the page as displayed, margin marks included. The image is null after onDocumentCleared;
// onDocumentStarted only hides the label, so until the next page is shown the old picture is still
// returned.
QImage PrintPreview::pageImage() const {
    return m_image->pixmap().toImage();
}

// Marks the four corners of the printable area. The margins are in units of 1/15 pixel at zoom 1
// and z is the zoom factor: a left margin of 1440 lies 96 pixels in at z = 1 and 48 at z = 0.5.
void PrintPreview::drawMarginMarks(QImage& image, double z, int L, int T, int R, int B) {
    const double a = z;
    // Each mark starts this far from the paper's edge. Rounding removes floating-point residue:
    // 100 * 0.29 comes out just below 29.
    const double b = std::nearbyint(100 * z);
    const double W = image.width() * 15.0, H = image.height() * 15.0;
    QPainter p(&image);
    p.scale(1 / 15.0, 1 / 15.0);
    QPen pen(QColor(236, 233, 216));
    // A cosmetic pen ignores the painter's scale and stays 2 pixels wide; otherwise the 1/15 scale
    // would thin it to a fraction of a pixel.
    pen.setCosmetic(true);
    pen.setWidth(2);
    p.setPen(pen);
    // Two lines for each corner, the horizontal one first: top left, top right, bottom left,
    // bottom right. The two meet where the margins cross.
    const QLineF lines[8] = {
        {b, T * a, L * a, T * a},
        {L * a, b, L * a, T * a},
        {W - R * a, T * a, W - b, T * a},
        {W - R * a, b, W - R * a, T * a},
        {b, H - B * a, L * a, H - B * a},
        {L * a, H - B * a, L * a, H - b},
        {W - R * a, H - B * a, W - b, H - B * a},
        {W - R * a, H - B * a, W - R * a, H - b},
    };
    p.drawLines(lines, 8);
}

// Renders page thelw at the engine's zoom and makes it the current page of both preview and
// engine. A number outside 1 to GetPages() changes nothing. The status text is left to the caller.
void PrintPreview::MyShowPage(int thelw) {
    if (thelw < 1 || thelw > m_engine->GetPages()) return;
    const bool app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Override cursors stack, so this one must be matched by the restore below; a return added in
    // between would leave the wait cursor on.
    if (app) QApplication::setOverrideCursor(Qt::WaitCursor);
    const int zoom = m_engine->Zoom();
    QImage img = m_engine->renderPage(thelw, zoom);
    // The zoom is a percentage and the marks take a factor: 150 becomes 1.5. They are painted on
    // this rendered image before it becomes the label's pixmap.
    drawMarginMarks(img, zoom / 100.0, m_engine->LeftMargin(), m_engine->TopMargin(), m_engine->RightMargin(),
                    m_engine->BottomMargin());
    m_image->setPixmap(QPixmap::fromImage(img));
    // The scroll area does not resize its widget, so without this the label would keep the size of
    // the previous page or zoom.
    m_image->resize(img.size());
    m_image->show();
    // Set before updateNavigation(), which works out the buttons from it.
    m_shown = thelw;
    m_engine->setCurrentPage(thelw);
    if (app) QApplication::restoreOverrideCursor();
    updateNavigation();
}

void PrintPreview::showStatus(int page) {
    m_status->setText(QStringLiteral("总共 %1 页 当前显示的是第 %2 页").arg(m_engine->GetPages()).arg(page));
}

// Has to follow each change of m_shown or of the page count. With 3 pages and page 1 shown, only
// next and last are enabled; with one page or none, all four are disabled.
void PrintPreview::updateNavigation() {
    const int n = m_engine->GetPages();
    const int p = m_shown;
    const bool back = n > 1 && p > 1;
    const bool forward = n > 1 && p < n;
    m_first->setEnabled(back);
    m_prev->setEnabled(back);
    m_next->setEnabled(forward);
    m_last->setEnabled(forward);
}

void PrintPreview::firstPage() {
    if (m_engine->GetPages() == 0) return;
    MyShowPage(1);
    showStatus(1);
}
void PrintPreview::previousPage() {
    if (m_engine->GetPages() == 0) return;
    // Stops at page 1, also when m_shown is 0 or 1.
    const int p = std::max(1, m_shown - 1);
    MyShowPage(p);
    showStatus(p);
}
void PrintPreview::nextPage() {
    if (m_engine->GetPages() == 0) return;
    // Stops at the last page: with 5 pages and page 5 shown, min(5, 6) gives 5 and that page is
    // drawn again.
    const int p = std::min(m_engine->GetPages(), m_shown + 1);
    MyShowPage(p);
    showStatus(p);
}
void PrintPreview::lastPage() {
    if (m_engine->GetPages() == 0) return;
    MyShowPage(m_engine->GetPages());
    showStatus(m_engine->GetPages());
}

// Serves both the button and Return in the page box. An empty box or 0 gets a plain message and
// the text stays; other bad numbers get the valid range, and the box is emptied and focused for
// another try.
void PrintPreview::goToTypedPage() {
    const QString text = m_pageBox->text().trimmed();
    bool ok = false;
    // Parsed as 64 bits, so 3000000000 is still a number and fails the range check. Longer digit
    // strings leave ok false and get the same range message. Past that check n is at most
    // GetPages(), so the casts to int lose nothing.
    const qlonglong n = text.toLongLong(&ok);
    if (text.isEmpty() || (ok && n == 0)) {
        Msg::error(this, QStringLiteral("请正确输入页码！"));
        return;
    }
    if (!ok || n > m_engine->GetPages() || n < 1) {
        Msg::error(this, QStringLiteral("错误,当前页码只能在1到%1之间").arg(m_engine->GetPages()));
        m_pageBox->clear();
        m_pageBox->setFocus();
        return;
    }
    MyShowPage(int(n));
    showStatus(int(n));
    m_pageBox->clear();
}

// Takes a plain number without a percent sign; other text is ignored without a message. Rounding
// comes before the range check: 99.6 becomes 100, while 0.4 becomes 0 and is refused.
void PrintPreview::applyZoomText(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) return;
    const long z = std::lround(v);
    if (z < 1 || z > 1000 || z == m_engine->Zoom()) return;
    m_engine->setZoom(int(z));
    // The page must be rendered again to show the new zoom. With no page on display the engine
    // just holds the value for the next one.
    if (m_shown >= 1) MyShowPage(m_shown);
}

namespace {
// One check shared by all previews in the process. Being a function-local static, it is
// constructed on first use and so is ready whenever setPrinterCheck is called.
PrintPreview::PrinterCheck& printerCheck() {
    static PrintPreview::PrinterCheck check;
    return check;
}
} // namespace

void PrintPreview::setPrinterCheck(PrinterCheck check) {
    printerCheck() = std::move(check);
}

// A check that has been set replaces the system query altogether; setting an empty one brings the
// query back.
bool PrintPreview::printerAvailable() {
    if (printerCheck()) return printerCheck()();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void PrintPreview::printReport() {
    if (m_engine->GetPages() == 0) {
        Msg::box(this, QMessageBox::NoIcon, QStringLiteral("提示信息"),
                 QStringLiteral("当前没有可供打印的数据,因此不能打印"));
        return;
    }
    // Without a printer the platform's dialogs have nothing to offer (and
    // its painter nothing to open): say so, and offer the PDF file instead.
    if (!printerAvailable()) {
        if (Msg::question(this,
                          QStringLiteral("没有可用的打印机，不能打印。\n"
                                         "请在系统中安装并连接打印机后再打印；也可以点击“导出PDF”，"
                                         "把报表保存为PDF文件，拿到有打印机的电脑上打印。\n\n"
                                         "现在导出PDF文件吗？"),
                          QStringLiteral("不能打印"), QMessageBox::Yes))
            exportPdf();
        return;
    }
    m_engine->StartPrint(0, 0, true);
    // The page count is read again after the engine returns. If page 5 was shown and 3 pages
    // remain, page 3 is drawn. The test for pages also keeps clamp's upper bound from falling
    // below its lower one.
    if (m_engine->GetPages() > 0) MyShowPage(std::clamp(m_shown, 1, m_engine->GetPages()));
}

void PrintPreview::pageSetup() {
    // A report opened from a file keeps its own page: the engine says so.
    if (printerAvailable() || m_engine->isFromFile()) {
        m_engine->PageSetup();
        return;
    }
    // Without a printer the page is set on the engine's own page: paper
    // direction and margins, as the PDF file will have them.
    showProperties(QStringLiteral("页面设置"));
}

void PrintPreview::saveReport() {
    if (m_engine->GetPages() == 0) {
        Msg::box(this, QMessageBox::NoIcon, QStringLiteral("提示信息"),
                 QStringLiteral("不能保存,因为当前没有可供保存的数据"));
        return;
    }
    // False also covers a cancelled file dialog, and the engine shows its own message when
    // encoding or writing fails, so only success is announced here.
    if (m_engine->SaveReport())
        Msg::box(this, QMessageBox::NoIcon, QStringLiteral("提示信息"), QStringLiteral("报表保存为文件成功"));
}

void PrintPreview::openReport() {
    // The result needs no handling: the engine reports a file it cannot read, and a loaded
    // document reaches the preview through the engine's signals.
    m_engine->OpenReport();
}

void PrintPreview::exportPdf() {
    if (m_engine->GetPages() == 0) {
        Msg::box(this, QMessageBox::NoIcon, QStringLiteral("提示信息"),
                 QStringLiteral("不能导出,因为当前没有可供导出的数据"));
        return;
    }
    const QString name = Msg::saveFileAsking(this, QStringLiteral("请选择要保存的PDF文件"), QString(),
                                             QStringLiteral("PDF文件(*.pdf)"), QStringLiteral(".pdf"));
    if (name.isEmpty()) return;
    // Forgets the reason of any earlier failure, so that the text read after a failed export
    // cannot come from another operation.
    SafeFile::clearLastFailure();
    if (m_engine->exportPdf(name)) {
        Msg::box(this, QMessageBox::NoIcon, QStringLiteral("提示信息"),
                 QStringLiteral("报表导出为PDF文件成功"));
        return;
    }
    // The reason (a full disk, a folder that cannot be written, the PDF
    // writer missing) on the line below, when the writer gave one.
    const QString why = SafeFile::lastFailure();
    Msg::error(this, QStringLiteral("导出PDF文件失败") + (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
}

// The dialog starts from values taken from the engine, and they go back only when it is accepted,
// so cancelling changes nothing. A non-empty page is the object name of the tab to open at; if no
// such tab is found, the dialog keeps its own choice.
void PrintPreview::showProperties(const QString& page) {
    PropertyPagesDialog dialog(EngineProperties::fromEngine(*m_engine), this);
    if (auto* tabs = dialog.findChild<QTabWidget*>(); tabs && !page.isEmpty())
        if (auto* shown = tabs->findChild<QWidget*>(page)) tabs->setCurrentWidget(shown);
    if (dialog.exec() != QDialog::Accepted) return;
    const EngineProperties p = dialog.values();
    // Read before the new values are applied, so the decision below rests on the document as it
    // was. One opened from a file is not refreshed.
    const bool fromFile = m_engine->isFromFile();
    p.applyTo(*m_engine);
    EngineSettings::save(p);
    if (m_engine->GetPages() > 0 && !fromFile) m_engine->MyRefresh();
}

void PrintPreview::onDocumentStarted() {
    m_image->hide();
    m_shown = 0;
    m_wait->adjustSize();
    // Centred from the current sizes at each start: an area 800 wide and a panel 300 wide give x =
    // 250.
    m_wait->move((m_area->width() - m_wait->width()) / 2, (m_area->height() - m_wait->height()) / 2);
    m_wait->show();
    m_wait->raise();
}

void PrintPreview::onDocumentFinished() {
    m_wait->hide();
    if (m_engine->GetPages() >= 1)
        MyShowPage(1);
    else
        updateNavigation();
    // Set after the page is shown, so the engine's own text stands here instead of the page count
    // line that navigation writes.
    m_status->setText(m_engine->statusText());
    // Back to the top left corner; otherwise the new document would open at the scroll position of
    // the previous one.
    m_area->horizontalScrollBar()->setValue(0);
    m_area->verticalScrollBar()->setValue(0);
}

void PrintPreview::onDocumentCleared() {
    // Drops the pixmap as well as hiding the label, so pageImage() no longer returns the old page.
    m_image->clear();
    m_image->hide();
    m_shown = 0;
    updateNavigation();
}

// Scrolls the page while it is dragged with the left button. Events are only observed: they go on
// to the base class, so the label still receives them.
bool PrintPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_image) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                m_pressPoint = e->position().toPoint();
                m_dragging = true;
            }
        } else if (event->type() == QEvent::MouseMove && m_dragging) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->buttons() & Qt::LeftButton) {
                // The press point stays under the pointer.
                const QPoint d = e->position().toPoint() - m_pressPoint;
                // Positions are relative to the label, which moves as the bars scroll, so
                // m_pressPoint stays fixed during a drag. Pressed at x = 200 and moved to 190,
                // d.x() is -10 and the bar goes from 50 to 60; the label shifts left by 10 and the
                // pointer is over 200 again.
                QScrollBar* h = m_area->horizontalScrollBar();
                QScrollBar* v = m_area->verticalScrollBar();
                h->setValue(std::clamp(h->value() - d.x(), 0, h->maximum()));
                v->setValue(std::clamp(v->value() - d.y(), 0, v->maximum()));
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}
