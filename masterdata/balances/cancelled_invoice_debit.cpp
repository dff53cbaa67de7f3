/*
 * Moves a cancelled invoice's debt back to its dockets, relative to the stored values: total 117
 * and dockets worth 100 lower DEBIT_INVOICE_RECEIPT by 117 and raise DEBIT_SHIPING_DOCUMENTS by
 * 100.
 */
#include "masterdata/balances/cancelled_invoice_debit.h"

#include "core/db/db_statements.h"

int Return_Cancelled_Invoice_Debit(int account, double invoiceTotal, double docketValue) {
    return Exec_Sql(
        QStringLiteral("update XQ_SUP_CUS set DEBIT_INVOICE_RECEIPT = DEBIT_INVOICE_RECEIPT - :T, "
                       "DEBIT_SHIPING_DOCUMENTS = DEBIT_SHIPING_DOCUMENTS + :D "
                       "where SUPPLIER_CUSTOMER_CODE = :A"),
        {{"T", invoiceTotal}, {"D", docketValue}, {"A", account}});
}
