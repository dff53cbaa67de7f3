#pragma once
// The message box every routine reports through: the text goes to the application's message sink
// (a box in Dravik, the log and event list in Pellux, a record in tests).

#include <QString>

void Show_Msg(const QString& text);
