#pragma once
// Fields that are checked when the focus leaves them must let the user leave the form: a click on
// Cancel or Exit, Escape, or the window closing moves the focus too, and a check that refused it
// (with its message, and the focus put back) would leave no way out but clearing the field.

class QWidget;

// True when the focus leaves `field` because the user is leaving its window: the window is closing,
// hidden or no longer active, or the focus goes to the window's Cancel, Exit or Close button. A check
// when the focus leaves is skipped then (OK still checks).
bool Leaving_Form(const QWidget* field);

// Escape that no control of the window took leaves the window as its Exit or Close button does (so
// the window's own questions before leaving are asked), or closes a window that has no such button.
// Dialogs keep their own Escape (reject), and the main window its menu's Close.
void Install_Escape_Leaves(QWidget* form);
