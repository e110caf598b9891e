#pragma once
#include <QIcon>
#include <QString>

// The program's own icons: a coloured tile with the first character of the
// caption, the same colour for the same caption everywhere.
namespace Icons {
QIcon module(const QString& caption, int size = 32);
QPixmap pixmap(const QString& caption, int size = 32, bool disabled = false);
} // namespace Icons
