#pragma once
// The write of a customer order from its form, once its checks have passed: the walk-in customer,
// site and destination typed on it, the order row, its supply-queue row and its satellites (truck
// features, contact person, operations, additions, the customer's name for the item, remarks).
//
// One transaction: an order row without its additions, or a queue row without its order, is worse
// than none, so a failure anywhere leaves nothing of the save. The steps whose failure the order
// survives (truck features, the alias insert) run under savepoints. Numbers are drawn before the
// transaction and stay used when it fails. Nothing here asks or shows anything.

#include "core/orders/order_rows.h"
#include "orders/entry/order_masters.h"

#include <QList>
#include <QString>

class OrderOperationList;
class OrderAdditionList;
class TRemarks_grid_manager;

// What the save creates before the order.
struct OrderNewMasters {
    bool walkin = false, site = false, destination = false;
    int walkinNumber = 0; // drawn before the transaction for a new walk-in
    NewMastersInput input;
};

struct OrderSatellites {
    QList<int> truckFeatures; // the checked lines of value table 3605
    QString contactRemark;    // empty: no contact row
    int contactType = 0;      // CORR_TYPE of the contact row
    const OrderOperationList* operations = nullptr;
    QList<const OrderAdditionList*> additions;
    TRemarks_grid_manager* remarks = nullptr;
    bool writeAlias = false; // a regular customer's changed name for the item at the site
    bool aliasFound = false;
    QString aliasDescription;
};

struct CustomerOrderSave {
    OrderRow order; // as written; a new order's number drawn by Draw_Order_Number
    bool isNew = true;
    bool wasActive = false;         // an existing order as loaded
    bool dispatcherChanged = false; // an existing order's dispatcher differs from the loaded one
    OrderNewMasters masters;
    OrderSatellites satellites;
};

// A new order's number: the plant's next order number. A number an order of the plant already holds
// (one written past the counter) is passed over for the first free one after it, and the counter moved
// there.
int Draw_Order_Number(int plant);

// Writes the order in one transaction. The created walk-in, site and destination land in the order
// row (walkinBranch, site, destination; a new site clears the contract, so the order follows the new
// site's). Database errors reach the caller with nothing written.
void Write_Customer_Order(CustomerOrderSave& save);

// The order's contact person as the load shows it: first and last name joined by ",", the phones,
// and CORR_TYPE; none when the order has no contact row.
struct StoredOrderContact {
    QString name, phone1, phone2;
    int type = 0;
};
std::optional<StoredOrderContact> Read_Order_Contact(int plant, int number);
