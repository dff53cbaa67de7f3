#pragma once
// What a walk-in customer still owes and has paid in advance when the counter has just built an
// invoice for it: its open invoices (with the open amounts receipt entry takes), its receipts not yet
// allocated, and what receipt entry is opened with.

#include "core/types/datetime.h"

#include <QVariantMap>

class Trecordlist;

// Refills the list with the walk-in's open invoices (type 2, status 10) by due date, each with its
// open amount; returns their sum.
double Collect_Walkin_Open_Invoices(int walkinCustomer, int account, Trecordlist& list);
// The part of the walk-in's regular receipts of status 1 not allocated to invoices.
double Walkin_Unallocated_Receipts(int walkinCustomer, int account);
// The walk-in branch whose collecting account is the account; else the station's branch.
int Walkin_Branch_Of_Account(int account);

// The receipt entry of the walk-in's money at the counter: the collecting account and its name, the
// walk-in and its name, the issuing branch and its cash-closing branch, today, and the open invoices.
QVariantMap Walkin_Receipt_Entry_Presets(int walkinCustomer, int account, int branch, DateTime today,
                                         Trecordlist* invoices);
