/*
 * Works out the cost of one unit of an item from typed screen texts, ini settings and the pricing
 * engine. The small functions turn texts and settings into a plant, a distance, a contract and a
 * truck size, each with a fallback. Item_Cost takes those figures and adds material, transport and
 * plant addition. The engine caches are made once by the caller and passed to each calculation.
 */
#include "customers/prices/item_cost.h"

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/services/engine_services.h"
#include "core/trucks/truck_rows.h"
#include "core/types/format_settings.h"
#include "customers/contracts/contracts.h"

#include <QRegularExpression>

namespace {

bool wholeNumber(const QString& text, int& value) {
    // The pattern refuses "+5" and "12.5"; digits beyond the int range pass it and are then
    // refused by toInt, which leaves `value` at 0.
    static const QRegularExpression whole(QStringLiteral("^\\s*-?\\d+\\s*$"));
    if (!whole.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

int Item_Cost_Plant(const QString& typed) {
    int plant = 0;
    if (wholeNumber(typed, plant))
        return plant;
    return ini::general::plantDefault();
}

double Plant_Addition(int plant) {
    if (plant < 1 || plant > 3)
        return 0;
    double value = 0;
    if (!parseNumber(ini::plants::addition.text(QString::number(plant)), value))
        return 0;
    return value;
}

bool Range_Text_Recalculates(const QString& typed) {
    return Is_Decimal_Text(typed);
}

int Range_Distance(const QString& typed) {
    int distance = 0;
    // A minus is kept, so "-5" gives -5, while "12.5" and blank text give 0.
    return wholeNumber(typed, distance) ? distance : 0;
}

int Default_Trans_Contract() {
    return ini::general::defTransContract();
}

QString Trans_Contract_Description(int number) {
    const auto q = Open_Sql(QStringLiteral("select TRC_DESCRIPTION from XQ_TRANS_CONT where TRC_NUMBER = :N"),
                            {{"N", number}});
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

double Average_Truck_Size() {
    double size = 0;
    // A truck table that cannot be read counts as a missing row.
    Run_Tolerated([&size] {
        // With no row, or after a failed read, size stays 0 and the setting below is used.
        if (const std::optional<TruckRow> truck = Read_Truck(0))
            size = truck->netQnt;
    });
    if (size != 0)
        return size;
    return ini::concrete::avarageTruckSize.whole();
}

ItemCostCaches Make_Item_Cost_Caches() {
    return {Engine_Services().Create_Contract_Cache(), Engine_Services().Create_Trans_Contract_Cache()};
}

ItemCostFigures Item_Cost(const QString& item, int plant, int distance, int transContract, double truckSize,
                          const ItemCostCaches& caches) {
    ItemCostFigures f;
    f.addition = Plant_Addition(plant);
    if (item.isEmpty())
        return f;
    // One moment serves both costs, so material and transport are priced at the same time.
    const DateTime now = Now();
    f.material = Engine_Services().Get_Item_Mat_Cost(item, plant, 0, now);
    if (truckSize > 0) {
        ItemTransCostRequest request;
        request.itemCode = item;
        request.plant = plant;
        request.transContract = transContract;
        request.averageTruckSize = truckSize;
        request.date = now;
        request.localDistance = distance;
        // The engine gets plain pointers; the caller's shared pointers keep the caches alive
        // during the call.
        f.transport = Engine_Services().Get_Item_Trans_Cost(request, caches.contracts.get(),
                                                            caches.transContracts.get());
    }
    f.total = f.material + f.transport + f.addition;
    return f;
}
