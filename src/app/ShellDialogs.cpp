/*
 * Holds two settings dialogs of the main window: one for the kindergarten's details, one for the
 * background picture. Both read the stored values when built and write them on confirmation, then
 * pass the change to the main window so that it shows without a restart. A chosen picture is first
 * brought into the program's own background folder, and the path stored is the one there.
 */
#include "ShellDialogs.h"
#include "data/SafeFile.h"
#include "MainWindow.h"
#include "data/AppPaths.h"
#include "data/IniFile.h"
#include "data/RandomName.h"
#include "data/Session.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"
#include "ui/WindowRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kInfo = QStringLiteral("幼儿园信息");

// Climbs the parent chain first, then falls back on the open window registered as frmMain. The
// result can be null, so callers test it before use.
MainWindow* mainWindow(QWidget* from) {
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* m = qobject_cast<MainWindow*>(w)) return m;
    return qobject_cast<MainWindow*>(Windows::findOpen(QStringLiteral("frmMain")));
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

KindergartenInfoDialog::KindergartenInfoDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm幼儿园信息设置"));
    setWindowTitle(QStringLiteral("幼儿园信息设置"));
    auto* form = new QFormLayout;
    // One row per field: object name, label and settings key. The order here is the order on
    // screen, and a new detail needs only a new row, since save() walks the list built from this
    // table.
    const struct {
        const char* name;
        const char* label;
        const char* key;
    } fields[] = {{"txtName", "幼儿园名称：", "幼儿园名称"},
                  {"txtAdd", "联系地址：", "联系地址"},
                  {"txtYuanZhang", "园长：", "园长"},
                  {"txtTel", "联系电话：", "联系电话"},
                  {"txtQQ", "QQ：", "QQ"},
                  {"txtEmail", "EMAIL：", "Email"}};
    for (const auto& f : fields) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(f.name));
        e->setMinimumWidth(280);
        selectAllOnFocus(e);
        e->setText(Settings::read(kInfo, QString::fromUtf8(f.key)));
        form->addRow(QString::fromUtf8(f.label), e);
        // Pairs each edit with its key, so reading and writing cannot drift apart.
        m_fields.append({e, QString::fromUtf8(f.key)});
    }
    auto* ok = button(this, QStringLiteral("Command1"), QStringLiteral("确定(&O)"));
    auto* cancel = button(this, QStringLiteral("Command2"), QStringLiteral("取消(&C)"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &KindergartenInfoDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
}

// Stores the fields in one loop and catches the name on the way, because the session and the main
// window need it as well.
void KindergartenInfoDialog::save() {
    QString name;
    for (const Field& f : m_fields) {
        QString value = f.edit->text();
        // Only the name is trimmed; the other fields are stored as typed.
        if (f.key == QStringLiteral("幼儿园名称")) value = name = value.trimmed();
        Settings::write(kInfo, f.key, value);
    }
    Session::本园名称() = name;
    if (MainWindow* m = mainWindow(parentWidget())) m->setKindergartenName(name);
    accept();
}

BackgroundDialog::BackgroundDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm背景图"));
    setWindowTitle(QStringLiteral("软件主界面背景图片选择"));
    imgBack = new StretchedPicture(this);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    imgBack->setMinimumSize(480, 320);
    QPixmap pm;
    // When the stored path cannot be loaded, the preview simply stays empty.
    if (pm.load(Settings::read(QStringLiteral("其他"), QStringLiteral("背景图")))) imgBack->setPicture(pm);
    auto* pick = button(this, QStringLiteral("cmdSelect"), QStringLiteral("选择背景图片(&S)"));
    auto* ok = button(this, QStringLiteral("cmdOK"), QStringLiteral("确定(&O)"));
    auto* cancel = button(this, QStringLiteral("cmdCancel"), QStringLiteral("取消(&C)"));
    connect(pick, &QPushButton::clicked, this, &BackgroundDialog::choose);
    connect(ok, &QPushButton::clicked, this, &BackgroundDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pick);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(imgBack, 1);
    v->addLayout(buttons);
}

// Only previews the picture and remembers its path; nothing is copied or stored until save().
void BackgroundDialog::choose() {
    m_chosen =
        Msg::openFile(this, QStringLiteral("请选择一张图片"), AppPaths::backgroundDir(), pictureFileFilter());
    if (m_chosen.isEmpty()) return;
    QPixmap pm;
    // Actually loading the file is the test, so a wrong file with a picture's extension is turned
    // down as well.
    if (!QFileInfo(m_chosen).isFile() || !pm.load(m_chosen)) {
        // A picture that cannot be read is not taken.
        Msg::error(this, QStringLiteral("无法读取该图片，请重新选择。"));
        m_chosen.clear();
        return;
    }
    imgBack->setPicture(pm);
}

// Returns the path of the picture inside the background folder, or an empty string with the reason
// in *error. A picture already in the folder is used where it is; any other is copied under a
// random name, so two pictures of the same name do not collide.
QString BackgroundDialog::storeInBackgroundDir(const QString& path, QString* error) {
    const QString dir = AppPaths::backgroundDir();
    QDir().mkpath(dir);
    const QString inDir = QFileInfo(dir).absoluteFilePath();
    const QString chosen = QFileInfo(path).absoluteFilePath();
    // The added slash keeps a sibling folder from matching: with the folder /data/bg, the file
    // /data/bg2/a.png is not inside it.
    if (chosen.startsWith(inDir + QLatin1Char('/'))) return chosen;
    const QString name = QFileInfo(path).fileName();
    // Takes the extension from the last dot, dot included: "a.b.jpg" gives ".jpg", and a name
    // without a dot gives none.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    QString target;
    // Draws new names until one is free.
    do {
        target = QDir(dir).filePath(随机名(18) + ext);
    } while (QFileInfo::exists(target));
    SafeFile::Options once;
    // Another process could create the same name between the check above and the copy; the copy is
    // asked not to overwrite it.
    once.noReplace = true;
    const SafeFile::Result copied = SafeFile::copy(path, target, once);
    if (!copied.ok()) {
        // Callers may pass null when they do not want the reason.
        if (error) *error = QStringLiteral("无法复制图片到背景图片目录。\n") + copied.error;
        return {};
    }
    return target;
}

// Without a chosen picture, or when copying fails, the dialog shows a message and stays open. The
// setting is written only once the file is in place.
void BackgroundDialog::save() {
    if (m_chosen.isEmpty()) {
        Msg::error(this, QStringLiteral("图片地址读取错误，无法保存！"));
        return;
    }
    QString error;
    const QString stored = storeInBackgroundDir(m_chosen, &error);
    if (stored.isEmpty()) {
        Msg::error(this, error);
        return;
    }
    Settings::write(QStringLiteral("其他"), QStringLiteral("背景图"), stored);
    if (MainWindow* m = mainWindow(parentWidget())) m->setBackground(stored);
    accept();
}
