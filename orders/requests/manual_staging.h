#pragma once
// The staging rows of manual dockets: deliveries typed in by hand (paper tickets, concrete bought
// outside) wait as load-request rows of XQ_SHD_TEMP, with their charges in XQ_SHDT_ADDITION, until
// the user turns them into dockets. They are kept apart from real requests by three marks:
//  - SDT_DISPATCHER is minus (100000000 + the user), so each user sees only his own and no real
//    dispatcher (always above 0) ever holds them;
//  - SDT_REQ_PLANT and SDT_REQ_BATCH_TERMINAL are 0 and SDT_PHYSICAL_NUM is -1, so no plant takes them;
//  - their additions carry SDAT_MANUAL 1, and every read or delete here is restricted to it.
// The staging row is written by the load requests' owner (LoadRequestKind::ManualStaging); database
// errors reach the caller.

#include "core/db/db_statements.h"
#include "core/orders/order_rows.h"

#include <QList>

inline constexpr int kManualDispatcherBase = 100000000;
inline constexpr int kManualPhysicalNum = -1;
inline constexpr int kSdatManualLine = 1;

// The staging dispatcher number of a user's manual entries.
constexpr int Manual_Entry_Dispatcher(int userId) {
    return -(kManualDispatcherBase + userId);
}

struct ManualStagingAddition {
    QString type; // "C" customer, "P" transporter
    int code = 0;
    QString item;
    double qnt = 0;
    QString explain;
};

// Inserts the staging row with the columns a staging row carries.
void Insert_Manual_Staging_Row(const LoadRequestRow& row);
// Inserts one manual addition of the entry (amount 0, explanation cut to 50 characters).
void Insert_Manual_Staging_Addition(int dispatcher, int key, const ManualStagingAddition& a);
// The entry's manual additions, customer's first, by code.
QList<ManualStagingAddition> Manual_Staging_Additions(int dispatcher, int key);
// Deletes the entry's staging row; with an order (plant or number not 0) only when it belongs to it.
// Returns the rows deleted.
int Delete_Manual_Staging_Row(int dispatcher, int key, int orderPlant = 0, int orderNumber = 0);
// Deletes the entry's manual additions; returns the rows deleted.
int Delete_Manual_Staging_Additions(int dispatcher, int key);
// The keys of the user's manual staging rows (of the order, when given), by key.
QList<int> Manual_Staging_Keys(int dispatcher, int orderPlant = 0, int orderNumber = 0);
