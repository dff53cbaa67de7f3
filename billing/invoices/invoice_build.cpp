/*
 * Composes an invoice in memory from the form's input, the drawn number and the tax object, then
 * writes it and hands it on. Write_Built_Invoice gives Write_Invoice a callback that marks the
 * dockets and moves the balance, so an exception thrown there fails the whole write. The header
 * row it returns is what Finish_Built_Invoice takes, a separate call to be made after it. The one
 * state kept between calls is the print callback installed through Set_Invoice_Printer.
 */
#include "billing/invoices/invoice_build.h"

#include "billing/rows/invoice_codes.h"
#include "billing/rows/invoice_numbering.h"
#include "core/accounts/account_rows.h"
#include "core/accounts/account_writes.h"
#include "core/dockets/docket_rows.h"
#include "core/money/customer_debt.h"
#include "core/money/gov_approval.h"
#include "core/money/tax_object.h"
#include "core/plants/installation_plant.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/types/record_list.h"
#include "core/types/rounding.h"

namespace {

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation. The reference lets the setter, the reset and the print share one
// callback.
InvoicePrinter& printer() {
    static InvoicePrinter p;
    return p;
}
const ResetStep resetPrinter([] { printer() = nullptr; });

// Calendar dates only: 08:00 and 17:30 of one day match, 23:59 and 00:01 of the next day do not.
bool sameDay(DateTime a, DateTime b) {
    return a.toQDateTime().date() == b.toQDateTime().date();
}

} // namespace

int Built_Invoice_Type(const InvoiceBuildInput& input) {
    return InvoiceType::forAccount(input.kind, input.internal);
}

DocketAlreadyInvoiced::DocketAlreadyInvoiced(int plant, int number)
    : std::runtime_error("docket already invoiced"), plant(plant), number(number) {}

InvoiceLineRow Invoice_Line_From(const InvoiceDetailLine& line) {
    InvoiceLineRow row;
    row.lineBranch = line.branch;
    row.item = line.item;
    row.quantity = line.quantity;
    row.listPrice = row.price = line.price;
    // Without a unit discount the grid's total is stored as it is, since price times quantity may
    // not give it back: 3 at 333.33 makes 999.99 where the dockets' amount is 1000.00.
    if (line.discountAmount == 0) {
        row.totalPrice = line.total;
    } else {
        // Price 10.00, quantity 3 and total 27.00 give a total price of 30.00 and a discount of
        // 3.00. The discount is the difference for the whole line; line.discountAmount is per unit
        // and must not be stored here.
        row.totalPrice = Round_By(QStringLiteral("R"), line.price * line.quantity, 0.01);
        row.discount = Round_By(QStringLiteral("R"), row.totalPrice - line.total, 0.01);
    }
    row.taxed = true;
    row.ref2Type = line.lineKind;
    // Without a docket number the row keeps its default branch and number references; the kind is
    // copied either way.
    if (line.docketNumber >= 1) {
        row.ref2Branch = line.branch;
        row.ref2Number = line.docketNumber;
    }
    return row;
}

InvoiceDocument Compose_Invoice(const InvoiceBuildInput& input, const InvoiceNumber& number,
                                const ttax_object& tax, DateTime now) {
    InvoiceDocument doc;
    InvoiceRow& h = doc.header;
    h = New_Invoice_Header(Built_Invoice_Type(input), number);
    h.date = sameDay(input.invoiceDate, now) ? now : input.invoiceDate;
    h.periodStart = input.periodStart;
    h.periodEnd = input.periodEnd;
    h.dueDate = input.dueDate;
    h.walkin = input.walkin;
    h.walkinCustomer = input.walkin ? input.walkinCustomer : 0;
    // A walk-in stores status 0 whatever payment mode the form holds.
    h.status = input.walkin ? 0 : input.paymentMode;
    h.account = input.account;
    h.site = input.site;
    h.taxCode = tax.Tax_code;
    h.invoiceTotal = input.totals.total;
    // Slot 0 of the tax arrays goes to the unnumbered columns and slots 1 to 3 to the numbered
    // ones, for totals and percentages alike; the two groups must stay paired.
    h.taxTotal = input.totals.taxes[0];
    h.tax1Total = input.totals.taxes[1];
    h.tax2Total = input.totals.taxes[2];
    h.tax3Total = input.totals.taxes[3];
    h.taxPercentage = tax.Tax_Percentage[0];
    h.tax1Percentage = tax.Tax_Percentage[1];
    h.tax2Percentage = tax.Tax_Percentage[2];
    h.tax3Percentage = tax.Tax_Percentage[3];
    h.discountTotal = input.totals.discount;
    h.amountUntaxed = input.totals.itemsUntaxed;
    h.amountTotal = input.totals.itemsTaxed;
    h.currency = input.currency;
    h.agent = input.agent;
    h.priceList = input.priceList;
    h.totalPaid = 0;
    h.ref1Type = input.refType;
    h.ref1Branch = input.refBranch;
    h.ref1Number = input.refNumber;

    // Line number 0 is the invoice's own remark, appended even when blank. Line texts count from
    // 1, so they cannot collide with it.
    doc.texts.append(InvoiceTextRow{0, 0, 0, 0, input.remark.trimmed(), QString()});
    for (int r = 0; r < input.lines.size(); ++r) {
        const InvoiceDetailLine& line = input.lines[r];
        doc.lines.append(Invoice_Line_From(line));
        // A line gets a text row only for what the catalogue does not give: a changed description
        // or a remark. With a remark alone the description stays empty. The number r + 1 ties the
        // text to the line's position, 3 for the third line.
        const bool changed = line.description != line.catalogueDescription;
        if (changed || !line.remark.isEmpty())
            doc.texts.append(
                InvoiceTextRow{0, 0, 0, r + 1, changed ? line.description : QString(), line.remark});
    }
    return doc;
}

double Upd_Ship_Dock(const Trecordlist& dockets, int invoiceType, int invoiceBranch, int invoiceNo) {
    double amount = 0;
    // The first docket that cannot be marked ends the loop, and the marks made before it are
    // undone only by the surrounding transaction. An empty list returns 0.
    for (int i = 0; i < dockets.Count(); ++i) {
        const TRecordID& d = dockets.record(i);
        const int status = DocketInvoice::statusOnInvoice(invoiceType, d.Rec_status, false);
        if (!Write_Docket_Invoiced(d.Rec_BRANCH, d.Rec_No, status, invoiceBranch, invoiceNo))
            throw DocketAlreadyInvoiced(d.Rec_BRANCH, d.Rec_No);
        amount += d.Ammount;
    }
    return amount;
}

InvoiceRow Write_Built_Invoice(const InvoiceBuildInput& input, const Trecordlist& dockets, ttax_object& tax) {
    const int type = Built_Invoice_Type(input);
    const InvoiceNumber number = Next_Invoice_Number(type, input.branch, InvoiceOrigin::Production);
    InvoiceDocument doc =
        Compose_Invoice(input, number, tax, DateTime::fromQDateTime(appContext().clock().now()));
    const InvoiceRow& h = doc.header;
    // Read before the transaction: while the ini's key is 0 this reads the tree and writes the ini.
    const int station = Installation_Branch();
    // The dockets are marked before the account's uninvoiced docket value is recomputed; in the
    // other order the recomputation would still see them as not invoiced. A walk-in stops after
    // the marks, as it has no account balance to raise.
    Write_Invoice(doc, &tax, [&] {
        Upd_Ship_Dock(dockets, h.type, h.branch, h.number);
        if (h.walkin)
            return;
        Raise_Account_Invoice_Debit(h.account, h.invoiceTotal, station);
        Recalc_Cust_Shd_Debit(h.account);
    });
    return h;
}

void Set_Invoice_Printer(InvoicePrinter p) {
    printer() = std::move(p);
}

void Print_Built_Invoice(const InvoiceKey& key) {
    Print_New_Invoice(key, 0, 0);
}

void Print_New_Invoice(const InvoiceKey& key, int copies, int mode) {
    // Calling an empty std::function throws, so this test must come first. A missing printer ends
    // in a log line because the invoice is already written by then.
    if (!printer()) {
        Write_Log(QStringLiteral("Invoice printing not available (type %1, branch %2, number %3)")
                      .arg(key.type)
                      .arg(key.branch)
                      .arg(key.number));
        return;
    }
    printer()(key.type, key.branch, key.number, copies, mode);
}

void Finish_Built_Invoice(const InvoiceRow& invoice) {
    Request_Gov_Approval_If_Due(invoice.branch, invoice.number, invoice.invoiceTotal, invoice.discountTotal);
    Print_Built_Invoice(invoice.key());
}
