/*
 * Decides which collection buttons a status offers, and writes a changed status and due date
 * together with their log row.
 */
#include "billing/invoices/invoice_update.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"

CollectionChoices Collection_Choices(int status) {
    // Status 10 offers automatic only, 11 to 18 manual only, and 19 both.
    return {status >= 11 && status <= 19, status == 10 || status == 19};
}

void Apply_Invoice_Update(const InvoiceKey& invoice, int oldStatus, int newStatus, DateTime oldDueDate,
                          DateTime newDueDate, DateTime now) {
    // Both writes share this transaction, so an exception before commit() leaves neither an
    // unlogged change nor a log row without its change.
    DbTransaction trn;
    Exec_Sql(
        QStringLiteral("update XQ_INVOICES set INV_STATUS = :S, INVOICE_DUE_DATE = :D where INV_TYPE = :T "
                       "and INV_BRANCH_NO = :B and INVOICE_NO = :N"),
        {{"S", newStatus},
         {"D", newDueDate.datePart().days()},
         {"T", invoice.type},
         {"B", invoice.branch},
         {"N", invoice.number}});
    InvoiceChangeRow change;
    change.type = invoice.type;
    change.branch = invoice.branch;
    change.number = invoice.number;
    change.oldStatus = oldStatus;
    change.newStatus = newStatus;
    change.oldDueDate = oldDueDate;
    // Cut to the day as in the update above.
    change.newDueDate = newDueDate.datePart();
    change.employee = 0;
    change.changedAt = now;
    Insert_Invoice_Change(change);
    trn.commit();
}
