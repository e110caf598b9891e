#pragma once
// Registers every module window by name; called once at start-up (and by tests).
void registerAllWindows();
