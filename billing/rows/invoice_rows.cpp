/*
 * Reads and writes invoices as typed rows. Static shapes bind table columns to struct members, and
 * the readers and the inserts share them. A new invoice takes a number drawn beforehand, gets its
 * key and marker in New_Invoice_Header and ends in Write_Invoice, which copies the header's key
 * onto lines and texts inside one transaction. Later changes of status or due date are logged as
 * rows of their own under the same key.
 */
#include "billing/rows/invoice_rows.h"

#include "billing/rows/invoice_codes.h"
#include "billing/rows/invoice_numbering.h"
#include "core/db/db_connection.h"
#include "core/db/moment_keys.h"
#include "core/db/typed_row_writes.h"
#include "core/money/tax_object.h"
#include "core/runtime/session.h"

#include <algorithm>

namespace {

// The values stand in the order type, branch, number, in which the shapes here name their key
// columns; changing one without the other would look up the wrong rows.
QList<QVariantList> keyList(const QList<InvoiceKey>& keys) {
    QList<QVariantList> list;
    list.reserve(keys.size());
    for (const InvoiceKey& k : keys)
        list.append(QVariantList{k.type, k.branch, k.number});
    return list;
}

// Uses readMany even for one key because many rows share it, then orders them by lineNo. Rows with
// equal lineNo come out in no fixed order, as std::sort is not stable.
template <class Row> QList<Row> byLine(const RowShape<Row>& shape, const InvoiceKey& key, int dbNumber) {
    QList<Row> rows;
    shape.readMany(keyList({key}), dbNumber, [&](Row&& row) { rows.append(std::move(row)); });
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.lineNo < b.lineNo; });
    return rows;
}

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

const RowShape<InvoiceRow>& Invoice_Row_Shape() {
    using R = InvoiceRow;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The second argument names the key columns, the third pairs each column with its
    // member.
    static const RowShape<R> shape(
        QStringLiteral("XQ_INVOICES"),
        {QStringLiteral("INV_TYPE"), QStringLiteral("INV_BRANCH_NO"), QStringLiteral("INVOICE_NO")},
        {
            {"INV_TYPE", &R::type},
            {"INV_BRANCH_NO", &R::branch},
            {"INVOICE_NO", &R::number},
            {"INVOICE_DATE", &R::date},
            {"INV_CUS_WALKIN", &R::walkin},
            {"INV_WALKIN_BRANCH", &R::walkinCustomer},
            {"INV_ACCOUNT_NO", &R::account},
            {"INV_SITE_NUMBER", &R::site},
            {"INV_PRICE_LIST", &R::priceList},
            {"INV_TAX_CODE", &R::taxCode},
            {"AMOUNT_TOTAL", &R::amountTotal},
            {"AMOUNT_UNTAXED", &R::amountUntaxed},
            {"DISCOUNT_TOTAL", &R::discountTotal},
            {"TAX_TOTAL", &R::taxTotal},
            {"TAX1_TOTAL", &R::tax1Total},
            {"TAX2_TOTAL", &R::tax2Total},
            {"TAX3_TOTAL", &R::tax3Total},
            {"TAX_PERCENTAGE", &R::taxPercentage},
            {"TAX1_PERCENTAGE", &R::tax1Percentage},
            {"TAX2_PERCENTAGE", &R::tax2Percentage},
            {"TAX3_PERCENTAGE", &R::tax3Percentage},
            {"INVOICE_TOTAL", &R::invoiceTotal},
            {"INV_CURRENCY_CODE", &R::currency},
            {"INV_REF_CURR", &R::refCurrency},
            {"INV_REF_CURR_RATE", &R::refCurrencyRate},
            {"INV_STATUS", &R::status},
            {"INV_TOTAL_PAID", &R::totalPaid},
            {"INV_AGENT", &R::agent},
            {"PERIOD_START", &R::periodStart},
            {"PERIOD_END", &R::periodEnd},
            {"INVOICE_DUE_DATE", &R::dueDate},
            {"REFERENCE_TYPE_1", &R::ref1Type},
            {"REFERENCE_BRANCH_1", &R::ref1Branch},
            {"REFERENCE_NO_1", &R::ref1Number},
            {"REFERENCE_TYPE_2", &R::ref2Type},
            {"REFERENCE_BRANCH_2", &R::ref2Branch},
            {"REFERENCE_NO_2", &R::ref2Number},
            {"INV_EMPLOYEE", &R::employee},
            {"INV_ACC_TRAN", &R::accountingLink},
        });
    return shape;
}

const RowShape<InvoiceLineRow>& Invoice_Line_Row_Shape() {
    using R = InvoiceLineRow;
    // The key leaves out INVL_LINE_NO, so one key matches all lines of the invoice. INVL_BRANCH
    // belongs to that key; INVL_BRANCH_NO is the line's own branch.
    static const RowShape<R> shape(
        QStringLiteral("XQ_INVOICES_LINES"),
        {QStringLiteral("INVL_TYPE"), QStringLiteral("INVL_BRANCH"), QStringLiteral("INVL_INVOICE_NO")},
        {
            {"INVL_TYPE", &R::type},
            {"INVL_BRANCH", &R::branch},
            {"INVL_INVOICE_NO", &R::number},
            {"INVL_LINE_NO", &R::lineNo},
            {"INVL_BRANCH_NO", &R::lineBranch},
            {"INVL_ITEM_CODE", &R::item},
            {"INVL_QUANTITY", &R::quantity},
            {"INVL_ITEM_LIST_PRICE", &R::listPrice},
            {"INVL_ITEM_PRICE", &R::price},
            {"INVL_TOTAL_PRICE", &R::totalPrice},
            {"INVL_DISCOUNT", &R::discount},
            {"INVL_TAXED", &R::taxed},
            {"INVL_REFERENCE_TYPE_1", &R::ref1Type},
            {"INVL_REFERENCE_BRANCH_1", &R::ref1Branch},
            {"INVL_REFERENCE_NO_1", &R::ref1Number},
            {"INVL_REFERENCE_TYPE_2", &R::ref2Type},
            {"INVL_REFERENCE_BRANCH_2", &R::ref2Branch},
            {"INVL_REFERENCE_NO_2", &R::ref2Number},
        });
    return shape;
}

const RowShape<InvoiceChangeRow>& Invoice_Change_Row_Shape() {
    using R = InvoiceChangeRow;
    // The key is the invoice's alone, so several changes of one invoice share it and differ by
    // INC_DATETIME.
    static const RowShape<R> shape(QStringLiteral("XQ_INV_CHANGE"),
                                   {QStringLiteral("INC_INV_TYPE"), QStringLiteral("INC_BRANCH_NUMBER"),
                                    QStringLiteral("INC_INV_NUMBER")},
                                   {
                                       {"INC_INV_TYPE", &R::type},
                                       {"INC_BRANCH_NUMBER", &R::branch},
                                       {"INC_INV_NUMBER", &R::number},
                                       {"INC_OLD_PAY_TYPE", &R::oldStatus},
                                       {"INC_NEW_PAY_TYPE", &R::newStatus},
                                       {"INC_OLD_DUE_DATE", &R::oldDueDate},
                                       {"INC_NEW_DUE_DATE", &R::newDueDate},
                                       {"INC_EMP_CODE", &R::employee},
                                       {"INC_DATETIME", &R::changedAt},
                                   });
    return shape;
}

std::optional<InvoiceRow> Read_Invoice(const InvoiceKey& key, int dbNumber) {
    return Invoice_Row_Shape().read({key.type, key.branch, key.number}, dbNumber);
}

// Rows stay in the order readMany delivers them, so match them by key(), not by their position in
// keys.
QList<InvoiceRow> Read_Invoices(const QList<InvoiceKey>& keys, int dbNumber) {
    QList<InvoiceRow> rows;
    Invoice_Row_Shape().readMany(keyList(keys), dbNumber,
                                 [&](InvoiceRow&& row) { rows.append(std::move(row)); });
    return rows;
}

QList<InvoiceLineRow> Read_Invoice_Lines(const InvoiceKey& key, int dbNumber) {
    return byLine(Invoice_Line_Row_Shape(), key, dbNumber);
}

QList<InvoiceTextRow> Read_Invoice_Texts(const InvoiceKey& key, int dbNumber) {
    return byLine(Invoice_Text_Row_Shape(), key, dbNumber);
}

InvoiceRow New_Invoice_Header(int invoiceType, const InvoiceNumber& number) {
    InvoiceRow row;
    row.type = invoiceType;
    // The branch comes from the drawn number, not from the issuing branch: Next_Invoice_Number may
    // have replaced that with its company, and the number is unique only under the branch it was
    // drawn for.
    row.branch = number.branch;
    row.number = int(number.number);
    // Either marker, -1 or 0, counts as not linked, since isLinked asks for a value above 0.
    row.accountingLink = Accounting_Marker_On_Create();
    row.employee = Current_User_Id();
    return row;
}

// The document is changed in place: keys, line numbers and the cut remark stay in the caller's
// copy even when the write fails. A retry simply sets them again.
void Write_Invoice(InvoiceDocument& document, ttax_object* taxes,
                   const std::function<void()>& alsoInTransaction) {
    const InvoiceRow& h = document.header;
    DbTransaction trn;
    Insert_Typed_Row(Invoice_Row_Shape(), h);
    int lineNo = 0;
    for (InvoiceLineRow& line : document.lines) {
        line.type = h.type;
        line.branch = h.branch;
        line.number = h.number;
        // Three lines become 1, 2, 3 whatever they carried; with keepLineNumbers, lines carrying
        // 1, 3, 4 keep those numbers.
        line.lineNo = document.keepLineNumbers ? line.lineNo : ++lineNo;
    }
    Insert_Typed_Rows(Invoice_Line_Row_Shape(), document.lines);
    for (InvoiceTextRow& text : document.texts) {
        // Spaces alone count as empty. A skipped text gets neither a row nor the header's key.
        if (blank(text.description) && blank(text.remark))
            continue;
        text.type = h.type;
        text.branch = h.branch;
        text.number = h.number;
        if (text.lineNo == 0)
            text.description = text.description.left(kDocumentRemarkLength);
        Insert_Invoice_Text_Row(text);
    }
    // Calling an empty std::function would throw, and the default argument is empty. The steps run
    // after the document's rows are inserted and before the commit, so an exception from them also
    // undoes the invoice.
    if (alsoInTransaction)
        alsoInTransaction();
    // Type 12 is internal (12 / 10 = 1) and saves no taxes; types 2 and 22 do.
    if (taxes && !InvoiceType::isInternal(h.type))
        taxes->save_tax_to_db(h.type, h.branch, h.number, int(document.lines.size()));
    trn.commit();
    // Only a written invoice lets go of its tax lines: a failed save keeps them for the next try.
    if (taxes)
        taxes->remove_line(0);
}

void Insert_Invoice_Change(const InvoiceChangeRow& change) {
    // Two changes of one invoice in the same moment each keep their row.
    InvoiceChangeRow row = change;
    // The lambda stamps the moment it is handed, so the stored time can differ from
    // change.changedAt when that one is taken.
    Insert_At_Free_Moment(change.changedAt, [&row](DateTime at) {
        row.changedAt = at;
        Insert_Typed_Row(Invoice_Change_Row_Shape(), row);
    });
}
