/*
 * Inserts, takes and deletes the planned loads of an order. Taking a load is an update of its
 * record id, not a delete, so the row stays in the table but drops out of reads that ask for ids
 * above 0. No transaction is opened here, so the caller decides what is committed together.
 */
#include "orders/rows/planned_load_writes.h"

#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"

namespace {
// How far a taken load's record id moves down.
constexpr int kTakenOffset = 1000000;
} // namespace

// The links to the previous and next load are stored as given; nothing here checks them against
// the order's other rows.
void Insert_Planned_Load(const PlannedLoadRow& row) {
    Insert_Sql_Row(QStringLiteral("XQ_SCHDLD_LOAD_REQ"),
                   {{QStringLiteral("SLR_ORDER_PLANT"), row.orderPlant},
                    {QStringLiteral("SLR_ORDER_NUM"), row.orderNumber},
                    {QStringLiteral("SLR_REC_ID"), row.recId},
                    {QStringLiteral("SLR_SCHDLD_PLANT"), row.plant},
                    {QStringLiteral("SLR_SCHDLD_START_LOAD"), row.startLoad.days()},
                    {QStringLiteral("SLR_SCHDLD_LEAVE_PLANT"), row.leavePlant.days()},
                    {QStringLiteral("SLR_SCHDLD_ARRIVE_ON_SITE"), row.arriveOnSite.days()},
                    {QStringLiteral("SLR_SCHDLD_START_POUR"), row.startPour.days()},
                    {QStringLiteral("SLR_SCHDLD_START_WASH"), row.startWash.days()},
                    {QStringLiteral("SLR_SCHDLD_LEAVE_SITE"), row.leaveSite.days()},
                    {QStringLiteral("SLR_SCHDLD_RET_TO_PLANT"), row.retToPlant.days()},
                    {QStringLiteral("SLR_SCHDLD_RET_PLANT"), row.retPlant},
                    {QStringLiteral("SLR_SCHDLD_TRUCK_ID"), row.truckId},
                    {QStringLiteral("SLR_PREV_REC_ID"), row.prevRecId},
                    {QStringLiteral("SLR_SPACING_FROM_PREV"), row.spacingFromPrev},
                    {QStringLiteral("SLR_NEXT_REC_ID"), row.nextRecId},
                    {QStringLiteral("SLR_SPACING_TO_NEXT"), row.spacingToNext}});
}

// There is no condition on the record id, so loads already moved below 0 go too.
int Delete_Planned_Loads(int orderPlant, int orderNumber) {
    return Exec_Sql(
        QStringLiteral("delete from XQ_SCHDLD_LOAD_REQ where SLR_ORDER_PLANT = :P and SLR_ORDER_NUM = :N"),
        {{"P", orderPlant}, {"N", orderNumber}});
}

// Load 3 becomes -999997, so taken loads keep their relative order and stay distinct. This holds
// for ids under 1000000; a larger one would not end up below 0. A second call with the same id
// matches no row and returns 0, which tells the caller the load was already gone. Neighbouring
// rows keep the old number in their previous and next links.
int Take_Planned_Load(int orderPlant, int orderNumber, int recId) {
    // Kept prepared: every saved load request of a planned order runs it.
    return Exec_Kept_Sql(
        QStringLiteral("update XQ_SCHDLD_LOAD_REQ set SLR_REC_ID = SLR_REC_ID - :OFFSET"
                       " where SLR_ORDER_PLANT = :P and SLR_ORDER_NUM = :N and SLR_REC_ID = :R"),
        {{"OFFSET", kTakenOffset}, {"P", orderPlant}, {"N", orderNumber}, {"R", recId}});
}
