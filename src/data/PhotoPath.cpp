/*
 * Finds a stored picture by trying candidate paths in order and returning the first that is an
 * existing regular file.
 */
#include "PhotoPath.h"
#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace PhotoPath {

QString fileNameOf(const QString& stored) {
    const QString t = stored.trimmed();
    // With no separator both searches give -1, so the whole text is the name; a trailing separator
    // gives an empty name.
    const qsizetype cut = std::max(t.lastIndexOf(QLatin1Char('/')), t.lastIndexOf(QLatin1Char('\\')));
    return t.mid(cut + 1);
}

QString resolve(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty()) return {};
    if (QFileInfo(text).isFile()) return text;
    const QString name = fileNameOf(text);
    if (!name.isEmpty() && name != QLatin1String("..") && name != QLatin1String(".")) {
        const QString inPhoto = QDir(AppPaths::photoDir()).filePath(name);
        if (QFileInfo(inPhoto).isFile()) return inPhoto;
    }
    // Backslashes become "/" so that subfolders written Windows-style also resolve elsewhere.
    const QString relative = AppPaths::file(QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (QFileInfo(relative).isFile()) return relative;
    return {};
}

} // namespace PhotoPath
