#include "ui/WindowRegistry.h"

// The windows of this module, opened by name.
void registerDailyWindows() {}
