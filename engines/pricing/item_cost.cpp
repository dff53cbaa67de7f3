/*
 * Estimates the unit cost of an item by running the card and transport calculations on assumed
 * input. For the material, a batch card is filled for a fixed quantity, the plant's technical
 * additions are applied to it, and the total is divided by the quantity. For the transport, one
 * trip of an average truck is priced and the amount divided by its load. In both, plant 0 stands
 * for the configured plant.
 */
#include "engines/pricing/item_cost.h"

#include "core/books/batch_books.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/dispatch/time_frames.h"
#include "core/items/item_rows.h"
#include "core/runtime/settings.h"
#include "core/services/engine_services.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "engines/batch/batch_card.h"
#include "engines/pricing/trans_price.h"

namespace {

constexpr double kEstimateQnt = 8.0;
constexpr int kTechAdditionsTable = 3205;
// The start of a book period as stored may differ from the one asked by binary noise.
constexpr double kPeriodSlack = 0.0001;

int plantOrDefault(int plant) {
    return plant != 0 ? plant : ini::concrete::plant();
}

// The quantity range is tested against the estimate's 8 units: a row from 5 to 10 applies, one
// from 10 to 20 does not. With an upper limit of 0 the lower one is ignored too. A period code
// below 1 sets no time limit.
bool applies(TQZRZQQuery& q, DateTime date) {
    if (q.FieldByName(QStringLiteral("TCA_ADDITION_TYPE")).AsInteger() <= 0)
        return false;
    const double to = q.FieldByName(QStringLiteral("TCA_PROD_QTY_TO")).AsFloat();
    if (to > 0 &&
        (kEstimateQnt < q.FieldByName(QStringLiteral("TCA_PROD_QTY_FROM")).AsFloat() || kEstimateQnt > to))
        return false;
    const int period = int(q.FieldByName(QStringLiteral("TCA_PERIOD_CODE")).AsInteger());
    return period < 1 || Dm_additions()->get_time_frame(period, date) >= 1;
}

// The plant's technical additions of the book period that starts at periodStart, applied to the card.
void applyTechAdditions(BatchCard& card, int plant, DateTime periodStart, DateTime date) {
    auto q = Open_Sql(
        QStringLiteral("select * from XQ_TECH_ADD where TCA_PLANT = :P and TCA_BU_NUMBER = 0"
                       " and TCA_START_DATE <= :HI and TCA_START_DATE >= :LO"
                       " order by TCA_START_DATE, TCA_ADDITION_TYPE, TCA_PERIOD_CODE, TCA_PROD_QTY_FROM"),
        {{"P", plant}, {"HI", periodStart.days() + kPeriodSlack}, {"LO", periodStart.days() - kPeriodSlack}});
    for (; !q->Eof(); q->Next()) {
        if (!applies(*q, date))
            continue;
        int book = 0;
        Get_Val_Fld_Int(kTechAdditionsTable,
                        int(q->FieldByName(QStringLiteral("TCA_ADDITION_TYPE")).AsInteger()),
                        QStringLiteral("OPERATION_BOOK_NUMBER"), book);
        if (book <= 0)
            continue;
        // A stored quantity of 0 counts as a factor of 1.
        const double factor = q->FieldByName(QStringLiteral("TCA_QNT")).AsFloat();
        card.Modify_book(book, factor != 0 ? factor : 1, false, false);
    }
}

} // namespace

double Get_Item_Mat_Cost(const QString& itemCode, int plant, int batchBook, DateTime date) {
    plant = plantOrDefault(plant);
    // The date goes in and the start of the plant's book period comes back in the same variable;
    // the additions are looked up by it.
    DateTime periodStart = date;
    int book = Get_Plant_Batch_Book(plant, periodStart);
    if (batchBook != 0 && batchBook != book) {
        // The additions belong to the plant's own book.
        book = batchBook;
        periodStart = DateTime();
    }
    BatchCard card;
    card.SilentMode = true; // an estimate stores no card
    card.Plant_no = plant;
    card.Batch_book = book;
    card.Item_Code = itemCode;
    card.Calc_datetime = date;
    card.Prod_qnt = kEstimateQnt;
    card.Calc_qnt();
    // The additions change the card after its quantities are worked out and before its cost, which
    // has to include them.
    if (periodStart.days() > 0)
        applyTechAdditions(card, plant, periodStart, date);
    card.Calc_Cost(true);
    const double cost = card.Total_Cost / card.Prod_qnt;
    card.close(false);
    return cost;
}

double Get_Item_Trans_Cost(const ItemTransCostRequest& request, ContractCache& contracts,
                           TransContractCache& transContracts) {
    TransPricing t;
    t.plant = plantOrDefault(request.plant);
    t.truckType = ini::general::defTruckType();
    const auto item = Lookup_Item_Code(request.itemCode);
    t.itemGroup = item ? item->transportGroupC : 0;
    t.distance = int(Delphi_Round(request.localDistance));
    t.transContract = request.transContract;
    t.minimumFlag = false;
    // Arrival and departure are the same moment, so the estimate has no stay at the site.
    t.leaveSite = t.arrival = t.date = request.date;
    t.quantity = request.averageTruckSize;
    t.contract = 0;
    if (!Calc_Trans_Price_Cost(t, contracts, transContracts) || request.averageTruckSize == 0)
        return 0;
    // The amount is for the whole load: 240 for a truck of 8 gives 30 a unit.
    return t.transAmount / request.averageTruckSize;
}
