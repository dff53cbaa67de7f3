#include "core/accounts/record_deletes.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/services/contract_service.h"
#include "core/services/settlement_service.h"
#include "core/sites/site_writes.h"
#include "core/values/value_readers.h"

namespace {

// Whether the user may delete a record whose status selects the line of a value table.
bool mayDeleteInStatus(int table, int status) {
    int group = 0;
    Get_Val_Fld_Int(table, status, QStringLiteral("DELETE_GROUP"), group);
    return Is_User_In_Group(group);
}

int countOf(const QString& sql, SqlParams params) {
    return int(Open_Sql(sql, params)->Fields(0).AsInteger());
}

// The status of a site row; 0 when the row is missing.
int siteStatus(const QString& where, SqlParams params) {
    const auto q = Open_Sql(QStringLiteral("select SITE_STATUS from XQ_SITES where ") + where, params);
    return q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
}

} // namespace

bool Can_Delete_Account(int accountCode) {
    const auto q =
        Open_Sql(QStringLiteral("select CUSTOMERS_STATUS, SUPPLIERS_STATUS, CUSTOMER, SUPPLIER from "
                                "XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = :C"),
                 {{"C", accountCode}});
    // A missing row reads as empty values; a side the account does not have asks for group 0, which
    // everybody passes.
    if (!q->IsEmpty()) {
        if (q->FieldByName(QStringLiteral("CUSTOMER")).AsBoolean() &&
            !mayDeleteInStatus(DeleteStatusTable::Customers,
                               int(q->FieldByName(QStringLiteral("CUSTOMERS_STATUS")).AsInteger())))
            return false;
        if (q->FieldByName(QStringLiteral("SUPPLIER")).AsBoolean() &&
            !mayDeleteInStatus(DeleteStatusTable::Suppliers,
                               int(q->FieldByName(QStringLiteral("SUPPLIERS_STATUS")).AsInteger())))
            return false;
    }
    // The invoices are billing's: asked through its service, which refuses the deletion until billing
    // answers. A docket stored with an empty walk-in branch is the account's own.
    return !Settlement_Service().Account_Has_Invoices(accountCode) &&
           countOf(QStringLiteral("select count(SHD_NUMBER) from XQ_SHIP_DOCK where "
                                  "coalesce(SHD_WALKIN_CUST_BR, 0) = 0 and SHD_CUST_CODE = :C"),
                   {{"C", accountCode}}) < 1;
}

bool Can_Delete_Site(int walkinNumber, int account, int site) {
    const int status =
        siteStatus(QStringLiteral("SITE_ACC_BRANCH = :B and SITE_ACCOUNT_NO = :A and SITE_NUMBER = :S"),
                   {{"B", walkinNumber}, {"A", account}, {"S", site}});
    // A docket's empty walk-in branch is none (0).
    return mayDeleteInStatus(DeleteStatusTable::Sites, status) &&
           countOf(QStringLiteral(
                       "select count(SHD_NUMBER) from XQ_SHIP_DOCK where coalesce(SHD_WALKIN_CUST_BR, 0) "
                       "= :B and SHD_CUST_CODE = :A and SHD_SITE = :S"),
                   {{"B", walkinNumber}, {"A", account}, {"S", site}}) == 0;
}

bool Can_Delete_Mirror_Site(int siteNumber) {
    return mayDeleteInStatus(
        DeleteStatusTable::Projects,
        siteStatus(QStringLiteral("SITE_ACC_BRANCH = -1 and SITE_NUMBER = :S"), {{"S", siteNumber}}));
}

void Delete_Account(int accountCode) {
    DbTransaction tx;
    Delete_Owner_Sites(0, accountCode);
    Exec_Sql(QStringLiteral("delete from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = :C"),
             {{"C", accountCode}});
    tx.commit();
}

void Delete_Site(int walkinNumber, int account, int site) {
    DbTransaction tx;
    Delete_Site_Rows(walkinNumber, account, site);
    tx.commit();
}

void Delete_Contract(int contractNumber) {
    Contract_Service().Delete_Contract(contractNumber);
}
