#include "ui/WindowRegistry.h"

// The windows of commissions, other income and expense, loans and the cash journal.
void registerPaymentsWindows() {}
