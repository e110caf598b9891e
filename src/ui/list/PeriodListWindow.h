#pragma once
// The period lists (fees, salaries, commissions, other income and expense,
// loans, health checks, daily work) are one frame: a date range, a few boxes
// and the "查询" button above a list described by a ListDescription. A
// module names its boxes and what its fill operation's third text stands for:
//
//     PeriodListConfig p;
//     p.fields = {PeriodField::choice(ListFilter::Class, "cmbBanJi", "班级名称：", classNames),
//                 PeriodField::keyword("幼儿姓名：")};
//     p.argument = ListFilter::Name;          // 列出幼儿收退费(开始, 结束, 关键字)
//
// The module's 列出…(开始日期, 结束日期, 关键字) is then fillPeriod(…).
#include "ListDescription.h"
#include "ListWindow.h"

class DateBox;
class QComboBox;
class QLineEdit;

// One box of the filter bar after the date range.
struct PeriodField {
    ListFilter::Kind role = ListFilter::Name; // what the box's text fills
    QString name;                             // its objectName ("txtKey", "cmbBanJi")
    QString label;
    std::function<QStringList()> items; // a choice box's entries ("all" first); none: a line edit
    int width = 110;

    // txtKey: the name's beginning (or a subject), cleared after each query.
    static PeriodField keyword(const QString& label);
    static PeriodField choice(ListFilter::Kind role, const QString& name, const QString& label,
                              std::function<QStringList()> items, int width = 110);
};

struct PeriodListConfig {
    QVector<PeriodField> fields;
    // What the fill operation's third text stands for (the keyword, or the
    // item or type chosen); the query button passes the box of that role.
    ListFilter::Kind argument = ListFilter::Name;
    // The period shown first and used for empty or unreadable date texts;
    // by default one month before today, and today.
    std::function<QDate()> defaultFirst;
    std::function<QDate()> defaultLast;
};

class PeriodListWindow : public ListWindow {
    Q_OBJECT
public:
    // `window` holds the window's caption, size, buttons and editor; its
    // name, columns and query come from the description.
    PeriodListWindow(const ListDescription& description, ListWindowConfig window, PeriodListConfig period,
                     QWidget* parent = nullptr);

    const ListDescription& listDescription() const { return m_description; }

    // Fills the list from the first to the last day (date texts as typed;
    // empty or unreadable: the default period), the third text standing for
    // the configured role, the other boxes as they are.
    void fillPeriod(const QString& 开始日期, const QString& 结束日期, const QString& 文本);
    // The filter of the boxes as they are, over the default period, without
    // the role the fill operation's third text stands for.
    ListFilter boxesFilter() const;
    // The box of that objectName (nullptr when there is none).
    QComboBox* choiceBox(const QString& name) const;

private:
    void query();
    QDate firstDefault() const;
    QDate lastDefault() const;

    const ListDescription& m_description;
    PeriodListConfig m_period;
    DateBox* m_first = nullptr;
    DateBox* m_last = nullptr;
    QLineEdit* m_key = nullptr;
    QList<QPair<ListFilter::Kind, QComboBox*>> m_choices;
};
