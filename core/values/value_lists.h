#pragma once
// Small readers and writers many screens share: the lines of a value table as text or as
// "key=value" pairs, inserting a value-table row with an automatic line number, storing a message
// for users, and putting a new object into the sort groups that take new members automatically.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <optional>

// Replaces the lines with one per row of value table tableId, in line order: the row's DATA without
// trailing blanks, cut to 253 characters, trailing blanks removed again, and one blank appended.
// Table 0 only clears the lines.
void Load_Values_To_Memo(QStringList& lines, int tableId);

// Runs "select key, value from <tableExpression>" and replaces the list with one "key=value" line
// per row (trailing blanks removed). The expression is a table name, checked to be a plain name,
// optionally followed by a where clause that the calling code writes. Errors leave the list as it
// was. Always returns -1.
int Fill_Key_Value_List(const QString& tableExpression, const QString& keyField, const QString& valueField,
                        QStringList& list);

// The lines of value table tableId as "LINEID=DESCRIPTION".
int Fill_Values_List(int tableId, QStringList& list);

// Inserts a value-table row and returns the line id used; a negative line id takes the next number
// of the table's own counter. -1 when the insert fails (for example a line id already used).
qint64 Insert_Value_Row(int tableId, qint64 lineId, const QString& description, const QString& data);

inline constexpr int kMessageTextMax = 250;

// Stores a message for a user (0 = every user) and returns its number. The text keeps at most 250
// characters. Database errors reach the caller.
qint64 Insert_Message(int destination, int messageType, const QString& text, DateTime toDoDate);

// A reminder passed on when its message is closed: the same type and text for a destination and a
// later due moment, numbered as a new message and pointing back at the closed one.
struct MessageFollowUp {
    int destination = 0;
    DateTime toDoDate;
};
// Marks the message done (status 99) with the response as typed and the moment, and writes the
// follow-up when one is given, in one transaction: a reminder is never lost between the two.
// Returns the follow-up's number, 0 without one, -1 (nothing written) for a missing message.
qint64 Close_Message(qint64 number, const QString& response, std::optional<MessageFollowUp> followUp);

// Takes the object out of every sort group of its type; the memberships deleted.
int Delete_Sort_Group_Memberships(int objectType, int objectBranch, qint64 objectNumber);

// Puts an object into every sort group of its type that takes new objects automatically, replacing
// all its memberships (manual ones too). With no such group nothing changes.
void Auto_Sort_Groups(int objectType, int objectBranch, qint64 objectNumber);
