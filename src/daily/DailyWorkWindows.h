#pragma once
// The daily work schedule: the list window frm日常工作 over 日常工作 and the
// editor frm日常工作安排, which the daily reminders also open for one item.
#include "DailyWork.h"
#include "ui/list/EditorFrame.h"
#include "ui/list/ListWindow.h"
#include "ui/list/PeriodListWindow.h"

class QCheckBox;
class QComboBox;
class DateBox;
class QLineEdit;
class QPlainTextEdit;

namespace DailyWorkNames {
inline const QString listWindow = QStringLiteral("frm日常工作");
inline const QString editor = QStringLiteral("frm日常工作安排");
inline const QString addCaption = QStringLiteral("添加日常工作安排");
inline const QString modifyCaption = QStringLiteral("修改日常工作安排");
} // namespace DailyWorkNames

class DailyWorkListWindow : public PeriodListWindow {
    Q_OBJECT
public:
    explicit DailyWorkListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();
    // The list as the window, its report and its export know it.
    static const ListDescription& description();

    // Fills the list with the work due from the first to the last day (date
    // texts; empty: 15 days before and 15 days after today) whose subject
    // begins with the keyword, of the status chosen in the status box.
    void 列出日常工作(const QString& 开始日期 = QString(), const QString& 结束日期 = QString(),
                      const QString& 关键字 = QString());
};

class DailyWorkEditor : public EditorFrame {
    Q_OBJECT
public:
    explicit DailyWorkEditor(QWidget* parent = nullptr);

    DailyWork::WorkItem item() const;

protected:
    void loadRecord() override;
    bool validate() override;
    void store() override;

private:
    DateBox* m_date = nullptr;
    QLineEdit* m_subject = nullptr;
    QLineEdit* m_person = nullptr;
    QLineEdit* m_phone = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QCheckBox* m_done = nullptr;
};
