#pragma once
// An order's follow-up when one of its loads gets its docket: the quantities and load count, its
// completion, and the supply-queue row's times of the next load. Database errors reach the caller.

#include "core/types/datetime.h"

// The order's load count and supplied quantity; false when the order is missing.
bool Read_Order_Supply(int plant, int number, int& loadNum, double& qntSupp);

// One more load: the docket quantity and the quantity supplied for the order (the produced one when
// another item was produced); the current quantity does not go below 0.
void Add_Load_To_Order(int plant, int number, double docketQnt, double suppliedQnt);

// Posts a docket's share to its order: the quantity supplied, the quantity produced for it and the
// load count move by the given amounts (negative to take them back); the current quantity moves the
// other way by the quantity, only while it is above 0.
void Post_Quantities_To_Order(int plant, int number, double qnt, double prodQnt, int loads);

// Marks the order fully supplied: status 100, inactive, to be sent to the head office.
void Mark_Order_Supplied(int plant, int number);

// The supply-queue row's next load.
struct NextLoadTimes {
    DateTime requestDate;
    DateTime nextSupply;
    DateTime lastSupply;
    int priority = 0;
    int reqPlant = 0;
};
void Set_Active_Order_Next_Load(int plant, int number, const NextLoadTimes& t);
