#pragma once
// What a one-line entry field takes from the user, in every form of the process: a text typed or
// pasted past the field's length is cut at the last whole character (never between the two halves of
// a character outside the basic plane, which would be stored as a replacement mark), and a text
// holding a control character (a tab, a line end, any code below 32, or DEL) is refused whole, the
// field keeping what it held and saying why beside itself. Texts set by the program (a stored record)
// pass as they are; multi-line fields are not one-line fields.
//
// The guard sits on every line edit without a validator of its own (a validator or input mask takes
// only its own characters anyway); the spin boxes' and date pickers' edits are theirs. Every form's
// start-up calls Guard_Line_Entries (a step of the form start-up each program installs), so a form
// needs no call of its own.

class QLineEdit;
class QWidget;

// Guards the edit, and every line edit that any form of the process shows from now on.
void Guard_Line_Entry(QLineEdit* edit);
// Guards the line edits under the widget, and every one shown from now on.
void Guard_Line_Entries(QWidget* root);
