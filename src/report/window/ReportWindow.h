#pragma once
#include "data/Statement.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class PrintPreview;
class ReportEngine;

// The report window "frm打印处理": one preview (the engine "TanuPrint")
// filling the window. The opener sets 打印模版 and 查询条件命令 (and, for
// report 12, the journal's rows) and shows it; on its first activation it
// asks the gate for "打印" and builds the report once.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportWindow(QWidget* parent = nullptr);

    int 打印模版 = 0;
    db::Statement 查询条件命令;
    // Report 12: six texts per row, as the cash journal's list shows them.
    QList<QStringList> journalRows;
    // A report outside the catalogue (the overview's page): builds in place
    // of 打印模版 when set.
    std::function<bool(ReportEngine& engine, QWidget* parent)> builder;

    PrintPreview& preview() { return *m_preview; }
    // Builds the report unless it was built already; false without permission.
    bool buildOnce();
    // Closing keeps the window's size for the next report (maximised or not).
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PrintPreview* m_preview = nullptr;
    bool m_built = false;
};

// The rows the cash journal window shows in its list "lvShouZhi": the texts
// of its second to seventh columns, in list order.
QList<QStringList> journalRowsOf(QWidget* journal);

// Opens the report window modally for a report.
void openReportWindow(QWidget* parent, int templateNo, const db::Statement& statement,
                      const QList<QStringList>& journalRows = {});
