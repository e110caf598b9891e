#pragma once
#include <functional>

class QPrinter;
class QWidget;

// The print and page set-up dialogs for the engine: the page range and the
// margins (whole millimetres) they offer and return.
class clsPrintSet {
public:
    // Options of the print dialog: no choice of a selection, no printing to a file.
    int FLAGS = 0;
    bool CancelError = false;

    int FromPage() const { return m_from; }
    int ToPage() const { return m_to; }
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    // Each setter keeps Min <= FromPage <= ToPage <= Max; values below 1 are 0.
    void setFromPage(int v);
    void setToPage(int v);
    void setMin(int v);
    void setMax(int v);

    double LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0; // millimetres

    // The platform's print dialog for the printer, pages 1 to Max offered.
    // On OK the range is stored and copies, paper and orientation are on the printer.
    bool ShowPrinter(QPrinter& printer, QWidget* parent);
    // The platform's page set-up dialog with the four margins.
    bool ShowPageSet(QPrinter& printer, QWidget* parent);

    // Replaces the platform dialogs (tests answer them without showing
    // anything); an empty function restores them.
    using Dialog = std::function<bool(QPrinter& printer, clsPrintSet& set)>;
    static void setPrintDialog(Dialog d);
    static void setPageSetupDialog(Dialog d);

private:
    int m_from = 0, m_to = 0, m_min = 0, m_max = 0;
};
