#pragma once
// The filter bar above a list: label-and-control pairs in one row, followed
// by the "查询" button. The period lists use addDateRange():
//
//     FilterBar* f = filterBar();
//     auto [first, last] = f->addDateRange(QStringLiteral("查询日期："), today.addMonths(-1), today);
//     QLineEdit* key = f->addLineEdit(QStringLiteral("txtKey"), QStringLiteral("幼儿姓名："));
//     f->addQueryButton([this] { 列出幼儿收退费(…); });
//
// The bar stays hidden while it holds nothing.
#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <utility>

class QComboBox;
class DateBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

class FilterBar : public QWidget {
    Q_OBJECT
public:
    explicit FilterBar(QWidget* parent = nullptr);

    // A label (may be empty) and a control; the control's objectName is kept.
    // Enter in a text field runs the bar's "查询" (Command1).
    void addField(const QString& label, QWidget* control);
    // DTPicker1 (label) and DTPicker2 ("至").
    std::pair<DateBox*, DateBox*> addDateRange(const QString& label, const QDate& first, const QDate& last);
    QLineEdit* addLineEdit(const QString& name, const QString& label, int width = 100);
    QComboBox* addComboBox(const QString& name, const QString& label, const QStringList& items,
                           int width = 110);
    // Command1 "查询".
    QPushButton* addQueryButton(std::function<void()> onClick,
                                const QString& caption = QStringLiteral("查询"));

    QHBoxLayout* row() const { return m_row; }

private:
    QHBoxLayout* m_row;
    QList<DateBox*> m_dates; // in the order added; two are a period
};

// A date picker as the filter bars use it (yyyy-MM-dd, calendar pop-up).
DateBox* makeDatePicker(const QString& name, const QDate& day, QWidget* parent = nullptr);
