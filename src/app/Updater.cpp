#include "Updater.h"
#include "data/AppPaths.h"

#include <QFileInfo>
#include <QProcess>

namespace Updater {

bool start(bool withTrue) {
    for (const char* name : {"UpSoft", "UpSoft.exe"}) {
        const QString program = AppPaths::file(QString::fromLatin1(name));
        const QFileInfo fi(program);
        if (!fi.isFile() || !fi.isExecutable()) continue;
        const QStringList args = withTrue ? QStringList{QStringLiteral("True")} : QStringList{};
        return QProcess::startDetached(program, args, AppPaths::appDir());
    }
    return false;
}

} // namespace Updater
