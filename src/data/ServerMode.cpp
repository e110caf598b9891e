/*
 * Finds the server connection string in the settings file through a one-entry cache, and takes
 * such strings apart for display and checks. connection() fills the cache, connectAhead() starts
 * from its result, and setConnection() empties it before writing. describe() and hasPassword()
 * work only on the string they are given.
 */
#include "ServerMode.h"
#include "AppPaths.h"
#include "IniFile.h"
#include "ServerConnection.h"

#include <QDateTime>
#include <QFileInfo>
#include "Libpq.h"

namespace db::ServerMode {

namespace {
const QString kSection = QStringLiteral("数据库");
const QString kKey = QStringLiteral("服务器连接");

struct Cached {
    QString file;
    QDateTime modified;
    qint64 size = -1;
    QString value;
};
Cached& cache() {
    static Cached c;
    return c;
}

// libpq does the parsing, so its own quoting rules hold. A string it rejects gives a null list,
// and the result is then empty, just as for an option that is not set.
QString option(const QString& conninfo, const char* name) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    PQfreemem(error);
    QString value;
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, name) == 0 && o->val) value = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return value;
}
} // namespace

QString connection() {
    // Read whenever the settings file has changed since it was last read: a
    // connection is opened for every operation.
    const QString file = AppPaths::settingsFile();
    const QFileInfo info(file);
    Cached& c = cache();
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    if (c.file != file || c.modified != modified || c.size != size) {
        c.file = file;
        c.modified = modified;
        c.size = size;
        c.value = info.exists() ? IniFile::read(file, kSection, kKey).trimmed() : QString();
    }
    return c.value;
}

bool setConnection(const QString& conninfo) {
    // An empty path differs from the settings path, so the next connection() reads again even if
    // the rewritten file has the same time and size.
    cache().file.clear();
    // The connections kept open belong to the settings they were made under.
    serverCloseKept();
    return Settings::write(kSection, kKey, conninfo.trimmed());
}

void connectAhead() {
    const QString server = connection();
    if (!server.isEmpty()) serverConnectAhead(server);
}

QString describe(const QString& conninfo) {
    if (conninfo.trimmed().isEmpty()) return QStringLiteral("本机数据文件");
    QString host = option(conninfo, "host");
    if (host.isEmpty()) host = option(conninfo, "hostaddr");
    // A host that begins with a slash is the directory of a Unix socket, which means this machine.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/'))) host = QStringLiteral("本机");
    QString name = option(conninfo, "dbname");
    if (name.isEmpty()) name = option(conninfo, "service");
    return QStringLiteral("服务器 %1 上的数据库 %2").arg(host, name);
}

bool hasPassword(const QString& conninfo) {
    return !option(conninfo, "password").isEmpty();
}

} // namespace db::ServerMode
