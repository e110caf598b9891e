#pragma once
// What a base-data editor does to other windows after a save: appending the
// saved name to a choice list of an editor that is open at the moment (the
// child editor's class combo, the staff editor's salary-standard combo), and
// refilling the list window it came from.
#include <QString>

class ListWindow;

// Appends the text to the combo box (found by objectName) of the open window
// of that name. False when the window or its combo is not open.
bool appendToOpenCombo(const QString& windowName, const QString& comboName, const QString& text);

// The open list window of that name, or nullptr.
ListWindow* openListWindow(const QString& windowName);
