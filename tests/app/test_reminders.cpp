/*
 * Tests the daily reminders dialog and its settings dialog on a fresh database and settings store
 * per test. Children and work entries are inserted around today's date, the dialog is built, and
 * its lists, tab titles and labels are read back. The dialog is not shown for this, since its
 * content is ready after construction. A changed setting or backup record is therefore checked
 * with a new dialog, and dates are computed from the current day so that the tests hold on
 * whatever day they run.
 */
#include "TestSupport.h"
#include "app/Reminders.h"
#include "admin/BackupFiles.h"
#include "data/Database.h"
#include "data/IniFile.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

class TestReminders : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<ScriptedMessages> m_msg;

    // The phone numbers are optional so that a test can choose which of the three is filled; the
    // class is the same for each child.
    static void child(const QString& name, const QDate& birth, const QString& father = QString(),
                      const QString& mother = QString(), const QString& phone = QString()) {
        auto c = db::Connection::open();
        c.execute(db::Statement(
            QStringLiteral("INSERT INTO [幼儿档案]([姓名],[出生年月],[父亲电话],[母亲电话],[联系电话],"
                           "[班级名称]) VALUES(?,?,?,?,?,'大班')"),
            {name, db::dateText(birth), father, mother, phone}));
    }
    static void work(const QString& subject, const QDate& day, int done) {
        auto c = db::Connection::open();
        c.execute(db::Statement(
            QStringLiteral("INSERT INTO [日常工作]([办理日期],[工作主题],[是否已办理]) VALUES(?,?,?)"),
            {db::dateText(day), subject, done}));
    }
    // Reads the top-level rows in display order, so comparisons check the sorting as well as the
    // content.
    static QStringList column(QTreeWidget* l, int col) {
        QStringList s;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            s << l->topLevelItem(i)->text(col);
        return s;
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        m_msg = std::make_unique<ScriptedMessages>();
    }
    void cleanup() {
        m_msg.reset();
        m_dir.reset();
    }

    void birthdaysWithinTheLookAhead() {
        const QDate today = QDate::currentDate();
        // Birth years lie in the past, so a match has to come from month and day alone.
        const int y = today.year() - 4;
        // Turns a distance from today into a birth date. The day is limited to the length of the
        // month in the birth year: 29 February 2104 would become 28 February 2100, because 2100 is
        // not a leap year and the unlimited date would be invalid.
        auto birth = [&](int days) {
            const QDate d = today.addDays(days);
            return QDate(y, d.month(), qMin(d.day(), QDate(y, d.month(), 1).daysInMonth()));
        };
        child(QStringLiteral("今天"), birth(0), QStringLiteral("111"));
        // Only the third number is filled, so 333 in the phone column shows that it is used when
        // both parents' numbers are empty.
        child(QStringLiteral("后天"), birth(2), QString(), QString(), QStringLiteral("333"));
        child(QStringLiteral("三天后"), birth(3));
        child(QStringLiteral("昨天"), birth(-1));
        // The number of days includes today: 3 covers today, tomorrow and the day after, so 后天 at
        // +2 is listed and 三天后 at +3 is not.
        Settings::write(QStringLiteral("提醒"), QStringLiteral("幼儿生日提前几天提醒"), QStringLiteral("3"));
        RemindersDialog d;
        auto* list = d.findChild<QTreeWidget*>(QStringLiteral("lvYouer"));
        QStringList names = column(list, 2);
        // Birthdays across the turn of the year fall outside this year's window.
        if (today.addDays(2).year() == today.year()) {
            QCOMPARE(names, (QStringList{QStringLiteral("今天"), QStringLiteral("后天")}));
            QCOMPARE(column(list, 4), (QStringList{QStringLiteral("111"), QStringLiteral("333")}));
            QCOMPARE(list->topLevelItem(0)->text(3), today.toString(QStringLiteral("MM月dd日")));
        }
        // Only the beginning is checked, because the count behind it depends on how near the end
        // of the year is.
        QVERIFY(d.findChild<QTabWidget*>(QStringLiteral("SSTab1"))
                    ->tabText(0)
                    .startsWith(QStringLiteral("幼儿生日提醒(")));

        // With no value set, the look-ahead shrinks to today alone.
        Settings::write(QStringLiteral("提醒"), QStringLiteral("幼儿生日提前几天提醒"), QString());
        RemindersDialog todayOnly;
        QCOMPARE(column(todayOnly.findChild<QTreeWidget*>(QStringLiteral("lvYouer")), 2),
                 QStringList{QStringLiteral("今天")});
    }

    void dueWorkNotDone() {
        const QDate today = QDate::currentDate();
        work(QStringLiteral("今天"), today, 0);
        // Due today but already done, so it must be left out. The entries for yesterday and
        // tomorrow fail on the date instead.
        work(QStringLiteral("已办"), today, 1);
        work(QStringLiteral("昨天"), today.addDays(-1), 0);
        work(QStringLiteral("明天"), today.addDays(1), 0);
        RemindersDialog d;
        auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QCOMPARE(column(d.findChild<QTreeWidget*>(QStringLiteral("lvRiChang")), 2),
                 QStringList{QStringLiteral("今天")});
        QCOMPARE(tabs->tabText(1), QStringLiteral("日常工作提醒(1)"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("幼儿生日提醒(0)"));
        // The birthday list is empty here, so the dialog must start on the tab that has something
        // to show.
        QCOMPARE(tabs->currentIndex(), 1);
    }

    void closesAtOnceWhenEmptyOnlyAtStartUp() {
        Settings::write(QStringLiteral("提醒"), QStringLiteral("没有提醒事项时自动关闭"),
                        QStringLiteral("1"));
        // The second argument tells whether the user asked for the dialog; false is the start-up
        // case.
        RemindersDialog automatic(nullptr, false);
        QVERIFY(!automatic.shouldShow());
        // exec() has to return by itself. Nothing in this test would close the dialog, so waiting
        // for input would hang here.
        QCOMPARE(automatic.exec(), int(QDialog::Rejected));
        RemindersDialog byUser(nullptr, true);
        QVERIFY(byUser.shouldShow());
        Settings::write(QStringLiteral("提醒"), QStringLiteral("没有提醒事项时自动关闭"),
                        QStringLiteral("0"));
        // With the setting at 0 even the automatic dialog shows up empty.
        QVERIFY(RemindersDialog(nullptr, false).shouldShow());
    }

    // The last good backup, and a warning when there is none or it is old.
    void lastBackupLine() {
        // The temporary dialog lives until the end of the comparison, so the label found in it is
        // still valid while its text is read.
        QCOMPARE(RemindersDialog().findChild<QLabel*>(QStringLiteral("lblBackup"))->text(),
                 QStringLiteral("上次备份：没有备份记录，请尽快备份数据！"));
        // Two days is within the limit of 7, so no warning follows. The record is stored with
        // seconds, but the line shows minutes only.
        const QDateTime recent = QDateTime::currentDateTime().addDays(-2);
        Settings::write(QStringLiteral("备份"), QStringLiteral("上次备份"),
                        recent.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QCOMPARE(RemindersDialog().findChild<QLabel*>(QStringLiteral("lblBackup"))->text(),
                 QStringLiteral("上次备份：") + recent.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        Settings::write(QStringLiteral("备份"), QStringLiteral("上次备份"),
                        QStringLiteral("2020-01-01 08:00:00"));
        QCOMPARE(RemindersDialog().findChild<QLabel*>(QStringLiteral("lblBackup"))->text(),
                 QStringLiteral("上次备份：2020-01-01 08:00（已超过 7 天，请尽快备份数据！）"));
    }

    // Where backups went and where they should go: a set folder that was
    // missing at the last automatic backup is named, and a backup folder on
    // the program's own disk brings a suggestion.
    void backupAdvice() {
        // This path is never created, which is how the test imitates a drive that is not plugged
        // in.
        const QString gone = m_dir->file(QStringLiteral("U盘"));
        Settings::write(QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), gone);
        QString file, error;
        // The backup must still succeed in another folder, whose file comes back in file. It has
        // to run before the dialog is built, as the advice reports on it.
        QVERIFY2(BackupFiles::autoBackupIfDue(QDateTime::currentDateTime(), &file, &error), qPrintable(error));
        const QString text = RemindersDialog().findChild<QLabel*>(QStringLiteral("lblBackupAdvice"))->text();
        // section(0, -2) drops the part after the last slash: /a/Backup/x becomes /a/Backup. The
        // text must name both the missing folder and the one really used.
        QVERIFY2(text.contains(QDir::toNativeSeparators(gone)) && text.contains(QDir::toNativeSeparators(file).section(QLatin1Char('/'), 0, -2)),
                 qPrintable(text));
        // The test installation and its Backup folder share one disk.
        QVERIFY2(text.contains(QStringLiteral("建议")) && text.contains(QStringLiteral("另一块磁盘")), qPrintable(text));
    }

    void settingsStoreAtLeastOneDay() {
        ReminderSettingsDialog d;
        // Zero days would not even cover today, so save() must raise it to 1; the 7 below passes
        // unchanged.
        d.findChild<QLineEdit*>(QStringLiteral("txtYouEr"))->setText(QStringLiteral("0"));
        d.findChild<QLineEdit*>(QStringLiteral("txtRiChang"))->setText(QStringLiteral("7"));
        d.save();
        QCOMPARE(Settings::read(QStringLiteral("提醒"), QStringLiteral("幼儿生日提前几天提醒")),
                 QStringLiteral("1"));
        QCOMPARE(Settings::read(QStringLiteral("提醒"), QStringLiteral("日常工作提前几天提醒")),
                 QStringLiteral("7"));
        // An option left alone is stored as an explicit 0, not as an empty value.
        QCOMPARE(Settings::read(QStringLiteral("提醒"), QStringLiteral("系统运行时显示每日提示")),
                 QStringLiteral("0"));
        // Turns the setting into a distance from today. Today counts as the first day, so 7 gives
        // 6, and values below 1 such as -2 end at 0 instead of reaching into the past.
        QCOMPARE(RemindersDialog::daysAhead(7), 6);
        QCOMPARE(RemindersDialog::daysAhead(-2), 0);
    }
};

QTEST_MAIN(TestReminders)
#include "test_reminders.moc"
