#pragma once
// The cash journal window frm收支日记账: the journal of the days between
// two pickers, exported or printed as shown.
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"

class DateBox;

class CashJournalWindow : public ListWindow {
    Q_OBJECT
public:
    explicit CashJournalWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();
    // The list as the window, its report, its export and "report journal" know it.
    static const ListDescription& description();

    // Rebuilds the journal from the first to the last day (date texts; an
    // empty one is today). When the database cannot be read the list is
    // emptied and the reason shown, so that no line of another range stays.
    void 列出收支日记账(const QString& 开始日期 = QString(), const QString& 结束日期 = QString());

    // Shows the journal of those days instead of today's (the overview's
    // month), the pickers set to them.
    void 显示日期(const QDate& first, const QDate& last);

    // The lines shown, in list order: the texts of the columns 日期, 金额,
    // 相关教师, 相关幼儿, 相关介绍人 and 备注.
    QList<QStringList> 日记账行() const;
    // The days of the journal shown.
    QDate firstDay() const { return m_shownFirst; }
    QDate lastDay() const { return m_shownLast; }

    // "<first day> 至 <last day> 收支日记账", the days of the journal shown.
    QString exportTitle() const;
    // "导出": the list under that title.
    void 导出();
    // "打印": report 12 of the lines shown.
    void 打印();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DateBox* m_first = nullptr;
    DateBox* m_last = nullptr;
    QDate m_shownFirst;
    QDate m_shownLast;
    bool m_built = false;
};
