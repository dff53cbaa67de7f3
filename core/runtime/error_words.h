#pragma once
// What the user reads of an error that escaped a handler. Some errors carry text meant for the log
// only (a statement, a driver's words): the layer that raises them adds the plain words for them here,
// and the guard shows those words while the log keeps the whole text.
//
// Some of them are no fault at all but the user's entry turned away (a key already taken): the user
// is told, and their whole text goes to the main log. The error log is kept for errors.

#include <QString>
#include <exception>
#include <functional>

// The words for an error (empty when the error is not of the kind its layer knows), whether the
// error only refuses what the user entered, and whether it says only that the database does not answer
// (a lost connection): the program waits for the database and says so once, so a timer's tick or the
// end of background work leaves such an error to the main log (guardedTick).
struct ErrorWording {
    QString words;
    bool refusal = false;
    bool waitsForDatabase = false;
};
using ErrorWords = std::function<ErrorWording(const std::exception&)>;

// Adds words for a kind of error; kept for the life of the program.
void Add_Error_Words(ErrorWords words);
// The first wording any added function gives words in; empty words when none knows the error.
ErrorWording Error_Wording(const std::exception& e);
// The words of Error_Wording.
QString Error_Words(const std::exception& e);
// Writes a caught error's whole text: a refusal to the main log, any other error to the error log
// (code 0).
void Log_Caught_Error(const QString& text, const ErrorWording& wording);
// What a message box may show of a caught error: its plain words when a layer gave some, else its
// own text. The whole text goes to the log first, so nothing is lost for the one who reads it later.
QString User_Error_Text(const std::exception& e);

// The caption users read for a table's column on the screens, or empty when they know none; the
// screens install it, so that a refusal of the database names the field in the user's words.
using ColumnCaption = std::function<QString(const QString& table, const QString& column)>;
void Set_Column_Caption(ColumnCaption caption);
// The column's caption, or its name in words ("GROUP_CODE" reads "Group Code") when none is known.
QString Column_Caption(const QString& table, const QString& column);
