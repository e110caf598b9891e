#include "CommandLine.h"

void registerFinanceCommands();

// Each module adds its commands here.
void registerAllCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    registerFinanceCommands();
}
