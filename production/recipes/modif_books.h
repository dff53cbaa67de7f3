#pragma once
// Modification books: numbered sets of rules that change a load's raw-material quantities, kept as
// versions (a ticket row and its operation lines). What the books screen and the rules editor decide,
// without widgets.
//
// Invariants:
//  - versions of a book only grow: a save stores the complete version last + 1 after deleting that
//    book's rows numbered from it up, so a half-written version left by an earlier failure is
//    replaced, never merged;
//  - a save (ticket and lines) and a copy (book, ticket and lines) each commit as one transaction:
//    the batch card of either program never reads a ticket without its lines;
//  - a version is in force from its active date on (at or before the moment), unlike a mix version.

#include "core/types/datetime.h"
#include "engines/batch/modif_writes.h"

#include <QList>
#include <QString>
#include <optional>

// One version's ticket row (XQ_MODIF_TICKETS).
using ModifTicket = ModifTicketRow;

// One operation line (XQ_MODIF_OPERATIONS) as the editor keeps it.
struct ModifLine {
    QString mask;
    int code = 0;            // modification group or raw material
    bool percentage = false; // MDO_MODIF_TYPE "T"; "F" a quantity
    double modif = 0;
    int setOff = 0; // 0: none
    int ratioMul = 0, ratioDiv = 0;
};

std::optional<ModifBookRow> Read_Modif_Book(int book);
std::optional<ModifTicket> Read_Modif_Ticket(int book, int version);
// The lines of a version by mask, then code.
QList<ModifLine> Read_Modif_Lines(int book, int version);
// Every ticket of the book, newest version first.
QList<ModifTicket> Modif_Book_History(int book);

// The new-book dialog's check of the typed code: "Incorrect Code !" for a text that is not a whole
// number, "Code Exist !" for a book that exists; empty when the code is free.
QString New_Modif_Book_Refusal(const QString& code);

// Stores the row of a book whose first version the editor has just saved: created and changed today
// (date only).
void Insert_Modif_Book(int book, const QString& description, bool groupBook, int lastVersion);
// The panel's Update: description, kind and group; dates and versions stay.
void Update_Modif_Book(int book, const QString& description, bool groupBook, int responsibleGroup);
// The editor stored a version: it becomes the book's last, changed now.
void Record_Modif_Book_Version(int book, int lastVersion);

enum class ModifBookCopy { Copied, BookExists };
// Makes book `to` from the panel's values at last version 0 and copies the source's last version (in
// force or not) into its version 0, active from today at midnight. A source without a ticket at its
// last version gives the book row alone. One transaction.
ModifBookCopy Copy_Modif_Book(int from, int to, const QString& description, int responsibleGroup,
                              bool groupBook);

// A modification as typed: every character but digits, minus and the decimal separator is dropped
// first; nullopt when what is left is not a number.
std::optional<double> Modif_Number(const QString& text);
// A ratio field: the whole number typed, 0 for anything else.
int Modif_Ratio(const QString& text);

// The line entry as the editor's fields hold it.
struct ModifLineEntry {
    QString code; // group or raw material
    QString mask;
    QString modif;
};
// The refusal of a line, checked in the editor's order; empty when it may be stored. `updating` is the
// index of the line being overwritten, -1 when adding.
QString Modif_Line_Refusal(const QList<ModifLine>& lines, const ModifLineEntry& entry, int updating);

// The active date a save writes: the field when the user changed it from the value loaded, else the
// moment of saving. Without a loaded version the field is taken as it stands.
DateTime Modif_Save_Active_Date(DateTime field, std::optional<DateTime> loaded, DateTime now);

// Stores the lines as version lastVersion + 1, by the logged-in user, saved now; returns the number
// written. One transaction; database errors reach the caller with nothing written.
int Save_Modif_Version(int book, int lastVersion, DateTime activeDate, const QString& explain,
                       const QList<ModifLine>& lines);
