#pragma once
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

// A text field that selects its whole text whenever it receives the focus.
void selectAllOnFocus(QLineEdit* edit);
// The same for a multi-line text field.
void selectAllOnFocus(QPlainTextEdit* edit);
