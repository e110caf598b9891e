#include "ui/WindowRegistry.h"

// The windows of staff records, departments and salary payments.
void registerStaffWindows() {}
