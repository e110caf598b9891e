/*
 * Gathers the commands of all the modules behind one call; a static flag makes a repeated call
 * return without adding them twice.
 */
#include "CommandLine.h"
#include "admin/AdminCommands.h"
#include "app/ReportCommand.h"
#include "records/ImportCommands.h"

void registerFinanceCommands();
void registerServerCommands();

// Each module adds its commands here.
void registerAllCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAdminCommands();
    registerReportCommand();
    registerFinanceCommands();
    registerImportCommands();
    registerServerCommands();
}
