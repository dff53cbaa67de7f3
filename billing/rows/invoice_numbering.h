#pragma once
// The number of a new invoice. The number is drawn from the counters before the document's
// transaction and never given back: a document whose write fails leaves a gap, never a number handed
// out twice. A number found already used (an import wrote invoices past the counter) moves the
// counter past the highest one used, and the next is drawn.

#include <QtGlobal>

// Who makes the invoice: it decides the counter, the branch rule and the internal offset.
enum class InvoiceOrigin { Production, Periodic, Cancel, Storno, Installment };

inline constexpr int kInvoiceTypesTable = 109;
inline constexpr int kStornoInstallmentCounter = 103;
inline constexpr qint64 kDefaultInternalOffset = 1000000000;

struct InvoiceTypeNumbering {
    int counterType = 0;
    bool useCompanyAsBranch = false;
};

// Value table 109's row of the type: its COUNTER (type + 100 when the row or field is missing, which
// the value reader reports, or when it holds 0) and USE_COMPANY_AS_BRANCH.
InvoiceTypeNumbering Invoice_Type_Numbering(int invoiceType);

struct InvoiceNumber {
    int branch = 0; // the numbering branch: INV_BRANCH_NO of the invoice and its lines
    int counterType = 0;
    qint64 number = 0;
};

// Draws the key of a new invoice of the type issued at the branch. Database errors reach the caller;
// a numbering branch of 0 or less is refused with a runtime_error that says what to set.
InvoiceNumber Next_Invoice_Number(int invoiceType, int branch, InvoiceOrigin origin);

// Draws the number of a new customer receipt of the branch (counter type 13), under the same rules.
int Next_Receipt_Number(int branch);
