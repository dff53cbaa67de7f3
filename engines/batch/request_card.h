#pragma once
// What a batch card takes from the load request it is made for.

class BatchCard;
struct LoadRequestRow;

// The card's load key, order, batch book and returned concrete, from the request's row.
void Take_Request_Load(BatchCard& card, const LoadRequestRow& request);
// The card's truck (with its id and badge from the truck's row) and driver, from the request's row.
void Take_Request_Truck(BatchCard& card, const LoadRequestRow& request);
