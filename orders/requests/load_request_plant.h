#pragma once
// The plant program's writes of a load request while a batch unit works on it: the request row's
// through core's writers, its additions and the settling of received requests here.

#include "core/orders/load_request_writes.h"

// The request's additions that were not entered by hand.
void Delete_Request_Additions(int dispatcher, int number);

// Settles the load requests received from other plants: rows of plant -1 move to plant 0; the rows
// marked with terminal -999999999 and a physical number of 0 or more lose their additions and stored
// batch card, then those with a number above 0 get it negated and those with 0 are deleted. One
// transaction.
void Settle_Received_Load_Requests();
