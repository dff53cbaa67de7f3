#pragma once
// Building a manual invoice from the details form's lines: the number is drawn first (never given
// back), then the header, lines, texts, item taxes, the marks on the billed dockets and the account's
// balance are written in one transaction. Only after the commit does anything leave the process: the
// approval program and the print.
//
// Invariants: a failure before the commit leaves no row of the invoice, no docket mark and no change
// of balance; a docket is marked only while it is still not invoiced, so a docket billed meanwhile by
// another station rolls the whole invoice back (DocketAlreadyInvoiced) and is never billed twice.

#include "billing/invoices/invoice_lines.h"
#include "billing/rows/invoice_rows.h"
#include "core/types/datetime.h"

#include <QString>
#include <functional>
#include <stdexcept>

class Trecordlist;
class ttax_object;
struct InvoiceNumber;

// What the details form holds when "Build Invoice" is pressed.
struct InvoiceBuildInput {
    int kind = 0; // the invoice kind chosen by the header (2 invoice, 3 debit/credit)
    bool internal = false;
    bool walkin = false;
    int account = 0;
    int walkinCustomer = 0;
    int site = -1;
    int branch = 0; // the issuing branch
    int priceList = 0;
    int currency = 0;
    int paymentMode = 0;
    int agent = 0;
    DateTime invoiceDate, periodStart, periodEnd, dueDate;
    int refType = 0, refBranch = 0, refNumber = 0;
    QString remark;
    QList<InvoiceDetailLine> lines;
    InvoiceTotals totals;
};

// The type of the invoice: the kind, with the internal tens digit for an internal account.
int Built_Invoice_Type(const InvoiceBuildInput& input);

// A docket of the invoice was billed by another invoice meanwhile.
class DocketAlreadyInvoiced : public std::runtime_error {
public:
    DocketAlreadyInvoiced(int plant, int number);
    int plant, number;
};

// The document the input makes under its number. An invoice dated today carries the moment of the
// build, any other date its own.
InvoiceDocument Compose_Invoice(const InvoiceBuildInput& input, const InvoiceNumber& number,
                                const ttax_object& tax, DateTime now);

// One grid row as an invoice line. A line with a unit discount stores the amount before it and the
// discount, so the amount less the discount is the line's net (the grid's total).
InvoiceLineRow Invoice_Line_From(const InvoiceDetailLine& line);

// Marks every docket of the list as billed by the invoice (the trip digit of its recorded status
// kept) and returns the sum of their amounts. Throws DocketAlreadyInvoiced for a docket missing or
// invoiced meanwhile; meant to run inside the invoice's transaction.
double Upd_Ship_Dock(const Trecordlist& dockets, int invoiceType, int invoiceBranch, int invoiceNo);

// Draws the number and writes the invoice, its docket marks and, for an account, the raised balance
// with the uninvoiced docket value recomputed, in one transaction. DocketAlreadyInvoiced or a DbError
// reach the caller with nothing written; the tax object then keeps its lines.
InvoiceRow Write_Built_Invoice(const InvoiceBuildInput& input, const Trecordlist& dockets, ttax_object& tax);

// Prints a built invoice: type, branch, number, extra copies, print mode. Invoice printing installs
// it; until one is installed the build logs that printing is not available and goes on.
using InvoicePrinter = std::function<void(int type, int branch, int number, int copies, int mode)>;
void Set_Invoice_Printer(InvoicePrinter printer);
void Print_Built_Invoice(const InvoiceKey& key);
// Prints a new invoice through the installed printing with its extra copies and mode.
void Print_New_Invoice(const InvoiceKey& key, int copies, int mode);

// What follows the commit: the approval hand-off when it is due, then the print. Throws, before
// printing, when the approval program cannot be started: the invoice stays written, unprinted.
void Finish_Built_Invoice(const InvoiceRow& invoice);
