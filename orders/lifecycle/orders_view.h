#pragma once
// What the customer orders view decides: the grid's view number and condition text, which rows the
// viewer may handle, and the writes of its buttons (reopen, transfer). The form only wires controls
// to these.
//
// The condition text goes into the view's statement as it stands, so every value in it is a number
// or a quoted literal.

#include "core/types/datetime.h"

#include <QString>
#include <optional>

// The board's status filter the view was opened with.
namespace BoardOrdersFilter {
inline constexpr int None = 0;
inline constexpr int Waiting = 1; // orders in status 2 or 3
inline constexpr int Actives = 2; // status 10 requested today
inline constexpr int Plant = 3;   // requested today
} // namespace BoardOrdersFilter

struct OrdersViewFilter {
    bool newViewKey = false; // the installation names DISP_CORDER_VIEW_TBL_NEW
    int boardFilter = BoardOrdersFilter::None;
    int customer = -1, walkin = -1, site = -1; // -1: no customer filter
    QString item;                              // empty: no item filter
    int client = 0;                            // above 0: only this customer's orders of the rows listed
    DateTime now;                              // "today" of the board's filters
};

// The text of the view's one condition parameter: the board's filter (only with the new view key),
// replaced by a customer filter when one is given, with an item filter added to either.
QString Orders_View_Condition(const OrdersViewFilter& f);

// The table view of the grid: C_ORDER_VIEW_TBL from a menu (PREV_ORDER_VIEW_TBL for one customer's
// orders when that is a number), else DISP_CORDER_VIEW_TBL_NEW when defined, else
// DISP_CORDER_VIEW_TBL; all of section Concrete. A view number that is not a number throws.
int Orders_View_Table(bool calledFromMenu, int customer);
// Whether the installation names DISP_CORDER_VIEW_TBL_NEW.
bool Orders_View_New_Key();

// Whether the viewer may change, close, replace or copy the row: a subordinate viewer only its own
// dispatcher's orders; with the new view key, orders waiting (status 2 or 3) are the board's.
bool Orders_View_Row_Handled(bool viewerIsLocal, int viewerDispatcher, int rowDispatcher, int rowStatus,
                             bool newViewKey);

// Whether a status of value table 3220 makes the order active (its ACTIVE field; false without it).
bool Order_Status_Is_Active(int status);

// Reopens a closed order: status 10, active, requested for now, then its supply-queue row rebuilt, in
// one transaction.
void Reopen_Order(int plant, int number, DateTime now);

// Moves the order and its supply-queue row to another dispatcher in one transaction.
void Transfer_Order(int plant, int number, int dispatcher);

// After the board's status button closed the view: the plant's orders new from the app (status 3)
// become waiting (2); for the Plant button only those requested today; the Actives button changes
// nothing. The number of orders changed.
int Mark_New_Orders_Waiting(int boardFilter, int plant, DateTime now);

// The regional take-over while the head office is out of reach: the order goes to the dispatcher,
// marked to be sent to the head office again, requested no earlier than now, and its supply-queue row
// is rebuilt for the new dispatcher, waiting; in one transaction. False when the order is missing.
bool Take_Over_Order(int plant, int number, int dispatcher, DateTime now);

// The dispatcher typed in the transfer's pick: a number, else none.
std::optional<int> Transfer_Dispatcher(const QString& picked);
