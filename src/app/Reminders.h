#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// frm每日提醒: coming birthdays and due daily work.
class RemindersDialog : public QDialog {
    Q_OBJECT
public:
    explicit RemindersDialog(QWidget* parent = nullptr, bool openedByUser = true);

    bool 用户主动打开 = true;
    // Whether the window would show itself: false when it closes at once
    // (nothing to remind of, close-when-empty ticked, not opened by the user).
    bool shouldShow() const;
    void 列出幼儿生日();
    void 列出日常工作();
    void exportVisible();
    void openWork();
    // The line "本月尚有 N 名幼儿未缴清费用" with its button to the fees owed
    // list, shown when some child owes for this month and the setting allows.
    void 列出欠费提醒();
    // Whether the settings ask for that line (on unless switched off).
    static bool owedLineWanted();

    // The look-ahead bound D from a setting of N days.
    static int daysAhead(int n) { return n > 0 ? n - 1 : 0; }
    // The statement texts of the two lists for a bound D.
    static QString birthdaySql(int d);
    static QString workSql(int d);

    int exec() override;

protected:
    void done(int r) override;

private:
    QTabWidget* SSTab1;
    QTreeWidget* lvYouer;
    QTreeWidget* lvRiChang;
    QCheckBox* Check1;
    QLabel* lblQianFei;
    QPushButton* cmdQianFei;
};

// frm提醒设置
class ReminderSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReminderSettingsDialog(QWidget* parent = nullptr);
    void save();

private:
    QLineEdit* txtYouEr;
    QLineEdit* txtRiChang;
    QCheckBox* chkMeiRi;
    QCheckBox* chkQianFei;
};
