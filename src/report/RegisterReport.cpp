#include "report/window/ReportWindow.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

// The report windows, opened by name.
void registerReportWindows() {
    Windows::add(QStringLiteral("frm打印处理"), [](QWidget* parent) { return new ReportWindow(parent); });
    Reports::setLauncher([](QWidget* parent, int templateNo, const db::Statement& statement) {
        // Report 12 prints what the cash journal window (the opener) lists.
        openReportWindow(parent, templateNo, statement,
                         templateNo == 12 ? journalRowsOf(parent) : QList<QStringList>{});
    });
}
