#include "ui/WindowRegistry.h"

// The report windows, opened by name.
void registerReportWindows() {}
