/*
 * Reads what a stored receipt pays and what it could still pay, judges a proposed amount, and
 * writes the change. The readers come in pairs, one that opens a query for a grid and one that
 * turns its current row into a struct; the list forms loop over the same pair. The writing
 * functions share one path: open a transaction, change the allocation row, call settle, commit,
 * and return the uncovered amount. They do not run Check_Allocation_Change, so a caller asks it
 * first.
 */
#include "billing/receipts/receipt_allocation.h"

#include "billing/invoices/settlement.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/types/rounding.h"

#include <cmath>
#include <optional>

namespace {

double cents(double v) {
    return Round_By(QStringLiteral("R"), v, 0.01);
}

// Runs inside the caller's transaction. The invoice goes first and the receipt last, and the
// receipt's result is what the caller gets back; a null invoice settles the receipt alone.
double settle(const ReceiptKey& receipt, const InvoiceKey* invoice) {
    if (invoice)
        Update_Invoice_Paid(invoice->type, invoice->branch, invoice->number, false);
    return Update_Receipt_Links(receipt.type, receipt.branch, receipt.number, false, false, false);
}

} // namespace

void Open_Connected_Invoices(TQZRZQQuery& q, const ReceiptKey& receipt) {
    // Rows with LNK_INV_TYPE 0 hold the receipt's remainder and not an invoice, hence the filter.
    // The left join still lists an allocation whose invoice row is not found.
    Open_Sql_In(q,
                QStringLiteral("select L.LNK_INV_TYPE, L.LNK_INV_BRANCH_NO, L.LNK_INVOICE_NO, L.LNK_AMOUNT, "
                               "I.INVOICE_TOTAL - I.INV_TOTAL_PAID as Remain, I.INV_TOTAL_PAID as Inv_PaID, "
                               "I.INVOICE_TOTAL, I.INVOICE_DATE from XQ_INV_RCT_LINK L "
                               "left join XQ_INVOICES I on I.INV_TYPE = L.LNK_INV_TYPE and "
                               "I.INV_BRANCH_NO = L.LNK_INV_BRANCH_NO and I.INVOICE_NO = L.LNK_INVOICE_NO "
                               "where L.LNK_RCT_TYPE = :T and L.LNK_RCT_BRANCH_NO = :B and L.LNK_RCT_NO = :N "
                               "and L.LNK_INV_TYPE <> 0 order by L.LNK_INV_TYPE, L.LNK_INV_BRANCH_NO, "
                               "L.LNK_INVOICE_NO"),
                {{"T", receipt.type}, {"B", receipt.branch}, {"N", receipt.number}});
    q.setFieldType(QStringLiteral("INVOICE_DATE"), FieldType::DateTime);
}

ConnectedInvoice Connected_Invoice_At(TQZRZQQuery& q, const ReceiptKey& receipt) {
    ConnectedInvoice c;
    c.link.invType = int(q.FieldByName(QStringLiteral("LNK_INV_TYPE")).AsInteger());
    c.link.invBranch = int(q.FieldByName(QStringLiteral("LNK_INV_BRANCH_NO")).AsInteger());
    c.link.invNumber = int(q.FieldByName(QStringLiteral("LNK_INVOICE_NO")).AsInteger());
    // The query does not select the receipt's columns, so the key must be that of the receipt the
    // query was opened for.
    c.link.rctType = receipt.type;
    c.link.rctBranch = receipt.branch;
    c.link.rctNumber = receipt.number;
    c.link.amount = q.FieldByName(QStringLiteral("LNK_AMOUNT")).AsFloat();
    c.paid = q.FieldByName(QStringLiteral("Inv_PaID")).AsFloat();
    // Worked out again from the total and the paid amount, because the query's Remain column is
    // not rounded to cents.
    c.remain = cents(q.FieldByName(QStringLiteral("INVOICE_TOTAL")).AsFloat() - c.paid);
    c.date = DateTime(q.FieldByName(QStringLiteral("INVOICE_DATE")).AsFloat()).datePart();
    return c;
}

QList<ConnectedInvoice> Read_Connected_Invoices(const ReceiptKey& receipt) {
    TQZRZQQuery q;
    Open_Connected_Invoices(q, receipt);
    QList<ConnectedInvoice> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows << Connected_Invoice_At(q, receipt);
    return rows;
}

void Open_Unconnected_Invoices(TQZRZQQuery& q, int walkinCustomer, int account) {
    Open_Sql_In(
        q,
        QStringLiteral(
            "select INV_TYPE, INV_BRANCH_NO, INVOICE_NO, INVOICE_DATE, INVOICE_TOTAL, INV_TOTAL_PAID, "
            "INVOICE_TOTAL - INV_TOTAL_PAID as Inv_Remain from XQ_INVOICES where INV_STATUS = 10 and "
            "INV_WALKIN_BRANCH = :W and INV_ACCOUNT_NO = :A order by INVOICE_DATE, INV_TYPE, "
            "INV_BRANCH_NO, INVOICE_NO"),
        {{"W", walkinCustomer}, {"A", account}});
    q.setFieldType(QStringLiteral("INVOICE_DATE"), FieldType::DateTime);
}

// Reads the current row and does not move the query, so it serves a grid's selected row as well as
// the loop below.
UnconnectedInvoice Unconnected_Invoice_At(TQZRZQQuery& q) {
    UnconnectedInvoice u;
    u.key.type = int(q.FieldByName(QStringLiteral("INV_TYPE")).AsInteger());
    u.key.branch = int(q.FieldByName(QStringLiteral("INV_BRANCH_NO")).AsInteger());
    u.key.number = int(q.FieldByName(QStringLiteral("INVOICE_NO")).AsInteger());
    u.date = DateTime(q.FieldByName(QStringLiteral("INVOICE_DATE")).AsFloat());
    u.total = q.FieldByName(QStringLiteral("INVOICE_TOTAL")).AsFloat();
    u.paid = q.FieldByName(QStringLiteral("INV_TOTAL_PAID")).AsFloat();
    u.remain = cents(u.total - u.paid);
    return u;
}

QList<UnconnectedInvoice> Read_Unconnected_Invoices(int walkinCustomer, int account) {
    TQZRZQQuery q;
    Open_Unconnected_Invoices(q, walkinCustomer, account);
    QList<UnconnectedInvoice> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows << Unconnected_Invoice_At(q);
    return rows;
}

double Read_Receipt_Remainder(const ReceiptKey& receipt) {
    // The coalesced sum returns one row even when nothing matches, so the field can be read
    // without testing for an empty result.
    const auto q = Open_Sql(
        QStringLiteral("select coalesce(sum(LNK_AMOUNT), 0) from XQ_INV_RCT_LINK where LNK_RCT_TYPE = :T "
                       "and LNK_RCT_BRANCH_NO = :B and LNK_RCT_NO = :N and LNK_INV_TYPE = 0"),
        {{"T", receipt.type}, {"B", receipt.branch}, {"N", receipt.number}});
    return cents(q->Fields(0).AsFloat());
}

bool Offers_Unconnected_Invoices(double remainder) {
    // The size is tested because a refund receipt has a negative remainder: -5 offers invoices,
    // -0.05 does not.
    return std::fabs(remainder) > 0.1;
}

AllocationCustomer Walkin_Allocation_Customer(int walkinCustomer, const AllocationCustomer& fallback) {
    if (walkinCustomer <= 0)
        return fallback;
    const RowShape<PlantRow>& plants = Plant_Row_Shape();
    const auto q = Open_Sql(QStringLiteral("select %1 from XQ_WALKIN_CUST W, %2 P "
                                           "where W.CUSTOMER_NO = :C and P.B_P_NUM = W.BRANCH_NO")
                                .arg(plants.columnList(QStringLiteral("P")), plants.table()),
                            {{"C", walkinCustomer}});
    if (q->IsEmpty())
        return fallback;
    // The plant row's walkinCustomer field holds an account number, and it becomes the account of
    // the result; the walk-in number itself is passed through unchanged.
    const int account = RowBuilder<PlantRow>(plants, *q, QStringLiteral("P")).build().walkinCustomer;
    if (account <= 0)
        return fallback;
    return {walkinCustomer, account};
}

// Picks the part that neither the invoice nor the remainder is exceeded by when both have the same
// sign. Open 100 with remainder 60 gives 60, and with remainder 150 gives 100; open -100 with
// remainder -150 gives -100, and with -40 gives -40.
double Connect_Amount(double invoiceOpen, double remainder, bool existingRow) {
    const double O = invoiceOpen, R = remainder;
    if (O > 0)
        return R < O ? R : O;
    if (R < 0)
        return R <= O ? O : R;
    // A credit met by a remainder of 0 or more: a new row takes the whole credit, which frees that
    // much of the receipt, while an existing row is moved by the remainder. Open -100 with
    // remainder 50 gives -100 for a new row and 50 for an existing one.
    return existingRow ? R : O;
}

QString Check_Allocation_Change(double amount, double rowAmount, double invoiceOpen, double remainder,
                                double linesTotal, double receiptAmount) {
    // The open amount and the remainder are already reduced by this row, so its old amount L is
    // added back to each bound. With a row of 50, an invoice open for 30 and a remainder of 20,
    // the bounds are 80 and 70: 70 passes and 75 is refused by the receipt's bound.
    const double A = cents(amount), L = rowAmount, O = invoiceOpen, R = remainder;
    // A negative remainder turns the bounds into lower ones.
    if (R < 0) {
        if (A < cents(L + O))
            return QStringLiteral("Invoice Paid Can Not Be Less Then Invoice Total");
        if (A < cents(R + L))
            return QStringLiteral("Amount Can Not Be Less Then Receipt Total");
    } else {
        if (A > cents(L + O))
            return QStringLiteral("Invoice Paid Can Not Be Higher Then Invoice Total");
        if (A > cents(R + L))
            return QStringLiteral("Amount Can Not Be Higher Then Receipt Total");
    }
    // The new amount takes the place of the old one in the sum. A positive receipt limits the sum
    // from above, any other from below, so a refund of -100 refuses lines of -120.
    const double total = cents(linesTotal - L + A), T = receiptAmount;
    if (T > 0 ? total > T : total < T)
        return QStringLiteral("Total of All lines is higher then the receipt");
    return {};
}

double Settle_Allocated_Receipt(const ReceiptKey& receipt) {
    DbTransaction trn;
    const double uncovered = settle(receipt, nullptr);
    trn.commit();
    return uncovered;
}

double Change_Allocation(const ReceiptKey& receipt, const InvoiceKey& invoice, double amount) {
    DbTransaction trn;
    Update_Allocation_Amount(receipt, invoice, cents(amount));
    const double uncovered = settle(receipt, &invoice);
    trn.commit();
    return uncovered;
}

double Remove_Allocation(const ReceiptKey& receipt, const InvoiceKey& invoice) {
    DbTransaction trn;
    // The row is deleted before the settlement so that the invoice and the receipt are settled
    // without it.
    Delete_Allocation(receipt, invoice);
    const double uncovered = settle(receipt, &invoice);
    trn.commit();
    return uncovered;
}

double Connect_Invoice(const ReceiptKey& receipt, const InvoiceKey& invoice, double invoiceOpen,
                       double remainder) {
    DbTransaction trn;
    // An optional keeps a row that exists with amount 0 apart from no row at all; the first must
    // be updated, not inserted a second time.
    std::optional<double> existing;
    for (const AllocationRow& row : Read_Receipt_Allocations(receipt))
        if (row.invType == invoice.type && row.invBranch == invoice.branch && row.invNumber == invoice.number)
            existing = row.amount;
    // The open amount and the remainder must be current, as they are not read again here. A row of
    // 40 on an invoice open for 60, with a remainder of 25, becomes 65.
    const double amount = Connect_Amount(invoiceOpen, remainder, existing.has_value());
    if (existing) {
        Update_Allocation_Amount(receipt, invoice, cents(*existing + amount));
    } else {
        AllocationRow row;
        row.invType = invoice.type;
        row.invBranch = invoice.branch;
        row.invNumber = invoice.number;
        row.rctType = receipt.type;
        row.rctBranch = receipt.branch;
        row.rctNumber = receipt.number;
        row.amount = cents(amount);
        Insert_Allocation(row);
    }
    const double uncovered = settle(receipt, &invoice);
    trn.commit();
    return uncovered;
}
