#pragma once
// Allocating a stored receipt to invoices from the receipts view: connecting its remainder to an open
// invoice, changing the amount of an allocation, removing one. Each change writes its allocation row
// and settles the invoice and then the receipt in one transaction, so the paid totals, the statuses
// and the remainder row never disagree; a DbError leaves all of them as they were and reaches the
// caller.

#include "billing/rows/invoice_rows.h"
#include "billing/rows/receipt_rows.h"
#include "core/types/datetime.h"

#include <QList>
#include <QString>

class TQZRZQQuery;

// An allocation of the receipt with its invoice's open amount, paid total and date.
struct ConnectedInvoice {
    AllocationRow link;
    double remain = 0; // INVOICE_TOTAL - INV_TOTAL_PAID
    double paid = 0;   // INV_TOTAL_PAID
    DateTime date;     // the invoice date without time
};

// An open invoice a receipt can be connected to.
struct UnconnectedInvoice {
    InvoiceKey key;
    DateTime date;
    double total = 0;
    double paid = 0;
    double remain = 0;
};

// The receipt's allocations to invoices, its remainder row left out. The query form feeds the
// receipts view's grid (with the calculated Remain and Inv_PaID); the row form reads its current row.
QList<ConnectedInvoice> Read_Connected_Invoices(const ReceiptKey& receipt);
void Open_Connected_Invoices(TQZRZQQuery& q, const ReceiptKey& receipt);
ConnectedInvoice Connected_Invoice_At(TQZRZQQuery& q, const ReceiptKey& receipt);
// The open invoices (status 10, any type) of the customer: walk-in number and account; the query form
// with the calculated Inv_Remain.
QList<UnconnectedInvoice> Read_Unconnected_Invoices(int walkinCustomer, int account);
void Open_Unconnected_Invoices(TQZRZQQuery& q, int walkinCustomer, int account);
UnconnectedInvoice Unconnected_Invoice_At(TQZRZQQuery& q);
// The amount of the receipt's remainder row, 0 when it has none.
double Read_Receipt_Remainder(const ReceiptKey& receipt);
// The open invoices are offered only while the remainder exceeds 0.1 in size.
bool Offers_Unconnected_Invoices(double remainder);

// The customer whose open invoices a walk-in receipt is offered: the walk-in customer with the
// collecting account of its branch. When the walk-in or its branch's account is not found, the
// fallback (the receipt's own customer).
struct AllocationCustomer {
    int walkinCustomer = 0;
    int account = 0;
    friend bool operator==(const AllocationCustomer&, const AllocationCustomer&) = default;
};
AllocationCustomer Walkin_Allocation_Customer(int walkinCustomer, const AllocationCustomer& fallback);

// The amount connecting an invoice with open amount O adds with the receipt's remainder R: a new row
// (existingRow false) or an addition to the receipt's row of that invoice.
double Connect_Amount(double invoiceOpen, double remainder, bool existingRow);

// The checks of changing an allocation of amount rowAmount to amount, in their order: empty when the
// change is accepted, else the message. invoiceOpen is the invoice's open amount, remainder the
// receipt's, linesTotal the sum of the receipt's allocations and receiptAmount its amount.
QString Check_Allocation_Change(double amount, double rowAmount, double invoiceOpen, double remainder,
                                double linesTotal, double receiptAmount);

// Each returns the receipt's uncovered amount after the settlement.
// Settles the receipt alone.
double Settle_Allocated_Receipt(const ReceiptKey& receipt);
// Sets the receipt's allocation to the invoice to amount, then settles both.
double Change_Allocation(const ReceiptKey& receipt, const InvoiceKey& invoice, double amount);
// Removes the receipt's allocation to the invoice, then settles both.
double Remove_Allocation(const ReceiptKey& receipt, const InvoiceKey& invoice);
// Connects the invoice (open amount invoiceOpen) with the receipt's remainder: adds to the receipt's
// row of that invoice, else inserts one; then settles both.
double Connect_Invoice(const ReceiptKey& receipt, const InvoiceKey& invoice, double invoiceOpen,
                       double remainder);
