#pragma once
// Production use posted to stock: the raw materials that delivered dockets used per silo
// (XQ_SHD_PQNT) become stock transactions of type 0 in XQ_STOCK_TRAN, converted to each material's
// stock unit and negated, so that silo stock falls as concrete is produced. These routines own the
// rows of type 0.
//
// Invariants:
//  - A transaction number is the day number of its date plus (plant mod 10000) x 100000, so the
//    postings of one plant and day share one number.
//  - Incremental postings take positive line numbers below 10000000; the daily rows of a rebuild take
//    -(silo x 1000000) - raw material. An incremental posting removes the daily rows of its
//    transaction, silo and material, and any earlier incremental row of the same period, so use is
//    never counted twice.
//  - The use comes from the installation's named text STOCK_FUNCTIONSU_SDQ_TO_STOCK_TRAN; without it
//    a routine throws before it writes anything. Each call writes in one transaction.

#include "core/types/datetime.h"

// Posts the use of a plant's silo and raw material (silo negative: every silo and material) between
// the from-date and the to-date; for one silo the period starts just after its last posting before
// the to-date. lineNo negative is the line number to use, else the next free one is taken. Returns
// the last line number written, 0 when nothing was posted. Database errors reach the caller.
int Post_Usage_To_Stock_Tran(int plant, int silo, int rawMat, int lineNo, DateTime to, DateTime from);

// Whether to post a silo and raw material up to the to-date; moves the from-date to just after the
// last posting before the to-date.
bool Get_Last_Usage_Tran_Date(DateTime& from, int plant, int silo, int rawMat, DateTime to);

// Posts the use of a silo day by day, one transaction per calendar day from the from-date's day up
// to the to-date: of the raw material, or of every material the silo gave when it is 0. The caller
// deletes those postings of the period first.
void Rebuild_Stock_Usage_By_Days(int plant, int silo, int rawMat, DateTime to, DateTime from);
// One day of the rebuild: the use of the silo between start and end, per raw material (only the one
// given, when above 0).
void Post_Day_Usage_To_Stock(int plant, int silo, DateTime end, DateTime start, int rawMat = 0);
// Deletes the postings of a plant's silo and raw material whose transaction numbers lie in the range
// (both ends included); the number deleted.
int Delete_Usage_Stock_Rows(int plant, int silo, int rawMat, int fromTranNo, int toTranNo);

// The use of a silo's raw material after the from-date up to the to-date, in its stock unit and
// positive; 0 without use. The plant, transaction and line are not used.
double Get_Usage_Qnt(int plant, int transaction, int line, DateTime to, DateTime from, int rawMat, int silo,
                     int rcvPlant);
// Rewrites a posted transaction line with the use since the last posting before the to-date.
void Update_Usage_Stock_Tran(int plant, int transaction, int line, DateTime to, int rawMat, int silo,
                             int rcvPlant);

// The transaction number of a plant's postings on the day of the date.
int Usage_Tran_No(DateTime date, int plant);
