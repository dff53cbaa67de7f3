#pragma once
// What a one-line entry field takes from the user, in every form of the process. Of what the user
// types, pastes or drops:
//  - line ends and tabs at its end go (a spreadsheet's cell or row copied carries them), and each tab
//    or line end inside becomes one blank;
//  - a text holding any other control character (a code below 32, or DEL) is refused whole;
//  - what passes the field's length is cut at the last whole character, never between the two halves
//    of a character outside the basic plane (which would be stored as a replacement mark);
//  - an edit with a rule of its own (a validator: digits only, a number) keeps it, applied to the text
//    made so.
// What the field did not take is said in a note beside it, which stays until the user's next key or
// click in the field, or a few seconds. A text the field took changed is its user's entry like any
// other (the edit counts as modified, so a data-aware edit writes it). Texts set by the program (a
// stored record) pass as they are; multi-line fields are not one-line fields.
//
// The guard sits on every line edit but those with an input mask (the mask takes only its own
// characters) and those of spin boxes and date pickers. Every form's start-up calls
// Guard_Line_Entries (a step of the form start-up each program installs), so a form needs no call of
// its own.

class QLineEdit;
class QWidget;

// Guards the edit, and every line edit that any form of the process shows from now on.
void Guard_Line_Entry(QLineEdit* edit);
// Guards the line edits under the widget, and every one shown from now on.
void Guard_Line_Entries(QWidget* root);
