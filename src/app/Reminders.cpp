/*
 * Builds the daily reminder window and the dialog that sets it up, which meet only in the settings
 * section they share. The reminder window fills its lists while it is constructed: the stored day
 * counts become a bound, the bound goes into a SQL text, and the rows go into two tabs. Running it
 * then first decides from those lists whether to appear at all. Closing it stores the check box
 * again, while the settings dialog writes its values only on confirmation.
 */
#include "Reminders.h"
#include "admin/BackupFiles.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "finance/OwedFees.h"
#include "report/Export.h"
#include "ui/Widgets.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Section of the settings file that both dialogs read and write; a key changed in one must be
// changed in the other.
const QString kSection = QStringLiteral("提醒");
const QString kBirthdayTab = QStringLiteral("幼儿生日提醒");
const QString kWorkTab = QStringLiteral("日常工作提醒");
const QString kOwedKey = QStringLiteral("显示欠费提醒");

// Makes a flat, read-only list whose whole rows are selected. The centred argument is the index of
// the one column whose header is centred; the fill methods centre the cells of that column
// themselves.
QTreeWidget* list(QWidget* parent, const char* name, const QStringList& headers, int centred) {
    auto* l = new QTreeWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setHeaderLabels(headers);
    l->setRootIsDecorated(false);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->headerItem()->setTextAlignment(centred, Qt::AlignCenter);
    return l;
}

// Inside a QDialog a push button is auto-default unless told otherwise, and Enter would press one
// of them. Switching that off keeps Enter in a day field from triggering a button.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

// The expression e puts the month and day of birth into the current year and counts the days from
// today to that date. Rows with e from 0 to d are kept, both ends included. With d = 2 on 10 May,
// birthdays on 10, 11 and 12 May are listed, and 13 May gives 3 and is left out.
QString RemindersDialog::birthdaySql(int d) {
    const QString e = QStringLiteral(
        "(julianday(strftime('%Y-%m-%d',strftime('%Y','now','localtime') || strftime('-%m-%d',[出生年月],"
        "'localtime'))) - julianday(date('now','localtime')))");
    return QStringLiteral("SELECT * FROM [幼儿档案] WHERE (") + e + QStringLiteral("<=") +
           QString::number(d) + QStringLiteral(" AND ") + e + QStringLiteral(">=0)");
}

// Picks work not yet marked as done whose date lies 0 to d days ahead, both ends included. With d
// = 0 that is today's work alone; a date before today gives a negative difference and drops out.
QString RemindersDialog::workSql(int d) {
    return QStringLiteral("SELECT * FROM [日常工作] WHERE "
                          "((julianday(date([办理日期]))-julianday(date('now','localtime'))) "
                          "between 0 and ") +
           QString::number(d) + QStringLiteral(") AND [是否已办理]=0");
}

// Builds the widgets first and fills them last, because the fill methods write to the tabs, lists
// and labels created here. The lists are therefore complete before exec() asks shouldShow().
RemindersDialog::RemindersDialog(QWidget* parent, bool openedByUser)
    : QDialog(parent), 用户主动打开(openedByUser) {
    setObjectName(QStringLiteral("frm每日提醒"));
    setWindowTitle(QStringLiteral("每日提醒"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    lvYouer = list(SSTab1, "lvYouer",
                   {QStringLiteral("序号"), QStringLiteral("班级名称"), QStringLiteral("姓名"),
                    QStringLiteral("幼儿生日"), QStringLiteral("父母电话")},
                   3);
    lvRiChang = list(SSTab1, "lvRiChang",
                     {QStringLiteral("序号"), QStringLiteral("待办日期"), QStringLiteral("工作主题"),
                      QStringLiteral("负责人"), QStringLiteral("联系电话"), QStringLiteral("ID")},
                     1);
    // The hidden column carries the record's ID, which openWork() reads back as text(5); moving
    // the columns means changing that index too.
    lvRiChang->setColumnHidden(5, true);
    // The order of these two calls fixes the tab numbers used elsewhere: 0 for birthdays, 1 for
    // daily work.
    SSTab1->addTab(lvYouer, kBirthdayTab);
    SSTab1->addTab(lvRiChang, kWorkTab);
    Check1 = new QCheckBox(QStringLiteral("没有提醒事项时自动关闭"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    auto* cmdTiXing = button(this, "cmdTiXing", QStringLiteral("提醒设置(&S)"));
    auto* command1 = button(this, "Command1", QStringLiteral("导出(&O)"));
    auto* cmdClose = button(this, "cmdClose", QStringLiteral("关闭(&C)"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Check1);
    buttons->addStretch();
    buttons->addWidget(cmdTiXing);
    buttons->addWidget(command1);
    buttons->addWidget(cmdClose);
    // The last good backup, in red when it is more than a week old.
    bool oldBackup = false;
    auto* lblBackup = new QLabel(BackupFiles::lastBackupText(QDateTime::currentDateTime(), &oldBackup), this);
    lblBackup->setObjectName(QStringLiteral("lblBackup"));
    if (oldBackup) lblBackup->setStyleSheet(QStringLiteral("color: red"));
    // Where backups went and where they should go.
    auto* lblBackupAdvice = new QLabel(BackupFiles::backupAdvice().join(QLatin1Char('\n')), this);
    lblBackupAdvice->setObjectName(QStringLiteral("lblBackupAdvice"));
    lblBackupAdvice->setWordWrap(true);
    lblBackupAdvice->setStyleSheet(QStringLiteral("color: #a05000"));
    // An empty label would still take up a row of the layout, so it is hidden when there is no
    // advice.
    lblBackupAdvice->setVisible(!lblBackupAdvice->text().isEmpty());
    lblQianFei = new QLabel(this);
    lblQianFei->setObjectName(QStringLiteral("lblQianFei"));
    lblQianFei->setStyleSheet(QStringLiteral("color: red;"));
    cmdQianFei = button(this, "cmdQianFei", QStringLiteral("查看欠费(&Q)"));
    auto* owed = new QHBoxLayout;
    owed->addWidget(lblQianFei);
    owed->addStretch();
    owed->addWidget(cmdQianFei);
    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    v->addLayout(owed);
    v->addWidget(lblBackup);
    v->addWidget(lblBackupAdvice);
    v->addLayout(buttons);
    resize(620, 400);
    connect(cmdQianFei, &QPushButton::clicked, this,
            [this] { openModule(this, QStringLiteral("幼儿收退费"), QStringLiteral("frm欠费查询")); });

    connect(cmdTiXing, &QPushButton::clicked, this, [this] {
        ReminderSettingsDialog d(this);
        d.exec();
    });
    connect(command1, &QPushButton::clicked, this, &RemindersDialog::exportVisible);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda drops the item and column that the signal delivers; openWork() goes by the
    // current row instead.
    connect(lvRiChang, &QTreeWidget::itemDoubleClicked, this, [this] { openWork(); });

    // Birthdays come first because the daily work fill looks at the count in the birthday tab's
    // caption to choose the tab in front.
    列出幼儿生日();
    列出日常工作();
    列出欠费提醒();
    // Only a stored 1 ticks the box; done() writes it back as 1 or 0.
    Check1->setChecked(Settings::readNumber(kSection, QStringLiteral("没有提醒事项时自动关闭")) == 1);
}

// Any one of three conditions is enough: opened by the user, box not ticked, or a row in either
// list. Only rows of the two lists count here, not the line about owed fees.
bool RemindersDialog::shouldShow() const {
    const bool empty = lvYouer->topLevelItemCount() == 0 && lvRiChang->topLevelItemCount() == 0;
    return 用户主动打开 || !Check1->isChecked() || !empty;
}

// Decides before the event loop starts, so an unwanted window never flashes up. The caller gets
// Rejected, just as if the window had been closed by hand.
int RemindersDialog::exec() {
    // The main window says how the window was opened.
    const QVariant byUser = property("openedByUser");
    // A property set by the opener overrides the constructor argument; without one, that argument
    // stands.
    if (byUser.isValid()) 用户主动打开 = byUser.toBool();
    if (!shouldShow()) {
        // Going through done() even here keeps the storing of the check box and the reset of the
        // flag the same on both paths.
        done(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

// QDialog's accept() and reject() both end here, so the check box is stored whichever way the
// window closes.
void RemindersDialog::done(int r) {
    Settings::write(kSection, QStringLiteral("没有提醒事项时自动关闭"),
                    Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The mark holds for one showing. If the same object is run again, the check box decides,
    // unless the property sets the mark anew.
    用户主动打开 = false;
    QDialog::done(r);
}

// Clears the list only after the query has succeeded, so a database error keeps the earlier rows
// and caption and the window still opens. The caption's count comes from the result itself, and
// 列出日常工作() relies on its "(n)" form.
void RemindersDialog::列出幼儿生日() {
    // A setting of 3 days becomes a bound of 2, since today is the first of the three.
    const int d = daysAhead(Settings::readNumber(kSection, QStringLiteral("幼儿生日提前几天提醒")));
    try {
        auto c = db::Connection::open();
        auto r = c.query(db::Statement(birthdaySql(d)));
        lvYouer->clear();
        SSTab1->setTabText(0, kBirthdayTab + QStringLiteral("(%1)").arg(r.rowCount()));
        for (int n = 1; !r.atEnd(); r.next(), ++n) {
            // The first ten characters drop any time of day: "2019-05-12 00:00:00" is read as
            // 2019-05-12 and shown as 05月12日. A text that is no ISO date gives an invalid QDate,
            // which prints as nothing.
            const QDate birth = QDate::fromString(r.text(QStringLiteral("出生年月")).left(10), Qt::ISODate);
            QString phone = r.text(QStringLiteral("父亲电话"));
            if (phone.isEmpty() && r.text(QStringLiteral("母亲电话")).isEmpty())
                phone = r.text(QStringLiteral("联系电话"));
            auto* item = new QTreeWidgetItem(lvYouer, {QString::number(n), r.text(QStringLiteral("班级名称")),
                                                       r.text(QStringLiteral("姓名")),
                                                       birth.toString(QStringLiteral("MM月dd日")), phone});
            item->setTextAlignment(3, Qt::AlignCenter);
        }
    } catch (const db::Error&) {
    }
}

// Works like the birthday fill, with its own setting and the ID added in the hidden column, then
// chooses which tab is in front.
void RemindersDialog::列出日常工作() {
    const int d = daysAhead(Settings::readNumber(kSection, QStringLiteral("日常工作提前几天提醒")));
    try {
        auto c = db::Connection::open();
        auto r = c.query(db::Statement(workSql(d)));
        lvRiChang->clear();
        SSTab1->setTabText(1, kWorkTab + QStringLiteral("(%1)").arg(r.rowCount()));
        for (int n = 1; !r.atEnd(); r.next(), ++n) {
            auto* item = new QTreeWidgetItem(
                lvRiChang, {QString::number(n), r.text(QStringLiteral("办理日期")),
                            r.text(QStringLiteral("工作主题")), r.text(QStringLiteral("负责人")),
                            r.text(QStringLiteral("联系电话")), r.text(QStringLiteral("ID"))});
            item->setTextAlignment(1, Qt::AlignCenter);
        }
    } catch (const db::Error&) {
    }
    // With no birthdays the work tab is brought forward. The brackets matter, as "(10)" must not
    // match. If the birthday query failed on opening, the caption has no count and the tab stays
    // as it is.
    if (SSTab1->tabText(0).contains(QStringLiteral("(0)"))) SSTab1->setCurrentIndex(1);
}

// Anything but 0 counts as on, unlike the other check boxes, which need a stored 1. The settings
// dialog uses this same test, so its box agrees with what the window does.
bool RemindersDialog::owedLineWanted() {
    return Settings::read(kSection, kOwedKey).trimmed() != QStringLiteral("0");
}

// The count stays 0 when the line is switched off or the database fails, and 0 hides both the text
// and the button. The totals cover the whole current calendar month.
void RemindersDialog::列出欠费提醒() {
    int owing = 0;
    if (owedLineWanted()) {
        try {
            owing = OwedFees::periodTotals(OwedFees::Period::month(QDate::currentDate())).owing;
        } catch (const db::Error&) {
        }
    }
    lblQianFei->setText(QStringLiteral("本月尚有 %1 名幼儿未缴清费用").arg(owing));
    lblQianFei->setVisible(owing > 0);
    cmdQianFei->setVisible(owing > 0);
}

// Opens the double-clicked work item in its own window, created by name and told through the "Tag"
// property which record to load. Does nothing without a current row or when the name yields no
// window.
void RemindersDialog::openWork() {
    QTreeWidgetItem* item = lvRiChang->currentItem();
    if (lvRiChang->topLevelItemCount() == 0 || !item) return;
    QWidget* w = Windows::create(QStringLiteral("frm日常工作安排"), this);
    if (!w) return;
    // The property has to be set before exec(), which returns only once the window is closed.
    w->setProperty("Tag", item->text(5));
    w->setWindowTitle(QStringLiteral("修改日常工作安排"));
    if (auto* d = qobject_cast<QDialog*>(w)) d->exec();
    // Deleted at once; as a child of this dialog it would otherwise stay until the reminder window
    // itself is destroyed.
    delete w;
}

void RemindersDialog::exportVisible() {
    if (SSTab1->currentIndex() == 1)
        OutExcelView(QStringLiteral("近期日常工作安排"), lvRiChang);
    else
        OutExcelView(QStringLiteral("幼儿生日提醒"), lvYouer);
}

ReminderSettingsDialog::ReminderSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm提醒设置"));
    setWindowTitle(QStringLiteral("提醒设置"));
    // Builds one day field from its settings key. The validator lets in digits only but also an
    // empty text, so save() still has to enforce the lower limit.
    auto dayField = [this](const char* name, const QString& key) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignCenter);
        e->setMaximumWidth(60);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        selectAllOnFocus(e);
        e->setText(QString::number(Settings::readNumber(kSection, key)));
        return e;
    };
    txtYouEr = dayField("txtYouEr", QStringLiteral("幼儿生日提前几天提醒"));
    txtRiChang = dayField("txtRiChang", QStringLiteral("日常工作提前几天提醒"));
    chkMeiRi = new QCheckBox(QStringLiteral("系统运行时显示每日提示"), this);
    chkMeiRi->setObjectName(QStringLiteral("chkMeiRi"));
    chkMeiRi->setChecked(Settings::readNumber(kSection, QStringLiteral("系统运行时显示每日提示")) == 1);
    chkQianFei = new QCheckBox(QStringLiteral("提醒本月未缴清费用的幼儿"), this);
    chkQianFei->setObjectName(QStringLiteral("chkQianFei"));
    chkQianFei->setChecked(RemindersDialog::owedLineWanted());
    auto* ok = button(this, "Command1", QStringLiteral("确定(&O)"));
    auto* cancel = button(this, "Command2", QStringLiteral("取消(&C)"));
    // Lays out one line as label, field and closing words, with the stretch keeping them together
    // on the left.
    auto row = [this](const QString& before, QLineEdit* e) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(before, this));
        h->addWidget(e);
        h->addWidget(new QLabel(QStringLiteral("天提示"), this));
        h->addStretch();
        return h;
    };
    auto* v = new QVBoxLayout(this);
    v->addLayout(row(QStringLiteral("幼儿生日提前"), txtYouEr));
    v->addLayout(row(QStringLiteral("日常工作提前"), txtRiChang));
    v->addWidget(chkMeiRi);
    v->addWidget(chkQianFei);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ReminderSettingsDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes all four settings and closes the dialog; nothing is stored on cancel.
void ReminderSettingsDialog::save() {
    // Raises anything below 1 to 1. A typed 0 is stored as 1, which daysAhead() turns into a bound
    // of 0, meaning today only.
    auto days = [](QLineEdit* e) { return QString::number(qMax(1, IniFile::toNumber(e->text()))); };
    Settings::write(kSection, QStringLiteral("幼儿生日提前几天提醒"), days(txtYouEr));
    Settings::write(kSection, QStringLiteral("日常工作提前几天提醒"), days(txtRiChang));
    Settings::write(kSection, QStringLiteral("系统运行时显示每日提示"),
                    chkMeiRi->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    Settings::write(kSection, kOwedKey, chkQianFei->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    accept();
}
