#pragma once
// The wording of one filter range for list titles and report headings.

#include <QString>

// "<name>  From <from> To <to>," when both ends are given, "<name> = <from>," when only the lower one
// is, and empty without a lower end. The name and the two words go through the dictionary.
QString Build_Range_Desc(const QString& fieldName, const QString& from, const QString& to);
