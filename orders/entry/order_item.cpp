/*
 * Resolves a typed item code into its selling unit, production item and conversion ratios, then
 * derives the alias and the scheduled quantity from such values. Choose_Order_Item does the
 * lookups and reports through its result how far it got; Order_Item_Alias falls back on the
 * proposal it leaves behind.
 */
#include "orders/entry/order_item.h"

#include "core/items/item_rows.h"
#include "core/types/rounding.h"
#include "core/values/value_calcs.h"
#include "core/values/value_readers.h"
#include "masterdata/items/items.h"

namespace {

constexpr int kUnits = 301;

QString unitDescription(int unit) {
    QString text;
    Get_Val_Desc(kUnits, unit, text);
    return text;
}

} // namespace

OrderItemChoice Choose_Order_Item(const QString& typed) {
    OrderItemChoice c;
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return c;
    const auto item = Lookup_Item_Code(code);
    if (!item) {
        c.result = OrderItemChoice::Result::NotFound;
        return c;
    }
    // Filled before the unit is tested, so a NoUnit result still carries the item's code and
    // description.
    c.code = item->itemCode;
    c.description = item->description;
    c.productionCode = item->productionCode;
    c.unit = item->unitCode;
    if (c.unit == 0) {
        c.result = OrderItemChoice::Result::NoUnit;
        return c;
    }
    c.result = OrderItemChoice::Result::Found;
    c.unitDescription = c.productionUnitDescription = unitDescription(c.unit);
    c.productionItem = c.code;
    c.productionRatio = 1;
    if (item->invCalc == 1 && !item->baseItemInv.trimmed().isEmpty()) {
        c.productionItem = item->baseItemInv;
        c.productionRatio = item->baseItemQntInv;
        // The ratio stored on the item wins; only a stored 0 is replaced by one worked out from
        // the two units. When the base item is not found, the sold unit's description stays and no
        // alias is proposed.
        if (const auto base = Lookup_Item_Code(item->baseItemInv)) {
            c.productionUnitDescription = unitDescription(base->unitCode);
            if (c.productionRatio == 0) {
                qint64 multiplier = 1, divider = 1;
                c.productionRatio = Get_Unit_Ratio(c.unit, base->unitCode, multiplier, divider);
            }
            c.aliasProposal = base->description;
        }
        // A ratio still 0 here would turn every scheduled quantity into 0, so it becomes one to
        // one.
        if (c.productionRatio == 0)
            c.productionRatio = 1;
    }
    // Installations whose units carry no water ratio take the production ratio.
    double water = 0;
    if (Find_Val_Fld(kUnits, c.unit, QStringLiteral("WATER_UNIT_RATIO")) >= 0)
        Get_Val_Fld_Real(kUnits, c.unit, QStringLiteral("WATER_UNIT_RATIO"), water);
    // A water ratio of 0.5 with a production ratio of 2 gives 1; without a water ratio the result
    // is 2.
    c.trimWaterRatio = water != 0 ? water * c.productionRatio : c.productionRatio;
    return c;
}

QString Order_Item_Alias(const OrderItemChoice& item, int customer, int site, bool& found) {
    const auto alias = customer > 0 && site > 0 ? Read_Item_Alias(item.code, customer, site) : std::nullopt;
    found = alias.has_value();
    return found ? *alias : item.aliasProposal;
}

double Scheduled_Quantity(double ordered, double productionRatio) {
    // For example, 7.5 ordered at a ratio of 0.333 is 2.4975 and becomes 2.50.
    return Round_By(QStringLiteral("R"), ordered * productionRatio, 0.01);
}
