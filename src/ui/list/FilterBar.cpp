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
    connect(b, &QPushButton::clicked, this, [f = std::move(onClick)] { f(); });
    addField(QString(), b);
    return b;
}
