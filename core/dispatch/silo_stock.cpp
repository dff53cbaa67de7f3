/*
 * Answers questions about items, plants and descriptions, each with its own queries and with
 * nothing kept between calls. The replacement search follows table rows from item to item, while
 * the plant mapping first finds the item's group type and then uses it as part of the mapping key.
 * Rounding needs no database.
 */
#include "core/dispatch/silo_stock.h"

#include "core/db/db_query.h"
#include "core/types/rounding.h"

#include <QSet>
#include <QStringList>
#include <cmath>
#include <functional>

bool Is_Item_Replacement(const QString& mainItem, const QString& sought) {
    // Depth first in row order; an item already asked is not asked again.
    QSet<QString> visited;
    std::function<bool(const QString&)> search = [&](const QString& main) {
        if (visited.contains(main))
            return false;
        visited.insert(main);
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("select ITMR_REPLACED from XQ_ITEMS_REPLACE where ITMR_MAIN_ITEM_CODE = :M"));
        q.ParamByName(QStringLiteral("M")).setAsString(main);
        q.Open();
        QStringList replaced;
        for (q.First(); !q.Eof(); q.Next())
            replaced << q.Fields(0).AsString();
        // The direct replacements are compared before one of them is followed. With rows A to B
        // and B to C, seeking C from A asks A, finds only B, then asks B and finds C.
        if (replaced.contains(sought))
            return true;
        for (const QString& next : replaced)
            if (search(next))
                return true;
        return false;
    };
    return search(mainItem);
}

// The search starts from b and seeks a, so the order of the arguments matters. The equality test
// is needed because the search does not compare its starting item: A is found from A only when
// rows lead back to it.
bool Is_Same_Or_Replacement(const QString& a, const QString& b) {
    return a == b || Is_Item_Replacement(b, a);
}

bool Get_Plant_Mapping(int physicalPlant, int company, const QString& itemCode, int& printerNumber,
                       int& itemGroupType, int& logicalPlant) {
    // The outputs are set before the first query, so they hold defined values on a false return.
    // An item without a row or group leaves the type 0; a missing mapping row leaves the item's
    // own group type.
    logicalPlant = physicalPlant;
    itemGroupType = 0;
    printerNumber = 0;
    {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("select G.OBJECT_TYPE from XQ_ITEMS I, XQ_ITEM_GROUPS G where I.ITEM_CODE = :I "
                           "and G.GROUP_CODE = I.GROUP_CODE"));
        q.ParamByName(QStringLiteral("I")).setAsString(itemCode);
        q.Open();
        if (q.IsEmpty())
            return false;
        itemGroupType = int(q.Fields(0).AsInteger());
    }
    TQZRZQQuery q;
    q.setSqlText(
        QStringLiteral("select PLM_LOGICAL_PLANT, PLM_CONVERTED_ITEM_G_TYPE, PLM_PRINTER_NUMBER from "
                       "XQ_PLANT_MAPPING where PLM_PHYSICAL_PLANT = :P and PLM_COMPANY = :C and "
                       "PLM_ITEM_GROUP_TYPE = :T order by PLM_EXTRA_CODE"));
    q.ParamByName(QStringLiteral("P")).setAsInteger(physicalPlant);
    q.ParamByName(QStringLiteral("C")).setAsInteger(company);
    q.ParamByName(QStringLiteral("T")).setAsInteger(itemGroupType);
    q.Open();
    if (q.IsEmpty())
        return false;
    // When several rows fit, the one with the lowest PLM_EXTRA_CODE is used. A 0 in the plant or
    // type column means no change: logical plant 0 with converted type 4 keeps the physical plant
    // and gives type 4. The printer number is taken as it is, even 0.
    if (const int logical = int(q.Fields(0).AsInteger()); logical != 0)
        logicalPlant = logical;
    if (const int converted = int(q.Fields(1).AsInteger()); converted != 0)
        itemGroupType = converted;
    printerNumber = int(q.Fields(2).AsInteger());
    return true;
}

// The step follows the absolute value, so both signs round alike: -1234.56 has size 1234.56, takes
// step 0.1 and becomes -1234.6. A limit belongs to the finer step: 1000 still uses 0.01.
double Round_By_Size(double value) {
    const double size = std::abs(value);
    const double step = size <= 10 ? 0.0001 : size <= 1000 ? 0.01 : size <= 10000 ? 0.1 : 1;
    return Round_By(QStringLiteral("R"), value, step);
}

namespace {

// The statement must name its one parameter K and select the wanted text as its first column.
QString lookupText(const QString& sql, int key) {
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.ParamByName(QStringLiteral("K")).setAsInteger(key);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

} // namespace

void Get_Test_Desc(int testId, QString& text) {
    text = lookupText(QStringLiteral("select TDF_DESC from XQ_TESTS_DEF where TDF_ID = :K"), testId);
}

void Get_Raw_Mat_Desc(int rawMat, QString& text) {
    text = lookupText(QStringLiteral("select RM_DESCRIPTION from XQ_RAW_MAT where RM_CODE = :K"), rawMat);
}
