/*
 * Sets the customer, carrier and actual distances of a docket before transport is priced by them.
 * One lookup serves both sides when the run asks for either, and a side not asked for is refreshed
 * by a lookup of its own. With a quantity of 0 or less no field changes.
 */
#include "engines/pricing/docket_distances.h"

#include "core/sites/site_rows.h"
#include "engines/pricing/docket_pricing.h"

void Price_Distances(DocketPricing& d, DocketPriceRun& run) {
    double custLooked = 0;
    double carrierLooked = 0;
    bool lookedUp = false;
    if ((run.custDistance || run.carrierDistance) && d.row.qnt > 0) {
        int origin = d.row.physPlant;
        std::optional<SiteDistance> second;
        if (d.row.externalSupp != 0) {
            const std::optional<SiteRow> site = Read_Site({0, d.row.externalSupp, d.row.retShdPlant});
            // A supplier site that is missing, or has no zone, leaves the origin at the docket's
            // physical plant.
            const int zone = site ? site->zone : 0;
            const int zonePlant = zone >= 1 ? run.firstPlantOfZone(zone) : 0;
            if (zonePlant != 0) {
                origin = zonePlant;
                const auto first = run.distance(d, origin);
                carrierLooked = first ? first->carrierDistance : 0;
                d.actualDist = first ? first->actualDistance : 0;
            }
            // The second lookup decides success and leaves the actual distance alone.
            second = run.distance(d, origin);
            // An outside supplier's route without a carrier distance uses the actual one: a
            // carrier distance of 0 and an actual distance of 18 give 18.
            if (carrierLooked == 0)
                carrierLooked = second ? second->actualDistance : 0;
        } else {
            second = run.distance(d, origin);
            carrierLooked = second ? second->carrierDistance : 0;
            d.actualDist = second ? second->actualDistance : 0;
        }
        lookedUp = second.has_value();
        custLooked = lookedUp ? second->customerDistance : 0;
    }
    const bool recompute = d.row.qnt > 0;
    // Refreshes one stored distance from the physical plant, and leaves a negative one untouched.
    // It sets actualDist as well, so the last refresh that looks anything up decides that field.
    const auto again = [&](double& dist, bool customer) {
        if (dist < 0 || !recompute)
            return;
        const auto r = run.distance(d, d.row.physPlant);
        dist = r ? (customer ? r->customerDistance : r->carrierDistance) : 0;
        d.actualDist = r ? r->actualDistance : 0;
    };
    if (run.custDistance && recompute) {
        // The stored minutes and short quantity belong to the old distance, so they are dropped
        // together with it. A failed lookup gives a distance of 0, not the old value.
        d.custWait = -1;
        d.custShort = -1;
        d.custDist = lookedUp ? custLooked : 0;
    } else {
        again(d.custDist, true);
    }
    if (run.carrierDistance && recompute) {
        d.tranWait = -1;
        d.tranShort = -1;
        d.tranDist = lookedUp ? carrierLooked : 0;
    } else {
        again(d.tranDist, false);
    }
}
