#include "FilterBar.h"
#include "ui/DateBox.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FilterBar::FilterBar(QWidget* parent) : QWidget(parent), m_row(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("iFrSouSuo"));
    m_row->setContentsMargins(6, 4, 6, 4);
    m_row->addStretch(1);
    setVisible(false);
}

void FilterBar::addField(const QString& label, QWidget* control) {
    const int at = m_row->count() - 1; // before the closing stretch
    int pos = at;
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, this);
        l->setBuddy(control);
        m_row->insertWidget(pos++, l);
    }
    control->setParent(this);
    m_row->insertWidget(pos, control);
    // A filter's date shows the date it held before when a typed one is
    // refused; two of them are a period, named by what they mean.
    if (auto* date = qobject_cast<DateBox*>(control)) {
        date->setRefused(DateBox::Refused::ShowEarlier);
        m_dates << date;
        if (m_dates.size() == 2) {
            m_dates[0]->setFieldName(QStringLiteral("开始日期"));
            m_dates[1]->setFieldName(QStringLiteral("结束日期"));
        }
    }
    // Enter in a text filter (幼儿姓名, 名称…) runs the query. A date field's
    // Enter moves on instead (it is not a returnPressed).
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (auto* query = findChild<QPushButton*>(QStringLiteral("Command1"));
                query && query->isEnabled())
                query->click();
        });
    }
    setVisible(true);
}

DateBox* makeDatePicker(const QString& name, const QDate& day, QWidget* parent) {
    auto* d = new DateBox(day, parent);
    d->setObjectName(name);
    return d;
}

std::pair<DateBox*, DateBox*> FilterBar::addDateRange(const QString& label, const QDate& first,
                                                      const QDate& last) {
    DateBox* a = makeDatePicker(QStringLiteral("DTPicker1"), first, this);
    DateBox* b = makeDatePicker(QStringLiteral("DTPicker2"), last, this);
    addField(label, a);
    addField(QStringLiteral("至"), b);
    return {a, b};
}

QLineEdit* FilterBar::addLineEdit(const QString& name, const QString& label, int width) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setFixedWidth(width);
    selectAllOnFocus(e);
    addField(label, e);
    return e;
}

QComboBox* FilterBar::addComboBox(const QString& name, const QString& label, const QStringList& items,
                                  int width) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->addItems(items);
    c->setMinimumWidth(width);
    addField(label, c);
    return c;
}

QPushButton* FilterBar::addQueryButton(std::function<void()> onClick, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QStringLiteral("Command1"));
    b->setAutoDefault(false);
    // A click leaves the focus where it is (Tab still reaches the button):
    // the query reads the dates typed so far itself, so that a refused one
    // (its message, its earlier date shown again) is followed by the list of
    // the dates then shown, never by the old list under new dates.
    b->setFocusPolicy(Qt::TabFocus);
    connect(b, &QPushButton::clicked, this, [this, f = std::move(onClick)] {
        for (DateBox* d : std::as_const(m_dates))
            d->commitTyped();
        f();
    });
    addField(QString(), b);
    return b;
}
