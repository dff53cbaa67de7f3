#pragma once
// The value of priced but not yet invoiced dockets per customer (part of the debt credit checks
// read), the value of one docket, and the sort key of an active order.
//
// A priced, uninvoiced docket carries minus its company in SHD_INVOICE_BRANCH and minus its customer
// in SHD_INVOICE_NO; docket prices are integer hundredths; SHD_EXTRA_FACTOR div 1000 is its tax code.
// A tax code that cannot be built is reported with the code named and the dockets of it are valued
// without tax, never at 0. Database errors reach the caller.

#include "core/types/datetime.h"

#include <QString>

// Stores the uninvoiced docket value (with tax) of one customer, or of every active customer for 0,
// in DEBIT_SHIPING_DOCUMENTS when it moved by more than 1 (and marks the row for transmission).
// False when no customer row was read.
bool Recalc_Cust_Shd_Debit(int customerCode);

// The uninvoiced docket value (with tax) of a customer's dockets of one walk-in customer number;
// 0 when the customer row is missing.
double Get_Cust_Uninvoiced_Amount(int customerCode, int walkinCustomer);

// The value of one docket in hundredths, with or without tax (truncated); 0 when the docket, its
// plant or its item is missing.
qint64 Get_Shd_Price(int plant, int docketNumber, bool withTax);

struct DocketRow;
struct ItemRow;
// The same value of a docket its caller holds as stored, with the row of its item; read from neither.
qint64 Held_Docket_Price(const DocketRow& docket, const ItemRow& item, bool withTax);

// The sort key of an active order: the last two digits of the day number and the time in
// hundredths of a day, then the priority (9 first), then the rest of the time. Fits 32 bits.
int Calc_Order_Priority(int priority, DateTime at);
