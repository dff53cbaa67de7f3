#pragma once
// Change of destination: a loaded truck sent to another order than its docket's. A replacement docket
// for the new order takes the moving quantity; the old docket is countered (a full counter from 0.99
// of the load on, else a partial one) and its order loses what moved; the truck's work plan carries
// the replacement. A move of at least 0.99 of the load counts as the whole load: the replacement takes
// all of it with the old docket's raw-material rows and produced quantity, so production is never
// counted on both dockets.
//
// The checks write nothing. The move itself writes in one transaction (both docket numbers are drawn
// inside it), recomputes the uninvoiced value of both orders' customers at its end, and prints the
// replacement, then the counter docket, after the commit.

#include "dockets/addition_lines.h"

#include <QString>

// From this share of the load on, a move counts as the whole load.
inline constexpr double kWholeLoadShare = 0.99;
inline constexpr double kMinMoveQnt = 0.2;

struct ChangeDestProposal {
    QString message; // not empty: the page is not prepared
    DocketRow docket;
    QString itemDesc;
};
// The page's preparation; fromBoardPlant (not 0) is the board's plant when opened from the board.
ChangeDestProposal Prepare_Change_Dest(int plant, int number, int dispatcher, bool localDisp,
                                       int fromBoardPlant);

// The extra condition of the orders grid: the dispatcher's other active orders.
QString Change_Dest_Orders_Condition(const DocketRow& d);

// Leaving the quantity field: the quantity that moves (the whole load for 0 or less, or not a number),
// the text the field then shows, and a warning to show (the change itself refuses the quantity).
struct MoveQuantity {
    double qnt = 0;
    QString text;
    QString warning;
};
MoveQuantity Change_Dest_Qty_Exit(const QString& text, double total);

// The docket's produced item and the new order's are the same item or one replaces the other.
bool Item_to_change_dest_Ok(int shdPlant, int shdNumber, int orderNumber, int orderPlant);

// The new order's customer may take the load (walk-in orders always may); the first failing
// condition's message, empty when it may.
QString Change_Dest_Credit_Check(int orderPlant, int orderNumber, double totalQty);

struct ChangeDestInput {
    int plant = 0, number = 0;
    QString newOrderText;
    int newOrderPlant = 0;
    double qnt = 0;   // what moves
    double total = 0; // the docket's quantity when the page was prepared
    QString remark;
    bool cancelFirstTransport = false;
    QList<DocketAdditionLine> lines; // the new order's additions for the replacement docket
};
struct ChangeDestResult {
    bool done = false;
    QString message;
    int newPlant = 0, newNumber = 0;
    int counterPlant = 0, counterNumber = 0;
};
// Checks, asks when the item check fails but may be overridden, moves the load and prints.
ChangeDestResult Do_Change_Dest(const ChangeDestInput& in);

// Inserts the replacement docket for the new order; false when the old docket or the order is missing.
bool Replace_Shd_Order(int oldPlant, int oldNumber, int& newNumber, int& newPlant, double creditQty,
                       int localPlant, int newOrderNo, int newOrderPlant);
