#pragma once
// Fields that are checked when the focus leaves them must let the user leave the form: a click on
// Cancel or Exit, Escape, or the window closing moves the focus too, and a check that refused it
// (with its message, and the focus put back) would leave no way out but clearing the field.

class QWidget;

// True when the focus leaves `field` because the user is leaving its window: the window is closing,
// hidden or no longer active, or the focus goes to the window's Cancel, Exit or Close button. A check
// when the focus leaves is skipped then (OK still checks).
bool Leaving_Form(const QWidget* field);
