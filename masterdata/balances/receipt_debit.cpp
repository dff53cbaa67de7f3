/*
 * Moves the account's balances by one receipt in a single update. Here coalesce counts a null
 * balance as 0; without it, null plus or minus an amount would stay null and the receipt would be
 * lost from the balance.
 */
#include "masterdata/balances/receipt_debit.h"

#include "core/db/db_statements.h"

int Apply_Receipt_Debit(int account, double receiptAmount, double postDated, int stationBranch) {
    return Exec_Sql(QStringLiteral("update XQ_SUP_CUS set CST_XMT_STATUS = :ST, "
                                   "DEBIT_INVOICE_RECEIPT = coalesce(DEBIT_INVOICE_RECEIPT, 0) - :AMT, "
                                   "DEBIT_DELAYED_CHEQUE = coalesce(DEBIT_DELAYED_CHEQUE, 0) + :CHQ "
                                   "where SUPPLIER_CUSTOMER_CODE = :C"),
                    {{"ST", stationBranch}, {"AMT", receiptAmount}, {"CHQ", postDated}, {"C", account}});
}
