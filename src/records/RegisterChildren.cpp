#include "ui/WindowRegistry.h"

// The windows of the children's records, opened by name.
void registerChildrenWindows() {}
