#pragma once
// The code edits of the order screens that pick a line of a value table.

class QLabel;
class TSlctAdo;

// A pick list over the lines of a value table: LINEID as the code, DESCRIPTION shown in the label.
void Value_Picker(TSlctAdo* edit, QLabel* label, int table);
