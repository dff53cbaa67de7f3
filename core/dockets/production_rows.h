#pragma once
// Writers of a load's production rows, which belong with the docket tables: the weighed quantity of
// one silo in one batch (XQ_SHD_BATCH_QNT), of one weighing channel in one batch
// (XQ_SHD_BATCH_SCALE_QNT), and the batch messages (XQ_SHD_BATCH_MSG). A row is keyed by docket plant
// and number; before a docket number exists the negated request key stands in. Also the end of a
// docket's production.

#include "core/types/datetime.h"

struct BatchQntRow {
    int plant = 0;
    int docketNumber = 0;
    int batchId = 0;
    int silo = 0;
    int rawMat = 0;
    double requested = 0;
    double target = 0;
    double actual = 0;
    double moisture = 0;
};

// Inserts the row; database errors reach the caller.
void Insert_Batch_Qnt(const BatchQntRow& row);

struct BatchScaleRow {
    int plant = 0, docketNumber = 0;
    int batchId = 0, scale = 0;
    double tareStart = 0, tareEnd = 0, actual = 0;
};
void Insert_Batch_Scale_Qnt(const BatchScaleRow& row);

// One alarm of a load: the unit, its batch, the silo and the controller's error code.
struct BatchMsgRow {
    int plant = 0, docketNumber = 0;
    DateTime at;
    int unit = 0, batchId = 0, silo = 0, errorCode = 0;
};
void Insert_Batch_Msg(const BatchMsgRow& row);

// Moves the batch, scale and message rows written under one key to another.
void Rekey_Production_Rows(int fromPlant, int fromNumber, int toPlant, int toNumber);

// A docket's status once its production has ended: the exported flag (1000) dropped, a trip phase of 0
// or 1 moved one step on, a later phase kept.
int Status_After_Production(int status);
// Ends the docket's production at that moment with the status rule above; with a production unit
// (prodUnit set) also the batcher and the unit. The rows changed (0: no such docket).
int End_Docket_Production(int plant, int number, DateTime at);
int End_Docket_Production(int plant, int number, DateTime at, int batcher, int prodUnit);
