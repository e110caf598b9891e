/*
 * Turns the filter bar's boxes into a ListFilter and runs the description's statement with it.
 * Both ways of filling start from boxesFilter(): the base window's query callback uses it
 * unchanged, over the default period, while fillPeriod() first puts in its own dates and the
 * argument text. The query button also goes through fillPeriod(), passing its dates as texts.
 */
#include "PeriodListWindow.h"

#include "FilterBar.h"
#include "data/Statement.h"
#include "data/TypedDate.h"
#include "ui/DateBox.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// Returns a reference so that callers can assign through it; a role without its own case ends up
// in the name.
QString& field(ListFilter& f, ListFilter::Kind role) {
    switch (role) {
    case ListFilter::Class:
        return f.className;
    case ListFilter::Item:
        return f.item;
    case ListFilter::Choice:
        return f.kind;
    default:
        return f.name;
    }
}
} // namespace

PeriodField PeriodField::keyword(const QString& label) {
    PeriodField f;
    f.name = QStringLiteral("txtKey");
    f.label = label;
    f.width = 100;
    return f;
}

PeriodField PeriodField::choice(ListFilter::Kind role, const QString& name, const QString& label,
                                std::function<QStringList()> items, int width) {
    PeriodField f;
    f.role = role;
    f.name = name;
    f.label = label;
    f.items = std::move(items);
    f.width = width;
    return f;
}

namespace {
// Runs before the base class is constructed, so the callback captures nothing and gets the window
// when it is called. The cast holds because this configuration is made only in PeriodListWindow's
// constructor.
ListWindowConfig described(const ListDescription& d, ListWindowConfig c) {
    c.name = d.window;
    c.columns = d.columns;
    c.query = [](ListWindow& w) {
        auto& self = static_cast<PeriodListWindow&>(w);
        return self.listDescription().statement(self.boxesFilter());
    };
    return c;
}
} // namespace

// The description is kept as a reference, not a copy, so it must outlive the window.
PeriodListWindow::PeriodListWindow(const ListDescription& description, ListWindowConfig window,
                                   PeriodListConfig period, QWidget* parent)
    : ListWindow(described(description, std::move(window)), parent), m_description(description),
      m_period(std::move(period)) {
    FilterBar* bar = filterBar();
    std::tie(m_first, m_last) = bar->addDateRange(QStringLiteral("查询日期："), firstDefault(), lastDefault());
    for (const PeriodField& f : std::as_const(m_period.fields)) {
        if (f.items)
            m_choices << qMakePair(f.role, bar->addComboBox(f.name, f.label, f.items(), f.width));
        else
            m_key = bar->addLineEdit(f.name, f.label, f.width);
    }
    bar->addQueryButton([this] { query(); });
}

QDate PeriodListWindow::firstDefault() const {
    return m_period.defaultFirst ? m_period.defaultFirst() : QDate::currentDate().addMonths(-1);
}

QDate PeriodListWindow::lastDefault() const {
    return m_period.defaultLast ? m_period.defaultLast() : QDate::currentDate();
}

ListFilter PeriodListWindow::boxesFilter() const {
    ListFilter f(firstDefault(), lastDefault());
    // The argument's box is skipped because fillPeriod() supplies that text itself. With argument
    // Item, an item box has no effect here.
    for (const auto& [role, box] : m_choices)
        if (role != m_period.argument) field(f, role) = box->currentText();
    return f;
}

QComboBox* PeriodListWindow::choiceBox(const QString& name) const {
    for (const auto& choice : m_choices)
        if (choice.second->objectName() == name) return choice.second;
    return nullptr;
}

void PeriodListWindow::fillPeriod(const QString& 开始日期, const QString& 结束日期, const QString& 文本) {
    ListFilter f = boxesFilter();
    // The filter already carries the default period, so a text that gives no date leaves that day
    // in place.
    f.first = parseTypedDate(开始日期).value_or(f.first);
    f.last = parseTypedDate(结束日期).value_or(f.last);
    field(f, m_period.argument) = 文本;
    fill(m_description.statement(f));
}

void PeriodListWindow::query() {
    QString text;
    // A Name argument comes from the line edit, any other role from its choice box; without a
    // matching box the text stays empty.
    if (m_period.argument == ListFilter::Name) {
        if (m_key) text = m_key->text().trimmed();
    } else {
        for (const auto& [role, box] : std::as_const(m_choices))
            if (role == m_period.argument) text = box->currentText().trimmed();
    }
    fillPeriod(db::dateText(m_first->date()), db::dateText(m_last->date()), text);
    if (m_key) m_key->clear();
}
