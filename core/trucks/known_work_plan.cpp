/*
 * Keeps a per-thread stack of work-plan rows, linked through the objects themselves, which a
 * lookup by truck walks from the innermost outwards.
 */
#include "core/trucks/known_work_plan.h"

namespace {
thread_local const Known_Work_Plan_Docket* t_knownDocket = nullptr;
} // namespace

Known_Work_Plan_Docket::Known_Work_Plan_Docket(int truck, int oPlant, int oNumber, int dPlant, int dNumber)
    : truckId(truck), orderPlant(oPlant), orderNumber(oNumber), docketPlant(dPlant), docketNumber(dNumber),
      m_outer(t_knownDocket) {
    t_knownDocket = this;
}

Known_Work_Plan_Docket::~Known_Work_Plan_Docket() {
    // Objects must die in reverse order of construction, on the thread that made them, or the head
    // would point at a dead one.
    t_knownDocket = m_outer;
}

const Known_Work_Plan_Docket* Known_Work_Plan_Docket::of(int truck) {
    for (const Known_Work_Plan_Docket* k = t_knownDocket; k; k = k->m_outer)
        if (k->truckId == truck)
            return k;
    return nullptr;
}
