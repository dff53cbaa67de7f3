#pragma once
// Messages to users and texts to trucks (XQ_MESSAGES): the checks of a new message as the entry form
// takes it, and the due list of the logged-in user. A truck's message carries minus the truck's id
// as its destination.

#include "core/types/datetime.h"

#include <QString>

// A new message as typed: the picker's code, the due date and time of day, the type's code (empty:
// none) and the text.
struct NewMessageEntry {
    QString destination;
    bool truck = false;
    DateTime dueDate; // whole days
    DateTime dueTime; // the time of day as a fraction
    QString type;
    QString text;
};

struct NewMessageCheck {
    QString refusal; // untranslated; empty when the message may be saved
    int destination = 0;
    int type = 0;
    DateTime due;
};

// The checks in their order: a destination, a due moment not before the form was opened (a few
// seconds of typing allowed), then the message: for a truck a type or a text, for a user a type and
// a text.
NewMessageCheck Check_New_Message(const NewMessageEntry& entry, DateTime openedAt);

// The due moment a date and a time of day make.
DateTime Message_Due(DateTime date, DateTime timeOfDay);

// The statement of the user's open messages due before `now` (messages to all users are only
// counted, not listed here).
QString Due_Messages_Sql(int user, DateTime now);

// Whether closing a message due at `toDo` with the moment chosen on the form passes it on.
bool Message_Follow_Up_Due(DateTime toDo, DateTime chosen);
