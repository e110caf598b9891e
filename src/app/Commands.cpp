#include "CommandLine.h"
#include "records/ImportCommands.h"

// Each module adds its commands here.
void registerAllCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    registerImportCommands();
}
