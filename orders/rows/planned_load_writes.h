#pragma once
// Writes of the planned loads of orders (XQ_SCHDLD_LOAD_REQ): the dispatch plan stores an order's
// loads, a saved load request takes the next one, a closed order drops them all. Live loads are
// numbered from 1; a taken load keeps its row with its record id moved below 0. Values are bound;
// database errors reach the caller, which holds the transaction.

#include "core/types/datetime.h"

struct PlannedLoadRow {
    int orderPlant = 0, orderNumber = 0;
    int recId = 0;
    int plant = 0; // the plant that loads it
    DateTime startLoad, leavePlant, arriveOnSite, startPour, startWash, leaveSite, retToPlant;
    int retPlant = 0;
    int truckId = 0;
    int prevRecId = 0, spacingFromPrev = 0; // spacings in minutes
    int nextRecId = 0, spacingToNext = 0;
};

// Inserts the row; the times are written as their day numbers, unrounded.
void Insert_Planned_Load(const PlannedLoadRow& row);
// Deletes every planned load of the order, taken ones included; the rows changed.
int Delete_Planned_Loads(int orderPlant, int orderNumber);
// Takes the order's planned load of that record id: its record id moves below the live ones. The rows
// changed (0 when there is no such load).
int Take_Planned_Load(int orderPlant, int orderNumber, int recId);
