/*
 * Lists the invoices still without the tax authority's approval, newest first, and reads branch
 * and number from the rows. Open_Gov_Invoices has to run before the other two functions, which
 * work on the query it opened.
 */
#include "billing/invoices/gov_invoices.h"

#include "billing/rows/invoice_codes.h"
#include "core/db/db_query.h"
#include "core/money/gov_approval.h"

void Open_Gov_Invoices(TQZRZQQuery& query) {
    query.Close();
    // An invoice whose GovStatus is null is not listed, because SQL does not treat a comparison
    // with null as true.
    query.setSqlText(QStringLiteral(
        "select INV_TYPE, INV_BRANCH_NO, INVOICE_NO, INVOICE_DATE, INVOICE_DUE_DATE, INV_ACCOUNT_NO, "
        "DISCOUNT_TOTAL, INVOICE_TOTAL, INV_STATUS, ConfermationIDNotBoldPart, ConfermationIDBoldPart, "
        "GovStatus, GovStatusDescr from XQ_INVOICES where INV_TYPE <> :CANCEL and GovStatus <> :APPROVED "
        "order by INVOICE_DATE desc, INV_TYPE, INV_BRANCH_NO, INVOICE_NO"));
    query.ParamByName(QStringLiteral("CANCEL")).setAsInteger(InvoiceKind::Cancelling);
    query.ParamByName(QStringLiteral("APPROVED")).setAsInteger(kGovApproved);
    query.Open();
}

GovInvoiceRef Gov_Invoice_At(TQZRZQQuery& query) {
    return {int(query.FieldByName(QStringLiteral("INV_BRANCH_NO")).AsInteger()),
            int(query.FieldByName(QStringLiteral("INVOICE_NO")).AsInteger())};
}

QList<GovInvoiceRef> Listed_Gov_Invoices(TQZRZQQuery& query) {
    QList<GovInvoiceRef> refs;
    // The walk below moves the query's cursor, so the row is remembered and restored afterwards;
    // with no current row there is nothing to restore.
    const int current = query.RecNo();
    for (query.First(); !query.Eof(); query.Next())
        refs << Gov_Invoice_At(query);
    if (current > 0)
        query.setRecNo(current);
    return refs;
}
