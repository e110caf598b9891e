#include "AppPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {
QString& overrideDir() {
    static QString dir;
    return dir;
}
} // namespace

QString AppPaths::appDir() {
    if (!overrideDir().isEmpty()) return overrideDir();
    return QCoreApplication::applicationDirPath();
}

void AppPaths::setAppDir(const QString& dir) {
    overrideDir() = QDir(dir).absolutePath();
}

QStringList AppPaths::componentFolders() {
    QStringList folders;
    // The executable's own folder, as QCoreApplication::applicationDirPath()
    // gives it, also before there is an application (the launcher).
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!exe.isEmpty()) folders << QFileInfo(exe).absolutePath();
#ifdef KG_COMPONENT_DIR
    folders << QStringLiteral(KG_COMPONENT_DIR);
#endif
    folders.removeDuplicates();
    return folders;
}

QString AppPaths::file(const QString& relative) {
    return QDir(appDir()).filePath(relative);
}
QString AppPaths::databaseFile() {
    return file(QStringLiteral("Data/Data.db"));
}
QString AppPaths::settingsFile() {
    return file(QStringLiteral("Setting.ini"));
}
QString AppPaths::photoDir() {
    return file(QStringLiteral("Photo"));
}
QString AppPaths::backgroundDir() {
    return file(QStringLiteral("Background"));
}
QString AppPaths::defaultBackground() {
    return file(QStringLiteral("Background/Background.jpg"));
}
QString AppPaths::tempHtml() {
    return file(QStringLiteral("Temp.htm"));
}

QString AppPaths::instanceLockFile() {
    const QByteArray key =
        QCryptographicHash::hash(appDir().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir::temp().filePath(QStringLiteral("kindergarten-%1.lock").arg(QString::fromLatin1(key)));
}
