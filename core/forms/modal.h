#pragma once
// Every modal form is shown through Show_Modal, so a test can answer it instead of a user: the hook
// gets the dialog, may fill it in and close it, and returns the result exec() would have returned.

#include <functional>

class QDialog;

using ModalHook = std::function<int(QDialog&)>;

int Show_Modal(QDialog& dialog);
// Installs a hook (tests); an empty hook goes back to exec().
void Set_Modal_Hook(ModalHook hook);
