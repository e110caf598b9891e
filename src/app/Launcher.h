#pragma once
// What the executable itself does before the program is loaded. The
// program (the windows and nearly every command) is a module, kgprogram.so,
// beside the executable; loading it brings Qt's widgets, printing, charts
// and fonts, some fifty libraries that cost tens of milliseconds to load.
// A command that needs none of them, "report owed" writing a workbook, runs
// here without them, through the same functions the program calls.
#include <QStringList>

namespace Launcher {

// True when the arguments are a command the launcher runs itself.
bool runsItself(int argc, char** argv);
// Runs that command; the exit code.
int runItself(int argc, char** argv);

// The program module's entry point.
using ProgramEntry = int (*)(int argc, char** argv);
// The entry of the first module in `folders` (AppPaths::componentFolders())
// that loads; null when none does, with the files tried and why in `error`.
ProgramEntry loadProgram(const QStringList& folders, QString* error);

// Loads the program and runs it; says why on stderr and returns 1 when it
// cannot be loaded.
int runProgram(int argc, char** argv);

} // namespace Launcher
