#pragma once
// What the item details dialog decides and writes besides the item row itself: the checks of Ok, the
// values its entries become, and the item's property values and aliases, each rewritten whole
// (a delete and its inserts, all or nothing) when its page was shown.

#include <QList>
#include <QString>
#include <array>
#include <optional>

// --- Ok

// The four base-item quantities in the order Ok checks them: sale price, sale inventory, purchase
// price, purchase inventory.
inline constexpr int Item_Base_Quantity_Count = 4;

// The message that stops Ok (untranslated), or empty: a base quantity whose text is empty or exactly
// "0" (whichever option is chosen), then an empty production code.
// The message refusing a base factor, maximum or minimum quantity that is not a number from 0 up
// (letters once became 0); empty boxes pass.
QString Item_Quantities_Refusal(const QString& baseFactor, const QString& maxQnt, const QString& minQnt);
// A checked quantity box's value ("." or "," as decimal separator); 0 when empty.
double Item_Quantity_Entry(const QString& text);

QString Item_Update_Refusal(const std::array<QString, Item_Base_Quantity_Count>& baseQuantities,
                            const QString& productionCode);
// The text a base quantity shows on opening: "1" for an empty text or "0".
QString Item_Shown_Base_Quantity(const QString& text);
// A unit or package size as stored: 0 for a text that is not a whole number, and for -1.
int Item_Unit_Entry(const QString& text);
// ITM_MODIF_FLAG after a save: 100, except that a pattern code (with "?") keeps its value.
int Item_Modif_Flag(const QString& itemCode, int current);

// One calculation option group with its base item and quantity.
struct ItemCalcOption {
    int option = 0; // 0 normal, 1 by base item, 2 by included or assembled items
    QString baseItem;
    double quantity = 0;
};
// The stored values for a chosen option (-1: none chosen, nothing changes): 1 keeps the base item and
// quantity, 0 and 2 clear them.
ItemCalcOption Item_Calc_Option(int chosen, const ItemCalcOption& typed, const ItemCalcOption& stored);

// --- the item row

// The columns of an item the dialog edits, in the names of the row.
struct ItemDetails {
    QString itemCode;
    QString description, descriptionEng, shortDescription, shortDescriptionEng;
    int unitCode = 0, taxCode = 0;
    bool unTaxed = false, weighOnExit = false, weighOnEntry = false;
    double baseFactor = 0, maxQnt = 0, minQnt = 0;
    int sellUnit = 0, sellPkgSize = 0, purchaseUnit = 0, purchasePkgSize = 0;
    int trnsGrpC = 0, trnsGrpT = 0, productionCode = 0, modifFlag = 0;
    // Sale price, sale inventory, purchase price, purchase inventory.
    std::array<ItemCalcOption, Item_Base_Quantity_Count> calc;
};
// Nothing when the item is missing.
std::optional<ItemDetails> Read_Item_Details(const QString& itemCode);
// Writes the edited columns of the item's row.
void Save_Item_Details(const ItemDetails& item);

// --- satellite rows: included and assembled items with a quantity, replacements without

enum class ItemSatellite { Include, Assemble, Replace };
struct ItemSatelliteRow {
    QString item;
    double quantity = 0;
};
// The rows of one side ("S" sale, "P" purchase), by the other item's code.
QList<ItemSatelliteRow> Read_Item_Satellites(ItemSatellite kind, const QString& mainItem,
                                             const QString& side);
// Writes a row: inserted when `previousItem` is empty, else the row of that item is changed.
void Save_Item_Satellite(ItemSatellite kind, const QString& mainItem, const QString& side,
                         const QString& previousItem, const ItemSatelliteRow& row);
void Delete_Item_Satellite(ItemSatellite kind, const QString& mainItem, const QString& item);

// --- specifications

struct ItemSpecLine {
    int specId = 0; // the line of the item's table of properties
    QString description;
    QString value; // rounded half up to 0.00001 when read
    QString remark;
};
// One line per line of the item's table of properties (its OBJECT_NO), with the stored value and
// remark of that line.
QList<ItemSpecLine> Read_Item_Specifications(const QString& itemCode);
// Rewrites the item's rows: one for every line whose value or remark is not empty. A value that is
// not a number stores the number its digits make (0 when none); an empty one stores nothing.
void Save_Item_Specifications(const QString& itemCode, const QList<ItemSpecLine>& lines);

// --- aliases

struct ItemAliasLine {
    QString custCode;
    QString custName;
    QString site;
    QString siteDescription;
    QString itemMix;     // the customer's own code of the item
    QString description; // the customer's own description
};
// The aliases whose customer and site exist.
QList<ItemAliasLine> Read_Item_Aliases(const QString& itemCode);
// Rewrites the item's aliases: one row for every line with a mix code or a description. A customer
// or site that is not a whole number stops the save with a DbError, leaving the rows as they were.
void Save_Item_Aliases(const QString& itemCode, const QList<ItemAliasLine>& lines);
// The customer's description of the item at the site as an order typed it, inside the caller's
// transaction: inserted when none was found (a refused insert, as when another user added one
// meanwhile, turns into the update), else updated.
void Save_Order_Item_Alias(const QString& itemCode, int customer, int site, const QString& description,
                           bool found);
