#pragma once
// Adds the commands backup, restore and check to the command line.
void registerAdminCommands();
