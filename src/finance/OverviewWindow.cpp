/*
 * Shows twelve months of income, expense and fee collection as three charts above a table, and
 * prints or exports the same figures. Choosing a period runs 列出收支概览, which reads the database into
 * m_months and m_classesShown; table, charts, printing and export then work from these without
 * another query. makeCharts serves both screen and paper: the views take over its charts, while
 * printSheet renders them to images and deletes them. Each chart is built in a fixed order: style,
 * series, axes, then attach. A click on a table row opens the cash journal for that month.
 */
#include "OverviewWindow.h"

#include "CashJournalWindow.h"
#include "report/Export.h"
#include "report/builders/ReportBuilders.h"
#include "report/window/ReportWindow.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <cstdlib>

namespace {
const QString journalName = QStringLiteral("frm收支日记账");

// One colour per series, the legend's colour.
const QColor incomeColour(0x2E, 0x75, 0xB6);
const QColor expenseColour(0xED, 0x7D, 0x31);
const QColor netColour(0x37, 0x86, 0x3C);
const QColor countColour(0x5B, 0x9B, 0xD5);
const QColor rateColour(0x7B, 0x3F, 0x9E);

QChartView* makeChartView(const QString& name, QWidget* parent) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(240, 200);
    return view;
}

double yuan(qint64 cents) {
    return double(cents) / 100.0;
}

// A tick step of 1, 2, 2.5 or 5 times a power of ten giving about five steps.
double niceStep(double span, bool whole) {
    // The logarithm below needs a positive number, so an empty span gets a step of 1.
    if (span <= 0) return 1;
    const double raw = span / 5;
    // For a span of 12300, raw is 2460 and power 1000; 2.5 is the first factor to reach raw, so
    // the step is 2500.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * power;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    // Rounding up to a whole step turns 2.5 into 3 and 0.2 into 1; otherwise labels without
    // decimals would repeat on neighbouring ticks.
    return whole ? std::max(1.0, std::ceil(step)) : step;
}

// "￥1,980", "￥-500": whole yuan with thousands separated.
QString yuanLabel(double v) {
    const qint64 whole = qRound64(v);
    QString digits = QString::number(std::llabs(whole));
    // Works from the right so that earlier insertions don't shift later positions: 1234567 becomes
    // 1234,567 and then 1,234,567. The sign is added afterwards, so it is never counted as a
    // digit.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return QStringLiteral("￥") + (whole < 0 ? QStringLiteral("-") : QString()) + digits;
}

void styleChart(QChart* chart, const QString& title, bool print) {
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    QFont small = chart->titleFont();
    if (print) {
        // One pixel a point on paper.
        titleFont.setPixelSize(11);
        small.setPixelSize(8);
        chart->setBackgroundRoundness(0);
    } else {
        small.setPixelSize(10);
    }
    // Narrow margins leave the months their room.
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->setFont(small);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Kept on the chart for labelFont, which the axis functions call; styleChart must therefore
    // run before any axis is made.
    chart->setProperty("labelFont", small);
}

QFont labelFont(QChart* chart) {
    return chart->property("labelFont").value<QFont>();
}

QBarCategoryAxis* categoryAxis(QChart* chart, const QStringList& categories) {
    auto* axis = new QBarCategoryAxis;
    axis->append(categories);
    axis->setLabelsFont(labelFont(chart));
    // Qt keeps a wide margin round each label and would shorten "12月" to
    // "..." where it fits; the charts are sized so that the labels do fit.
    axis->setTruncateLabels(false);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

// Money up the left: ticks on round amounts labelled "￥1,980".
QAbstractAxis* moneyAxis(QChart* chart, double low, double high) {
    const double step = niceStep(high - low, true);
    // Both ends move outwards to multiples of the step. With low -300 and high 12000 the step is
    // 2500 and the axis runs from -2500 to 12500. The maximum keeps the axis at least one step
    // long.
    const double first = std::floor(low / step) * step, last = std::max(first + step, std::ceil(high / step) * step);
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // A category ends at its label's value, so the first one has to begin a step below the lowest
    // tick.
    axis->setStartValue(first - step);
    // The half step of slack keeps the last tick when repeated addition lands slightly above it.
    for (double v = first; v <= last + step / 2; v += step)
        axis->append(yuanLabel(v), v);
    axis->setRange(first, last);
    axis->setLabelsFont(labelFont(chart));
    chart->addAxis(axis, Qt::AlignLeft);
    return axis;
}

// Counts or percentages up the left, on whole-number ticks.
QValueAxis* wholeAxis(QChart* chart, double high, const QString& format) {
    // A highest count of 23 gives step 5 and an axis from 0 to 25; a highest rate of 100 gives
    // step 20 and ends exactly at 100.
    const double step = niceStep(high, true);
    auto* axis = new QValueAxis;
    axis->setRange(0, std::max(step, std::ceil(high / step) * step));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(format);
    axis->setLabelsFont(labelFont(chart));
    chart->addAxis(axis, Qt::AlignLeft);
    return axis;
}

void attach(QChart* chart, QAbstractAxis* bottom, QAbstractAxis* left) {
    // Reaches just the series already in the chart, and Qt wants an axis added to the chart before
    // a series is attached to it. Add series first, then call this with axes made for the same
    // chart.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(bottom);
        s->attachAxis(left);
    }
}

// Replaces the chart a view shows (the view deletes the one it had).
void showChart(QChartView* view, QChart* chart) {
    // setChart gives up ownership of the previous chart, so it is fetched beforehand and deleted
    // once the view no longer uses it.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

// The chart drawn at its size on paper: `mm` wide and high, one point a
// pixel, three times finer for print.
QImage renderChart(QChart* chart, const QSizeF& mm) {
    // Millimetres to points at 72 per inch: 70 mm are about 198 points, drawn about 595 pixels
    // high after the factor of three.
    const QSizeF points = mm / 25.4 * 72.0;
    QGraphicsScene scene;
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), points));
    // The chart has never been shown, so its layout is forced here; otherwise it could be painted
    // before its parts have taken their places.
    chart->layout()->activate();
    QCoreApplication::processEvents();
    QImage image((points * 3).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Lets the painter keep working in points while the image holds three pixels for each.
    image.setDevicePixelRatio(3);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), points), QRectF(QPointF(0, 0), points));
    painter.end();
    // Hands the chart back to the caller. If it stayed, the local scene would delete it on return
    // and the caller's own delete would hit freed memory.
    scene.removeItem(chart);
    return image;
}
} // namespace

// Returns money, classes and rates in that order, which callers rely on by index. The charts have
// no parent, so the caller must give them to a view or delete them.
QList<QChart*> OverviewWindow::makeCharts(const QList<Overview::Month>& months,
                                           const QList<QPair<QString, int>>& classes, bool print) {
    QStringList monthLabels;
    auto* income = new QBarSet(QStringLiteral("收入"));
    income->setColor(incomeColour);
    income->setBorderColor(incomeColour);
    auto* expense = new QBarSet(QStringLiteral("支出"));
    expense->setColor(expenseColour);
    expense->setBorderColor(expenseColour);
    auto* net = new QLineSeries;
    net->setName(QStringLiteral("结余"));
    net->setPen(QPen(netColour, 2));
    net->setPointsVisible(true);
    auto* rate = new QLineSeries;
    rate->setName(QStringLiteral("收费率"));
    rate->setPen(QPen(rateColour, 2));
    rate->setPointsVisible(true);
    // Starting low and high at 0 keeps the zero line on the money axis even if every amount lies
    // on one side of it. The rate axis reaches at least 100 and grows for a higher rate.
    double low = 0, high = 0, highRate = 100;
    for (int i = 0; i < months.size(); ++i) {
        const Overview::Month& m = months.at(i);
        monthLabels << m.sums.month.toString(QStringLiteral("M月"));
        *income << yuan(m.sums.income);
        *expense << yuan(m.sums.expense);
        // Category i of the bar axis is centred on x = i, so the month's index places the point in
        // the middle of its bars.
        net->append(i, yuan(m.sums.net()));
        low = qMin(low, qMin(yuan(m.sums.net()), qMin(yuan(m.sums.income), yuan(m.sums.expense))));
        high = qMax(high, qMax(yuan(m.sums.net()), qMax(yuan(m.sums.income), yuan(m.sums.expense))));
        // Months to come, and months with nothing due, have no rate.
        if (const auto r = m.future ? std::nullopt : m.fees.rate()) {
            // The index is kept even after skipped months, so a point stays above its own month;
            // the line simply joins the points on either side of a gap.
            rate->append(i, *r);
            highRate = qMax(highRate, *r);
        }
    }

    auto* money = new QChart;
    styleChart(money, QStringLiteral("每月收支（元）"), print);
    auto* bars = new QBarSeries;
    bars->append(income);
    bars->append(expense);
    money->addSeries(bars);
    money->addSeries(net);
    // With nothing but zero amounts high equals low, and the axis then covers 0 to 1 instead of an
    // empty range.
    attach(money, categoryAxis(money, monthLabels), moneyAxis(money, low, high > low ? high : low + 1));

    auto* byClass = new QChart;
    styleChart(byClass, QStringLiteral("各班在园人数"), print);
    auto* count = new QBarSet(QStringLiteral("人数"));
    count->setColor(countColour);
    count->setBorderColor(countColour);
    QStringList classNames;
    int most = 1;
    for (const auto& [name, n] : classes) {
        classNames << name;
        *count << n;
        most = qMax(most, n);
    }
    auto* classBars = new QBarSeries;
    classBars->append(count);
    byClass->addSeries(classBars);
    attach(byClass, categoryAxis(byClass, classNames), wholeAxis(byClass, most, QStringLiteral("%d")));
    byClass->legend()->hide();

    auto* rates = new QChart;
    styleChart(rates, QStringLiteral("每月收费率"), print);
    rates->addSeries(rate);
    attach(rates, categoryAxis(rates, monthLabels), wholeAxis(rates, highRate, QStringLiteral("%d%%")));
    rates->legend()->hide();
    return {money, byClass, rates};
}

ReportBuilders::PictureSheet OverviewWindow::printSheet(const QList<Overview::Month>& months,
                                                        const QList<QPair<QString, int>>& classes) {
    ReportBuilders::PictureSheet sheet;
    sheet.title = QStringLiteral("收支概览");
    sheet.subtitle = Overview::periodText(months);
    // The month charts wide enough for "12月" under every month.
    sheet.pictureShares = {2, 1, 2};
    sheet.pictureHeightMm = 70;
    // Each chart drawn at the size of its cell on an A4 landscape page.
    const double width = 297 - 2 * 10;
    const QList<QChart*> charts = makeCharts(months, classes, true);
    for (int i = 0; i < charts.size(); ++i) {
        // The 5 is the sum of the shares 2, 1 and 2: of 277 mm the month charts get 110.8 each and
        // the class chart 55.4. Change it together with pictureShares.
        sheet.pictures << renderChart(charts.at(i), QSizeF(width * sheet.pictureShares.at(i) / 5, sheet.pictureHeightMm));
        delete charts.at(i);
    }
    sheet.headers = Overview::captions();
    for (const Overview::Month& m : months)
        sheet.rows << Overview::rowTexts(m);
    return sheet;
}

QList<QPair<QString, int>> OverviewWindow::classesFor(const QList<Overview::Month>& months) {
    const QDate lastMonth = months.isEmpty() ? QDate::currentDate() : months.last().sums.month;
    // For a last month of February 2024 this is the 29th, or today if that comes first. An empty
    // list ends up at today.
    return Overview::childrenByClass(qMin(lastMonth.addMonths(1).addDays(-1), QDate::currentDate()));
}

OverviewWindow::OverviewWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm收支概览"));
    setWindowTitle(QStringLiteral("收支概览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 700);

    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("cmbNianDu"));
    m_year->addItem(QStringLiteral("最近12个月"), 0);
    const int thisYear = QDate::currentDate().year();
    for (int y = thisYear; y > thisYear - 10; --y)
        m_year->addItem(QStringLiteral("%1年").arg(y), y);
    // activated fires on the user's choice alone, so filling the box above starts no query. The
    // item's data is the year, or 0 for the last twelve months.
    connect(m_year, &QComboBox::activated, this, [this] { 列出收支概览(m_year->currentData().toInt()); });
    auto* print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("cmdPrint"));
    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // In a dialog, Enter would otherwise press an auto-default button, such as printing.
    for (QPushButton* b : {print, exportButton, close})
        b->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, [this] { 打印(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { 导出(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("年度："), this));
    top->addWidget(m_year);
    top->addStretch(1);
    top->addWidget(print);
    top->addWidget(exportButton);
    top->addWidget(close);

    m_money = makeChartView(QStringLiteral("chtShouZhi"), this);
    m_classes = makeChartView(QStringLiteral("chtBanJi"), this);
    m_rate = makeChartView(QStringLiteral("chtShouFeiLv"), this);
    auto* charts = new QHBoxLayout;
    charts->addWidget(m_money, 3);
    charts->addWidget(m_classes, 1);
    charts->addWidget(m_rate, 3);

    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("lvGaiLan"));
    m_table->setRootIsDecorated(false);
    m_table->setHeaderLabels(Overview::captions());
    m_table->header()->setDefaultAlignment(Qt::AlignCenter);
    m_table->setToolTip(QStringLiteral("单击月份查看该月收支日记账"));
    // The row number serves as index into m_months, so the table must keep the order in which the
    // months were added; sorting it would open the wrong month.
    connect(m_table, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { 打开日记账(m_table->indexOfTopLevelItem(item)); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(charts, 3);
    layout->addWidget(m_table, 2);

    // Comes last because it fills the table and the three views created above.
    列出收支概览(0);
}

void OverviewWindow::列出收支概览(int year) {
    m_months.clear();
    m_table->clear();
    QList<QPair<QString, int>> classes;
    try {
        const QDate today = QDate::currentDate();
        m_months = Overview::months(Overview::firstMonth(year, today), today);
        classes = classesFor(m_months);
    } catch (const db::Error& e) {
        // The months may already be loaded when counting the classes fails. Clearing them leaves
        // table, charts, printing and export equally empty; the charts are still redrawn below,
        // without data.
        m_months.clear();
        Msg::error(this, e.message());
    }
    for (const Overview::Month& m : m_months) {
        auto* item = new QTreeWidgetItem(m_table, Overview::rowTexts(m));
        for (int c = 0; c < item->columnCount(); ++c)
            item->setTextAlignment(c, c == 0 ? Qt::Alignment(Qt::AlignCenter)
                                             : Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int c = 0; c < m_table->columnCount(); ++c)
        m_table->resizeColumnToContents(c);
    // Kept so that a later printout shows the class counts now on screen.
    m_classesShown = classes;
    fillCharts(classes);
}

QString OverviewWindow::periodText() const {
    return Overview::periodText(m_months);
}

void OverviewWindow::fillCharts(const QList<QPair<QString, int>>& classes) {
    const QList<QChart*> charts = makeCharts(m_months, classes, false);
    showChart(m_money, charts.at(0));
    showChart(m_classes, charts.at(1));
    showChart(m_rate, charts.at(2));
}

void OverviewWindow::打开日记账(int row) {
    // An item not found in the table arrives as -1.
    if (row < 0 || row >= m_months.size()) return;
    const QDate first = m_months.at(row).sums.month;
    // exec runs its own event loop, during which the window could be destroyed; the QPointer then
    // turns null and the final delete does nothing.
    QPointer<QWidget> w = Windows::create(journalName, this);
    auto* journal = qobject_cast<CashJournalWindow*>(w.data());
    // Also covers a window of another type, which is deleted here because nobody else will use it.
    if (!journal) {
        delete w.data();
        return;
    }
    journal->显示日期(first, first.addMonths(1).addDays(-1));
    journal->setModal(true);
    journal->exec();
    delete w.data();
}

QList<QImage> OverviewWindow::chartImages() const {
    // Draws the charts anew in paper style and size, so the pictures differ from what the views
    // show.
    return printSheet(m_months, m_classesShown).pictures;
}

void OverviewWindow::打印() {
    const ReportBuilders::PictureSheet sheet = printSheet(m_months, m_classesShown);
    ReportWindow window(this);
    // The sheet is captured by value, so the builder has its own copy whenever the report window
    // runs it.
    window.builder = [sheet](ReportEngine& engine, QWidget* parent) {
        return ReportBuilders::buildPictureSheet(engine, sheet, parent);
    };
    window.exec();
}

void OverviewWindow::导出() {
    // Exports the loaded months; the class counts are not part of this table.
    Export::run(this, Overview::exportTable(m_months));
}
