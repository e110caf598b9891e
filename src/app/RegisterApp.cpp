#include "ui/WindowRegistry.h"

// The windows of the application shell, opened by name.
void registerAppWindows() {}
