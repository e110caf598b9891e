#include "ui/WindowRegistry.h"

// The windows of the fee and salary standards, opened by name.
void registerStandardsWindows() {}
