#pragma once
// The command dispatcher: every screen of the office program besides the board opens here, by the
// command code of a menu line or of the board's designed menu. Each call opens a new window; an
// open one is not brought forward. Rights are the menu's business: no check is made here.

// Runs a command code. Nothing happens for a kind other than 1 or a code without an entry. A form
// whose class is not in this program is logged "not available" with the code and nothing opens.
// Returns when a modeless form is shown, or when a modal one closes. Errors (an ini value that is no
// number) are reported through the guard, and nothing opens.
void Run_Menu_Command(int kind, int code);
