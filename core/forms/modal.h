#pragma once
// The one way a modal dialog is shown. Tests install AppContext::modalHandler to answer dialogs
// without an event loop; the program shows them with exec().

class QDialog;

// Shows the dialog modally and returns its result (for a message box, the button chosen).
int Show_Modal(QDialog* dialog);
