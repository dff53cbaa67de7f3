/*
 * Moves a contract between versions of its price list and builds the query and texts that show
 * them. The active version on the contract row and PRC_VER on the price lines have to move
 * together: a raise writes lines under the next number and then points the contract at it, a
 * restore points the contract one back and then deletes the lines above. Both read the contract
 * inside their transaction and leave before the first write when they cannot go on.
 */
#include "customers/contracts/contract_versions.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "customers/contracts/contracts.h"

// Both numbers are ints written into the text, so the query has no parameters to bind.
QString Contract_History_Sql(int contract, int version) {
    // Joined without dropping a line: a line of every plant (0) has no plant row of its own.
    return QStringLiteral("select * from XQ_PRICE_LIST left join ") + Item_Row_Shape().table() +
           QStringLiteral(" on PRC_ITEM = ITEM_CODE left join ") + Plant_Row_Shape().table() +
           QStringLiteral(" on PRC_BRANCH = B_P_NUM where PRC_NUMBER = ") + QString::number(contract) +
           QStringLiteral(" and PRC_VER = ") + QString::number(version) +
           QStringLiteral(" order by PRC_ITEM, PRC_BRANCH");
}

QString History_Discount_Text(int discountType) {
    switch (discountType) {
    case 1:
        return QStringLiteral("Percent");
    case 2:
        return QStringLiteral("Fixed ammount");
    // Type 0 and an unknown type both read as no discount here, whereas Disc_Type_Text returns an
    // empty text for an unknown one.
    default:
        return QStringLiteral("No Discount");
    }
}

RestoreResult Restore_Contract_Version(int contract) {
    DbTransaction tx;
    ContractRow row;
    if (!Read_Contract(contract, row))
        return RestoreResult::NoContract;
    const int v = row.activeVer;
    if (v <= 0)
        return RestoreResult::FirstVersion;
    const auto previous =
        Open_Sql(QStringLiteral("select PRC_DATE from XQ_PRICE_LIST where PRC_NUMBER = :N and "
                                "PRC_VER = :V order by PRC_ITEM, PRC_BRANCH"),
                 {{"N", contract}, {"V", v - 1}});
    // Without a line there is no date for the version: going back to it would leave the contract
    // dated by nothing and price its dockets from no line.
    if (previous->IsEmpty())
        return RestoreResult::PreviousHasNoLines;
    // With active version 3 the contract goes back to 2, dated by the first line of version 2 in
    // item and plant order.
    Exec_Sql(QStringLiteral("update XQ_CONTRACTS set CTR_ACTIVE_VER = :V, CTR_ACTIVE_VER_DATE = :D where "
                            "CTR_NUMBER = :N"),
             {{"V", v - 1}, {"D", previous->Fields(0).AsFloat()}, {"N", contract}});
    // The test is >= so that lines above the active version go too. Simple_Raise_Contract inserts
    // under the next number without deleting first, and would otherwise add its copies to old
    // lines.
    Exec_Sql(QStringLiteral("delete from XQ_PRICE_LIST where PRC_NUMBER = :N and PRC_VER >= :V"),
             {{"N", contract}, {"V", v}});
    tx.commit();
    return RestoreResult::Restored;
}

QString Restore_Message(RestoreResult result) {
    switch (result) {
    case RestoreResult::Restored:
        return {};
    case RestoreResult::NoContract:
        return QStringLiteral("Contract not found");
    case RestoreResult::FirstVersion:
        return QStringLiteral("Can Not Restore Version ");
    case RestoreResult::PreviousHasNoLines:
        return QStringLiteral("Can Not Restore Version : the previous version has no prices");
    }
    // Reached only by a value outside the enumerators, as the switch returns for each of them.
    return {};
}

int Simple_Raise_Contract(int contract, DateTime newDate) {
    DbTransaction tx;
    ContractRow row;
    if (!Read_Contract(contract, row))
        return -1;
    const int v = row.activeVer;
    // The insert and select lists pair by position, so a new column needs the same place in both.
    // Only version and date are replaced: the lines of version 2 are copied as version 3. If
    // version 2 has none, nothing is inserted and the contract still moves to 3; Restore then
    // refuses to return to 2, finding no date there.
    Exec_Sql(
        QStringLiteral(
            "insert into XQ_PRICE_LIST (PRC_NUMBER, PRC_VER, PRC_DATE, PRC_BRANCH, PRC_ITEM, PRC_ITEM_PRICE, "
            "PRC_ITEM_DISCOUNT, PRC_BASE_CONT, PRC_PAYMENT_TERMS, PRC_ITEM_DISCOUNT_TYPE, "
            "PRC_QNT_FOR_DISCOUNT, PRC_QNT_DISCOUNT_TYPE, PRC_QNT_DISC_PRICE, PRC_EXTRA_COST, "
            "PRC_EXT_DISCOUNT_TYPE, PRC_EXT_DISCOUNT, PRC_QNT1_FOR_DISCOUNT, PRC_QNT1_DISCOUNT_TYPE, "
            "PRC_QNT1_DISC_PRICE, PRC_QNT_DISC_PROGRESIVE, PRC_INDEX, PRC_INDEX_PERCENT) "
            "select PRC_NUMBER, :NEW_VER, :D, PRC_BRANCH, PRC_ITEM, PRC_ITEM_PRICE, PRC_ITEM_DISCOUNT, "
            "PRC_BASE_CONT, PRC_PAYMENT_TERMS, PRC_ITEM_DISCOUNT_TYPE, PRC_QNT_FOR_DISCOUNT, "
            "PRC_QNT_DISCOUNT_TYPE, PRC_QNT_DISC_PRICE, PRC_EXTRA_COST, PRC_EXT_DISCOUNT_TYPE, "
            "PRC_EXT_DISCOUNT, PRC_QNT1_FOR_DISCOUNT, PRC_QNT1_DISCOUNT_TYPE, PRC_QNT1_DISC_PRICE, "
            "PRC_QNT_DISC_PROGRESIVE, PRC_INDEX, PRC_INDEX_PERCENT from XQ_PRICE_LIST "
            "where PRC_NUMBER = :N and PRC_VER = :V"),
        {{"NEW_VER", v + 1}, {"D", newDate.days()}, {"N", contract}, {"V", v}});
    Exec_Sql(QStringLiteral("update XQ_CONTRACTS set CTR_ACTIVE_VER = :NEW_VER, CTR_ACTIVE_VER_DATE = :D, "
                            "CTR_LAST_MODIF_DATE = :NOW where CTR_NUMBER = :N"),
             {{"NEW_VER", v + 1}, {"D", newDate.days()}, {"NOW", Now().days()}, {"N", contract}});
    tx.commit();
    return v + 1;
}
