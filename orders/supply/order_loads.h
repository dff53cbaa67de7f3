#pragma once
// An order's follow-up when one of its loads gets its docket: the quantities and load count, its
// completion (the order's writers, core/orders/order_writes.h), and the supply-queue row's times of
// the next load. Database errors reach the caller.

#include "core/orders/order_writes.h"
#include "core/types/datetime.h"

// The order's load count and supplied quantity; false when the order is missing.
bool Read_Order_Supply(int plant, int number, int& loadNum, double& qntSupp);

// The supply-queue row's next load.
struct NextLoadTimes {
    DateTime requestDate;
    DateTime nextSupply;
    DateTime lastSupply;
    int priority = 0;
    int reqPlant = 0;
};
void Set_Active_Order_Next_Load(int plant, int number, const NextLoadTimes& t);
