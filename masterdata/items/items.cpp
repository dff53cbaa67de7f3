/*
 * Deletes an item with its assembly and inclusion rows in one transaction, reads a customer's
 * alias for an item, and passes the question whether an item was sold to the docket rows.
 */
#include "masterdata/items/items.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/dockets/docket_rows.h"

bool Item_Was_Sold(const QString& code) {
    return Item_Has_Dockets(code);
}

namespace {

// Runs on database 0, the one Delete_Item opens its transaction on, so both deletes belong to it.
void execWithCode(const QString& sql, const QString& code) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(sql);
    q.ParamByName(QStringLiteral("CODE")).setAsString(code);
    q.ExecSQL();
}

} // namespace

// Item_Was_Sold is not consulted here; a caller has to ask it first.
void Delete_Item(const QString& code) {
    DbTransaction tx(0);
    Delete_Item_Row(code);
    execWithCode(QStringLiteral("DELETE FROM XQ_ITEMS_ASSEMBLE WHERE ITMA_MAIN_ITEM_CODE = :CODE"), code);
    execWithCode(QStringLiteral("DELETE FROM XQ_ITEMS_INCLUDE WHERE ITMI_MAIN_ITEM_CODE = :CODE"), code);
    tx.commit();
}

std::optional<QString> Read_Item_Alias(const QString& item, int customer, int site, int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    q.setSqlText(QStringLiteral("select ITA_ITEM_DESCRIPTION from XQ_ITEM_ALIAS where ITA_ITEM_CODE = :I and "
                                "ITA_CUST_CODE = :C and ITA_SITE_NUMBER = :S"));
    q.ParamByName(QStringLiteral("I")).setAsString(item);
    q.ParamByName(QStringLiteral("C")).setAsInteger(customer);
    q.ParamByName(QStringLiteral("S")).setAsInteger(site);
    q.Open();
    // A row with an empty description still counts as an alias.
    if (q.IsEmpty())
        return std::nullopt;
    return q.Fields(0).AsString();
}
