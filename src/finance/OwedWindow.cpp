#include "OwedWindow.h"

#include "FeeWindows.h"
#include "records/ChildRecord.h"
#include "ui/DateBox.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"
#include "ui/list/FilterBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QPointer>

namespace {
const QString windowName = QStringLiteral("frm欠费查询");
const QString feeEntryName = QStringLiteral("frm幼儿收退费设置");
// The owed report of the catalogue.
constexpr int owedReport = 13;

OwedListWindow& self(ListWindow& w) {
    return static_cast<OwedListWindow&>(w);
}
} // namespace

ListWindowConfig OwedListWindow::configuration() {
    ListWindowConfig c;
    c.name = windowName;
    c.caption = QStringLiteral("欠费查询");
    c.listName = QStringLiteral("lvQianFei");
    c.size = QSize(1000, 560);
    const QStringList& captions = OwedFees::captions();
    const QList<int> widths{50, 70, 80, 100, 76, 76, 90, 96, 96, 96, 96};
    for (int i = 0; i < captions.size(); ++i) {
        ListColumn column = ListColumn::of(captions.at(i), widths.value(i, 90));
        c.columns << (i >= 4 && i <= 6 ? column.right() : column.centered());
    }
    c.keyField = QStringLiteral("学号");
    c.query = [](ListWindow& w) { return OwedFees::statement(self(w).query()); };
    c.doubleClick = ListWindowConfig::DoubleClick::Run;
    c.doubleClickAction = [](ListWindow& w) { self(w).收费(); };
    c.buttons = {ListButton::custom(QStringLiteral("收费"), [](ListWindow& w) { self(w).收费(); }),
                 ListButton::separator(),
                 ListButton::custom(QStringLiteral("打印"), [](ListWindow& w) { self(w).打印(); }),
                 ListButton::custom(QStringLiteral("导出"), [](ListWindow& w) { self(w).导出(); }),
                 ListButton::separator(),
                 ListButton::exit()};
    return c;
}

OwedListWindow::OwedListWindow(QWidget* parent) : ListWindow(configuration(), parent) {
    const QDate today = QDate::currentDate();
    FilterBar* bar = filterBar();
    m_month = new QDateEdit(today, bar);
    m_month->setObjectName(QStringLiteral("dtpMonth"));
    m_month->setDisplayFormat(QStringLiteral("yyyy年MM月"));
    bar->addField(QStringLiteral("月份："), m_month);
    m_useRange = new QCheckBox(QStringLiteral("按日期："), bar);
    m_useRange->setObjectName(QStringLiteral("chkRange"));
    bar->addField(QString(), m_useRange);
    const OwedFees::Period month = OwedFees::Period::month(today);
    m_first = makeDatePicker(QStringLiteral("DTPicker1"), month.first, bar);
    m_last = makeDatePicker(QStringLiteral("DTPicker2"), month.last, bar);
    bar->addField(QString(), m_first);
    bar->addField(QStringLiteral("至"), m_last);
    auto rangeChosen = [this](bool on) {
        m_month->setEnabled(!on);
        m_first->setEnabled(on);
        m_last->setEnabled(on);
    };
    connect(m_useRange, &QCheckBox::toggled, this, rangeChosen);
    rangeChosen(false);
    m_class = bar->addComboBox(
        QStringLiteral("cmbBanJi"), QStringLiteral("班级："),
        QStringList{OwedFees::allClasses()} +
            ChildRecords::namesOf(db::Statement("SELECT * FROM [班级]"), QStringLiteral("班级名称")));
    m_onlyOwing = new QCheckBox(QStringLiteral("只显示欠费"), bar);
    m_onlyOwing->setObjectName(QStringLiteral("chkQianFei"));
    m_onlyOwing->setChecked(true);
    bar->addField(QString(), m_onlyOwing);
    bar->addQueryButton([this] { 列出欠费(); });

    m_totalsLabel = new QLabel(this);
    m_totalsLabel->setObjectName(QStringLiteral("lblHeJi"));
    m_totalsLabel->setContentsMargins(8, 4, 8, 4);
    layout()->addWidget(m_totalsLabel);
    connect(this, &ListWindow::filled, this, [this] { showTotals(); });
}

OwedFees::Query OwedListWindow::query() const {
    OwedFees::Query q;
    q.period = m_useRange->isChecked() ? OwedFees::Period::range(m_first->date(), m_last->date())
                                       : OwedFees::Period::month(m_month->date());
    q.className = m_class->currentText();
    q.onlyOwing = m_onlyOwing->isChecked();
    return q;
}

void OwedListWindow::列出欠费() {
    refill();
}

void OwedListWindow::showTotals() {
    m_shown = query().period;
    m_totals = {};
    const ListModel* m = model();
    for (int r = 0; r < m->rowCount(); ++r)
        m_totals.add(m->fieldValue(r, QStringLiteral("应收分")).toLongLong(),
                     m->fieldValue(r, QStringLiteral("已收分")).toLongLong(),
                     m->fieldValue(r, QStringLiteral("欠费分")).toLongLong());
    m_totalsLabel->setText(OwedFees::totalsLine(m_totals));
}

void OwedListWindow::收费() {
    QPointer<QWidget> w = Windows::create(feeEntryName, owner());
    auto* entry = qobject_cast<FeeEntryWindow*>(w.data());
    if (!entry) {
        delete w.data();
        return;
    }
    const int row = activeRow();
    if (row >= 0) {
        const ListModel* m = model();
        entry->预选幼儿(m->fieldValue(row, QStringLiteral("学号")).toString(),
                        m->fieldValue(row, QStringLiteral("姓名")).toString(),
                        m->fieldValue(row, QStringLiteral("收费标准")).toString());
    }
    entry->setModal(true);
    entry->exec();
    delete w.data();
    refill();
}

void OwedListWindow::打印() {
    Reports::open(this, owedReport, currentStatement());
}

void OwedListWindow::导出() {
    exportList(OwedFees::title(m_shown), currentStatement());
}
