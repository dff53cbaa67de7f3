/*
 * Takes back receipts in two ways. For a void, Plan_Receipt_Void reads and checks without writing,
 * and Void_Receipt then writes the planned counter-receipt, marks the old lines and undoes the
 * receipt's allocations. For a storno, Storno_Receipt_Lines repeats its checks on fresh rows and
 * writes a debit invoice instead, leaving the allocations alone. Both mark lines through markLine
 * inside the document's transaction, where a row count other than 1 throws ChangedMeanwhile and
 * becomes the refusal. Balances are recalculated and the document printed only after that.
 */
#include "billing/receipts/receipt_void.h"

#include "billing/cash/deposits.h"
#include "billing/invoices/invoice_build.h"
#include "billing/invoices/settlement.h"
#include "billing/receipts/receipt_entry.h"
#include "billing/rows/invoice_codes.h"
#include "billing/rows/invoice_numbering.h"
#include "billing/rows/payment_types.h"
#include "billing/rows/receipt_rows.h"
#include "core/accounts/account_writes.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

#include <QHash>

namespace {

// Applied after every addition, so binary remainders neither build up nor upset the tests for a
// zero sum: 0.1 + 0.2 becomes 0.30.
double cents(double value) {
    return Round_By(QStringLiteral("R"), value, 0.01);
}

// The statuses of the payment types met, read once each.
class PaymentStatuses {
public:
    // The reference points into the cache and should be used before the next call, since inserting
    // another type may move the entries.
    const DepositPaymentType& of(int type) {
        auto it = m_types.find(type);
        if (it == m_types.end())
            it = m_types.insert(type, Read_Deposit_Payment_Type(type));
        return *it;
    }
    // A post-dated line already at the bank.
    bool depositedPostDated(const ReceiptLineRow& line) {
        const DepositPaymentType& t = of(line.paymentType);
        // Both must hold: the line has reached its type's deposit status, and the type is a
        // post-dated one.
        return line.status == t.depStat && Is_Post_Dated_Type(t.payStat, t.depStat);
    }

private:
    QHash<int, DepositPaymentType> m_types;
};

QList<ReceiptLineRow> chosenLines(const QList<ReceiptLineRow>& all, const QList<int>& chosen) {
    QList<ReceiptLineRow> lines;
    for (int no : chosen)
        for (const ReceiptLineRow& l : all)
            if (l.lineNo == no)
                lines << l;
    return lines;
}

// Thrown inside a transaction when a row changed since the checks: everything rolls back.
struct ChangedMeanwhile {
    // Handed to the caller as the refusal once the transaction has been left.
    QString message;
};

// Marks a line voided (-1) and points it at its counter-document, only while it is not voided yet; a
// void also records the day, a storno leaves it.
int markLine(const ReceiptLineRow& l, const char* collected, int connBranch, int connNumber, int connLine,
             std::optional<DateTime> actualDate) {
    // The test RCTL_STATUS >= 0 in the update itself closes the gap between check and write: if
    // another station voided the line first, no row matches and the result is not 1. Callers must
    // compare the result with 1. Without a day, the actual date is left out of the statement
    // rather than set to null.
    const QString sql =
        QStringLiteral("update XQ_RCT_LINE_CASHTRN set RCTL_STATUS = -1, %1RCTL_COLLECTED = :C, "
                       "RCTL_BR_CONNECTION = :CB, RCTL_NO_CONNECTION = :CN, RCTL_LINE_CONNECTION = "
                       ":CL where RCTL_TYPE = :T and RCTL_BRANCH_NO = :B and RCTL_NO = :N and "
                       "RCTL_LINE_NO = :L and RCTL_STATUS >= 0")
            .arg(actualDate ? QStringLiteral("RCTL_ACTUAL_DATE = %1, ").arg(actualDate->dayNumber())
                            : QString());
    return Exec_Sql(sql, {{"C", QString::fromLatin1(collected)},
                          {"CB", connBranch},
                          {"CN", connNumber},
                          {"CL", connLine},
                          {"T", l.type},
                          {"B", l.branch},
                          {"N", l.number},
                          {"L", l.lineNo}});
}

// Undoes every allocation of the receipt: the invoices lose what it paid and return to the status
// given, then its allocation rows, the remainder row among them, are deleted.
void undoAllocations(const ReceiptRow& r, int invoiceStatus) {
    // The allocations must be read before the delete below, as they alone tell which invoices were
    // paid and how much. A null paid total counts as 0; an invoice with 300.00 paid, 120.00 of it
    // from this receipt, falls to 180.00. The work goes by receipt, not by line, so a void of
    // chosen lines also releases every allocation.
    for (const AllocationRow& a : Read_Receipt_Allocations(r.key()))
        Exec_Sql(QStringLiteral("update XQ_INVOICES set INV_STATUS = :S, INV_TOTAL_PAID = ") +
                     Sql_Cents(QStringLiteral("coalesce(INV_TOTAL_PAID, 0) - :A")) +
                     QStringLiteral(" where INV_TYPE = :T and INV_BRANCH_NO = :B and INVOICE_NO = :N"),
                 {{"S", invoiceStatus},
                  {"A", a.amount},
                  {"T", a.invType},
                  {"B", a.invBranch},
                  {"N", a.invNumber}});
    Exec_Sql(
        QStringLiteral("delete from XQ_INV_RCT_LINK where LNK_RCT_TYPE = :T and LNK_RCT_BRANCH_NO = :B and "
                       "LNK_RCT_NO = :N"),
        {{"T", r.type}, {"B", r.branch}, {"N", r.number}});
}

// Finds the item the storno invoice line is written under. A line with no connected cash operation
// takes it from its payment type; a connected one takes it from the bank account of that
// operation, with account 0 looked up when the operation is not found.
QString stornoItem(const ReceiptLineRow& line) {
    QString item;
    if (line.connNumber <= 0) {
        Get_Val_Fld_Str(Payment_Types_Table(), line.paymentType, QStringLiteral("STORNO_ITEM"), item);
        return item.trimmed();
    }
    auto q = Open_Sql(QStringLiteral("select CSH_BANK_ACC from XQ_CASH_OPER where CSH_OPER_BR = :B and "
                                     "CSH_OPER_NO = :N"),
                      {{"B", line.connBranch}, {"N", line.connNumber}});
    const int bank = q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
    Get_Val_Fld_Str(kBankAccountsTable, bank, QStringLiteral("STORNO_ITEM"), item);
    return item.trimmed();
}

} // namespace

int Status_After_Receipt_Void(int referenceType) {
    if (referenceType != ReceiptReference::DirectDebit)
        return InvoiceStatus::ManualCollection;
    return ini::general::deleteStandingOrderStatus();
}

// The checks stop at the first failure, and a refused plan may be half filled: its sum can already
// include the refused line while its list does not. Only a plan with an empty refusal is fit for
// Void_Receipt.
ReceiptVoidPlan Plan_Receipt_Void(const ReceiptVoidRequest& q) {
    ReceiptVoidPlan plan;
    bool typeOk = false;
    // Only whether the text is a number matters here; Void_Receipt parses it again for its value.
    // An empty text is refused too.
    q.cancelingType.trimmed().toInt(&typeOk);
    if (!typeOk) {
        plan.refusal = QStringLiteral("Canceling Type Is Missing");
        return plan;
    }
    // A receipt that cannot be read gets the same message as a voided one.
    const auto receipt = Read_Receipt(q.receipt);
    if (!receipt) {
        plan.refusal = QStringLiteral("The Receipt is Already Voided");
        return plan;
    }
    plan.receipt = *receipt;
    PaymentStatuses types;
    const QList<ReceiptLineRow> all = Read_Receipt_Lines(q.receipt);
    if (q.lineMode) {
        for (const ReceiptLineRow& l : chosenLines(all, q.lines)) {
            plan.voided = cents(plan.voided + l.amount);
            if (types.depositedPostDated(l) || l.status < 0) {
                plan.refusal = QStringLiteral("Line # %1 Can not be Voided").arg(l.lineNo);
                return plan;
            }
            plan.lines << l;
        }
    } else {
        // The whole void takes the header's amount, while line mode adds up the chosen lines.
        plan.voided = receipt->amount;
        for (const ReceiptLineRow& l : all) {
            if (l.status < 0) {
                plan.refusal = QStringLiteral("סטאטוס הקבלה אינו תקין יש לפנות לטבלה XQ_RCT_LINE_CASHTRN "
                                              "ולבדוק את השדה של RCTL_STATUS שהוא "
                                              "גדול יותר מ-0.");
                return plan;
            }
            if (types.depositedPostDated(l)) {
                plan.refusal = QStringLiteral("Receipt Can not be Voided");
                return plan;
            }
            plan.lines << l;
        }
    }
    // What the voided lines count among the account's post-dated cheques now: the void takes it off.
    QList<int> voided;
    for (const ReceiptLineRow& l : plan.lines)
        voided << l.lineNo;
    // With no lines, postDated stays 0 and nothing is queried.
    if (!voided.isEmpty())
        plan.postDated = Post_Dated_Cheques(q.receipt.type, q.receipt.branch, q.receipt.number, voided);
    // A void belongs to the receipt's own branch, unlike a storno, which another branch of the
    // same company may do.
    if (receipt->branch != q.station) {
        plan.refusal = QStringLiteral("Wrong Branch !");
        return plan;
    }
    // Comes last, so a voided receipt whose lines are already negative is refused by the line
    // checks above with their message.
    if (receipt->status == ReceiptStatus::Voided)
        plan.refusal = QStringLiteral("The Receipt is Already Voided");
    return plan;
}

// Expects a plan without refusal and does not check that itself. It works from the plan's
// snapshot; only the conditional updates inside the transaction notice what has changed since.
int Void_Receipt(const ReceiptVoidRequest& q, const ReceiptVoidPlan& plan, QString& refusal) {
    refusal.clear();
    const ReceiptRow& r = plan.receipt;
    const DateTime today = Now().datePart();
    const int marker = Accounting_Marker_On_Create();
    // Taken from the original receipt's reference type, before the copy below gets the canceling
    // type in that field.
    const int invoiceStatus = Status_After_Receipt_Void(r.refType);
    const int number = Next_Receipt_Number(q.station);

    ReceiptDocument doc;
    ReceiptRow& v = doc.header;
    // Starts as a full copy, so whatever is not overwritten below, such as the type and the
    // account, carries over from the original.
    v = r;
    v.branch = q.station;
    v.number = number;
    v.date = q.date;
    v.refType = q.cancelingType.trimmed().toInt();
    v.refBranch = r.branch;
    v.refNumber = r.number;
    // Amount and covered are equal, so the voiding receipt has nothing left to allocate: voiding
    // 250.00 stores -250.00 in both.
    v.amount = v.covered = -plan.voided;
    v.status = ReceiptStatus::Voided;
    v.accountingLink = marker;
    v.employee = Current_User_Id();
    doc.remark = q.remark.trimmed().isEmpty() ? QString() : q.remark;
    int k = 0;
    for (const ReceiptLineRow& l : plan.lines) {
        ++k;
        ReceiptLineRow n = l;
        n.amount = -l.amount;
        n.dueDate = q.useDueDate ? q.valueDate : l.dueDate;
        // The actual date is the day the void is made, while the document date comes from the
        // request and may differ.
        n.actualDate = today;
        n.date = q.date;
        n.status = ReceiptLine::VoidedStatus;
        n.receivingBranch = 0;
        // In line mode each new line points back at the line it cancels. In a whole void the two
        // headers refer to each other instead, so the line connections are -1. The collected codes
        // must match those given to markLine below.
        if (q.lineMode) {
            n.collected = QStringLiteral("C");
            n.connBranch = l.branch;
            n.connNumber = l.number;
            n.connLine = l.lineNo;
        } else {
            n.collected = QStringLiteral("S");
            n.connBranch = n.connNumber = n.connLine = -1;
        }
        doc.lines << n;
    }
    try {
        // The callback runs inside the transaction of the new receipt, so an exception from it
        // also takes back the rows already written there.
        Write_Receipt(doc, [&] {
            // Only a whole void changes the old header. RCT_STATUS <> 3 lets just one of two
            // stations win: the other updates no row and is turned back. The accounting link is
            // replaced only when the marker is ExportPending and otherwise keeps its value.
            if (!q.lineMode &&
                Exec_Sql(QStringLiteral(
                             "update XQ_RECEIPTS set RCT_STATUS = 3, RCT_COVERED = RCT_AMOUNT, "
                             "RCT_REFERENCE_BRANCH_1 = :SB, RCT_REFERENCE_NO_1 = :VN, RCT_ACC_TRAN = :AT "
                             "where RCT_TYPE = :T and RCT_BRANCH_NO = :B and RCT_NO = :N and "
                             "RCT_STATUS <> 3"),
                         {{"SB", q.station},
                          {"VN", number},
                          {"AT", marker == AccountingMarker::ExportPending ? marker : r.accountingLink},
                          {"T", r.type},
                          {"B", r.branch},
                          {"N", r.number}}) != 1)
                throw ChangedMeanwhile{QStringLiteral("The Receipt is Already Voided")};
            int line = 0;
            for (const ReceiptLineRow& l : plan.lines) {
                ++line;
                // Line mode stores the voiding receipt and the line's place in the plan, counted
                // from 1; the whole void stores -1 throughout.
                const int changed = q.lineMode ? markLine(l, "C", q.station, number, line, today)
                                               : markLine(l, "S", -1, -1, -1, today);
                if (changed != 1)
                    throw ChangedMeanwhile{QStringLiteral("Line # %1 Can not be Voided").arg(l.lineNo)};
            }
            // A walk-in receipt skips this balance change. Both sums go in negated, so a void of
            // 250.00 with 100.00 post-dated passes -250.00 and -100.00.
            if (!r.walkin)
                Apply_Receipt_Debit(r.account, -plan.voided, -plan.postDated, q.station);
            undoAllocations(r, invoiceStatus);
        });
    } catch (const ChangedMeanwhile& c) {
        refusal = c.message;
        return 0;
    }
    ReCalc_Inv_Rct_Debit(r.account);
    // The voiding receipt is born voided: it prints as a copy.
    Print_New_Receipt(r.type, q.station, number, 1, false);
    return number;
}

// The sum is what decides: an empty choice, or lines of 100.00 and -100.00, give 0 and are
// refused. After a refusal over a voided line, amount holds only the lines before it.
QString Check_Storno_Selection(const ReceiptRow& receipt, const QList<ReceiptLineRow>& chosen,
                               double& amount) {
    amount = 0;
    if (receipt.status == ReceiptStatus::Voided)
        return QStringLiteral("The receipt is already canceled");
    for (const ReceiptLineRow& l : chosen) {
        if (l.status < 0)
            return QStringLiteral("Can Not Perform the Operation !");
        amount = cents(amount + l.amount);
    }
    if (amount == 0)
        return QStringLiteral("Can Not Perform the Operation !");
    return {};
}

InvoiceKey Storno_Receipt_Lines(const ReceiptStornoRequest& q, QString& refusal) {
    refusal.clear();
    const auto receipt = Read_Receipt(q.receipt);
    // Read anew from the database, so the checks below do not depend on what the view had loaded.
    const QList<ReceiptLineRow> lines = chosenLines(Read_Receipt_Lines(q.receipt), q.lines);
    double s = 0;
    bool failed = !receipt;
    for (const ReceiptLineRow& l : lines) {
        if (l.status < 0)
            failed = true;
        else
            s = cents(s + l.amount);
    }
    // Must come before the company check, which dereferences the receipt.
    if (failed || s == 0) {
        refusal = QStringLiteral("Can Not Perform the Operation !");
        return {};
    }
    if (Get_Branch_Company(q.station) != Get_Branch_Company(receipt->branch)) {
        refusal = QStringLiteral("Wrong Company !");
        return {};
    }
    // Kept parallel to lines: the invoice line at k takes the item at k. Looking the items up here
    // means a database error costs no invoice number.
    QStringList items;
    for (const ReceiptLineRow& l : lines)
        items << stornoItem(l);
    // What the lines count among the post-dated cheques now (a bounced cheque at the bank and due
    // counts no more): the storno takes it off.
    const double d = Post_Dated_Cheques(q.receipt.type, q.receipt.branch, q.receipt.number, q.lines);

    // Drawn only after the checks, so a refusal up to here uses up no number; one raised inside
    // the transaction does.
    const InvoiceNumber drawn =
        Next_Invoice_Number(InvoiceKind::DebitCredit, q.station, InvoiceOrigin::Storno);
    const DateTime now = Now();
    InvoiceDocument doc;
    InvoiceRow& h = doc.header;
    h = New_Invoice_Header(InvoiceKind::DebitCredit, drawn);
    h.date = h.periodStart = h.periodEnd = h.dueDate = now;
    h.walkin = receipt->walkin;
    h.walkinCustomer = receipt->walkinCustomer;
    h.account = receipt->account;
    h.ref1Type = receipt->type;
    h.ref1Branch = receipt->branch;
    h.ref1Number = receipt->number;
    // Total and untaxed amount are the same, and the lines are marked untaxed: a bounced cheque of
    // 500.00 is owed again as exactly 500.00.
    h.invoiceTotal = h.amountUntaxed = s;
    h.status = 0;
    h.currency = 0;
    h.refCurrency = 0;
    // A remark of blanks alone is left out; any other keeps its spaces and is cut to the permitted
    // length.
    if (!q.remark.trimmed().isEmpty())
        doc.texts << InvoiceTextRow{0, 0, 0, 0, q.remark.left(kDocumentRemarkLength), {}};
    for (int k = 0; k < lines.size(); ++k) {
        const ReceiptLineRow& l = lines.at(k);
        InvoiceLineRow il;
        il.lineBranch = l.branch;
        il.item = items.at(k);
        il.quantity = 1;
        il.price = il.totalPrice = l.amount;
        il.taxed = false;
        // The first reference names the receipt and the second the payment line in it. The payment
        // type is shifted by 100000, so type 2 is stored as 100002.
        il.ref1Type = 11;
        il.ref1Branch = l.branch;
        il.ref1Number = l.number;
        il.ref2Type = l.paymentType + 100000;
        il.ref2Branch = l.branch;
        il.ref2Number = l.lineNo;
        doc.lines << il;
    }
    const bool plant = Accounting_Marker_On_Create() == AccountingMarker::ExportPending;
    try {
        Write_Invoice(doc, nullptr, [&] {
            // Takes the lines off the receipt side of the account, as a void does.
            Apply_Receipt_Debit(receipt->account, -s, -d, q.station);
            for (int k = 0; k < lines.size(); ++k) {
                const ReceiptLineRow& l = lines.at(k);
                // Points each payment line at its place in the invoice, counted from 1. No day is
                // passed, so the line's actual date stays as it was.
                if (markLine(l, "S", q.station, int(drawn.number), k + 1, std::nullopt) != 1)
                    throw ChangedMeanwhile{QStringLiteral("Can Not Perform the Operation !")};
            }
            // The receipt is set to -1 only while its link is null, 0 or negative; a positive link
            // is kept.
            if (plant)
                Exec_Sql(
                    QStringLiteral("update XQ_RECEIPTS set RCT_ACC_TRAN = -1 where RCT_TYPE = :T and "
                                   "RCT_BRANCH_NO = :B and RCT_NO = :N and coalesce(RCT_ACC_TRAN, 0) <= 0"),
                    {{"T", receipt->type}, {"B", receipt->branch}, {"N", receipt->number}});
        });
    } catch (const ChangedMeanwhile& c) {
        refusal = c.message;
        return {};
    }
    // Rebuilt from the documents, as after a void.
    ReCalc_Inv_Rct_Debit(receipt->account);
    const InvoiceKey key{InvoiceKind::DebitCredit, drawn.branch, int(drawn.number)};
    Print_New_Invoice(key, 0, 0);
    return key;
}
