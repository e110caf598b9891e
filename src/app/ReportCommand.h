#pragma once
// Adds the command "report NAME" (a list written as its printed report or spreadsheet).
void registerReportCommand();
