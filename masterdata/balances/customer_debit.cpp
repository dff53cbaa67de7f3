/*
 * Adds inside the update itself, without reading the balance first, so another station's addition
 * in between is not overwritten.
 */
#include "masterdata/balances/customer_debit.h"

#include "core/db/db_statements.h"

int Add_Docket_Debit(int customer, double amount) {
    return Exec_Sql(
        QStringLiteral("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = DEBIT_SHIPING_DOCUMENTS + :A "
                       "where SUPPLIER_CUSTOMER_CODE = :C"),
        {{"A", amount}, {"C", customer}});
}
