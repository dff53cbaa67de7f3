#pragma once
// Keyboard layouts by the eight-digit identifiers the ini stores ("0000040D" Hebrew).

#include <QString>

// The active keyboard layout as eight hexadecimal digits ("0000040D"), empty when nobody answers;
// and the switch to a layout by that identifier (see keyboard.cpp for what Linux allows).
QString Get_Keyboard_Layout();
void Set_Keyboard_Layout(const QString& id);
