/*
 * Keeps a page range and four margins in step with the platform's print and page set-up dialogs,
 * or with functions installed in their place. The installed functions sit in function-local
 * statics, so they apply to the whole process and not to one object. A setter stores its own value
 * and then drags the other bounds along, so the latest call wins. A platform dialog starts from
 * the stored values, and they change after acceptance alone.
 */
#include "PrintSet.h"

#include <QMarginsF>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

namespace {
clsPrintSet::Dialog& printHook() {
    static clsPrintSet::Dialog d;
    return d;
}
clsPrintSet::Dialog& setupHook() {
    static clsPrintSet::Dialog d;
    return d;
}
int floorAtZero(int v) {
    return v < 1 ? 0 : v;
}
} // namespace

void clsPrintSet::setPrintDialog(Dialog d) {
    printHook() = std::move(d);
}
void clsPrintSet::setPageSetupDialog(Dialog d) {
    setupHook() = std::move(d);
}

// With pages 2 to 4 of 1 to 9 stored, setFromPage(12) makes from, to and max 12 and leaves min at
// 1. m_to must be raised before m_max is compared with it.
void clsPrintSet::setFromPage(int v) {
    m_from = floorAtZero(v);
    if (m_min > m_from) m_min = m_from;
    if (m_to < m_from) m_to = m_from;
    if (m_max < m_to) m_max = m_to;
}
void clsPrintSet::setToPage(int v) {
    m_to = floorAtZero(v);
    if (m_max < m_to) m_max = m_to;
    if (m_from > m_to) m_from = m_to;
    if (m_min > m_from) m_min = m_from;
}
void clsPrintSet::setMin(int v) {
    m_min = floorAtZero(v);
    if (m_from < m_min) m_from = m_min;
    if (m_to < m_from) m_to = m_from;
    if (m_max < m_to) m_max = m_to;
}
void clsPrintSet::setMax(int v) {
    m_max = floorAtZero(v);
    if (m_to > m_max) m_to = m_max;
    if (m_from > m_to) m_from = m_to;
    if (m_min > m_from) m_min = m_from;
}

bool clsPrintSet::ShowPrinter(QPrinter& printer, QWidget* parent) {
    if (printHook()) return printHook()(printer, *this);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(std::max(1, m_min), std::max(1, m_max));
    if (dialog.exec() != QDialog::Accepted) return false;
    if (printer.printRange() == QPrinter::PageRange) {
        setToPage(printer.toPage());
        setFromPage(printer.fromPage());
    } else {
        // setFromPage may raise m_max before the next line reads it: from all zeroes the range
        // becomes 1 to 1.
        setFromPage(std::max(1, m_min));
        setToPage(m_max);
    }
    return true;
}

bool clsPrintSet::ShowPageSet(QPrinter& printer, QWidget* parent) {
    // The printer receives the margins before the dialog opens, so it keeps them after a cancel.
    printer.setPageMargins(QMarginsF(LeftMargin, TopMargin, RightMargin, BottomMargin),
                           QPageLayout::Millimeter);
    bool ok = false;
    if (setupHook()) {
        ok = setupHook()(printer, *this);
    } else {
        QPageSetupDialog dialog(&printer, parent);
        ok = dialog.exec() == QDialog::Accepted;
        if (ok) {
            const QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
            LeftMargin = std::round(m.left());
            TopMargin = std::round(m.top());
            RightMargin = std::round(m.right());
            BottomMargin = std::round(m.bottom());
        }
    }
    return ok;
}
