#include "OverviewWindow.h"

#include "CashJournalWindow.h"
#include "report/Export.h"
#include "report/builders/ReportBuilders.h"
#include "report/window/ReportWindow.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QBarCategoryAxis>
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
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {
const QString journalName = QStringLiteral("frm收支日记账");

QChartView* makeChartView(const QString& name, QWidget* parent) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(240, 200);
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    return view;
}

// Replaces the chart's series and axes.
QChart* cleared(QChartView* view, const QString& title) {
    QChart* chart = view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title);
    return chart;
}

// Categories along the bottom, values from `low` to `high` up the left, for
// every series the chart holds.
void addAxes(QChart* chart, const QStringList& categories, double low, double high, const QString& format) {
    auto* bottom = new QBarCategoryAxis;
    bottom->append(categories);
    auto* left = new QValueAxis;
    left->setRange(low, high);
    left->setLabelFormat(format);
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(bottom);
        s->attachAxis(left);
    }
}

double yuan(qint64 cents) {
    return double(cents) / 100.0;
}
} // namespace

OverviewWindow::OverviewWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm收支概览"));
    setWindowTitle(QStringLiteral("收支概览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 680);

    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("cmbNianDu"));
    m_year->addItem(QStringLiteral("最近12个月"), 0);
    const int thisYear = QDate::currentDate().year();
    for (int y = thisYear; y > thisYear - 10; --y)
        m_year->addItem(QStringLiteral("%1年").arg(y), y);
    connect(m_year, &QComboBox::activated, this, [this] { 列出收支概览(m_year->currentData().toInt()); });
    auto* print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("cmdPrint"));
    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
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
    charts->addWidget(m_money, 2);
    charts->addWidget(m_classes, 1);
    charts->addWidget(m_rate, 1);

    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("lvGaiLan"));
    m_table->setRootIsDecorated(false);
    m_table->setHeaderLabels(Overview::captions());
    m_table->header()->setDefaultAlignment(Qt::AlignCenter);
    m_table->setToolTip(QStringLiteral("单击月份查看该月收支日记账"));
    connect(m_table, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { 打开日记账(m_table->indexOfTopLevelItem(item)); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(charts, 3);
    layout->addWidget(m_table, 2);

    列出收支概览(0);
}

void OverviewWindow::列出收支概览(int year) {
    m_months.clear();
    m_table->clear();
    QList<QPair<QString, int>> classes;
    try {
        m_months = Overview::months(Overview::firstMonth(year, QDate::currentDate()));
        const QDate lastMonth = m_months.isEmpty() ? QDate::currentDate() : m_months.last().sums.month;
        classes = Overview::childrenByClass(qMin(lastMonth.addMonths(1).addDays(-1), QDate::currentDate()));
    } catch (const db::Error& e) {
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
    fillCharts(classes);
}

QString OverviewWindow::periodText() const {
    if (m_months.isEmpty()) return {};
    return m_months.first().sums.month.toString(QStringLiteral("yyyy年MM月")) + QStringLiteral(" 至 ") +
           m_months.last().sums.month.toString(QStringLiteral("yyyy年MM月"));
}

void OverviewWindow::fillCharts(const QList<QPair<QString, int>>& classes) {
    QStringList monthLabels;
    auto* income = new QBarSet(QStringLiteral("收入"));
    auto* expense = new QBarSet(QStringLiteral("支出"));
    auto* net = new QLineSeries;
    net->setName(QStringLiteral("结余"));
    auto* rate = new QLineSeries;
    rate->setName(QStringLiteral("收费率"));
    double low = 0, high = 0, highRate = 100;
    for (int i = 0; i < m_months.size(); ++i) {
        const Overview::Month& m = m_months.at(i);
        monthLabels << m.sums.month.toString(QStringLiteral("MM月"));
        *income << yuan(m.sums.income);
        *expense << yuan(m.sums.expense);
        net->append(i, yuan(m.sums.net()));
        low = qMin(low, qMin(yuan(m.sums.net()), qMin(yuan(m.sums.income), yuan(m.sums.expense))));
        high = qMax(high, qMax(yuan(m.sums.net()), qMax(yuan(m.sums.income), yuan(m.sums.expense))));
        const double r = m.fees.rate().value_or(0);
        rate->append(i, r);
        highRate = qMax(highRate, r);
    }

    QChart* money = cleared(m_money, QStringLiteral("每月收支（元）"));
    auto* bars = new QBarSeries;
    bars->append(income);
    bars->append(expense);
    money->addSeries(bars);
    money->addSeries(net);
    addAxes(money, monthLabels, low, high > low ? high * 1.1 : low + 1, QStringLiteral("￥%.0f"));

    QChart* byClass = cleared(m_classes, QStringLiteral("各班在园人数"));
    auto* count = new QBarSet(QStringLiteral("人数"));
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
    addAxes(byClass, classNames, 0, most, QStringLiteral("%d"));
    byClass->legend()->hide();

    QChart* rates = cleared(m_rate, QStringLiteral("每月收费率"));
    rates->addSeries(rate);
    addAxes(rates, monthLabels, 0, highRate, QStringLiteral("%.0f%%"));
    rates->legend()->hide();
}

void OverviewWindow::打开日记账(int row) {
    if (row < 0 || row >= m_months.size()) return;
    const QDate first = m_months.at(row).sums.month;
    QPointer<QWidget> w = Windows::create(journalName, this);
    auto* journal = qobject_cast<CashJournalWindow*>(w.data());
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
    QList<QImage> images;
    for (QChartView* view : {m_money, m_classes, m_rate}) {
        const QSize size = view->size().expandedTo(QSize(view == m_money ? 640 : 320, 320));
        QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->QWidget::render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        images << image;
    }
    return images;
}

void OverviewWindow::打印() {
    ReportBuilders::PictureSheet sheet;
    sheet.title = QStringLiteral("收支概览");
    sheet.subtitle = periodText();
    sheet.pictures = chartImages();
    sheet.pictureShares = {2, 1, 1};
    sheet.headers = Overview::captions();
    for (const Overview::Month& m : m_months)
        sheet.rows << Overview::rowTexts(m);
    ReportWindow window(this);
    window.builder = [sheet](ReportEngine& engine, QWidget* parent) {
        return ReportBuilders::buildPictureSheet(engine, sheet, parent);
    };
    window.exec();
}

void OverviewWindow::导出() {
    OutExcelView(QStringLiteral("收支概览 ") + periodText(), m_table);
}
