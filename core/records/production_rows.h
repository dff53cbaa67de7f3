#pragma once
// Writers of a load's production rows, which belong with the docket tables: the weighed quantity of
// one silo in one batch (XQ_SHD_BATCH_QNT). A row is keyed by docket plant and number and the
// controller's batch id; before a docket exists the key stands in negated.

#include <QtGlobal>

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
