#include "masterdata/items/items.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"

bool Item_Was_Sold(const QString& code) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("select count(SHD_NUMBER) as ccc from XQ_SHIP_DOCK where SHD_ITEM = :CODE"));
    q.ParamByName(QStringLiteral("CODE")).setAsString(code);
    q.Open();
    return q.Fields(0).AsInteger() != 0;
}

namespace {

void execWithCode(const QString& sql, const QString& code) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(sql);
    q.ParamByName(QStringLiteral("CODE")).setAsString(code);
    q.ExecSQL();
}

} // namespace

void Delete_Item(const QString& code) {
    DbTransaction tx(0);
    execWithCode(QStringLiteral("DELETE FROM XQ_ITEMS WHERE ITEM_CODE = :CODE"), code);
    execWithCode(QStringLiteral("DELETE FROM XQ_ITEMS_ASSEMBLE WHERE ITMA_MAIN_ITEM_CODE = :CODE"), code);
    execWithCode(QStringLiteral("DELETE FROM XQ_ITEMS_INCLUDE WHERE ITMI_MAIN_ITEM_CODE = :CODE"), code);
    tx.commit();
}

void Insert_Item(const NewItem& item) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral(
        "INSERT INTO XQ_ITEMS (ITEM_CODE, GROUP_CODE, DESCRIPTION, SHORT_DESCRIPTION, DESCRIPTION_ENG, "
        "SHORT_DESCRIPTION_ENG, ITM_UNIT_CODE, ITM_TAX_CODE, ITM_TRNS_GRP_C, ITM_TRNS_GRP_T, OBJECT_NO) "
        "SELECT :CODE, GROUP_CODE, :DESCR, :SHORT, :DESCR_ENG, :SHORT_ENG, :UNIT, GRP_TAX_CODE, "
        "GRP_TRNS_GRP_C, GRP_TRNS_GRP_T, OBJECT_NO FROM XQ_ITEM_GROUPS WHERE GROUP_CODE = :GROUP"));
    q.ParamByName(QStringLiteral("CODE")).setAsString(item.itemCode);
    q.ParamByName(QStringLiteral("GROUP")).setAsString(item.groupCode);
    q.ParamByName(QStringLiteral("DESCR")).setAsString(item.description);
    q.ParamByName(QStringLiteral("SHORT")).setAsString(item.shortDescription);
    q.ParamByName(QStringLiteral("DESCR_ENG")).setAsString(item.descriptionEng);
    q.ParamByName(QStringLiteral("SHORT_ENG")).setAsString(item.shortDescriptionEng);
    q.ParamByName(QStringLiteral("UNIT")).setAsInteger(item.unitCode);
    if (q.ExecSQL() != 1)
        throw DbError(DbError::Kind::General, QStringLiteral("Item group %1 not found").arg(item.groupCode));
}
