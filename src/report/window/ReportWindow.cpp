/*
 * Hosts the print preview in a dialog that builds its report once, shortly after it is first
 * shown. The caller sets the template number and the data before showing, because the build reads
 * them then. The constructor restores the window size and the engine settings, and done keeps the
 * size for the next time.
 */
#include "ReportWindow.h"

#include "data/IniFile.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportEngine.h"
#include "report/preview/PrintPreview.h"
#include "report/properties/EngineProperties.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString sizeSection = QStringLiteral("窗口设置");
const QString sizeKey = QStringLiteral("打印预览窗口大小");
} // namespace

ReportWindow::ReportWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm打印处理"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The size the clerk left it at; the first time, the whole screen, so
    // that a page shows its full width at 100%.
    const QStringList kept = Settings::read(sizeSection, sizeKey).split(QLatin1Char(','));
    // Missing or unreadable text fails this test, since it has fewer parts or converts to 0. So
    // does a size of 200 by 150 or less.
    if (kept.size() == 2 && kept[0].toInt() > 200 && kept[1].toInt() > 150)
        resize(kept[0].toInt(), kept[1].toInt());
    else
        setWindowState(windowState() | Qt::WindowMaximized);
    m_preview = new PrintPreview(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_preview);
    // The settings kept between runs, then the page numbers of long reports.
    EngineSettings::load().applyTo(m_preview->engine());
    ReportBuilders::installPageNumbers(m_preview->engine());
}

void ReportWindow::done(int result) {
    // The empty text makes the next window open maximized.
    if (isMaximized())
        Settings::write(sizeSection, sizeKey, QString());
    else
        Settings::write(sizeSection, sizeKey, QStringLiteral("%1,%2").arg(width()).arg(height()));
    QDialog::done(result);
}

bool ReportWindow::buildOnce() {
    if (m_built) return true;
    if (!gateAllows(this, QStringLiteral("打印"))) return false;
    // Set before the build starts, so a second call during it returns at once. After a refusal it
    // stays false and showEvent closes the window.
    m_built = true;
    // The override cursor belongs to QApplication, so it is left out when the program runs on a
    // plainer application object.
    const bool app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app) QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportEngine& engine = m_preview->engine();
    // A custom builder wins over the template number; template 12 takes the prepared rows, the
    // others the query.
    if (builder)
        builder(engine, this);
    else if (打印模版 == 12)
        ReportBuilders::buildJournal(engine, journalRows, this);
    else
        ReportBuilders::build(engine, 打印模版, 查询条件命令, this);
    if (app) QApplication::restoreOverrideCursor();
    return true;
}

void ReportWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_built) return;
    // Runs from the event loop after the show event has returned, so closing on refusal does not
    // happen inside it.
    QTimer::singleShot(0, this, [this] {
        if (!buildOnce()) close();
    });
}

QList<QStringList> journalRowsOf(QWidget* journal) {
    QList<QStringList> rows;
    if (!journal) return rows;
    auto* list = journal->findChild<QAbstractItemView*>(QStringLiteral("lvShouZhi"));
    if (!list || !list->model()) return rows;
    const QAbstractItemModel* m = list->model();
    rows.reserve(m->rowCount());
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        // The whole text (the list shows line breaks as one-line marks).
        for (int c = 1; c <= 6; ++c) {
            const QVariant whole = m->data(m->index(r, c), Qt::ToolTipRole);
            row << (whole.isValid() ? whole : m->data(m->index(r, c))).toString();
        }
        rows << row;
    }
    return rows;
}

void openReportWindow(QWidget* parent, int templateNo, const db::Statement& statement,
                      const QList<QStringList>& journalRows) {
    // The window lives on the stack, and exec blocks until it is closed.
    ReportWindow window(parent);
    window.打印模版 = templateNo;
    window.查询条件命令 = statement;
    window.journalRows = journalRows;
    window.exec();
}
