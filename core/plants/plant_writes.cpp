/*
 * Writes rows of the plant tree, its batch units and the plant mappings, with values passed as
 * bound parameters rather than put into the SQL text. Companies and plants share XQ_BR_PL and
 * differ there by a T or F flag and by the company code. A new plant takes two calls in order,
 * Insert_Plant_Row and then Inherit_Defaults, because the second only updates a row that is
 * already there. No function here opens a transaction, so a caller that needs several writes to
 * stand or fall together must hold one around them.
 */
#include "core/plants/plant_writes.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"

#include <QStringList>

// The code goes in twice, as the row's own number and as its company code, so a search by company
// code finds the company's own row along with its plants.
void Insert_Company_Row(int code, const QString& name) {
    Insert_Sql_Row(QStringLiteral("XQ_BR_PL"), {{QStringLiteral("B_P_NUM"), code},
                                                {QStringLiteral("B_P_NAME"), name},
                                                {QStringLiteral("B_P_IS_COMPANY"), QStringLiteral("T")},
                                                {QStringLiteral("B_P_COMPANY_CODE"), code}});
}

void Insert_Plant_Row(int company, int code, const QString& name) {
    Insert_Sql_Row(QStringLiteral("XQ_BR_PL"), {{QStringLiteral("B_P_NUM"), code},
                                                {QStringLiteral("B_P_NAME"), name},
                                                {QStringLiteral("B_P_IS_COMPANY"), QStringLiteral("F")},
                                                {QStringLiteral("B_P_COMPANY_CODE"), company},
                                                {QStringLiteral("B_P_ZONE"), 0}});
}

// Copies through memory: one select on the company's row, then one update on the plant's. Values
// the plant already had in these columns are overwritten, and a plant number without a row changes
// nothing and is not reported.
void Inherit_Defaults(int company, int plant) {
    static const QStringList columns = {QStringLiteral("B_P_ROUND_RULE"),
                                        QStringLiteral("B_P_ROUND_FACTOR"),
                                        QStringLiteral("B_P_AUTHORIZED_DEALED"),
                                        QStringLiteral("B_P_VAT_00"),
                                        QStringLiteral("B_P_VAT_01"),
                                        QStringLiteral("B_P_VAT_10"),
                                        QStringLiteral("B_P_VAT_11"),
                                        QStringLiteral("B_P_WALK_IN_PRICE_LIST"),
                                        QStringLiteral("B_P_WALK_IN_CUST_NO")};
    auto from = Open_Sql(QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                             QStringLiteral(" from XQ_BR_PL where B_P_NUM = :c"),
                         {{"c", company}});
    // Each column name doubles as its parameter name, giving pieces such as "B_P_VAT_00 =
    // :B_P_VAT_00". A column added to the list is therefore selected, set and bound without
    // further changes.
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = :") + c;
    TQZRZQQuery to;
    to.setSqlText(QStringLiteral("update XQ_BR_PL set ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" where B_P_NUM = :plant"));
    for (const QString& c : columns) {
        // The empty check comes first, so no field is read when the company has no row; the null
        // value then takes the same path as an empty column.
        const QVariant v = from->IsEmpty() ? QVariant() : from->FieldByName(c).Value();
        // The rounding rule is text and needs an empty string as its fallback, while the other
        // columns are numeric and take 0.
        const QVariant empty = c == QLatin1String("B_P_ROUND_RULE") ? QVariant(QString()) : QVariant(0);
        to.ParamByName(c).setValue(v.isNull() ? empty : v);
    }
    to.ParamByName(QStringLiteral("plant")).setAsInteger(plant);
    to.ExecSQL();
}

int Delete_Plant_Row(int plant) {
    return Exec_Sql(QStringLiteral("delete from XQ_BR_PL where B_P_NUM = :p"), {{"p", plant}});
}

int Set_Plant_Last_Daily_Proc(int plant, double dayNumber) {
    return Exec_Sql(QStringLiteral("update XQ_BR_PL set B_P_LAST_DAILY_PROC = :D where B_P_NUM = :P"),
                    {{"D", dayNumber}, {"P", plant}});
}

// Both ends count: 10 to 12 touches 10, 11 and 12, and a start above the end matches nothing. The
// flag is not tested, so company rows numbered inside the range are stamped too.
int Set_Plants_Last_Daily_Proc(int fromPlant, int toPlant, double dayNumber) {
    return Exec_Sql(
        QStringLiteral("update XQ_BR_PL set B_P_LAST_DAILY_PROC = :D where B_P_NUM >= :F and B_P_NUM <= :T"),
        {{"D", dayNumber}, {"F", fromPlant}, {"T", toPlant}});
}

void Insert_Batch_Unit_Row(int plant, int unit, const QString& description) {
    Insert_Sql_Row(QStringLiteral("XQ_BATCH_UNITS"), {{QStringLiteral("BTU_PLANT"), plant},
                                                      {QStringLiteral("BTU_NUMBER"), unit},
                                                      {QStringLiteral("BTU_DESCRIPTION"), description}});
}

int Delete_Batch_Unit_Row(int plant, int unit) {
    return Exec_Sql(QStringLiteral("delete from XQ_BATCH_UNITS where BTU_NUMBER = :u and BTU_PLANT = :p"),
                    {{"u", unit}, {"p", plant}});
}

// The load key is bound as an integer, although the column it goes into is named for a date and
// time.
int Set_Batch_Unit_Sent_Card(int plant, int unit, int dispatcher, int loadKey) {
    return Exec_Sql(QStringLiteral("update XQ_BATCH_UNITS set BTU_TMP_DISPATCHER = :D, BTU_TMP_DATETIME = :T"
                                   " where BTU_PLANT = :P and BTU_NUMBER = :U"),
                    {{"D", dispatcher}, {"T", loadKey}, {"P", plant}, {"U", unit}});
}

void Insert_Plant_Mapping(const PlantMappingValues& m) {
    Insert_Sql_Row(QStringLiteral("XQ_PLANT_MAPPING"),
                   {{QStringLiteral("PLM_PHYSICAL_PLANT"), m.physicalPlant},
                    {QStringLiteral("PLM_ITEM_GROUP_TYPE"), m.itemGroupType},
                    {QStringLiteral("PLM_COMPANY"), m.company},
                    {QStringLiteral("PLM_EXTRA_CODE"), 0},
                    {QStringLiteral("PLM_LOGICAL_PLANT"), m.logicalPlant},
                    {QStringLiteral("PLM_CONVERTED_ITEM_G_TYPE"), m.convertedItemGroupType},
                    {QStringLiteral("PLM_PRINTER_NUMBER"), m.printerNumber},
                    {QStringLiteral("PLM_EXTRA_INFO_1"), 0},
                    {QStringLiteral("PLM_EXTRA_INFO_2"), 0}});
}

// Plant, item group type and company only select the rows and are never changed, so moving a
// mapping to another key takes a delete and an insert. A result of 0 means no such mapping
// existed; none is created.
int Update_Plant_Mapping(const PlantMappingValues& m) {
    return Exec_Sql(
        QStringLiteral("update XQ_PLANT_MAPPING set PLM_CONVERTED_ITEM_G_TYPE = :G, "
                       "PLM_LOGICAL_PLANT = :L, PLM_PRINTER_NUMBER = :N where PLM_PHYSICAL_PLANT = "
                       ":P and PLM_ITEM_GROUP_TYPE = :T and PLM_COMPANY = :C"),
        {{"G", m.convertedItemGroupType},
         {"L", m.logicalPlant},
         {"N", m.printerNumber},
         {"P", m.physicalPlant},
         {"T", m.itemGroupType},
         {"C", m.company}});
}

// The extra code is not part of the condition, so rows of the key go whatever their extra code is.
int Delete_Plant_Mapping(int physicalPlant, int itemGroupType, int company) {
    return Exec_Sql(QStringLiteral("delete from XQ_PLANT_MAPPING where PLM_PHYSICAL_PLANT = :P and "
                                   "PLM_ITEM_GROUP_TYPE = :T and PLM_COMPANY = :C"),
                    {{"P", physicalPlant}, {"T", itemGroupType}, {"C", company}});
}
