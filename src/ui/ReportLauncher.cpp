/*
 * Holds one process-wide launcher function and passes each report request to it, answering false
 * while that function is empty.
 */
#include "ReportLauncher.h"

namespace Reports {
namespace {
Launcher& current() {
    static Launcher l;
    return l;
}
} // namespace

void setLauncher(Launcher launcher) { current() = std::move(launcher); }

bool open(QWidget* parent, int templateNo, const db::Statement& statement) {
    if (!current()) return false;
    current()(parent, templateNo, statement);
    return true;
}
} // namespace Reports
