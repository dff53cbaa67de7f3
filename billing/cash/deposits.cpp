/*
 * Takes receipt lines waiting for deposit through to a saved bank deposit. Load_Totals groups them
 * by payment type into cashable and delayed, Pick_Lines moves marked ones into the deposit,
 * Check_Deposit tests the entry and Save_Deposit writes it. The lists may be out of date by then,
 * so the save claims each receipt line again inside its transaction and gives up the whole deposit
 * if one is gone. The printer is a replaceable callback shared by the whole process.
 */
#include "billing/cash/deposits.h"

#include "billing/invoices/settlement.h"
#include "billing/rows/invoice_codes.h"
#include "billing/rows/payment_types.h"
#include "billing/rows/receipt_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"
#include "core/records/counters.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

#include <QSet>

namespace {

// Applied after each addition or subtraction, so binary remainders do not build up: 0.1 + 0.2 is
// brought back to 0.3.
double cents(double value) {
    return Round_By(QStringLiteral("R"), value, 0.01);
}

// Hands out a reference to one shared callback, created on first use together with the reset step
// that empties it.
DepositPrinter& printer() {
    static DepositPrinter installed;
    static const ResetStep reset([] { installed = nullptr; });
    return installed;
}

// Moves the receipt line to its deposit line, only while it still waits for deposit.
int linkWaitingLine(const DepositLine& d, int depStat, int payStat, int depositBranch, int depositNo, int p,
                    DateTime date) {
    // The status and the empty connection are tested in the same statement that sets them, so of
    // two stations picking one line a single one succeeds. The result is the number of rows
    // changed: 1 when the line was claimed, 0 when it no longer waits. A null connection number
    // counts as 0.
    return Exec_Sql(QStringLiteral("update XQ_RCT_LINE_CASHTRN set RCTL_BR_CONNECTION = :DB, "
                                   "RCTL_NO_CONNECTION = :DN, RCTL_LINE_CONNECTION = :DL, "
                                   "RCTL_ACTUAL_DATE = :AD, RCTL_STATUS = :DS "
                                   "where RCTL_TYPE = 1 and RCTL_BRANCH_NO = :B and RCTL_NO = :N and "
                                   "RCTL_LINE_NO = :L and RCTL_STATUS = :PS and "
                                   "coalesce(RCTL_NO_CONNECTION, 0) = 0"),
                    {{"DB", depositBranch},
                     {"DN", depositNo},
                     {"DL", p},
                     {"AD", date.datePart().days()},
                     {"DS", depStat},
                     {"B", d.line.branch},
                     {"N", d.line.number},
                     {"L", d.line.lineNo},
                     {"PS", payStat}});
}

// Thrown inside the save's transaction to roll it back when a picked line no longer waits.
struct LineTaken {
    QString message;
};

} // namespace

// payStat is the status a receipt line has while it waits, depStat the one it gets once deposited;
// the queries and updates here depend on this pair.
DepositPaymentType Read_Deposit_Payment_Type(int line) {
    DepositPaymentType t;
    t.line = line;
    Get_Val_Desc(Payment_Types_Table(), line, t.description);
    Get_Val_Fld_Bool(Payment_Types_Table(), line, QStringLiteral("ACCUMULATED"), t.pooled);
    Get_Val_Fld_Int(Payment_Types_Table(), line, QStringLiteral("RCTL_PAY_STAT"), t.payStat);
    Get_Val_Fld_Int(Payment_Types_Table(), line, QStringLiteral("RCTL_DEP_STAT"), t.depStat);
    return t;
}

QList<DepositPaymentType> Read_Deposit_Payment_Types() {
    QList<DepositPaymentType> types;
    for (int line : Payment_Type_Lines())
        types << Read_Deposit_Payment_Type(line);
    return types;
}

QList<WaitingType> Load_Totals(int branch, DateTime now) {
    QList<WaitingType> rows;
    for (const DepositPaymentType& type : Read_Deposit_Payment_Types()) {
        if (!type.depositable())
            continue;
        // Asks by payment type as well as status, so types that share a waiting status stay apart.
        // Lines of amount 0 are left out.
        auto q =
            Open_Sql(QStringLiteral("select ") + Receipt_Line_Row_Shape().columnList() +
                         QStringLiteral(" from XQ_RCT_LINE_CASHTRN where RCTL_TYPE = 1 and RCTL_STATUS = :S "
                                        "and RCTL_PAYMENT_TYPE = :P and RCTL_RCV_BRANCH = :B and "
                                        "RCTL_AMOUNT <> 0 order by RCTL_DUE_DATE, RCTL_BRANCH_NO, "
                                        "RCTL_LINE_NO"),
                     {{"S", type.payStat}, {"P", type.line}, {"B", branch}});
        WaitingType row;
        row.type = type;
        const RowBuilder<ReceiptLineRow> builder(Receipt_Line_Row_Shape(), *q);
        for (q->First(); !q->Eof(); q->Next()) {
            const ReceiptLineRow r = builder.build();
            // Filled by position: the values must stay in the order of WaitingLine's fields.
            WaitingLine w{r.branch,    r.number,   r.lineNo,        r.secPaymentType, r.mainNumber,
                          r.secNumber, r.currency, cents(r.amount), r.date,           r.dueDate};
            // A line due exactly now is cashable: with now at 45010.4, a due date of 45010 is
            // cashable and one of 45011 is delayed.
            if (r.dueDate > now) {
                row.delayed = cents(row.delayed + w.amount);
                row.delayedLines << w;
            } else {
                row.cashable = cents(row.cashable + w.amount);
                row.cashableLines << w;
            }
        }
        // A payment type with no waiting lines gets no row.
        if (!row.cashableLines.isEmpty() || !row.delayedLines.isEmpty())
            rows << row;
    }
    return rows;
}

// Moves the marked lines from a cell to the deposit and adjusts both sums. With amounts 100, 50
// and 25 and marks true, false, the third line has no mark and stays: 100 is picked and the cell's
// sum falls from 175 to 75. Marks go by position in the cell before the call, so they no longer
// fit the shortened cell afterwards.
double Pick_Lines(QList<WaitingLine>& cell, double& cellSum, double& pickedSum, const QList<bool>& marks,
                  const DepositPaymentType& type, QList<DepositLine>& deposit) {
    double picked = 0;
    QList<WaitingLine> kept;
    for (int i = 0; i < cell.size(); ++i) {
        if (i < marks.size() && marks.at(i)) {
            deposit << DepositLine{type.line, type.description, cell.at(i)};
            picked = cents(picked + cell.at(i).amount);
        } else {
            kept << cell.at(i);
        }
    }
    cell = kept;
    pickedSum = cents(pickedSum + picked);
    cellSum = cents(cellSum - picked);
    return picked;
}

// Returns the first refusal met, or an empty text when the entry may be saved. Whether the lines
// still wait is not tested here; Save_Deposit does that.
QString Check_Deposit(const DepositEntry& e) {
    if (e.bankAccount == 0)
        return QStringLiteral("Please Fill Bank Account");
    if (e.branch == 0)
        return QStringLiteral("UnDefined Branch");
    int company = 0;
    if (!Get_Val_Fld_Int(kBankAccountsTable, e.bankAccount, QStringLiteral("COMPANY_CODE"), company) ||
        company == 0)
        return QStringLiteral("Company not defined for the bank account");
    if (company != Get_Branch_Company(e.branch))
        return QStringLiteral("The Bank Account does not belong to this company");
    if (e.lines.isEmpty())
        return QStringLiteral("Please Fill DATA");
    return {};
}

DateTime Deposit_Line_Due_Date(DateTime receiptDue, DateTime depositDate) {
    // A due date on a later day is kept; otherwise the deposit date is taken, also when both fall
    // on the same day. With a deposit on day 45003, a due day of 45010 stays and 45001 becomes
    // 45003.
    return receiptDue.dayNumber() > depositDate.dayNumber() ? receiptDue : depositDate;
}

int Next_Deposit_Number(int branch) {
    const qint64 number = Next_Counter(branch, CounterType::Deposits);
    // The maximum is null unless the drawn number is already used. If 40 is drawn but taken, and
    // 57 is the branch's highest, the counter is raised to 57 and drawn again. A free number is
    // returned at once.
    auto q = Open_Sql(QStringLiteral("select max(CSH_OPER_NO) from XQ_CASH_OPER where CSH_OPER_BR = :B and "
                                     "exists (select 1 from XQ_CASH_OPER where CSH_OPER_BR = :B2 and "
                                     "CSH_OPER_NO = :N)"),
                      {{"B", branch}, {"B2", branch}, {"N", number}});
    if (q->IsEmpty() || q->Fields(0).IsNull())
        return int(number);
    Raise_Counter(branch, CounterType::Deposits, q->Fields(0).AsInteger());
    return int(Next_Counter(branch, CounterType::Deposits));
}

int Save_Deposit(const DepositEntry& e, QString& refusal) {
    refusal.clear();
    // The types' statuses are read before the transaction: a missing field is reported by a message.
    QHash<int, DepositPaymentType> types;
    for (const DepositLine& d : e.lines)
        if (!types.contains(d.paymentType))
            types.insert(d.paymentType, Read_Deposit_Payment_Type(d.paymentType));
    double total = 0;
    for (const DepositLine& d : e.lines)
        total = cents(total + d.line.amount);

    // Drawn before the transaction opens, so rolling back the save does not undo the draw.
    const int number = Next_Deposit_Number(e.branch);
    // A set, so an account with several lines in the deposit is recalculated once.
    QSet<int> accounts;
    try {
        DbTransaction trn;
        Exec_Sql(
            QStringLiteral("insert into XQ_CASH_OPER (CSH_OPER_BR, CSH_OPER_NO, CSH_OPER_DATE, CSH_BANK_ACC, "
                           "CSH_EMPLOYEE, CSH_TOTAL, CSH_ACCOUNT_TRN, CSH_OPER_STATUS) values (:B, :N, :D, "
                           ":A, :E, :T, 0, 0)"),
            {{"B", e.branch},
             {"N", number},
             {"D", e.date.roundedToMSec().days()},
             {"A", e.bankAccount},
             {"E", e.employee},
             {"T", total}});
        int p = 0;
        for (const DepositLine& d : e.lines) {
            // Lines are numbered from 1 in the order of the entry; the same number goes into the
            // receipt line's connection.
            ++p;
            const DepositPaymentType& type = types[d.paymentType];
            ReceiptLineRow line;
            line.type = ReceiptLine::DepositType;
            line.branch = e.branch;
            line.receivingBranch = e.branch;
            line.number = number;
            line.lineNo = p;
            line.status = type.depStat;
            line.paymentType = d.paymentType;
            line.secPaymentType = d.line.secPaymentType;
            line.mainNumber = d.line.mainNumber;
            line.secNumber = d.line.secNumber;
            line.amount = d.line.amount;
            line.currency = d.line.currency;
            line.date = e.date;
            line.actualDate = e.date;
            line.dueDate = Deposit_Line_Due_Date(d.line.dueDate, e.date);
            // The deposit line names its receipt line here and linkWaitingLine writes the opposite
            // direction. Cancel and storno need both to find and release the receipt line.
            line.connBranch = d.line.branch;
            line.connNumber = d.line.number;
            line.connLine = d.line.lineNo;
            Insert_Typed_Row(Receipt_Line_Row_Shape(), line);
            // The deposit line is already inserted at this point, so the throw is what removes it,
            // along with the record and the earlier lines.
            if (linkWaitingLine(d, type.depStat, type.payStat, e.branch, number, p, e.date) != 1)
                throw LineTaken{QStringLiteral("Receipt %1/%2 line %3 is no longer waiting for deposit")
                                    .arg(d.line.branch)
                                    .arg(d.line.number)
                                    .arg(d.line.lineNo)};
            const ReceiptKey receipt{ReceiptLine::ReceiptType, d.line.branch, d.line.number};
            Queue_Deposit_Line_Request(e.branch, receipt);
            // Walk-in receipts are passed over, so they cause no recalculation of an account.
            if (const auto r = Read_Receipt(receipt); r && !r->walkin)
                accounts.insert(r->account);
        }
        trn.commit();
    } catch (const LineTaken& taken) {
        // Just the lost line becomes a refusal, with 0 as the number; other exceptions go on to
        // the caller.
        refusal = taken.message;
        return 0;
    }
    // The balances are rebuilt from the documents just committed.
    for (int account : accounts)
        ReCalc_Inv_Rct_Debit(account);
    return number;
}

void Set_Deposit_Printer(DepositPrinter p) {
    printer() = std::move(p);
}

void Print_Deposit_Copies(int branch, int number, int copies) {
    // With no callback installed the call ends in a log entry, and the caller gets no sign of it.
    if (printer())
        printer()(branch, number, copies);
    else
        Write_Log(
            QStringLiteral("Deposit printing not available (branch %1, deposit %2)").arg(branch).arg(number));
}

int New_Deposit_Copies() {
    // One more than the setting: 0 gives one copy, 2 gives three.
    return ini::general::depositCopies() + 1;
}
