/*
 * Takes a new receipt from its typed payment lines to the stored and printed document.
 * ReceiptLinesEditor keeps the grid rows, their running total and the current row in step while
 * the user adds, changes and removes lines. Create_Receipt turns those rows and the list of chosen
 * invoices into a ReceiptDocument, has it written together with its account and invoice effects,
 * and then prints it. Printing goes through a function that Set_Receipt_Printer must have
 * installed beforehand; without one the receipt is stored and a log line written.
 */
#include "billing/receipts/receipt_entry.h"

#include "billing/invoices/settlement.h"
#include "billing/rows/invoice_codes.h"
#include "billing/rows/invoice_numbering.h"
#include "billing/rows/receipt_rows.h"
#include "core/accounts/account_writes.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/plants/installation_plant.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/types/date_routines.h"
#include "core/types/record_list.h"
#include "core/types/rounding.h"
#include "core/values/value_calcs.h"
#include "core/values/value_readers.h"

#include <QHash>

namespace {

double cents(double value) {
    return Round_By(QStringLiteral("R"), value, 0.01);
}

// One printer for the whole process, created on first use. The first call also registers a reset
// step that empties it, after which printing only logs until a printer is set again.
ReceiptPrinter& printer() {
    static ReceiptPrinter installed;
    static const ResetStep reset([] { installed = nullptr; });
    return installed;
}

// The line's secondary type as stored: "type-part" packs the bank and its branch.
int storedSecondary(const QString& column) {
    // Without a dash the whole text is the number, and text that is not a number gives 0. The
    // split is at the first dash, as in ReceiptLinesEditor::select.
    const int dash = column.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return column.trimmed().toInt();
    const qint64 secondary = column.left(dash).trimmed().toLongLong();
    const qint64 part = column.mid(dash + 1).trimmed().toLongLong();
    // Two parts that cannot be packed into one value are stored as 0.
    return int(Pack_Bank_Value(secondary, part).value_or(0));
}

ReceiptRow receiptHeader(const ReceiptEntry& e, int number, DateTime date) {
    ReceiptRow h = New_Receipt_Header(e.branch, number);
    h.date = date;
    h.walkin = e.walkin;
    h.walkinCustomer = e.walkinCustomer;
    h.account = e.account;
    h.currency = e.currency;
    h.refType = ReceiptReference::Entered;
    h.agent = e.agent;
    // The header amount comes from the rows and is rounded once after adding, so it does not
    // depend on the editor's running total.
    double amount = 0;
    for (const ReceiptGridRow& row : e.rows)
        amount += row.amount;
    h.amount = cents(amount);
    return h;
}

// The first branch other than 0 wins: the entry's own, then the configured one, then the receipt's
// branch.
int cashClosingBranch(const ReceiptEntry& e) {
    if (e.cashCloseBranch != 0)
        return e.cashCloseBranch;
    const int configured = ini::general::cashClosingBranch();
    return configured != 0 ? configured : e.branch;
}

} // namespace

// The type's rule gives a base date and the offset is added to it in days: a base of 31 January
// with an offset of 10 gives 10 February.
DateTime Payment_Type_Due_Date(const PaymentType& type, DateTime from) {
    return Calc_Due_Date(type.dueDateDefType, from).addDays(type.dueDateOffset);
}

bool Due_Date_Too_Far_Back(int paymentType, DateTime dueDate, DateTime today) {
    // A type without a readable MAX_DAYS_BACK, or with 0 or less, has no limit. With a limit of
    // 30, a due date 30 days before today passes and one of 31 days is too far back; a future date
    // gives a negative difference and passes.
    int maxDays = 0;
    if (paymentType <= 0 ||
        !Get_Val_Fld_Int(Payment_Types_Table(), paymentType, QStringLiteral("MAX_DAYS_BACK"), maxDays))
        return false;
    return maxDays > 0 && today.dayNumber() - dueDate.dayNumber() > maxDays;
}

// Returns an empty text when the line was taken, else the refusal, in which case rows, total and
// current row are unchanged.
QString ReceiptLinesEditor::addOrUpdate(const ReceiptLineEntry& e, bool splitMain) {
    bool isNumber = false;
    e.payType.trimmed().toInt(&isNumber);
    if (!isNumber)
        return QStringLiteral("Payment Type not Selected");
    if (e.amount == 0)
        return QStringLiteral("Wrong Amount");
    ReceiptGridRow row;
    row.payType = e.payType.trimmed();
    row.secondary =
        splitMain ? e.secType.trimmed() + QLatin1Char('-') + e.secPart.trimmed() : e.secType.trimmed();
    // Cut before the duplicate check, so two main numbers that differ only after their 16th
    // character count as the same.
    row.mainNumber = e.mainNumber.left(16);
    row.secNumber = e.secNumber.left(10);
    row.currency = e.currency;
    row.amount = cents(e.amount);
    row.dueDate = e.dueDate;
    // A line is identified by payment type, secondary type and both numbers; amount, currency and
    // due date do not make it different. The row being changed is left out, else it would be
    // refused as a duplicate of itself.
    for (int i = 0; i < rows.size(); ++i) {
        const ReceiptGridRow& r = rows.at(i);
        if ((newLine || i != current) && r.payType == row.payType && r.secondary == row.secondary &&
            r.mainNumber == row.mainNumber && r.secNumber == row.secNumber)
            return QStringLiteral("This line already Exists");
    }
    // A current index outside the rows also appends. The appended row becomes the current one, so
    // another call without startNewLine changes it instead of adding a second.
    if (newLine || current < 0 || current >= rows.size()) {
        row.lineNo = int(rows.size()) + 1;
        rows.append(row);
        total = cents(total + row.amount);
        current = int(rows.size()) - 1;
        newLine = false;
    } else {
        row.lineNo = rows.at(current).lineNo;
        // Only the difference enters the total: with a total of 300, changing a row from 100 to 80
        // gives 280.
        total = cents(total + row.amount - rows.at(current).amount);
        rows[current] = row;
    }
    return {};
}

void ReceiptLinesEditor::startNewLine() {
    newLine = true;
}

ReceiptLineEntry ReceiptLinesEditor::select(int index) {
    // The index must be that of an existing row; it is not checked here, unlike in remove.
    const ReceiptGridRow& r = rows.at(index);
    current = index;
    newLine = false;
    ReceiptLineEntry e;
    e.payType = r.payType;
    const int dash = r.secondary.indexOf(QLatin1Char('-'));
    e.secType = dash < 0 ? r.secondary : r.secondary.left(dash);
    e.secPart = dash < 0 ? QString() : r.secondary.mid(dash + 1);
    e.mainNumber = r.mainNumber;
    e.secNumber = r.secNumber;
    e.currency = r.currency;
    e.amount = r.amount;
    e.dueDate = r.dueDate;
    return e;
}

void ReceiptLinesEditor::remove(int index) {
    if (index < 0 || index >= rows.size())
        return;
    // The row's own amount: the amount field may hold a figure typed and never taken.
    total = cents(total - rows.at(index).amount);
    rows.removeAt(index);
    // Line numbers stay 1 to the row count without gaps, which addOrUpdate relies on when it
    // numbers a new row from the count.
    for (int i = 0; i < rows.size(); ++i)
        rows[i].lineNo = i + 1;
    if (rows.isEmpty()) {
        current = -1;
        newLine = true;
    } else {
        // The row that moved into the removed place becomes current, or the last row when the end
        // was removed.
        current = std::min(index, int(rows.size()) - 1);
        newLine = false;
    }
}

// Only proposes the following line, for a series of cheques; it reaches the rows through
// addOrUpdate.
ReceiptLineEntry ReceiptLinesEditor::next(const ReceiptLineEntry& entry) {
    ReceiptLineEntry e = entry;
    const QString sec = entry.secNumber.trimmed();
    bool isNumber = false;
    const qint64 value = sec.toLongLong(&isNumber);
    // Cheque numbers keep their leading zeros.
    if (!sec.isEmpty() && isNumber)
        e.secNumber = QString::number(value + 1).rightJustified(sec.size(), QLatin1Char('0'));
    e.dueDate = Add_Years_Months_Days(0, 1, 0, entry.dueDate);
    return e;
}

bool Allocation_Exceeds_Receipt(double selectedTotal, double receiptTotal) {
    const double whole = Round_By(QStringLiteral("D"), selectedTotal, 1);
    const double limit = Round_By(QStringLiteral("U"), receiptTotal, 1);
    return whole > limit + 0.01;
}

double Read_Customer_Credit(int walkinCustomer, int account) {
    // A remainder row carries its customer, negated, in the invoice's branch and number columns:
    // walk-in 7 with account 120 is found under -7 and -120.
    auto q = Open_Sql(
        QStringLiteral("select coalesce(sum(LNK_AMOUNT), 0) from XQ_INV_RCT_LINK where LNK_INV_TYPE = 0 "
                       "and LNK_INV_BRANCH_NO = :W and LNK_INVOICE_NO = :A"),
        {{"W", -walkinCustomer}, {"A", -account}});
    return cents(q->Fields(0).AsFloat());
}

void Set_Receipt_Printer(ReceiptPrinter p) {
    printer() = std::move(p);
}

void Print_New_Receipt(int type, int branch, int number, int mode, bool firstPrint) {
    if (printer())
        printer()(type, branch, number, mode, firstPrint);
    else
        Write_Log(
            QStringLiteral("Receipt printing not available (branch %1, receipt %2)").arg(branch).arg(number));
}

void Create_Receipt(const ReceiptEntry& e, const Trecordlist& invoices, int& number) {
    // Stays 0 when anything below throws, and is set only after the write has returned, so a
    // caller can tell a stored receipt by it.
    number = 0;
    // Read before the transaction: a missing field is reported with a message.
    const int table = Payment_Types_Table();
    // Each payment type is read once however many rows use it.
    QHash<int, PaymentType> types;
    for (const ReceiptGridRow& row : e.rows)
        if (!types.contains(row.payType.toInt()))
            types.insert(row.payType.toInt(), Read_Payment_Type(table, row.payType.toInt()));
    const DateTime now = Now();
    // A receipt of today carries the time of entry; one for another day is stored without a time.
    const DateTime date = e.dateOf.dayNumber() == now.dayNumber() ? now : e.dateOf.datePart();
    const int cashBranch = cashClosingBranch(e);
    const int station = Installation_Branch();

    const int drawn = Next_Receipt_Number(e.branch);
    ReceiptDocument doc;
    doc.header = receiptHeader(e, drawn, date);
    doc.remark = e.remark;
    for (const ReceiptGridRow& row : e.rows) {
        // A row without an amount produces no stored line.
        if (row.amount == 0)
            continue;
        const PaymentType& type = types[row.payType.toInt()];
        ReceiptLineRow line;
        line.paymentType = row.payType.toInt();
        line.secPaymentType = storedSecondary(row.secondary);
        line.mainNumber = row.mainNumber;
        line.secNumber = row.secNumber;
        line.currency = row.currency.toInt();
        line.amount = row.amount;
        line.dueDate = row.dueDate;
        line.date = date;
        line.status = type.payStat;
        line.receivingBranch = cashBranch;
        line.collected = QStringLiteral("F");
        doc.lines << line;
    }
    QList<InvoiceKey> allocated;
    for (int i = 0; i < invoices.Count(); ++i) {
        const TRecordID& r = invoices.record(i);
        AllocationRow link;
        link.invType = r.Rec_TYPE;
        link.invBranch = r.Rec_BRANCH;
        link.invNumber = r.Rec_No;
        link.amount = cents(r.Ammount);
        doc.allocations << link;
        allocated << InvoiceKey{r.Rec_TYPE, r.Rec_BRANCH, r.Rec_No};
    }
    Write_Receipt(doc, [&] {
        // The lines just written, counted as the account's recalculation counts them.
        if (!e.walkin)
            Apply_Receipt_Debit(e.account, doc.header.amount,
                                Post_Dated_Cheques(doc.header.type, e.branch, drawn), station);
        for (const InvoiceKey& invoice : allocated)
            if (invoice.type > 0)
                Queue_Allocation_Request(e.branch, invoice);
        // Settled with the receipt: the print and its messages must never find it half done.
        for (const InvoiceKey& invoice : allocated)
            Update_Invoice_Paid(invoice.type, invoice.branch, invoice.number, false);
        Update_Receipt_Links(doc.header.type, e.branch, drawn, true, false, false);
    });
    number = drawn;

    // The settlement has already moved the status from 0, so the first print must be announced by
    // the flag for the original to come out.
    Print_New_Receipt(doc.header.type, e.branch, drawn, 1, true);
}
