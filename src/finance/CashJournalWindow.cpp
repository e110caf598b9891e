/*
 * Lists the cash movements between two days and hands the same rows on for export and printing. A
 * query from the pickers, or from 显示日期(), goes through 列出收支日记账(), which first records the range in
 * m_shownFirst and m_shownLast and then fills the list. The title is built from those two days and
 * not from the pickers, so it still fits the list after a picker has been moved. shownLines()
 * finds the open window by its name and reads the rows back out of its list.
 */
#include "CashJournalWindow.h"

#include "CashJournal.h"
#include "FeeEntry.h"
#include "data/Database.h"
#include "report/Export.h"
#include "ui/DateBox.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"
#include "ui/list/FilterBar.h"

#include <QTreeView>

namespace {
const QString windowName = QStringLiteral("frm收支日记账");
} // namespace

const ListDescription& CashJournalWindow::description() {
    static const ListDescription d = [] {
        ListDescription d;
        d.command = QStringLiteral("journal");
        d.window = windowName;
        // The captions are taken by position, 0 to 6, and 日记账行() relies on this order when it
        // reads columns by index.
        const QStringList& captions = CashJournal::captions();
        d.columns = {ListColumn::number(captions.at(0), 50),
                     ListColumn::of(captions.at(1), 90).centered(),
                     ListColumn::of(captions.at(2), 80).centered(),
                     ListColumn::of(captions.at(3), 80).centered(),
                     ListColumn::of(captions.at(4), 80).centered(),
                     ListColumn::of(captions.at(5), 80).centered(),
                     ListColumn::of(captions.at(6), 300)};
        d.reportNo = 12;
        d.exportTitle = QStringLiteral("%1 至 %2 收支日记账");
        d.filters = ListFilter::Period;
        d.statement = [](const ListFilter& f) { return CashJournal::statement(f.first, f.last); };
        d.reportFromShownRows = true;
        return d;
    }();
    return d;
}

ListWindowConfig CashJournalWindow::configuration() {
    ListWindowConfig c = description().config();
    c.caption = QStringLiteral("收支日记账");
    c.listName = QStringLiteral("lvShouZhi");
    c.size = QSize(860, 520);
    // showEvent() does the first filling itself, so that 显示日期() can come before it with other
    // days.
    c.fillOnShow = false;
    c.buttons = {ListButton::custom(QStringLiteral("导出"),
                                    [](ListWindow& w) { static_cast<CashJournalWindow&>(w).导出(); }),
                 ListButton::custom(QStringLiteral("打印"),
                                    [](ListWindow& w) { static_cast<CashJournalWindow&>(w).打印(); }),
                 ListButton::separator(), ListButton::exit(QStringLiteral("关闭"))};
    return c;
}

CashJournalWindow::CashJournalWindow(QWidget* parent) : ListWindow(configuration(), parent) {
    const QDate today = QDate::currentDate();
    FilterBar* bar = filterBar();
    m_first = makeDatePicker(QStringLiteral("DTPicker1"), today, bar);
    m_last = makeDatePicker(QStringLiteral("DTPicker2"), today, bar);
    bar->addField(QStringLiteral("统计日期："), m_first);
    bar->addField(QStringLiteral("到"), m_last);
    bar->addQueryButton(
        [this] { 列出收支日记账(db::dateText(m_first->date()), db::dateText(m_last->date())); });
}

void CashJournalWindow::showEvent(QShowEvent* event) {
    ListWindow::showEvent(event);
    // The list is built at the first showing only; a window hidden and shown again keeps its rows
    // and range.
    if (!m_built) {
        m_built = true;
        列出收支日记账();
    }
}

void CashJournalWindow::列出收支日记账(const QString& 开始日期, const QString& 结束日期) {
    const QDate today = QDate::currentDate();
    // The range is recorded before the query, so after a failed read the title names the days
    // asked for, above an empty list. A text that is not a date falls back to today as well.
    m_shownFirst = Fees::readDate(开始日期).value_or(today);
    m_shownLast = Fees::readDate(结束日期).value_or(today);
    try {
        fillOrThrow(description().statement({m_shownFirst, m_shownLast}));
    } catch (const db::Error& e) {
        model()->clear();
        Msg::failure(this, QStringLiteral("读取收支日记账"), e.message());
    }
}

void CashJournalWindow::显示日期(const QDate& first, const QDate& last) {
    // Marking the list as built before the window is shown keeps showEvent() from replacing these
    // days with today.
    m_built = true;
    m_first->setDate(first);
    m_last->setDate(last);
    列出收支日记账(db::dateText(first), db::dateText(last));
}

QList<QStringList> CashJournalWindow::日记账行() const {
    QList<QStringList> lines;
    const ListModel* m = model();
    lines.reserve(m->rowCount());
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList line;
        for (int c = 1; c <= 6; ++c)
            line << m->text(r, c);
        lines << line;
    }
    return lines;
}

QString CashJournalWindow::exportTitle() const {
    return description().titleFor({m_shownFirst, m_shownLast});
}

void CashJournalWindow::导出() {
    OutExcelView(exportTitle(), list());
}

void CashJournalWindow::打印() {
    Reports::open(this, description().reportNo, db::Statement());
}

namespace CashJournal {
QList<QStringList> shownLines() {
    // When no CashJournalWindow is found under that name, the answer is an empty list.
    if (auto* w = qobject_cast<CashJournalWindow*>(Windows::findOpen(windowName))) return w->日记账行();
    return {};
}
} // namespace CashJournal
