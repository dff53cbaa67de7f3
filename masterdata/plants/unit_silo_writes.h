#pragma once
// The plant program's writes of a batch unit's silo table (XQ_BU_SILOS) and of its physical silos
// (XQ_PHIS_SILOS) while it produces.

#include "core/types/datetime.h"

// Zeroes every requested, returned and actual quantity of the unit's silos.
void Clear_Unit_Silo_Requests(int plant, int unit);

// What the dispatch asks of a silo of the unit for a card: its requested quantity (also as the load's
// total so far), the base quantity, the returned concrete it makes up for (as batched and as weighed)
// and its weighing order. The actual quantities go back to 0. The rows changed.
struct UnitSiloRequest {
    double req = 0, baseReq = 0, returned = 0, returnedReal = 0;
    int weighOrder = 0;
};
int Write_Unit_Silo_Request(int plant, int unit, int silo, const UnitSiloRequest& request);

// What a silo of the unit delivered for the load; the target columns are written only when set.
struct UnitSiloTotals {
    double actual = 0, req = 0, actualTotal = 0, reqTotal = 0;
    bool withTargets = false;
    double target = 0, targetTotal = 0;
    int humidityPercent = 0;
};
void Write_Unit_Silo_Totals(int plant, int unit, int silo, const UnitSiloTotals& totals);

// The load's totals so far, at the start of a further batch: the batch's own requested, actual and
// target quantities go back to 0.
void Write_Unit_Silo_Batch_Totals(int plant, int unit, int silo, double reqTotal, double actualTotal,
                                  double targetTotal);

// What was added to the silo by hand for the load, as its actual total.
void Write_Unit_Silo_Actual_Total(int plant, int unit, int silo, double actualTotal);

// The moment up to which a physical silo's production use was posted to stock.
void Set_Silo_Last_Prod_To_Inv(int plant, int silo, DateTime at);
