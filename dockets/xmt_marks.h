#pragma once
// The head-office transfer marker of customer complaints: a lower-case CMP_ACTIVE ("t", "f") asks for
// the transfer, its upper-case form is sent. The marker is written just before the complaint's file is
// made and put back when the file could not be made.

#include <QString>

// True when the complaint still held the value read and now holds its upper-case form.
bool Mark_Complaint_Sent(int branch, int id, const QString& activeRead);
void Restore_Complaint_Mark(int branch, int id, const QString& activeRead);
