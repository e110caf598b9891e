#pragma once
// A list described once, as data: the window that shows it, how its
// statement is made from the filters, its printed report and its export.
// The list window, its print and export buttons and the command
// "report NAME" all read the same description:
//
//     ListDescription d;
//     d.command = "loans";  d.window = "frm借贷登记";
//     d.columns = {ListColumn::hiddenKey(), ListColumn::of("日期", 90), …};
//     d.reportNo = 4;  d.exportTitle = "借贷信息记录表";
//     d.filters = ListFilter::Period | ListFilter::Item;
//     d.statement = [](const ListFilter& f) { return Loans::listStatement(f.first, f.last, …); };
//     Lists::add(d);   // beside the module's windows; d lives as long as the program
//
// A module's window builds its ListWindowConfig from the description
// (config()), and its fill operation makes a ListFilter from its boxes.
#include "ListModel.h"
#include "data/Statement.h"

#include <QDate>
#include <QList>
#include <functional>

struct ListWindowConfig;

// The values a list is filtered by. An empty text means "every one".
struct ListFilter {
    enum Kind { None = 0, Period = 1, Class = 2, Name = 4, Item = 8, Choice = 16 };

    ListFilter() = default;
    ListFilter(const QDate& first, const QDate& last, const QString& className = {}, const QString& name = {})
        : first(first), last(last), className(className), name(name) {}

    QDate first, last; // Period: from the first to the last day, both included
    QString className; // Class: the class chosen
    QString name;      // Name: a name's beginning
    QString item;      // Item: the item or type chosen (收支项目, 借贷类型)
    QString kind;      // Choice: a second choice only the window offers (类型, 性别)
};

struct ListDescription {
    QString command; // its name in "report NAME" ("fees"); empty: not on the command line
    QString window;  // the list window's objectName ("frm幼儿收退费")
    QVector<ListColumn> columns;
    int reportNo = -1;   // the printed report (打印模版)
    QString exportTitle; // the exported sheet's title; "%1" and "%2" stand for the period's days
    int filters = ListFilter::None;
    std::function<db::Statement(const ListFilter&)> statement;
    // The printed report is made from the rows as the list shows them (the
    // journal's running balance), not from the statement.
    bool reportFromShownRows = false;

    bool takes(ListFilter::Kind kind) const { return (filters & kind) != 0; }
    // The export title for these filters.
    QString titleFor(const ListFilter& filter) const;
    // A window configuration with the name and columns of this list.
    ListWindowConfig config() const;
};

// The described lists, by their command name.
namespace Lists {
// Keeps the description (which lives as long as the program) by address.
void add(const ListDescription& description);
// The list of that command name, or nullptr.
const ListDescription* find(const QString& command);
// Every list that has a command name, in the order added.
QList<const ListDescription*> all();
} // namespace Lists
