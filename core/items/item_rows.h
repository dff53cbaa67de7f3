#pragma once
// The typed row of an item (XQ_ITEMS) and its readers: one item by code, many in one statement, and
// the column list with its builder for a join (core/db/typed_rows.h). Codes compare without case.

#include "core/db/typed_rows.h"

struct ItemRow {
    QString itemCode;
    QString description;
    QString shortDescription;
    int objectNo = 0;
    int productionCode = 0;
    QString groupCode;
    int unitCode = 0;
    int taxCode = 0;
    bool unTaxed = false;
    double baseFactor = 0;
    QString weighOnExit;  // "T"/"F" as stored
    QString weighOnEntry; // "T"/"F" as stored
    // How the item is priced and invoiced: as itself, or as a quantity of a base item.
    int prcCalc = 0;
    QString baseItemPrc;
    double baseItemQntPrc = 0;
    int invCalc = 0;
    QString baseItemInv;
    double baseItemQntInv = 0;
    double maxQnt = 0;
    double minQnt = 0;
    int sellUnit = 0;
    int transportGroupC = 0;
    int transportGroupT = 0;
    double transportCost = 0;
    int customer = 0;
    QString inTank;
    QString qntDiscountItem;
    // The English texts, the packages, the purchase side's price and inventory calculation, and the
    // item's modification mark.
    QString descriptionEng;
    QString shortDescriptionEng;
    int pprcCalc = 0;
    QString pbaseItemPrc;
    double pbaseItemQntPrc = 0;
    int pinvCalc = 0;
    QString pbaseItemInv;
    double pbaseItemQntInv = 0;
    int sellPkgSize = 0;
    int purchaseUnit = 0;
    int purchasePkgSize = 0;
    int modifFlag = 0;
};

const RowShape<ItemRow>& Item_Row_Shape();
// The item of a typed code, compared without case and without trailing blanks; nothing when no item
// has it.
std::optional<ItemRow> Lookup_Item_Code(const QString& code, int dbNumber = 0);
// The items of the codes by code as stored; a code no item has is missing.
QHash<QString, ItemRow> Read_Items(const QList<QString>& codes, int dbNumber = 0);

// The items of a group: those whose code begins with the group's code (compared without case, the
// group code's surrounding blanks dropped) and that have a unit, by code.
std::vector<ItemRow> Read_Group_Items(const QString& groupCode, int dbNumber = 0);

// The item of the code as Lookup_Item_Code finds it, by one statement kept prepared: the plant reads
// the item of every load it starts and of every docket it builds.
std::optional<ItemRow> Read_Item_Kept(const QString& code);
