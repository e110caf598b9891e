/*
 * Puts two dialogs in front of BackupFiles: one writes a backup, the other lists backup files,
 * restores one or deletes several. Each has an input face and a progress face in the same window.
 * A start method checks the input, stores what the copy needs in a member, shows the progress face
 * and starts a 300 ms timer; the timer's method then does the copy in the window's own thread.
 * Success closes the dialog with accept(), failure brings the input face back. Both dialogs start
 * from the backup folder kept in the settings.
 */
#include "Backup.h"
#include "data/AppPaths.h"
#include "data/Indexes.h"
#include "data/IniFile.h"
#include "ui/Failure.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QSet>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Qt makes the push buttons of a dialog auto-default, so Enter in a text field could press one of
// them. Switching that off leaves Enter in txtFile to its own returnPressed connection.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
// The title strip at the top of a dialog, three points larger than the normal font: 9 points
// become 12. The dialogs change its text to tell the current stage.
QLabel* header(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background: white; padding: 10px"));
    return l;
}
// The same section and key that BackupFiles::destination() reads, so the folder chosen in the
// backup dialog also steers the automatic backups and the backup command.
const QString kSection = QStringLiteral("备份");
const QString kKey = QStringLiteral("备份文件保存目录");
} // namespace

BackupDialog::BackupDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm数据备份"));
    setWindowTitle(QStringLiteral("数据库备份"));
    Label14 = header(this, "Label14", QStringLiteral("请输入希望保存的备份名称："));

    m_input = new QWidget(this);
    txtSave = new QLineEdit(m_input);
    txtSave->setObjectName(QStringLiteral("txtSave"));
    // The folder can only come from the settings or the chooser, not from typing.
    txtSave->setReadOnly(true);
    auto* command1 = button(m_input, "Command1", QStringLiteral("…"));
    txtFile = new QLineEdit(m_input);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    auto* label2 = new QLabel(QStringLiteral("备份名称 留空则以系统当前时间作为文件名"), m_input);
    label2->setObjectName(QStringLiteral("Label2"));
    cmdBackup = button(m_input, "cmdBackup", QStringLiteral("创建备份文件"));
    QFont bold = cmdBackup->font();
    bold.setBold(true);
    cmdBackup->setFont(bold);
    auto* cancel = button(m_input, "cmdCancel", QStringLiteral("取消"));
    auto* grid = new QGridLayout(m_input);
    grid->addWidget(new QLabel(QStringLiteral("保存目录："), m_input), 0, 0);
    grid->addWidget(txtSave, 0, 1);
    grid->addWidget(command1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("备份名称："), m_input), 1, 0);
    grid->addWidget(txtFile, 1, 1, 1, 2);
    grid->addWidget(label2, 2, 1, 1, 2);
    // Automatic backups: once a day at start-up, the newest N kept.
    auto* autoRow = new QHBoxLayout;
    auto* chkAuto = new QCheckBox(QStringLiteral("自动备份：每天启动程序时备份一次，保留最近"), m_input);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    auto* txtKeep = new QSpinBox(m_input);
    txtKeep->setObjectName(QStringLiteral("txtKeep"));
    // At least one automatic backup is kept; setAutoBackupSettings() holds to the same lower
    // limit.
    txtKeep->setRange(1, 999);
    autoRow->addWidget(chkAuto);
    autoRow->addWidget(txtKeep);
    autoRow->addWidget(new QLabel(QStringLiteral("份"), m_input));
    autoRow->addStretch();
    grid->addLayout(autoRow, 3, 0, 1, 3);
    // Where the automatic backups go, so that the office can find them.
    auto* lblAutoDir = new QLabel(m_input);
    lblAutoDir->setObjectName(QStringLiteral("lblAutoDir"));
    lblAutoDir->setWordWrap(true);
    lblAutoDir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // This call may have an effect on disk: when no usable folder is set, destination() creates
    // the program's Backup folder, so merely opening the dialog can make it.
    const BackupFiles::Destination autoDir = BackupFiles::destination();
    lblAutoDir->setText(QStringLiteral("自动备份保存在：") + QDir::toNativeSeparators(autoDir.directory) +
                        (autoDir.notice.isEmpty() ? QString() : QStringLiteral("\n") + autoDir.notice));
    // The row number decides the place, not the order of adding: row 5 puts this label under the
    // buttons in row 4.
    grid->addWidget(lblAutoDir, 5, 0, 1, 3);
    const BackupFiles::AutoBackup a = BackupFiles::autoBackupSettings();
    // Filled before the signals are connected below, so that loading the settings does not write
    // them straight back.
    chkAuto->setChecked(a.on);
    txtKeep->setValue(a.keep);
    // The pointers are captured by value because the local variables end with the constructor,
    // while the widgets live on under m_input. Each change is saved at once, so the cancel button
    // does not undo it.
    auto saveAuto = [chkAuto, txtKeep] {
        BackupFiles::setAutoBackupSettings({chkAuto->isChecked(), txtKeep->value()});
    };
    connect(chkAuto, &QCheckBox::toggled, this, saveAuto);
    connect(txtKeep, &QSpinBox::valueChanged, this, saveAuto);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdBackup);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 3);

    // A sibling of m_input, not a child, so that one can be hidden while the other shows.
    m_progressPanel = new QWidget(this);
    auto* pv = new QVBoxLayout(m_progressPanel);
    pv->addWidget(new QLabel(QStringLiteral("正在创建数据库备份文件..."), m_progressPanel));
    progStat = new QProgressBar(m_progressPanel);
    progStat->setObjectName(QStringLiteral("progStat"));
    progStat->setRange(0, 100);
    pv->addWidget(progStat);
    m_progressPanel->hide();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    v->addWidget(Label14);
    v->addWidget(m_input);
    v->addWidget(m_progressPanel);
    resize(460, 250);

    txtSave->setText(Settings::read(kSection, kKey));
    connect(command1, &QPushButton::clicked, this, &BackupDialog::chooseDirectory);
    connect(cmdBackup, &QPushButton::clicked, this, &BackupDialog::startBackup);
    connect(txtFile, &QLineEdit::returnPressed, this, &BackupDialog::startBackup);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty answer keeps the old folder. A new one is saved immediately, whether or not a backup
// follows.
void BackupDialog::chooseDirectory() {
    const QString dir =
        Msg::directory(this, QStringLiteral("请选择一个用于保存备份文件的目录."), txtSave->text());
    if (dir.isEmpty()) return;
    txtSave->setText(QDir::toNativeSeparators(dir));
    Settings::write(kSection, kKey, txtSave->text());
}

// Swaps the two faces. The start button is also disabled, so a second backup cannot be started
// while one is waiting or running.
void BackupDialog::showProgressFace(bool progress) {
    m_input->setVisible(!progress);
    m_progressPanel->setVisible(progress);
    cmdBackup->setEnabled(!progress);
}

// Every check comes before the first change to the window, so a refusal leaves the input face as
// it was. The order is: folder set, folder present, name acceptable.
void BackupDialog::startBackup() {
    const QString dir = txtSave->text().trimmed();
    if (dir.isEmpty()) {
        Msg::warning(this,
                     QStringLiteral(
                         "检测到您未设置备份文件的保存目录，请先设置保存目录，请尽量选择非计算机系统安装盘以"
                         "便后续恢复"));
        return;
    }
    if (!QFileInfo(QDir::fromNativeSeparators(dir)).isDir()) {
        Msg::warning(this, QStringLiteral("检测到您设置的备份文件的保存目录不存在，请重新设置！"));
        return;
    }
    // backup() makes the same test again; asking here gives the answer before the progress face
    // appears. A name such as "a/b" is refused, an empty one is not.
    if (auto why = BackupFiles::badName(txtFile->text())) {
        Msg::warning(this, *why);
        return;
    }
    // Kept in a member because CopyDatabase runs later, from the timer.
    m_directory = QDir::fromNativeSeparators(dir);
    showProgressFace(true);
    Label14->setText(QStringLiteral("正在备份数据库..."));
    // The copy blocks the event loop, so the delay gives the progress face time to be painted
    // first. With this as the context object, Qt drops the call if the dialog is destroyed before
    // the timer fires.
    QTimer::singleShot(300, this, &BackupDialog::CopyDatabase);
}

void BackupDialog::CopyDatabase() {
    QString error;
    // An empty name gives one made from the moment; a typed name replaces the earlier backup of
    // that name. The bar stands at 50 once the snapshot is taken, and writing fills the rest: 40
    // percent written shows as 50 + 40 / 2 = 70. m_file is set only when the backup succeeds.
    const bool ok = BackupFiles::backup(
        m_directory, txtFile->text(), QDateTime::currentDateTime(), [this](int p) { progStat->setValue(p); },
        &m_file, &error);
    m_progressPanel->hide();
    if (!ok) {
        // Back to the input face, with the reason.
        showProgressFace(false);
        // The dialog stays open with the typed name still in its field, so the user can correct
        // the cause and try again.
        Label14->setText(QStringLiteral("请输入希望保存的备份名称："));
        Msg::error(this, Msg::failureText(QStringLiteral("备份"), error));
        return;
    }
    Label14->setText(QStringLiteral("成功创建备份数据库"));
    Msg::info(this, QStringLiteral("成功创建备份文件"), QStringLiteral("恭喜"));
    accept();
}

// Builds both faces, then fills the list from the saved folder as its last step, since
// GetFileList() needs the field, the list and the buttons to exist.
RestoreDialog::RestoreDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm数据恢复"));
    setWindowTitle(QStringLiteral("数据恢复"));
    Label1 = header(this, "Label1", QStringLiteral("请选择需要还原的备份"));

    m_input = new QWidget(this);
    txtSave = new QLineEdit(m_input);
    txtSave->setObjectName(QStringLiteral("txtSave"));
    txtSave->setReadOnly(true);
    auto* command1 = button(m_input, "Command1", QStringLiteral("…"));
    lvView = new QTreeWidget(m_input);
    lvView->setObjectName(QStringLiteral("lvView"));
    // Column 0 holds the full path and is hidden; 1 to 3 show name, size and date. The restore and
    // delete methods take the path from column 0, so the order here must match GetFileList().
    lvView->setHeaderLabels(
        {QString(), QStringLiteral("文件名"), QStringLiteral("大小"), QStringLiteral("备份日期")});
    lvView->setColumnHidden(0, true);
    lvView->setRootIsDecorated(false);
    // Several rows can be marked for deletion; a restore uses only the current row.
    lvView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvView->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lvView->header()->setDefaultAlignment(Qt::AlignCenter);
    auto* grid = new QGridLayout(m_input);
    grid->addWidget(new QLabel(QStringLiteral("备份文件保存目录："), m_input), 0, 0);
    grid->addWidget(txtSave, 0, 1);
    grid->addWidget(command1, 0, 2);
    grid->addWidget(lvView, 1, 0, 1, 3);

    m_progressPanel = new QWidget(this);
    auto* pv = new QVBoxLayout(m_progressPanel);
    lblBFCaption = new QLabel(m_progressPanel);
    lblBFCaption->setObjectName(QStringLiteral("lblBFCaption"));
    progCopy = new QProgressBar(m_progressPanel);
    progCopy->setObjectName(QStringLiteral("progCopy"));
    progCopy->setRange(0, 100);
    pv->addWidget(lblBFCaption);
    pv->addWidget(progCopy);
    m_progressPanel->hide();

    // These three belong to the dialog itself, not to m_input, so they stay in sight beside the
    // progress face and have to be disabled there.
    cmdCancel = button(this, "cmdCancel", QStringLiteral("取消(&C)"));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("删除(&D)"));
    cmdNext1 = button(this, "cmdNext1", QStringLiteral("下一步(&N)"));
    // Nothing to act on yet: GetFileList() enables both once it has found a file.
    cmdDelete->setEnabled(false);
    cmdNext1->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 0, 0); // clear of the window's left edge
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdNext1);
    buttons->addWidget(cmdCancel);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 8, 8);
    v->addWidget(Label1);
    v->addWidget(m_input, 1);
    v->addWidget(m_progressPanel);
    v->addLayout(buttons);
    resize(560, 380);

    connect(command1, &QPushButton::clicked, this, &RestoreDialog::chooseDirectory);
    connect(cmdNext1, &QPushButton::clicked, this, &RestoreDialog::restoreSelected);
    connect(cmdDelete, &QPushButton::clicked, this, &RestoreDialog::deleteSelected);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    txtSave->setText(Settings::read(kSection, kKey));
    GetFileList();
}

// Rebuilds the list from the disk, first the folder in txtSave, then the program's own Backup
// folder.
void RestoreDialog::GetFileList() {
    lvView->clear();
    m_directory = QDir::fromNativeSeparators(txtSave->text().trimmed());
    auto add = [this](const QFileInfo& fi, bool automatic) {
        // The file's path rides in the hidden first column; the automatic
        // backups are marked as such.
        auto* item = new QTreeWidgetItem(
            lvView, {fi.absoluteFilePath(), fi.fileName() + (automatic ? QStringLiteral("（自动）") : QString()),
                     BackupFiles::sizeText(fi.size()), BackupFiles::dateText(fi.lastModified())});
        item->setTextAlignment(2, Qt::AlignCenter);
        item->setTextAlignment(3, Qt::AlignCenter);
    };
    // Full paths already shown. If the chosen folder is the program's Backup folder, both loops
    // meet the same automatic backups, and this set keeps them from appearing twice.
    QSet<QString> listed;
    // An empty path would make QDir read the current working directory, so it is skipped.
    if (!m_directory.isEmpty()) {
        const QFileInfoList files =
            QDir(m_directory).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& fi : files) {
            // Judged by the ending alone, in upper or lower case; whether the content is sound is
            // tested when it is restored.
            if (!BackupFiles::isBackup(fi.fileName())) continue;
            add(fi, fi.fileName().startsWith(BackupFiles::AutoPrefix));
            listed.insert(fi.absoluteFilePath());
        }
    }
    // The automatic backups are listed too, wherever they went.
    const QString autoDir = AppPaths::file(QStringLiteral("Backup"));
    // This is the folder destination() falls back to. Automatic backups that went to the set
    // folder are found by the first loop while that folder is the chosen one.
    const QFileInfoList autos =
        QDir(autoDir).entryInfoList({BackupFiles::AutoPrefix + QStringLiteral("*")}, QDir::Files, QDir::Name);
    for (const QFileInfo& fi : autos)
        if (BackupFiles::isBackup(fi.fileName()) && !listed.contains(fi.absoluteFilePath())) add(fi, true);
    // Making the first row current lets the user go on without clicking a row.
    if (lvView->topLevelItemCount() > 0) {
        lvView->setCurrentItem(lvView->topLevelItem(0));
        cmdDelete->setEnabled(true);
        cmdNext1->setEnabled(true);
    }
}

// Unlike in the backup dialog, the choice is not saved: looking for an old backup elsewhere does
// not change where new ones go.
void RestoreDialog::chooseDirectory() {
    const QString dir = Msg::directory(this, QStringLiteral("请选择保存备份文件的目录."), txtSave->text());
    if (dir.isEmpty()) return;
    txtSave->setText(QDir::toNativeSeparators(dir));
    GetFileList();
}

// Swaps the faces and locks all three buttons while a restore is waiting or running, so none can
// be clicked a second time.
void RestoreDialog::showProgressFace(bool progress) {
    m_input->setVisible(!progress);
    m_progressPanel->setVisible(progress);
    cmdCancel->setEnabled(!progress);
    cmdDelete->setEnabled(!progress);
    cmdNext1->setEnabled(!progress);
}

void RestoreDialog::restoreSelected() {
    QTreeWidgetItem* item = lvView->currentItem();
    if (lvView->topLevelItemCount() == 0 || !item) {
        Msg::box(this, QMessageBox::Warning, QStringLiteral("提示"),
                 QStringLiteral("没有找到备份文件或备份文件不存在"));
        return;
    }
    // No is the preset answer, so pressing Enter by habit does not replace the data.
    if (!Msg::question(this,
                       QStringLiteral("还原后在该备份文件之后添加的所有数据将会丢失，确认需要还原该备份吗？"),
                       QStringLiteral("询问"), QMessageBox::No))
        return;
    Label1->setText(QStringLiteral("正在还原数据库文件..."));
    // The path is copied now, so copyBack() does not depend on the list when the timer fires.
    m_restoring = item->text(0);
    lblBFCaption->setText(QStringLiteral("文件名： ") + item->text(1) + QStringLiteral("\n大小： ") +
                          item->text(2) + QStringLiteral("\n备份日期： ") + item->text(3));
    showProgressFace(true);
    // The same wait as for a backup: the progress face is painted before the copy blocks the
    // window.
    QTimer::singleShot(300, this, &RestoreDialog::copyBack);
}

void RestoreDialog::copyBack() {
    // Only a sound database of this program replaces the current one, and a
    // safety copy of the current one is kept: a refused or failed restore
    // leaves the database exactly as it was.
    QString error, safety;
    // The bar moves in steps: 20 when the backup has been checked and read, 60 when the current
    // data has been kept, 100 when the new data is in place.
    if (!BackupFiles::restore(
            m_restoring, [this](int p) { progCopy->setValue(p); }, &safety, &error)) {
        showProgressFace(false);
        Label1->setText(QStringLiteral("请选择需要还原的备份"));
        // Shown as it is, because restore() returns whole sentences; the backup dialog has to wrap
        // its reason with failureText().
        Msg::error(this, error);
        return;
    }
    Label1->setText(QStringLiteral("成功还原备份数据"));
    // The message names the safety copy, which is the user's way back to the earlier data.
    Msg::info(this, BackupFiles::restoredText(safety), QStringLiteral("恭喜"));
    accept();
}

// Deletes every marked file, not just the current one, after one question whose preset answer is
// Cancel. QFile::remove does not use the recycle bin.
void RestoreDialog::deleteSelected() {
    if (lvView->topLevelItemCount() == 0) {
        Msg::error(this, QStringLiteral("没有备份文件可供删除！"));
        return;
    }
    if (Msg::box(this, QMessageBox::Question, QStringLiteral("澄林幼儿园管理系统"),
                 QStringLiteral("该文件删除后将无法再取消，是否需要删除该备份文件？"),
                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The hidden full path lets files from both folders be deleted in one go. The rows stay in the
    // list until GetFileList() rebuilds it.
    for (QTreeWidgetItem* item : lvView->selectedItems())
        if (!QFile::remove(item->text(0))) return;
    Msg::info(this, QStringLiteral("删除备份文件成功！"));
    GetFileList();
}
