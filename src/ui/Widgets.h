#pragma once
class QLineEdit;
class QTextEdit;
class QWidget;

// A text field that selects its whole text whenever it receives the focus.
void selectAllOnFocus(QLineEdit* edit);
