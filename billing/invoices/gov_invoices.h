#pragma once
// The invoices still waiting for the tax authority's approval, and requesting it again for them.
// Only the approval program writes the approval columns: an invoice it never answered carries no
// status and is not listed; one it did not approve (anything but 200) stays listed.

#include <QList>

class TQZRZQQuery;

// Every invoice but a customer's cancelling one (type 9) whose approval status is set and is not
// approved, newest date first, on the calling thread's connection.
void Open_Gov_Invoices(TQZRZQQuery& query);

struct GovInvoiceRef {
    int branch = 0, number = 0;
    friend bool operator==(const GovInvoiceRef&, const GovInvoiceRef&) = default;
};
// The invoice of the query's current row.
GovInvoiceRef Gov_Invoice_At(TQZRZQQuery& query);
// The invoices of the list as it stands, in its order; the current row stays where it was.
QList<GovInvoiceRef> Listed_Gov_Invoices(TQZRZQQuery& query);
