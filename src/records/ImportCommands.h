#pragma once
// Adds "import children" and "import staff" to the command line.
void registerImportCommands();
