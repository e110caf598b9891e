#pragma once
#include <QString>
#include <QStringList>

// Values held for the whole run.
namespace Session {
QString& 当前用户();       // the signed-in operator, trimmed as listed
QString& 本园名称();       // the kindergarten's name from the settings file
const QString& 民族列表(); // the 57 ethnic-group entries joined by "|"
QStringList 民族();        // the same entries, split
} // namespace Session

// The 22 permissions, each a flag column of table 用户, in the order the
// permission screen lists them, with their categories.
namespace Permissions {
const QStringList& names();
QString category(const QString& permission);
bool isPermission(const QString& name);
// Whether the signed-in operator holds the permission. The database is read
// on every call; an unknown name or any failure answers no.
bool granted(const QString& permission);
} // namespace Permissions
