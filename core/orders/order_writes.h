#pragma once
// The writes of an order (XQ_ORDERS), its additions (XQ_ORD_ADDITION) and the truck features it asks
// for (XQ_ORDER_TRUCK_FEATURES). Values are bound; database errors reach the caller, inside the
// caller's transaction when it holds one.

#include "core/orders/order_rows.h"

#include <QList>
#include <QVariant>

// Inserts the order row as it stands, every column of its row.
void Insert_Order(const OrderRow& order);
// An order edited on its form: every column but those its creation and its supplies set (the key, the
// creation date and user, the supplied quantities and loads, the ship plan, the recommended plant).
// False when no order has the key.
bool Write_Order_Edit(const OrderRow& order);
// An order taken from a customer's app: the app's order number, and no reference.
bool Set_Order_App_Number(int plant, int number, int appNumber);

// A status change: the status, whether the order is active, and whether it is to be sent to the head
// office (COR_UPDATE_CENTER "G", else "F"). False when no order has the key.
bool Write_Order_Status_Change(int plant, int number, int status, bool active, bool toHeadOffice);
// A closed order opened again: status 10, active, requested at the moment, not to be sent ("F").
bool Write_Order_Reopened(int plant, int number, DateTime at);
// The order moved to another dispatcher, not to be sent ("F").
bool Write_Order_Transferred(int plant, int number, int dispatcher);
// The order taken over by a dispatcher while the head office is out of reach: to be sent to it again
// ("G"), requested at reqDate.
bool Write_Order_Taken_Over(int plant, int number, int dispatcher, DateTime reqDate);
// The plant's new orders (status 3) become waiting (2); when dated, only those asked for from..to
// (to excluded). The orders changed.
int Write_New_Orders_Waiting(int plant, bool dated, DateTime from, DateTime to);

// One more load: the docket quantity and the quantity supplied for the order (the produced one when
// another item was produced); the current quantity does not go below 0.
void Add_Load_To_Order(int plant, int number, double docketQnt, double suppliedQnt);
// Posts a docket's share to its order: the quantity supplied, the quantity produced for it and the
// load count move by the given amounts (negative to take them back); the current quantity moves the
// other way by the quantity, only while it is above 0.
void Post_Quantities_To_Order(int plant, int number, double qnt, double prodQnt, int loads);
// Marks the order fully supplied: status 100, inactive, to be sent to the head office.
void Mark_Order_Supplied(int plant, int number);

// One addition of an order. A null explanation or type is stored as null.
struct OrderAdditionValues {
    int code = 0; // the stored code: item additions above 0, transport and technical below
    QString item;
    double qnt = 0;
    QVariant explain;
    QVariant type; // "D"/"C": who controls an item addition
};
void Insert_Order_Addition(int plant, int number, const OrderAdditionValues& addition);
// The additions in order; none: no statement.
void Insert_Order_Additions(int plant, int number, const QList<OrderAdditionValues>& additions);
void Delete_Order_Additions(int plant, int number);

// The truck features the order asks for (lines of value table 3605), their status 0.
void Insert_Order_Truck_Features(int plant, int number, const QList<int>& features);
void Delete_Order_Truck_Features(int plant, int number);
