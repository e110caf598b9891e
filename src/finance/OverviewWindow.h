#pragma once
// The income and expense overview frm收支概览: twelve months of the cash
// journal as a bar chart with a net line, the children on roll by class, the
// fee collection rate, and the same figures as a table below.
#include "Overview.h"
#include "report/builders/ReportBuilders.h"

#include <QDialog>
#include <QImage>

class QChart;
class QChartView;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class OverviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit OverviewWindow(QWidget* parent = nullptr);

    // The last twelve months (year 0) or the months of a year; a database
    // that cannot be read empties the window and shows the reason.
    void 列出收支概览(int year = 0);
    const QList<Overview::Month>& months() const { return m_months; }
    // "2024年01月 至 2024年12月"
    QString periodText() const;

    // A click on a month: the cash journal of that month.
    void 打开日记账(int row);
    // "打印": charts and table on one landscape page.
    void 打印();
    // "导出": the table.
    void 导出();

    // The charts as pictures for the printed page.
    QList<QImage> chartImages() const;

    // The three charts of these months and classes, fresh: money (收入 and
    // 支出 as bars, 结余 as a line), children by class, collection rate.
    // `print`: fonts sized for paper (one pixel a point).
    static QList<QChart*> makeCharts(const QList<Overview::Month>& months,
                                     const QList<QPair<QString, int>>& classes, bool print);
    // The printed page: title, period, the charts drawn at their size on
    // paper, the table and the footer line.
    static ReportBuilders::PictureSheet printSheet(const QList<Overview::Month>& months,
                                                   const QList<QPair<QString, int>>& classes);
    // The classes counted for the overview of these months: on roll on the
    // last day of the last month, or today if that is earlier. Throws db::Error.
    static QList<QPair<QString, int>> classesFor(const QList<Overview::Month>& months);

private:
    void fillCharts(const QList<QPair<QString, int>>& classes);

    QComboBox* m_year = nullptr;
    QChartView* m_money = nullptr;
    QChartView* m_classes = nullptr;
    QChartView* m_rate = nullptr;
    QTreeWidget* m_table = nullptr;
    QList<Overview::Month> m_months;
    QList<QPair<QString, int>> m_classesShown;
};
