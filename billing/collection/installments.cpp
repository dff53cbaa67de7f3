/*
 * Turns a customer's open invoices into a plan of monthly payments, from the chosen list to the
 * written documents. InstallmentSelection gathers the invoices and their total,
 * Spread_Installments proposes the payment rows, Check_Installment tests the entry as it stands
 * after editing, and Run_Installment writes and prints. The run converts the same texts again
 * without refusing anything, so Check_Installment has to pass first. The order of the documents
 * matters too: the clearing receipt links to the negative invoice, which must have its number by
 * then.
 */
#include "billing/collection/installments.h"

#include "billing/invoices/invoice_build.h"
#include "billing/rows/invoice_codes.h"
#include "billing/rows/invoice_numbering.h"
#include "billing/rows/receipt_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"
#include "core/plants/installation_plant.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/text_clean.h"
#include "core/types/date_routines.h"
#include "core/types/rounding.h"

namespace {

// REFERENCE_TYPE_2 of an installment's negative invoice.
constexpr int kInstallmentReference = 9;

// Brings an amount to 0.01, so that the binary remainders of parsing and adding do not build up:
// 0.1 + 0.2 comes back as 0.3.
double cents(double v) {
    return Round_By(QStringLiteral("R"), v, 0.01);
}

// A number as typed, with "." or "," as the decimal separator.
bool parseAmount(const QString& text, double& value) {
    QString t = text.trimmed();
    // Only the decimal separator is handled, not grouping: "1,234" reads as 1.234, while
    // "1,234.50" becomes "1.234.50" and fails.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

// A sign is accepted, so "-3" passes here and the callers limit the range themselves; an empty
// text fails.
bool isWholeNumber(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// branch numbers the invoices and the receipt, while lineBranch goes only on the invoice lines;
// the two may differ.
struct InstallmentSettings {
    int branch = 0;
    QString item;
    int lineBranch = 0;
};

InstallmentSettings readSettings() {
    InstallmentSettings s;
    s.branch = Installation_Branch();
    s.item = ini::general::installmentItem();
    const QString company = ini::general::company.text().trimmed();

    // Looked up by company, with the installation's branch as the fallback.
    s.lineBranch = ini::general::installmentBranch.valueOr(company, s.branch);
    return s;
}

// Takes the next number at once, before writeInvoice opens its transaction, so call it only for an
// invoice that is going to be written. Amounts and period are left to the caller.
InvoiceRow installmentInvoice(const InstallmentSettings& s, int account, DateTime date, DateTime due) {
    const InvoiceNumber n =
        Next_Invoice_Number(InvoiceKind::DebitCredit, s.branch, InvoiceOrigin::Installment);
    InvoiceRow r;
    r.type = InvoiceKind::DebitCredit;
    r.branch = n.branch;
    r.number = int(n.number);
    r.date = date;
    r.dueDate = due;
    r.account = account;
    r.employee = Current_User_Id();
    return r;
}

// Copies the invoice's type, branch and number, so the header must be numbered first. The quantity
// carries the sign: a negative invoice of 1000 has -1 at a price of 1000 for -1000, a payment of
// 250 has 1 at 250 for 250.
InvoiceLineRow installmentLine(const InstallmentSettings& s, const InvoiceRow& invoice, double quantity,
                               double price, double totalPrice) {
    InvoiceLineRow l;
    l.type = invoice.type;
    l.branch = invoice.branch;
    l.number = invoice.number;
    l.lineNo = 1;
    l.lineBranch = s.lineBranch;
    l.item = s.item;
    l.quantity = quantity;
    l.price = price;
    l.totalPrice = totalPrice;
    l.taxed = false;
    return l;
}

// One invoice with its line, committed before it is printed.
void writeInvoice(const InvoiceRow& invoice, const InvoiceLineRow& line) {
    DbTransaction trn;
    Insert_Invoice(invoice);
    Insert_Invoice_Line(line);
    trn.commit();
}

// paidInFull also raises the paid total to the invoice's own total, which the chosen invoices
// need. The negative invoice passes false because it is inserted with its paid total already at
// minus the total.
void setInvoiceSettled(const InvoiceKey& k, bool paidInFull) {
    Exec_Sql(QStringLiteral("update XQ_INVOICES set INV_STATUS = :S") +
                 (paidInFull ? QStringLiteral(", INV_TOTAL_PAID = INVOICE_TOTAL") : QString()) +
                 QStringLiteral(" where INV_TYPE = :T and INV_BRANCH_NO = :B and INVOICE_NO = :N"),
             {{"S", kInstallmentSettledStatus}, {"T", k.type}, {"B", k.branch}, {"N", k.number}});
}

} // namespace

QString TInv_Object::key() const {
    return QStringLiteral("%1_%2_%3").arg(Inv_Type).arg(Inv_Branch_no).arg(Invoice_No);
}

// Type, branch and number alone decide what is a duplicate. The same invoice with another open
// amount is turned away, and the amount listed first stays.
bool InstallmentSelection::add(const TInv_Object& invoice) {
    for (const TInv_Object& o : m_items)
        if (o.key() == invoice.key())
            return false;
    m_items << invoice;
    m_total = cents(m_total + invoice.Inv_Amount_To_Pay);
    return true;
}

void InstallmentSelection::remove(int index) {
    // An index outside the list, such as -1, changes nothing.
    if (index < 0 || index >= m_items.size())
        return;
    m_total = cents(m_total - m_items.takeAt(index).Inv_Amount_To_Pay);
}

void InstallmentSelection::clear() {
    m_items.clear();
    m_total = 0;
}

QList<InvoiceRow> Read_Installment_Invoices(int account) {
    auto q = Open_Sql(QStringLiteral("select INV_TYPE, INV_BRANCH_NO, INVOICE_NO from XQ_INVOICES where "
                                     "INV_ACCOUNT_NO = :A and INV_STATUS < :ST "
                                     "order by INV_TYPE, INV_BRANCH_NO, INVOICE_NO"),
                      {{"A", account}, {"ST", InvoiceStatus::CollectedStage}});
    QList<InvoiceKey> keys;
    for (q->First(); !q->Eof(); q->Next())
        keys << InvoiceKey{int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()),
                           int(q->Fields(2).AsInteger())};
    // The rows are sorted again after loading, so the result does not depend on the order in which
    // Read_Invoices returns them.
    QList<InvoiceRow> rows = Read_Invoices(keys);
    std::sort(rows.begin(), rows.end(), [](const InvoiceRow& a, const InvoiceRow& b) {
        return std::tie(a.type, a.branch, a.number) < std::tie(b.type, b.branch, b.number);
    });
    return rows;
}

InstallmentSpread Spread_Installments(const QString& totalText, const QString& paymentsText,
                                      DateTime firstCharge) {
    InstallmentSpread s;
    // A text that is not a number counts as 0 and is refused together with zero and negative
    // totals.
    const double total = Str_To_Float_Def(totalText, 0);
    if (total <= 0) {
        s.refusal = QStringLiteral("Ammount Total Is Missing");
        return s;
    }
    int n = 0;
    if (!isWholeNumber(paymentsText, n) || n < 0) {
        s.refusal = QStringLiteral("Number Of Payments Is Incorrect");
        return s;
    }
    // Zero payments are accepted and give an empty list, so the division is skipped for them.
    // Otherwise 1000 in 3 payments gives "333.33" three times, 999.99 together; the coarser
    // comparison in Check_Installment lets that missing cent through.
    const QString amount =
        QString::number(n > 0 ? Round_By(QStringLiteral("R"), total / n, 0.01) : 0, 'f', 2);
    const DateTime first = firstCharge.datePart();
    // Each date is counted from the first one and not from the row before, so an adjustment made
    // for a short month is not carried into the later rows. From 15/01 the third row is two months
    // on, 15/03.
    for (int i = 1; i <= n; ++i)
        s.rows << InstallmentPayment{amount, Add_Years_Months_Days(0, i - 1, 0, first)};
    return s;
}

QString Check_Installment(const InstallmentEntry& e) {
    if (e.creditAccount.trimmed().isEmpty())
        return QStringLiteral("Credit Account Is Missing");
    if (e.debitAccount.trimmed().isEmpty())
        return QStringLiteral("Debit Account Is Missing");
    if (e.paymentsText.trimmed().isEmpty())
        return QStringLiteral("No Of Payments Is Missing");
    int n = 0;
    // The count must match the rows, so a number changed without spreading again is refused: "4"
    // with three rows stops here.
    if (!isWholeNumber(e.paymentsText, n) || n != e.payments.size())
        return QStringLiteral("Payments Are Not Specified");
    if (e.chargeMethod.trimmed().isEmpty())
        return QStringLiteral("Charge Method Is Missing");
    double sum = 0;
    for (const InstallmentPayment& p : e.payments) {
        double v = 0;
        if (!parseAmount(p.amount, v))
            return QStringLiteral("'%1' is not a valid floating point value").arg(p.amount);
        sum += v;
    }
    const double total = Str_To_Float_Def(e.totalText, 0);
    // Both sides are rounded to 0.1, so cents lost in the spread pass: 3 x 33.33 = 99.99 and a
    // total of 100 both give 100.0. A sum of 99.90 against 100 is refused.
    if (Round_By(QStringLiteral("R"), sum, 0.1) != Round_By(QStringLiteral("R"), total, 0.1))
        return QStringLiteral("Payments Ammounts Are Not Equel To Total Ammount");
    return {};
}

void Insert_Invoice(const InvoiceRow& row) {
    Insert_Typed_Row(Invoice_Row_Shape(), row);
}

void Insert_Invoice_Line(const InvoiceLineRow& row) {
    Insert_Typed_Row(Invoice_Line_Row_Shape(), row);
}

InstallmentResult Run_Installment(const InstallmentEntry& e) {
    const InstallmentSettings s = readSettings();
    const double total = Str_To_Float_Def(e.totalText, 0);
    const int credit = e.creditAccount.trimmed().toInt();
    const int debit = e.debitAccount.trimmed().toInt();
    const int method = e.chargeMethod.trimmed().toInt();
    const DateTime date = e.documentDate.datePart();
    const DateTime first = e.firstCharge.datePart();
    const int n = int(e.payments.size());
    QList<double> amounts;
    for (const InstallmentPayment& p : e.payments) {
        double v = 0;
        // The return value is not needed, since Check_Installment has already parsed the same text
        // with the same function.
        parseAmount(p.amount, v);
        amounts << cents(v);
    }
    InstallmentResult result;

    // The negative invoice for the whole total.
    InvoiceRow negative = installmentInvoice(s, credit, e.documentDate, e.documentDate);
    negative.periodStart = first;
    // Counted from the first charge date, not read from the rows: 3 payments from 15/01 end on
    // 15/03, even if a row's date was edited.
    negative.periodEnd = Add_Years_Months_Days(0, n - 1, 0, first);
    negative.ref2Type = kInstallmentReference;
    negative.amountTotal = negative.amountUntaxed = negative.invoiceTotal = negative.totalPaid = -total;
    writeInvoice(negative, installmentLine(s, negative, -1, total, -total));
    result.negative = negative.key();
    Print_New_Invoice(negative.key(), 1, 1);
    // Set only after printing, so an exception from the print leaves the invoice without the
    // settled status.
    setInvoiceSettled(negative.key(), false);

    // One invoice per payment, charged to the debit account by the charge method.
    for (int i = 0; i < n; ++i) {
        const DateTime due = e.payments.at(i).date.datePart();
        InvoiceRow p = installmentInvoice(s, debit, e.documentDate, due);
        p.periodStart = due;
        // One month less a day: a payment due 15/01 covers 15/01 to 14/02, so the next one, due
        // 15/02, neither overlaps it nor leaves a gap.
        p.periodEnd = Add_Years_Months_Days(0, 1, -1, due);
        p.amountTotal = p.amountUntaxed = p.invoiceTotal = amounts.at(i);
        // The chosen charge method becomes the payment invoice's status; these invoices are not
        // marked settled.
        p.status = method;
        writeInvoice(p, installmentLine(s, p, 1, amounts.at(i), amounts.at(i)));
        result.payments << p.key();
        Print_New_Invoice(p.key(), 1, 1);
    }

    // The clearing receipt: the negative invoice against the settled ones.
    ReceiptDocument doc;
    doc.header = New_Receipt_Header(s.branch, Next_Receipt_Number(s.branch));
    doc.header.date = date;
    doc.header.account = credit;
    doc.header.refType = ReceiptReference::InstallmentClearing;
    doc.header.status = ReceiptStatus::Covered;
    ReceiptLineRow line;
    line.mainNumber = line.secNumber = QStringLiteral("0");
    line.date = line.dueDate = date;
    line.status = kInstallmentClearingLineStatus;
    line.collected = QStringLiteral("F");
    doc.lines << line;
    // With a total of 1000 and chosen invoices of 600 and 400 the links are -1000, 600 and 400.
    // They cancel out only while the entered total equals the sum of the chosen open amounts.
    doc.allocations << AllocationRow{negative.type, negative.branch, negative.number, 0, 0, 0, -total};
    for (const TInv_Object& o : e.invoices)
        doc.allocations << AllocationRow{o.Inv_Type, o.Inv_Branch_no,    o.Invoice_No, 0, 0,
                                         0,          o.Inv_Amount_To_Pay};
    // The marks belong inside the write: setting them after Write_Receipt has returned could leave
    // a stored receipt whose invoices still count as open.
    Write_Receipt(doc, [&] {
        for (const TInv_Object& o : e.invoices)
            setInvoiceSettled({o.Inv_Type, o.Inv_Branch_no, o.Invoice_No}, true);
    });
    result.receipt = doc.header.number;
    return result;
}
