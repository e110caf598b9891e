#pragma once
#include "data/Statement.h"

#include <functional>

class QWidget;

// How a list window asks for a printed report: the report number
// (打印模版, 0 to 13) and the statement that chooses its rows
// (查询条件命令). The report window installs the launcher; it asks the gate
// for "打印" itself.
namespace Reports {
using Launcher = std::function<void(QWidget* parent, int templateNo, const db::Statement& statement)>;
void setLauncher(Launcher launcher);
// False when no report window is installed.
bool open(QWidget* parent, int templateNo, const db::Statement& statement);
} // namespace Reports
