#pragma once
// The code edits of the order screens that pick a line of a value table.

#include "screens/forms/controls/forms_fwd.h"

// A pick list over the lines of a value table: LINEID as the code, DESCRIPTION shown in the label.
void Value_Picker(TSlctAdo* edit, QLabel* label, int table);
