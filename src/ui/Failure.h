#pragma once
#include <QString>

class QWidget;

namespace Msg {
// An error for the clerk: a Chinese sentence saying what failed (`what`, e.g.
// "保存"), what to do, then the technical text (SQLite's, the system's) for
// support. Shown through the message service as an "错误" box. A detail
// that already leads with a Chinese sentence (the program's own reasons) is
// shown as it is.
QString failureText(const QString& what, const QString& detail);
void failure(QWidget* parent, const QString& what, const QString& detail);
} // namespace Msg
