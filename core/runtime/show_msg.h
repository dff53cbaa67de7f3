#pragma once
// The message box every routine reports through: the text goes to the application's message sink
// (a box in Dravik, the log and event list in Pellux, a record in tests).

#include <QString>

void Show_Msg(const QString& text);
// For a report raised where the caller may hold a transaction: shown at once when the thread holds
// none, else collected and shown after its outermost commit or rollback.
void Show_Msg_When_Free(const QString& text);
