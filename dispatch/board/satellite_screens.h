#pragma once
// What the board's small screens decide before they show a list: the conditions of the dispatcher
// operations and the regional orders, and whether the head-office line is up. Every value placed in a
// condition is a number.

#include "core/types/datetime.h"

#include <QString>

// The dispatcher's open operations due before this time tomorrow, as an added condition (" And ...").
QString Disp_Oper_Condition(int dispatcher, DateTime now);
// The master dispatcher's orders up to status 100, as the view's one parameter.
QString Regional_Orders_Condition(int masterDispatcher);
// Whether the status file written by the link monitor says the head-office line is up: readable and its
// first line "OK". The file is the folder, "\" and the name, as the installation names them.
bool Head_Office_Line_Up(const QString& commDir, const QString& statusFile);
