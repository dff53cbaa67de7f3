#pragma once
// The priced dockets of one customer that an invoice may take, and taking them: each docket becomes
// invoice item lines and a record of the invoice's dockets. A docket is listed while it is not
// invoiced (its invoice branch 0 or below; a voided docket's is above); one dated a moment ago without
// a production end is not finished, and one priced at nothing is taken only when the user says so.

#include "core/types/datetime.h"

#include <QList>

class TQZRZQQuery;
class TMyItemLines;
class Trecordlist;

struct DocketSelectionFilter {
    DateTime start, end; // dated from start, before end
    int site = -1;       // -1 every site
    int walkinCustomer = 0;
    int account = 0; // the customer, or the collecting account of the walk-in's branch
};

// Opens the query on the dockets of the filter, each with its item and plant (B_P_NAME; DESCRIPTION
// of the item) and its item price in currency units (SHD_CALC_PRICE), by plant and number.
void Open_Docket_Selection(TQZRZQQuery& q, const DocketSelectionFilter& filter);

enum class DocketTaking {
    Chosen, // "Continue": a docket not finished is skipped with a word
    All,    // "Select All": the user is asked whether to take it
};

// Takes the rows of the query (1-based row numbers; every row for All) into empty item lines and
// docket records: each docket's lines through the price engine, then one record per docket in the
// order taken (plant, number, status; type 0 when closed, -1 otherwise). now is the moment the
// production check measures from.
void Take_Dockets(TQZRZQQuery& dockets, const QList<int>& chosenRows, DocketTaking how, bool perDocket,
                  DateTime now, TMyItemLines& items, Trecordlist& records);
