/*
 * Works out what one usage unit of a material costs from three look-ups: the batch book's source
 * row, the dated prices of that source and the material's unit factor. Get_Raw_Mat_Unit_Cost
 * drives the others and keeps each result in the caller's cache, so a repeated request with the
 * same key runs no query. Price changes made meanwhile are therefore not seen while that cache is
 * in use.
 */
#include "engines/card/raw_mat_cost.h"

#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/values/value_calcs.h"
#include "engines/card/card_model.h"

namespace {

constexpr int kUnknownCost = 999;

} // namespace

std::optional<double> Latest_Raw_Price(int supplier, int supplierPlant, int rawMat, int plant,
                                       DateTime date) {
    auto q =
        Open_Sql(QStringLiteral("select RMP_PRICE from XQ_RAW_PRICE where RMP_SUPP_CODE = :S"
                                " and RMP_SUPP_PLANT = :SP and RMP_RAW_MAT_CODE = :R and RMP_PLANT = :P"
                                " and RMP_DATE <= :D order by RMP_DATE desc"),
                 {{"S", supplier}, {"SP", supplierPlant}, {"R", rawMat}, {"P", plant}, {"D", date.days()}});
    // The newest date comes first, so the first row is the answer. Returning nullopt rather than 0
    // lets the caller tell a missing price from a price of 0.
    if (q->Eof())
        return std::nullopt;
    return q->Fields(0).AsFloat();
}

double Raw_Mat_Usage_Factor(const RawMatRow& rm) {
    // A zero in either part means the material has no factor of its own, and the test also keeps
    // the divisor from being zero. Parts of 1 and 1000 give 0.001.
    if (rm.usageFactorM != 0 && rm.usageFactorD != 0)
        return rm.usageFactorM / rm.usageFactorD;
    qint64 m = 1, d = 1;
    return Get_Unit_Ratio(rm.usageUnit, rm.stockUnit, m, d);
}

double Raw_Mat_Stock_Factor(int rawMat) {
    auto q = Open_Kept_Sql(
        QStringLiteral("select RM_USAGE_FACTOR_M, RM_USAGE_FACTOR_D, RM_USAGE_UNIT, RM_STOCK_UNIT"
                       " from XQ_RAW_MAT where RM_CODE = :C"),
        {{"C", rawMat}});
    if (q->Eof())
        return 1;
    RawMatRow rm;
    rm.usageFactorM = q->Fields(0).AsFloat();
    rm.usageFactorD = q->Fields(1).AsFloat();
    rm.usageUnit = int(q->Fields(2).AsInteger());
    rm.stockUnit = int(q->Fields(3).AsInteger());
    return Raw_Mat_Usage_Factor(rm);
}

int Get_Raw_Mat_Unit_Cost(int rawMat, int batchBook, int plant, CostCache& cache, DateTime date,
                          double& cost) {
    const DateTime day = date.datePart();
    const QString key =
        QStringLiteral("%1R%2P%3B%4").arg(rawMat).arg(batchBook).arg(plant).arg(qint64(day.days()));
    auto cached = cache.constFind(key);
    if (cached == cache.cend()) {
        auto src = Open_Kept_Sql(
            QStringLiteral("select BBS_SUPP_CODE, BBS_PLANT_CODE, BBS_DEFAULT_PRICE from XQ_BBK_RAW_SRC"
                           " where BBS_BOOK_NO = :B and BBS_RAW_MAT_CODE = :R"),
            {{"B", batchBook}, {"R", rawMat}});
        // Stays at -1 without a source row and is cached like that, so an unknown cost is not
        // looked up again. With a source, a general price of 50, a surcharge of 5 and a factor of
        // 0.001 give 0.055; without a general price the default stands in for the 50.
        double found = -1;
        if (!src->Eof()) {
            const int supplier = int(src->Fields(0).AsInteger());
            const int supplierPlant = int(src->Fields(1).AsInteger());
            found =
                Latest_Raw_Price(supplier, supplierPlant, rawMat, 0, date).value_or(src->Fields(2).AsFloat());
            // The plant's price is a surcharge on the general one.
            found += Latest_Raw_Price(supplier, supplierPlant, rawMat, plant, date).value_or(0);
            // The stock unit's factor is read only for a material that has a source.
            found *= Raw_Mat_Stock_Factor(rawMat);
        }
        cached = cache.insert(key, Tcost_rec{plant, day, rawMat, found});
    }
    if (cached->Rm_cost < 0) {
        cost = 0;
        return kUnknownCost;
    }
    cost = cached->Rm_cost;
    return 0;
}
