#pragma once
// The docket price run, the only writer of a delivery docket's money: the item amount, the
// customer's transport, waiting and short-load charges, the docket additions, the raw-material and
// carrier costs, the VAT and payment-term key and the negated invoice key that marks a docket as
// priced but not invoiced. Money is stored in integer hundredths, halves to the even neighbour.
//
// An invoiced docket never has its price columns written. Each docket's writes (row, generated and
// priced additions, calculation details) commit together, as a savepoint when the caller already
// holds a transaction; a failure ends the run, and the dockets priced before it keep their values.

#include "core/dockets/docket_rows.h"

#include <QStringList>
#include <optional>

struct ItemRow;

// Prices the dockets that the condition lines choose (program text, each beginning with "and", its
// caller checked the numbers in it). `price` writes the customer side, `cost` the cost side;
// `custDistance` and `carrierDistance` compute that side's distance, waiting minutes and short-load
// quantity again instead of keeping the stored ones; with `produced` a docket of status 0 gets 1.
// Returns the number of dockets selected.
int Calc_Ship_Dock_Prices(const QStringList& conditions, bool price, bool cost, bool custDistance,
                          bool carrierDistance, bool produced);
// Prices one docket with every flag set. `item`, when given, is the docket's item as its caller read
// it in the same transaction: the run takes it instead of reading it again.
int Calc_One_Ship_Docket(int plant, int number, bool produced, const ItemRow* item = nullptr);

// The same for a docket its caller holds as stored (one it has just written), without reading the
// docket back; its site is read. A docket without its site is not priced (0), as above.
int Calc_One_Ship_Docket(const DocketRow& docket, bool produced, const ItemRow* item = nullptr);

// A docket the run priced: the row as the run left it stored, and whether the docket's plant has its
// row (the run read it).
struct PricedDocket {
    DocketRow row;
    bool plantFound = false;
};
// Calc_One_Ship_Docket of a held docket, returning the priced docket, so its caller need not read the
// price back; none when the docket was not priced.
std::optional<PricedDocket> Price_Held_Docket(const DocketRow& docket, bool produced,
                                              const ItemRow* item = nullptr);
