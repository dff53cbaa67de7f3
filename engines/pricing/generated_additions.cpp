/*
 * Replaces a docket's generated customer additions: the rows of the previous run are deleted, then
 * the contract's automatic additions are inserted, then those of the order. Both sources go
 * through one helper that shares the set of codes inserted so far, so the contract comes first and
 * wins a clash. No amount is worked out here; a row gets its item, quantity and explanation.
 */
#include "engines/pricing/generated_additions.h"

#include "core/dispatch/time_frames.h"
#include "core/dockets/docket_rows.h"
#include "core/orders/order_rows.h"
#include "core/runtime/log.h"
#include "core/types/rounding.h"
#include "engines/pricing/contracts.h"
#include "engines/pricing/docket_pricing.h"

#include <QSet>

namespace {

void insertGenerated(DocketPriceRun& run, const DocketPricing& d, int code, const QString& item,
                     double quantity, const QString& explain, QSet<int>& inserted) {
    // An automatic and an order addition of one value-table line share the key: the first stays.
    if (inserted.contains(code)) {
        Write_Log(QStringLiteral("Docket %1/%2: addition %3 generated twice, the second is left out")
                      .arg(d.row.plant)
                      .arg(d.row.number)
                      .arg(code),
                  kPricingLog);
        return;
    }
    inserted.insert(code);
    run.writes.insertGeneratedAddition(d.row.plant, d.row.number, code, item, quantity, explain);
}

} // namespace

void Price_Generated_Additions(DocketPricing& d, DocketPriceRun& run) {
    // Tested before the delete, so an invoiced or fixed-price docket keeps the generated rows it
    // has.
    if (!run.price || d.invoiced || d.row.fixedPrice)
        return;
    // Removed before they are generated again, with an order or without: a second run must not find
    // the first run's rows under the keys it inserts.
    run.writes.deleteGeneratedAdditions(d.row.plant, d.row.number);
    QSet<int> inserted;
    if (d.contract > 0 && d.row.qnt > 0) {
        const int slot = Open_Contract_Slot(run.contracts, d.contract, d.row.date);
        TDm_Contracts* m = slot > 0 ? &run.contracts.slot(slot) : nullptr;
        if (m && m->num_of_auto_add > 0) {
            TQZRZQQuery& rules = m->cont_additions;
            for (rules.First(); !rules.Eof(); rules.Next()) {
                // The zone is passed on when the docket is calculated at its own plant; for
                // another plant -1 takes its place.
                int zone = d.calcPlant != d.row.plant ? -1 : d.plantRow.zone;
                const double quantity = Dm_additions()->get_addition_qnt(
                    d.calcPlant, zone, d.row.date,
                    int(rules.FieldByName(QStringLiteral("AAD_ADDITION_CODE")).AsInteger()));
                if (quantity <= 0)
                    continue;
                const int type = int(rules.FieldByName(QStringLiteral("AAD_ADDITION_TYPE")).AsInteger());
                insertGenerated(run, d, -type, run.kindItemOf(kCustomerAdditionKinds, type), quantity,
                                rules.FieldByName(QStringLiteral("CAD_ADDITION_DESC")).AsString(), inserted);
            }
        }
    }
    if (d.row.orderNumber <= 0)
        return;
    QList<OrderAdditionRow> rows = Read_Order_Additions(d.row.orderPlant, d.row.orderNumber);
    rows.removeIf([](const OrderAdditionRow& a) { return a.code <= 0; });
    if (rows.isEmpty())
        return;
    // Hand-entered codes hold back the order's additions below, but not the contract's automatic
    // ones above.
    QSet<int> handEntered;
    for (const DocketAdditionRow& a : Read_Docket_Additions(d.row.plant, d.row.number, QStringLiteral("C")))
        if (a.code > 0)
            handEntered.insert(a.code);
    for (const OrderAdditionRow& a : rows) {
        // Halves go to the even neighbour: 0.5 becomes 0 and the addition is skipped, 1.5 becomes
        // 2.
        const qint64 quantity = Delphi_Round(a.qnt);
        if (a.additionType != QLatin1String("D") || quantity <= 0 || handEntered.contains(a.code))
            continue;
        QString item = a.item.trimmed();
        if (item.isEmpty())
            item = run.kindItemOf(kCustomerAdditionKinds, a.code);
        insertGenerated(run, d, -a.code, item, double(quantity), a.explain, inserted);
    }
}
