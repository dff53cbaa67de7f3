#pragma once
// The entry docket view without widgets: the range checks and the condition the docket grid is built
// with, which editing form opens a docket, and the cancel. A cancelled docket keeps its number and its
// silo quantities; its stock rows go (it no longer counts in the silo stock), and its header and lines
// carry invoice keys that keep it out of the price run and closed to editing. The cancel is one
// transaction.

#include "production/stock/entry_records.h"

#include <QDate>
#include <QString>

// True when every character is a digit 0 to 9; an empty text counts as numeric.
bool Is_Numeric_Text(const QString& text);

struct SuppViewRange {
    QString branchFrom, branchTo;
    QDate dateFrom, dateTo;       // an invalid date is a bound left empty
    QString suppFrom, suppTo;     // the supplier's ticket numbers
    QString docketFrom, docketTo; // the internal docket numbers
};

// The range of the current month: dates from its first to its last day, the rest empty.
SuppViewRange Supp_View_Default_Range(const QDate& today);

// The condition of the range, one clause per filled bound joined by "and", the leading "and" dropped;
// the first failed check gives its refusal and an empty condition. Every number in the text has been
// checked to be digits only; dates are written as day numbers.
QString Supp_View_Condition(const SuppViewRange& range, QString& refusal);

// "This Supplier Docket is not Updatable!" for a docket whose invoice number is 1 or more (a cancelled
// or invoiced docket); empty otherwise.
QString Supp_Dock_Update_Refusal(const SuppDockRow& docket);
// The form that wrote the docket: the single-material form, or the multiple-line one when the header
// names no raw material.
QString Supp_Dock_Entry_Form(const SuppDockRow& docket);

// Marks the docket's header rows (by branch and number, any type) and lines as cancelled by the user
// and deletes its stock rows; the silo quantities stay.
void Cancel_Supp_Dock(const SuppDockKey& key, int userId);
