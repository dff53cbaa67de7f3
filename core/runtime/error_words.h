#pragma once
// What the user reads of an error that escaped a handler. Some errors carry text meant for the log
// only (a statement, a driver's words): the layer that raises them adds the plain words for them here,
// and the guard shows those words while the log keeps the whole text.

#include <QString>
#include <exception>
#include <functional>

// The words for an error, or an empty text when the error is not of the kind it knows.
using ErrorWords = std::function<QString(const std::exception&)>;

// Adds words for a kind of error; kept for the life of the program.
void Add_Error_Words(ErrorWords words);
// The first words any added function gives; empty when none knows the error.
QString Error_Words(const std::exception& e);
// Whether an error says only that the database does not answer at the moment (a lost connection), so
// that background work need not report it where it happens: the database layer installs the test.
using NotAnsweredTest = std::function<bool(const std::exception&)>;
void Set_Not_Answered_Test(NotAnsweredTest test);
bool Is_Not_Answered(const std::exception& e);
// What a message box may show of a caught error: its plain words when a layer gave some, else its
// own text. The whole text goes to the log first, so nothing is lost for the one who reads it later.
QString User_Error_Text(const std::exception& e);

// The caption users read for a table's column on the screens, or empty when they know none; the
// screens install it, so that a refusal of the database names the field in the user's words.
using ColumnCaption = std::function<QString(const QString& table, const QString& column)>;
void Set_Column_Caption(ColumnCaption caption);
// The column's caption, or its name in words ("GROUP_CODE" reads "Group Code") when none is known.
QString Column_Caption(const QString& table, const QString& column);
