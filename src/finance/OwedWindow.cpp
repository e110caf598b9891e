/*
 * Shows the owed fees of a month or a range of days as a list and starts fee entry, printing,
 * notices and export from it. The filter controls are turned into an OwedFees::Query by query(),
 * which the list's SQL, the fee entry and the notices all use. After each fill the window adds up
 * the rows in the list and remembers their period, so totals and export title belong to what was
 * last listed. The month box keeps the last valid month and announces changes, which the window
 * copies into the date range.
 */
#include "OwedWindow.h"

#include "FeeNotices.h"
#include "FeeWindows.h"
#include "records/ChildRecord.h"
#include "report/Export.h"
#include "report/window/ReportWindow.h"
#include "ui/DateBox.h"
#include "ui/Messages.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"
#include "ui/list/FilterBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QSet>

namespace {
const QString windowName = QStringLiteral("frm欠费查询");
const QString feeEntryName = QStringLiteral("frm幼儿收退费设置");
// The owed report of the catalogue.
constexpr int owedReport = 13;

// The cast holds because configuration() is passed on only by OwedListWindow's constructor. The
// callbacks must not run while the ListWindow base is still being built, as the controls they read
// do not exist yet.
OwedListWindow& self(ListWindow& w) {
    return static_cast<OwedListWindow&>(w);
}
} // namespace

MonthBox::MonthBox(const QDate& month, QWidget* parent) : QLineEdit(parent) {
    setToolTip(QStringLiteral("输入月份，例如 2024-09 或 202409；上下箭头键换月"));
    setMaximumWidth(110);
    setDate(month);
    connect(this, &QLineEdit::editingFinished, this, [this] { take(); });
}

// The text is rewritten even when the month stays the same, so "202409" turns into the standard
// form; the signal goes out only for a real change. The month is stored before it, so that a slot
// already finds the new value.
void MonthBox::setDate(const QDate& anyDay) {
    if (!anyDay.isValid()) return;
    const QDate first(anyDay.year(), anyDay.month(), 1);
    setText(first.toString(QStringLiteral("yyyy年MM月")));
    if (first == m_month) return;
    m_month = first;
    Q_EMIT dateChanged(first);
}

// Text that is no month is replaced by the last valid one, so the box does not keep unreadable
// input.
void MonthBox::take() {
    if (const auto m = OwedFees::readMonth(text()))
        setDate(*m);
    else
        setText(m_month.toString(QStringLiteral("yyyy年MM月")));
}

void MonthBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Typed text is taken over first, so the step starts from it: typing 2024-09 and pressing
        // Up gives October, not the month after the old one.
        take();
        setDate(m_month.addMonths(event->key() == Qt::Key_Up ? 1 : -1));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Taking the text before the base class reacts means the month is settled by then. A second take()
// through editingFinished finds the same month and emits nothing.
void MonthBox::focusOutEvent(QFocusEvent* event) {
    take();
    QLineEdit::focusOutEvent(event);
}

ListWindowConfig OwedListWindow::configuration() {
    ListWindowConfig c;
    c.name = windowName;
    c.caption = QStringLiteral("欠费查询");
    c.listName = QStringLiteral("lvQianFei");
    c.size = QSize(1000, 560);
    const QStringList& captions = OwedFees::captions();
    // One width per caption, matched by position; 90 stands in for a missing one.
    const QList<int> widths{50, 70, 80, 100, 76, 76, 90, 96, 96, 96, 96};
    for (int i = 0; i < captions.size(); ++i) {
        ListColumn column = ListColumn::of(captions.at(i), widths.value(i, 90));
        c.columns << (i >= 4 && i <= 6 ? column.right() : column.centered());
    }
    c.keyField = QStringLiteral("学号");
    // The filters are read when the list asks for its statement, not when the window is
    // configured.
    c.query = [](ListWindow& w) { return OwedFees::statement(self(w).query()); };
    c.doubleClick = ListWindowConfig::DoubleClick::Run;
    c.doubleClickAction = [](ListWindow& w) { self(w).收费(); };
    c.buttons = {ListButton::custom(QStringLiteral("收费"), [](ListWindow& w) { self(w).收费(); }),
                 ListButton::separator(),
                 ListButton::custom(QStringLiteral("打印"), [](ListWindow& w) { self(w).打印(); }),
                 ListButton::custom(QStringLiteral("打印缴费通知单"),
                                    [](ListWindow& w) { self(w).打印缴费通知单(); }),
                 ListButton::custom(QStringLiteral("导出"), [](ListWindow& w) { self(w).导出(); }),
                 ListButton::separator(),
                 ListButton::exit()};
    return c;
}

OwedListWindow::OwedListWindow(QWidget* parent) : ListWindow(configuration(), parent) {
    const QDate today = QDate::currentDate();
    FilterBar* bar = filterBar();
    m_month = new MonthBox(today, bar);
    m_month->setObjectName(QStringLiteral("dtpMonth"));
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
    // The greyed range shows the month chosen.
    connect(m_month, &MonthBox::dateChanged, this, [this](const QDate& first) {
        const OwedFees::Period p = OwedFees::Period::month(first);
        m_first->setDate(p.first);
        m_last->setDate(p.last);
    });
    // Called by hand because the box starts unticked and toggled() fires only on a change;
    // otherwise the range would begin enabled.
    rangeChosen(false);
    // The first entry has to be allClasses() itself, since statement() compares the text with it
    // to leave out the class condition.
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
    m_monthsLabel = new QLabel(this);
    m_monthsLabel->setObjectName(QStringLiteral("lblJiFeiYueFen"));
    m_monthsLabel->setContentsMargins(8, 0, 8, 4);
    layout()->addWidget(m_totalsLabel);
    layout()->addWidget(m_monthsLabel);
    connect(this, &ListWindow::filled, this, [this] { showTotals(); });
}

// `lastPayment` keeps its default of true, because the list shows the 最后缴费日期 column.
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

// Adds up the rows in the model instead of querying again, so the line under the list agrees with
// what is on screen. Keeping the period in `m_shown` lets the export name the listed days even
// after the filters have been changed.
void OwedListWindow::showTotals() {
    m_shown = query().period;
    m_totals = {};
    const ListModel* m = model();
    for (int r = 0; r < m->rowCount(); ++r)
        m_totals.add(m->fieldValue(r, QStringLiteral("应收分")).toLongLong(),
                     m->fieldValue(r, QStringLiteral("已收分")).toLongLong(),
                     m->fieldValue(r, QStringLiteral("欠费分")).toLongLong());
    m_totalsLabel->setText(OwedFees::totalsLine(m_totals));
    m_monthsLabel->setText(m_shown.monthsText() + QStringLiteral("（入学晚于起始月份的幼儿从入学月份起计）"));
}

// Opens fee entry for the active row, or without a child when no row is active, and refills the
// list afterwards so that a new payment shows.
void OwedListWindow::收费() {
    // exec() runs an event loop in which the window could be destroyed; the QPointer then turns
    // null and the delete at the end does nothing.
    QPointer<QWidget> w = Windows::create(feeEntryName, owner());
    auto* entry = qobject_cast<FeeEntryWindow*>(w.data());
    if (!entry) {
        delete w.data();
        return;
    }
    const int row = activeRow();
    if (row >= 0) {
        const ListModel* m = model();
        const QString number = m->fieldValue(row, QStringLiteral("学号")).toString();
        const QString name = m->fieldValue(row, QStringLiteral("姓名")).toString();
        const QString standard = m->fieldValue(row, QStringLiteral("收费标准")).toString();
        // The items are filled with what is still owed on each, not the whole standard.
        QList<OwedFees::ChildOwed> owed;
        OwedFees::Query q = query();
        // A child who has paid in full must be found as well, so that the items come up as zero
        // instead of the whole standard.
        q.onlyOwing = false;
        try {
            owed = OwedFees::owedItems(q, number);
        } catch (const db::Error&) {
            // Without the figures the window opens with the standard's items.
        }
        // A child without a standard gives no result, and so does a failed read; an empty number
        // would set no condition and could give several. In those cases the child is only
        // preselected with the standard's name.
        if (owed.size() == 1) {
            const OwedFees::ChildOwed& c = owed.first();
            QList<double> items;
            // Cents to yuan for the entry window: 60000 becomes 600.00.
            for (qint64 cents : c.items)
                items << double(cents) / 100.0;
            entry->预填欠费(number, name, c.standard, items,
                            QStringLiteral("%1：%2（%3）").arg(q.period.text, c.line(), q.period.monthsText()));
        } else {
            entry->预选幼儿(number, name, standard);
        }
    }
    entry->setModal(true);
    entry->exec();
    delete w.data();
    refill();
}

void OwedListWindow::打印() {
    Reports::open(this, owedReport, currentStatement());
}

// The debts are read afresh and then narrowed to the selected rows by 学号. Only debtors are asked
// for, whatever the checkbox says, so a selected child who owes nothing or has no standard gets no
// notice.
QList<OwedFees::ChildOwed> OwedListWindow::通知单幼儿() const {
    OwedFees::Query q = query();
    q.onlyOwing = true;
    QList<OwedFees::ChildOwed> all = OwedFees::owedItems(q);
    QSet<QString> chosen;
    for (int row : selectedRows())
        chosen.insert(model()->fieldValue(row, QStringLiteral("学号")).toString());
    // No selection means a notice for every debtor within the filters.
    if (chosen.isEmpty()) return all;
    QList<OwedFees::ChildOwed> out;
    for (const OwedFees::ChildOwed& c : all)
        if (chosen.contains(c.number)) out << c;
    return out;
}

void OwedListWindow::打印缴费通知单() {
    QList<OwedFees::ChildOwed> children;
    try {
        children = 通知单幼儿();
    } catch (const db::Error& e) {
        Msg::error(this, e.message());
        return;
    }
    const OwedFees::Period period = query().period;
    ReportWindow window(this);
    // The list and the period are copied into the builder, so it does not depend on the filters
    // staying as they are while the report window is open.
    window.builder = [children, period](ReportEngine& engine, QWidget* parent) {
        return FeeNotices::build(engine, children, period, parent);
    };
    window.exec();
}

void OwedListWindow::导出() {
    // The money columns go out as numbers, an overpayment in a column of its own.
    try {
        Export::run(this, OwedFees::exportTable(currentStatement(), OwedFees::title(m_shown)));
    } catch (const db::Error& e) {
        Msg::error(this, e.message());
    }
}
