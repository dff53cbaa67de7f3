#pragma once
// The receipt tables' typed rows, their readers and their writers: the header (XQ_RECEIPTS), its
// payment lines (XQ_RCT_LINE_CASHTRN) and the allocation rows to invoices (XQ_INV_RCT_LINK), with the
// receipt's remark kept among the invoice texts. Every receipt is written through Write_Receipt, which
// takes the key from the header alone and writes the document and the caller's further steps in one
// transaction: a failure leaves no row of it. The number is drawn before (Next_Receipt_Number).
//
// The communication requests a receipt's changes owe another branch are decided here too, so no screen
// works out whose branch is whose.

#include "billing/rows/invoice_rows.h"
#include "core/db/typed_rows.h"

#include <functional>

struct ReceiptKey {
    int type = 0, branch = 0, number = 0;
    friend bool operator==(const ReceiptKey&, const ReceiptKey&) = default;
};

struct ReceiptRow {
    int type = 1, branch = 0, number = 0;
    DateTime date;
    bool walkin = false;
    int walkinCustomer = 0; // RCT_WALKIN_BRANCH: the walk-in customer's number
    int account = 0;        // for a walk-in, the collecting account of the customer's branch
    int currency = 0;
    int refType = 0, refBranch = 0, refNumber = 0;
    double amount = 0;
    double covered = 0;
    int status = 0;
    int employee = 0;
    int accountingLink = 0;
    int agent = 0;

    ReceiptKey key() const { return {type, branch, number}; }
};

struct ReceiptLineRow {
    int type = 1, branch = 0, number = 0; // a receipt line (1) or a deposit line (11)
    int lineNo = 0;
    int paymentType = 0;
    int secPaymentType = 0; // packed with Pack_Bank_Value when the payment type splits it
    QString mainNumber;     // at most 16 characters
    QString secNumber;      // at most 10 characters
    int currency = 0;
    double amount = 0;
    DateTime date, dueDate, actualDate;
    int status = 0;
    int connBranch = 0, connNumber = 0, connLine = 0;
    int receivingBranch = 0;
    QString collected;
};

// The part of a receipt allocated to an invoice; with invoice type 0 the receipt's remainder row.
struct AllocationRow {
    int invType = 0, invBranch = 0, invNumber = 0;
    int rctType = 0, rctBranch = 0, rctNumber = 0;
    double amount = 0;
};

// The value table of payment types, the one table every reader of a receipt line's payment type uses
// (entry, deposits, voids and stornos, cash closing, ledger lines): GENERAL/Payment_Types_TBL, 131
// when not set.
int Payment_Types_Table();

const RowShape<ReceiptRow>& Receipt_Row_Shape();
// Lines are read by their document's key.
const RowShape<ReceiptLineRow>& Receipt_Line_Row_Shape();
// Allocation rows are read by the receipt.
const RowShape<AllocationRow>& Allocation_Row_Shape();

std::optional<ReceiptRow> Read_Receipt(const ReceiptKey& key, int dbNumber = 0);
QList<ReceiptRow> Read_Receipts(const QList<ReceiptKey>& keys, int dbNumber = 0);
// The payment lines of a receipt by line number.
QList<ReceiptLineRow> Read_Receipt_Lines(const ReceiptKey& key, int dbNumber = 0);
// The allocation rows of a receipt, the remainder row among them.
QList<AllocationRow> Read_Receipt_Allocations(const ReceiptKey& key, int dbNumber = 0);
// The remark of a receipt, empty when it has none.
QString Read_Receipt_Remark(const ReceiptKey& key, int dbNumber = 0);

// A new customer receipt's header under its number: the logged-in user, nothing covered. The
// accounting marker stays 0 until the settlement marks it.
ReceiptRow New_Receipt_Header(int branch, int number);

struct ReceiptDocument {
    ReceiptRow header;
    QList<ReceiptLineRow> lines;      // numbered 1.. in this order by the writer
    QList<AllocationRow> allocations; // the receipt's own key is set by the writer
    QString remark;                   // cut to 80 characters; blank writes nothing
};

// Writes the receipt in one transaction: header, lines (type 1 under the receipt's key), allocation
// rows, the remark, then alsoInTransaction (the caller's steps: settlement, balances, requests). A
// DbError, or any exception the steps throw, reaches the caller with nothing written.
void Write_Receipt(ReceiptDocument& document, const std::function<void()>& alsoInTransaction = {});

// One allocation row on its own (the receipts view allocates to an existing receipt).
void Insert_Allocation(const AllocationRow& row);
// The amount of the receipt's allocation row to the invoice; returns the rows changed (0: no such row).
int Update_Allocation_Amount(const ReceiptKey& receipt, const InvoiceKey& invoice, double amount);
// Removes the receipt's allocation row to the invoice; returns the rows removed.
int Delete_Allocation(const ReceiptKey& receipt, const InvoiceKey& invoice);

// Receipt entry allocated the receipt of the branch to the invoice: when the invoice's branch is
// neither the receipt's branch nor its company, that branch recalculates the invoice (request 203).
// Returns whether that branch was asked (a like request already waiting is not repeated).
bool Queue_Allocation_Request(int receiptBranch, const InvoiceKey& invoice);

// A deposit of the branch (its making, its cancel, a line's storno) changed a line of the receipt:
// when the receipt is of another branch, that branch recalculates it (request 201). Returns whether that
// branch was asked.
bool Queue_Deposit_Line_Request(int depositBranch, const ReceiptKey& receipt);
