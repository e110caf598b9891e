#pragma once
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

// Push buttons under `root` that sit in a dialog beside fields handling Enter
// themselves: none becomes the dialog's default button on getting the focus
// or on opening, so an Enter in a field does only what the field does.
void noAutoDefaultButtons(QWidget* root);

// A text field that selects its whole text whenever it receives the focus.
void selectAllOnFocus(QLineEdit* edit);
// The same for a multi-line text field.
void selectAllOnFocus(QPlainTextEdit* edit);
