#pragma once
// The one way a modal dialog is shown. Tests install AppContext::modalHandler to answer dialogs
// without an event loop; the program shows them with exec().

#include <functional>

class QDialog;
class QWidget;

// Shows the dialog modally and returns its result (for a message box, the button chosen).
int Show_Modal(QDialog* dialog);
// Shows a window that is no dialog modally and returns once it is closed, hidden or deleted. Tests
// install a handler that answers the window instead; with only AppContext::modalHandler installed the
// window is shown and the call returns at once, as there is no event loop to wait in.
void Show_Modal_Window(QWidget* window);
// The handler Show_Modal_Window hands windows to; an empty one restores the modal show.
void Set_Modal_Window_Handler(std::function<void(QWidget*)> handler);
