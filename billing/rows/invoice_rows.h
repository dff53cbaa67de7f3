#pragma once
// The invoice tables' typed rows, their readers and their writers: the header (XQ_INVOICES), its lines,
// its texts and its change log. Every invoice is written through Write_Invoice, which takes the key from
// the header alone, numbers the lines, keeps only the texts that say something and writes the whole
// document, its item taxes and the caller's further steps in one transaction: a failure leaves no row
// of the document. The number is drawn before (Next_Invoice_Number) and is not given back.

#include "core/db/typed_rows.h"
#include "core/records/lookups.h"

#include <functional>

class ttax_object;
struct InvoiceNumber;

struct InvoiceKey {
    int type = 0, branch = 0, number = 0;
    friend bool operator==(const InvoiceKey&, const InvoiceKey&) = default;
};

// The header. The approval columns are left out: only the outside approval program writes them.
struct InvoiceRow {
    int type = 0, branch = 0, number = 0;
    DateTime date;
    bool walkin = false;
    int walkinCustomer = 0; // INV_WALKIN_BRANCH: the walk-in customer's number
    int account = 0;
    int site = 0; // -1 for all sites
    int priceList = 0;
    int taxCode = 0; // -1 on internal invoices
    double amountTotal = 0, amountUntaxed = 0, discountTotal = 0;
    double taxTotal = 0, tax1Total = 0, tax2Total = 0, tax3Total = 0;
    double taxPercentage = 0, tax1Percentage = 0, tax2Percentage = 0, tax3Percentage = 0;
    double invoiceTotal = 0;
    int currency = 0;
    int refCurrency = 0;
    double refCurrencyRate = 0;
    int status = 0;
    double totalPaid = 0;
    int agent = 0;
    DateTime periodStart, periodEnd, dueDate;
    int ref1Type = 0, ref1Branch = 0, ref1Number = 0;
    int ref2Type = 0, ref2Branch = 0, ref2Number = 0;
    int employee = 0;
    int accountingLink = 0;

    InvoiceKey key() const { return {type, branch, number}; }
};

struct InvoiceLineRow {
    int type = 0, branch = 0, number = 0;
    int lineNo = 0;
    int lineBranch = 0; // INVL_BRANCH_NO: the docket's plant, or the branch chosen on a manual line
    QString item;
    double quantity = 0;
    double listPrice = 0, price = 0;
    double totalPrice = 0;
    double discount = 0;
    bool taxed = true;
    int ref1Type = 0, ref1Branch = 0, ref1Number = 0;
    int ref2Type = 0, ref2Branch = 0, ref2Number = 0; // dockets: the line kind, then plant and number
};

struct InvoiceChangeRow {
    int type = 0, branch = 0, number = 0;
    int oldStatus = 0, newStatus = 0;
    DateTime oldDueDate, newDueDate;
    int employee = 0;
    DateTime changedAt;
};

// The longest remark of a whole invoice or receipt.
inline constexpr int kDocumentRemarkLength = 80;

const RowShape<InvoiceRow>& Invoice_Row_Shape();
// Lines and texts are read by the invoice's key.
const RowShape<InvoiceLineRow>& Invoice_Line_Row_Shape();
const RowShape<InvoiceChangeRow>& Invoice_Change_Row_Shape();

std::optional<InvoiceRow> Read_Invoice(const InvoiceKey& key, int dbNumber = 0);
QList<InvoiceRow> Read_Invoices(const QList<InvoiceKey>& keys, int dbNumber = 0);
// The lines of an invoice by line number.
QList<InvoiceLineRow> Read_Invoice_Lines(const InvoiceKey& key, int dbNumber = 0);
// The texts of an invoice by line number (line 0 the remark).
QList<InvoiceTextRow> Read_Invoice_Texts(const InvoiceKey& key, int dbNumber = 0);

// A new invoice's header under its drawn number: the accounting marker of a new document, the
// logged-in user, the local currency, nothing paid.
InvoiceRow New_Invoice_Header(int invoiceType, const InvoiceNumber& number);

struct InvoiceDocument {
    InvoiceRow header;
    QList<InvoiceLineRow> lines; // numbered 1.. in this order by the writer
    // The lines keep the numbers they carry (a document whose skipped lines leave gaps).
    bool keepLineNumbers = false;
    QList<InvoiceTextRow> texts; // by lineNo; 0 the invoice's remark
};

// Writes the invoice in one transaction: header, lines, texts (those with a description or a remark;
// the invoice's remark cut to 80 characters), the item taxes of the tax object unless the invoice is
// internal or no tax object is given, then alsoInTransaction (the caller's steps: docket marks,
// balance). Lines and texts take the header's key. A DbError, or any exception the steps throw,
// reaches the caller with nothing written; the tax object keeps its lines until it has written them.
void Write_Invoice(InvoiceDocument& document, ttax_object* taxes,
                   const std::function<void()>& alsoInTransaction = {});

// Logs one change of collection mode or due date.
void Insert_Invoice_Change(const InvoiceChangeRow& change);
