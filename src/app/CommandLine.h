#pragma once
// Starting the program as a command: the commands themselves, their option
// parsing and messages live in ui/command (the PDF writer in report), where
// the modules that add commands reach them.
#include "report/ReportPdf.h"
#include "ui/command/Commands.h"

namespace cli {

// True when there are arguments other than the windowed program's own (Qt's
// single-dash options): a command, help, or something unknown to refuse.
bool isCommandLine(int argc, char** argv);

// Makes the headless application, routes every message to stderr and runs
// the command. Call only when isCommandLine() is true.
int run(int argc, char** argv);

} // namespace cli

// Registers every command of the program (commands are added by their modules).
void registerAllCommands();
