/*
 * Cancels an invoice by writing a mirror of it and updating the original in the same transaction.
 * Cancel_Invoice draws the number and builds the new header and lines in memory; the callback it
 * gives Write_Invoice then marks the original, releases the dockets and corrects the balance.
 * Void_Refusal and Cancel_Refusal judge only the row handed to them, and Cancel_Invoice calls
 * neither, so the condition inside markCancelled's update is what holds against other stations.
 */
#include "billing/invoices/invoice_cancel.h"

#include "billing/rows/invoice_codes.h"
#include "billing/rows/invoice_numbering.h"
#include "core/accounts/account_writes.h"
#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"
#include "core/dockets/docket_release.h"
#include "core/records/lookups.h"

namespace {

// The tens digit of the status is its stage: 30 to 39 divide to 3, while 29 gives 2.
bool cancelled(int status) {
    return status / 10 == 3;
}

// Amounts change sign while rates, tax code, currency and account are copied, so the negated taxes
// still agree with their percentages: a total of 117.00 with 17.00 tax becomes -117.00 with
// -17.00. Reference 1 is carried over; reference 2 takes the cancelled invoice's key.
InvoiceRow cancellingHeader(const InvoiceRow& c, const InvoiceNumber& number, DateTime date) {
    InvoiceRow h = New_Invoice_Header(InvoiceType::cancelling(c.type), number);
    h.date = date.datePart();
    h.periodStart = c.periodStart.datePart();
    h.periodEnd = c.periodEnd.datePart();
    h.dueDate = c.dueDate.datePart();
    h.walkin = c.walkin;
    h.walkinCustomer = c.walkinCustomer;
    h.invoiceTotal = -c.invoiceTotal;
    h.taxTotal = -c.taxTotal;
    h.tax1Total = -c.tax1Total;
    h.tax2Total = -c.tax2Total;
    h.tax3Total = -c.tax3Total;
    h.discountTotal = -c.discountTotal;
    h.amountUntaxed = -c.amountUntaxed;
    h.amountTotal = -c.amountTotal;
    h.taxPercentage = c.taxPercentage;
    h.tax1Percentage = c.tax1Percentage;
    h.tax2Percentage = c.tax2Percentage;
    h.tax3Percentage = c.tax3Percentage;
    h.taxCode = c.taxCode;
    h.currency = c.currency;
    h.account = c.account;
    h.priceList = c.priceList;
    h.site = c.site;
    // The collection mode alone: the cancelling invoice counts as settled by the one it cancels.
    h.status = c.status % 10;
    h.totalPaid = -c.invoiceTotal;
    h.ref1Type = c.ref1Type;
    h.ref1Branch = c.ref1Branch;
    h.ref1Number = c.ref1Number;
    h.ref2Type = c.type;
    h.ref2Branch = c.branch;
    h.ref2Number = c.number;
    return h;
}

// The unit price keeps its sign: 3 at 10.00 becomes -3 at 10.00 with a total of -30.00. Negating
// the price too would make the product positive again. The lines are read from the database, not
// taken from the caller.
QList<InvoiceLineRow> negatedLines(const InvoiceKey& key) {
    QList<InvoiceLineRow> lines = Read_Invoice_Lines(key);
    for (InvoiceLineRow& l : lines) {
        l.quantity = -l.quantity;
        l.totalPrice = -l.totalPrice;
        l.discount = -l.discount;
    }
    return lines;
}

// Marks the cancelled invoice and points it to the cancelling one. The list's row may be stale: an
// invoice paid or cancelled meanwhile by another station is left alone and the whole cancellation
// rolls back.
void markCancelled(const InvoiceRow& c, const InvoiceRow& h) {
    // A plant station marks the change for the accounting export, as it marks the new invoice.
    const QString marker = h.accountingLink != AccountingMarker::None
                               ? QStringLiteral(", INV_ACC_TRAN = %1").arg(h.accountingLink)
                               : QString();
    // Status and payment are tested by the update itself, so no other station can change them
    // between a check and the write. The paid amount comes from the row's own total column, not
    // from the caller's copy. The marker brings its own comma, so the set list stays valid when it
    // is empty. The collection mode survives the change: status 12 becomes 32.
    const int changed = Exec_Sql(
        QStringLiteral("update XQ_INVOICES set INV_STATUS = :S, REFERENCE_TYPE_2 = :T2, REFERENCE_BRANCH_2 = "
                       ":B2, REFERENCE_NO_2 = :N2, INV_TOTAL_PAID = INVOICE_TOTAL") +
            marker +
            QStringLiteral(" where INV_TYPE = :T and INV_BRANCH_NO = :B and INVOICE_NO = :N and "
                           "INV_STATUS < 30 and INV_TOTAL_PAID <= 0"),
        {{"S", c.status % 10 + InvoiceStatus::CancelledStage},
         {"T2", h.type},
         {"B2", h.branch},
         {"N2", h.number},
         {"T", c.type},
         {"B", c.branch},
         {"N", c.number}});
    // No changed row can also mean that the key no longer exists. The exception has to leave the
    // callback uncaught, or the cancelling invoice would be committed alone.
    if (changed != 1)
        throw DbError(DbError::Kind::General, QStringLiteral("This Invoice is not in the right status"));
}

} // namespace

QString Void_Refusal(const InvoiceRow& invoice) {
    // Cancelling sets paid to the total, so a cancelled invoice with a positive total is reported
    // here as paid and does not reach the status test.
    if (invoice.totalPaid > 0)
        return QStringLiteral("This Invoice is PAID and can not be deleted");
    if (cancelled(invoice.status))
        return QStringLiteral("This Invoice is not in the right status");
    return {};
}

QString Cancel_Refusal(const InvoiceRow& invoice, int installationCompany) {
    if (Get_Branch_Company(invoice.branch) != installationCompany)
        return QStringLiteral("This Invoice Is from a different company !");
    // Caught by its type, because the later tests would let it through: its paid amount is
    // normally negative and its status is a bare collection mode.
    if (InvoiceType::kind(invoice.type) == InvoiceKind::Cancelling)
        return QStringLiteral("This Invoice Can not Be Canceled ! ");
    if (invoice.totalPaid > 0)
        return QStringLiteral("This Invoice is paid and can not be deleted");
    if (cancelled(invoice.status))
        return QStringLiteral("This Invoice is not in the right status");
    return {};
}

InvoiceKey Cancel_Invoice(const InvoiceCancel& r) {
    const InvoiceRow& c = r.invoice;
    const int type = InvoiceType::cancelling(c.type);
    // The number is drawn for the station's branch, not for the cancelled invoice's, so the two
    // keys may differ in branch.
    const InvoiceNumber number = Next_Invoice_Number(type, r.stationBranch, InvoiceOrigin::Cancel);
    InvoiceDocument doc;
    doc.header = cancellingHeader(c, number, r.cancelDate);
    doc.lines = negatedLines(c.key());
    // Blankness is judged on the trimmed text, but the remark is stored as typed.
    if (!r.remarkNew.trimmed().isEmpty()) {
        InvoiceTextRow remark;
        remark.lineNo = 0;
        remark.description = r.remarkNew;
        doc.texts << remark;
    }
    // Marking comes first, so a stale invoice is refused before its dockets or balance are
    // touched. The release comes before the balance step, which needs the docket value it returns.
    Write_Invoice(doc, nullptr, [&] {
        markCancelled(c, doc.header);
        // A company gives itself, so a released docket never falls back to the unpriced state.
        const double docketValue =
            Release_Invoice_Dockets(c.branch, c.number, c.type, Get_Branch_Company(c.branch), c.account);
        // A walk-in's dockets are released as well; only the balance step is left out.
        if (!c.walkin)
            Return_Cancelled_Invoice_Debit(c.account, c.invoiceTotal, docketValue);
        if (!r.remarkCancelled.trimmed().isEmpty()) {
            InvoiceTextRow remark;
            remark.type = c.type;
            remark.branch = c.branch;
            remark.number = c.number;
            remark.lineNo = -1;
            remark.description = r.remarkCancelled.left(kDocumentRemarkLength);
            Insert_Invoice_Text_Row(remark);
        }
    });
    return doc.header.key();
}
