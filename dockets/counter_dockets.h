#pragma once
// Counter dockets and order posting. A delivered docket is never changed in quantity or money: a void,
// a credit or a change of destination adds a counter docket that mirrors it with negated quantities
// and money, posts the docket's share back off its order and moves the truck's work-plan link.
//
// Cross references: a counter docket holds its source's plant in SHD_RET_PLANT_NUM and number in
// SHD_CANCEL_REF; a voided docket holds its counter docket's plant in SHD_INVOICE_NO and number in
// SHD_CANCEL_REF, with SHD_INVOICE_BRANCH 999999999 (never invoiced).
//
// None of these routines opens a transaction or shows a message: the operation that calls them holds
// one transaction around all of its writes, so the counter number (counter 11 of the target plant)
// drawn here goes back with a rollback. Database errors reach the caller.

#include <QSet>
#include <QString>

inline const QString kShdNotExist = QStringLiteral("Ship Dock Does Not Exist");

// The invoice branch of a docket that is never invoiced.
inline constexpr int kNeverInvoiced = 999999999;
// The status of a voided docket and of a full counter docket.
inline constexpr int kVoidStatus = 999;

struct CounterShd {
    bool full = true;
    bool productionCancelled = false; // full only: the counter's produced quantity is 0
    bool creditTransport = true;      // partial only: keeps the customer distance, else -1
    double shortLoad = 0;             // partial only: short-load units returned
    int waitMinutes = 0;              // partial only: waiting minutes returned
    double creditQnt = 0;             // partial only: the quantity returned
    int targetPlant = 0;
};
// Inserts the counter docket of the source docket and returns its number; 0 (and nothing written)
// when the source is missing. A partial counter takes its share of the item price and of the raw
// material cost in proportion to the credited quantity, truncated toward zero in hundredths.
int Create_Counter_Shd(int sourcePlant, int sourceNumber, const CounterShd& c);

// Posts a docket to its order: not reversed, the order gains the docket's quantity, produced quantity
// and one load, the docket is priced and its customer's uninvoiced value recomputed; reversed, the
// order loses them again. A reversed part (not whole) takes back only that quantity: the load and the
// produced quantity stay with the order, since the load was delivered. A reversed whole posting marks
// the docket voided by the counter docket. False when the docket is missing.
bool Post_Shd_To_Order(int plant, int number, bool reverse, bool whole, double quantity, int counterNumber,
                       int counterPlant);

// Copies the source docket's additions (only the customer's, type 'C', when asked) to the counter
// docket with quantities and amounts negated and " Canceling record" after each explanation.
void Copy_Shd_Additions_Reversed(int sourcePlant, int sourceNumber, bool onlyCustomer, int counterNumber,
                                 int counterPlant);

// Moves the work-plan link of the truck that carries the old docket to the new docket; a new number of
// 0 or less clears it. Nothing happens without the docket, its truck number or that truck.
void Change_Truck_Destination(int oldPlant, int oldNumber, int newNumber, int newPlant);

// Recomputes the uninvoiced docket value of each customer (above 0).
void Recalc_Customers_Debit(const QSet<int>& customers);
