#pragma once
// The load requests, orders and active orders as the head-office exchange leaves them: requests handed
// to the head office or taken over by this plant, requests dropped when the plant works without the
// head office, orders sent, and closed active orders removed.

#include <QList>

// A request addressed to a dispatcher of this plant becomes the plant's own.
void Take_Over_Request(int dispatcher, int number, int plant);
// A request handed to the head office leaves the plant: its physical number is negated, or, when it is
// 0, the row is deleted; its additions (all of them) and its stored batch card go. One transaction.
void Request_Left_Plant(int dispatcher, int number, int physicalNum);
// Deletes every request addressed to a dispatcher (requested plant below 0) with its additions and
// stored batch card; the number of requests deleted.
int Drop_Requests_For_Dispatchers();
// The request of a sent docket: its additions and stored batch card go; with deleteRows also the
// request rows of the docket. False when the docket has no request.
bool Clear_Docket_Request(int docketPlant, int docketNumber, bool deleteRows);

struct OrderXmtKey {
    int plant = 0, number = 0;
};
// The orders given are sent (COR_UPDATE_CENTER 'T'), those still below 'T'.
void Mark_Orders_Sent(const QList<OrderXmtKey>& orders);
// Deletes the closed active orders ('C').
void Delete_Closed_Active_Orders();
