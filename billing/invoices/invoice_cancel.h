#pragma once
// Cancelling an invoice. An invoice is never deleted: a cancelling invoice (type units digit 9) carries
// its negated amounts and lines and points to it, the cancelled invoice is marked cancelled (status
// 3x, paid = total) and points back, its dockets become priced, not invoiced dockets again, and the
// account's balance columns follow. The number is drawn first; the rows are written in one
// transaction, so a failure leaves neither half of the pair (the number is not given back).

#include "billing/rows/invoice_rows.h"

#include <QString>

// "Void" on the invoice: empty when the cancel tab may open, else the message.
QString Void_Refusal(const InvoiceRow& invoice);
// "Cancel Invoice": the checks in their order (the company of the invoice's branch against the
// installation's, a cancelling invoice, a paid one, a cancelled one); empty when accepted.
QString Cancel_Refusal(const InvoiceRow& invoice, int installationCompany);

struct InvoiceCancel {
    InvoiceRow invoice;      // the cancelled invoice as the list loaded it
    DateTime cancelDate;     // the cancelling invoice's date (its day)
    int stationBranch = 0;   // the numbering branch before the type's company rule
    QString remarkCancelled; // written under the cancelled invoice (line -1) when not blank
    QString remarkNew;       // the cancelling invoice's remark (line 0) when not blank
};

// Writes the cancellation; returns the cancelling invoice's key. DbError reaches the caller.
InvoiceKey Cancel_Invoice(const InvoiceCancel& cancel);
