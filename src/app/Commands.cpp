#include "CommandLine.h"
#include "admin/AdminCommands.h"
#include "app/ReportCommand.h"

void registerFinanceCommands();
#include "records/ImportCommands.h"

// Each module adds its commands here.
void registerAllCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAdminCommands();
    registerReportCommand();
    registerFinanceCommands();
    registerImportCommands();
}
