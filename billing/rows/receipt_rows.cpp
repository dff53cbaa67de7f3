/*
 * Maps receipt headers, payment lines and allocations to their tables, and reads, writes and
 * changes them. Three row shapes tie columns to struct members, and the readers and inserts share
 * them, so both sides use the same columns. Writing a document stamps the header's key on its
 * children inside one transaction, while changing or deleting a single allocation uses plain SQL
 * on the full receipt and invoice key. The queue functions decide whether another branch is owed a
 * recalculation.
 */
#include "billing/rows/receipt_rows.h"

#include "billing/rows/invoice_codes.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"
#include "core/records/comm_req.h"
#include "core/records/lookups.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"

#include <algorithm>

namespace {

// The values carry no names, so their order must match the key columns listed in the three row
// shapes: type, branch, number. A swap would look for another document.
QVariantList keyValues(const ReceiptKey& k) {
    return {k.type, k.branch, k.number};
}

// The remark's place among the invoice texts.
InvoiceKey remarkKey(const ReceiptKey& k) {
    return {ReceiptLine::RemarkTextType, k.branch, k.number};
}

} // namespace

int Payment_Types_Table() {
    return ini::general::paymentTypesTbl();
}

const RowShape<ReceiptRow>& Receipt_Row_Shape() {
    using R = ReceiptRow;
    // Built once, on the first call, and shared by reference afterwards. The second argument names
    // the key columns a read filters by; the member pointers say where each column's value lives
    // in the row.
    static const RowShape<R> shape(
        QStringLiteral("XQ_RECEIPTS"),
        {QStringLiteral("RCT_TYPE"), QStringLiteral("RCT_BRANCH_NO"), QStringLiteral("RCT_NO")},
        {
            {"RCT_TYPE", &R::type},
            {"RCT_BRANCH_NO", &R::branch},
            {"RCT_NO", &R::number},
            {"RCT_DATE", &R::date},
            {"RCT_CUS_WALKIN", &R::walkin},
            {"RCT_WALKIN_BRANCH", &R::walkinCustomer},
            {"RCT_ACCOUNT_NO", &R::account},
            {"RCT_CURR_CODE", &R::currency},
            {"RCT_REFERENCE_TYPE_1", &R::refType},
            {"RCT_REFERENCE_BRANCH_1", &R::refBranch},
            {"RCT_REFERENCE_NO_1", &R::refNumber},
            {"RCT_AMOUNT", &R::amount},
            {"RCT_COVERED", &R::covered},
            {"RCT_STATUS", &R::status},
            {"RCT_EMPLOYEE", &R::employee},
            {"RCT_ACC_TRAN", &R::accountingLink},
            {"RCT_AGENT", &R::agent},
        });
    return shape;
}

const RowShape<ReceiptLineRow>& Receipt_Line_Row_Shape() {
    using R = ReceiptLineRow;
    // The key stops at the document, without RCTL_LINE_NO, so one key finds every line of a
    // receipt.
    static const RowShape<R> shape(
        QStringLiteral("XQ_RCT_LINE_CASHTRN"),
        {QStringLiteral("RCTL_TYPE"), QStringLiteral("RCTL_BRANCH_NO"), QStringLiteral("RCTL_NO")},
        {
            {"RCTL_TYPE", &R::type},
            {"RCTL_BRANCH_NO", &R::branch},
            {"RCTL_NO", &R::number},
            {"RCTL_LINE_NO", &R::lineNo},
            {"RCTL_PAYMENT_TYPE", &R::paymentType},
            {"RCTL_SEC_PAYMENT_TYPE", &R::secPaymentType},
            {"RCTL_MAIN_NUMBER", &R::mainNumber},
            {"RCTL_SEC_NUMBER", &R::secNumber},
            {"RCTL_CURR", &R::currency},
            {"RCTL_AMOUNT", &R::amount},
            {"RCTL_DATE", &R::date},
            {"RCTL_DUE_DATE", &R::dueDate},
            {"RCTL_ACTUAL_DATE", &R::actualDate},
            {"RCTL_STATUS", &R::status},
            {"RCTL_BR_CONNECTION", &R::connBranch},
            {"RCTL_NO_CONNECTION", &R::connNumber},
            {"RCTL_LINE_CONNECTION", &R::connLine},
            {"RCTL_RCV_BRANCH", &R::receivingBranch},
            {"RCTL_COLLECTED", &R::collected},
        });
    return shape;
}

const RowShape<AllocationRow>& Allocation_Row_Shape() {
    using R = AllocationRow;
    // Keyed by the receipt half only, so one read returns the allocations to all its invoices.
    // Changing a single one needs the invoice half too, which kAllocationKey adds.
    static const RowShape<R> shape(
        QStringLiteral("XQ_INV_RCT_LINK"),
        {QStringLiteral("LNK_RCT_TYPE"), QStringLiteral("LNK_RCT_BRANCH_NO"), QStringLiteral("LNK_RCT_NO")},
        {
            {"LNK_INV_TYPE", &R::invType},
            {"LNK_INV_BRANCH_NO", &R::invBranch},
            {"LNK_INVOICE_NO", &R::invNumber},
            {"LNK_RCT_TYPE", &R::rctType},
            {"LNK_RCT_BRANCH_NO", &R::rctBranch},
            {"LNK_RCT_NO", &R::rctNumber},
            {"LNK_AMOUNT", &R::amount},
        });
    return shape;
}

std::optional<ReceiptRow> Read_Receipt(const ReceiptKey& key, int dbNumber) {
    return Receipt_Row_Shape().read(keyValues(key), dbNumber);
}

QList<ReceiptRow> Read_Receipts(const QList<ReceiptKey>& keys, int dbNumber) {
    QList<QVariantList> list;
    for (const ReceiptKey& k : keys)
        list << keyValues(k);
    QList<ReceiptRow> rows;
    // Rows are appended as the reader delivers them, so match them to the keys by key(), not by
    // position.
    Receipt_Row_Shape().readMany(list, dbNumber, [&](ReceiptRow&& row) { rows.append(std::move(row)); });
    return rows;
}

QList<ReceiptLineRow> Read_Receipt_Lines(const ReceiptKey& key, int dbNumber) {
    QList<ReceiptLineRow> rows;
    Receipt_Line_Row_Shape().readMany({keyValues(key)}, dbNumber,
                                      [&](ReceiptLineRow&& row) { rows.append(std::move(row)); });
    // Sorted here because the read is given only the key and no order.
    std::sort(rows.begin(), rows.end(),
              [](const ReceiptLineRow& a, const ReceiptLineRow& b) { return a.lineNo < b.lineNo; });
    return rows;
}

QList<AllocationRow> Read_Receipt_Allocations(const ReceiptKey& key, int dbNumber) {
    QList<AllocationRow> rows;
    Allocation_Row_Shape().readMany({keyValues(key)}, dbNumber,
                                    [&](AllocationRow&& row) { rows.append(std::move(row)); });
    return rows;
}

QString Read_Receipt_Remark(const ReceiptKey& key, int dbNumber) {
    for (const InvoiceTextRow& text : Read_Invoice_Texts(remarkKey(key), dbNumber))
        if (text.lineNo == 0)
            return text.description;
    return {};
}

// Only the key, status and user are set; date, customer, currency and amounts keep the struct's
// defaults until the caller fills them.
ReceiptRow New_Receipt_Header(int branch, int number) {
    ReceiptRow row;
    row.type = 1;
    row.branch = branch;
    row.number = number;
    row.status = ReceiptStatus::New;
    row.employee = Current_User_Id();
    return row;
}

void Write_Receipt(ReceiptDocument& document, const std::function<void()>& alsoInTransaction) {
    const ReceiptRow& h = document.header;
    // Opened before the first insert and committed only after the caller's steps. An exception on
    // the way skips the commit, so no insert is kept.
    DbTransaction trn;
    Insert_Typed_Row(Receipt_Row_Shape(), h);
    int lineNo = 0;
    // The lines are changed in the caller's document itself, so it holds the key and numbers as
    // written. Three lines become 1, 2 and 3, whatever lineNo held before.
    for (ReceiptLineRow& line : document.lines) {
        line.type = ReceiptLine::ReceiptType;
        line.branch = h.branch;
        line.number = h.number;
        line.lineNo = ++lineNo;
        Insert_Typed_Row(Receipt_Line_Row_Shape(), line);
    }
    for (AllocationRow& row : document.allocations) {
        // The receipt half is overwritten from the header, so the caller fills in only the invoice
        // half and the amount.
        row.rctType = h.type;
        row.rctBranch = h.branch;
        row.rctNumber = h.number;
        Insert_Typed_Row(Allocation_Row_Shape(), row);
    }
    // Trimming only decides whether there is anything to store; the text is cut to length with its
    // leading spaces kept.
    if (!document.remark.trimmed().isEmpty()) {
        const InvoiceKey k = remarkKey(h.key());
        InvoiceTextRow text{k.type, k.branch, k.number, 0, document.remark.left(kDocumentRemarkLength), {}};
        Insert_Invoice_Text_Row(text);
    }
    // An empty std::function, the default argument, throws when called, so it is tested first.
    if (alsoInTransaction)
        alsoInTransaction();
    trn.commit();
}

void Insert_Allocation(const AllocationRow& row) {
    Insert_Typed_Row(Allocation_Row_Shape(), row);
}

namespace {
// Appended straight after a table name or a set clause, hence the leading space. Each statement
// that uses it must bind all six names.
const QString kAllocationKey = QStringLiteral(
    " where LNK_RCT_TYPE = :RT and LNK_RCT_BRANCH_NO = :RB and LNK_RCT_NO = :RN and LNK_INV_TYPE = :IT "
    "and LNK_INV_BRANCH_NO = :IB and LNK_INVOICE_NO = :IN");
} // namespace

// Sets the amount rather than adding to it: a row of 40 updated with 25 holds 25.
int Update_Allocation_Amount(const ReceiptKey& receipt, const InvoiceKey& invoice, double amount) {
    return Exec_Sql(QStringLiteral("update XQ_INV_RCT_LINK set LNK_AMOUNT = :A") + kAllocationKey,
                    {{"A", amount},
                     {"RT", receipt.type},
                     {"RB", receipt.branch},
                     {"RN", receipt.number},
                     {"IT", invoice.type},
                     {"IB", invoice.branch},
                     {"IN", invoice.number}});
}

int Delete_Allocation(const ReceiptKey& receipt, const InvoiceKey& invoice) {
    return Exec_Sql(QStringLiteral("delete from XQ_INV_RCT_LINK") + kAllocationKey, {{"RT", receipt.type},
                                                                                     {"RB", receipt.branch},
                                                                                     {"RN", receipt.number},
                                                                                     {"IT", invoice.type},
                                                                                     {"IB", invoice.branch},
                                                                                     {"IN", invoice.number}});
}

bool Queue_Allocation_Request(int receiptBranch, const InvoiceKey& invoice) {
    // With receipt branch 3 of company 1, an invoice of branch 3 or 1 queues nothing, while one of
    // branch 4 queues a request for branch 4.
    if (invoice.branch == receiptBranch || invoice.branch == Get_Branch_Company(receiptBranch))
        return false;
    Queue_Branch_Recalc(CommReqOp::InvoicePaid, invoice.branch, invoice.type, invoice.number);
    return true;
}

bool Queue_Deposit_Line_Request(int depositBranch, const ReceiptKey& receipt) {
    // Unlike the allocation check above, the company plays no part here; only the receipt's own
    // branch is compared.
    if (receipt.branch == depositBranch)
        return false;
    Queue_Branch_Recalc(CommReqOp::ReceiptCoverage, receipt.branch, receipt.type, receipt.number);
    return true;
}
