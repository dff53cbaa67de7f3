/*
 * Builds the deposit list's filter and undoes deposits, whole or line by line. Both ways of
 * undoing run alike: read the deposit, draw a number for a new record, then open a transaction
 * whose first update claims the deposit or line. After that come the negative record, counter
 * lines linked both ways with the voided lines, and the release of the receipt lines. Returning or
 * throwing before the commit leaves the transaction uncommitted. The payment type settings are
 * read before the transaction opens.
 */
#include "billing/cash/deposit_view.h"

#include "billing/cash/deposits.h"
#include "billing/invoices/settlement.h"
#include "billing/rows/invoice_codes.h"
#include "billing/rows/range_condition.h"
#include "billing/rows/receipt_rows.h"
#include "core/accounts/account_writes.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/db/typed_row_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/types/record_list.h"

#include <QHash>
#include <QStringList>

namespace {

// Empty text and text that is no whole number both give no value, which the range condition takes
// as no bound; surrounding spaces are ignored.
std::optional<int> number(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

struct CashOper {
    // readCashOper fills these by position, so their order must stay that of its select list.
    int status = 0, bankAccount = 0, employee = 0;
    DateTime date;
    double total = 0;
};

std::optional<CashOper> readCashOper(const DepositKey& k) {
    auto q = Open_Sql(
        QStringLiteral("select CSH_OPER_STATUS, CSH_BANK_ACC, CSH_EMPLOYEE, CSH_OPER_DATE, CSH_TOTAL "
                       "from XQ_CASH_OPER where CSH_OPER_BR = :B and CSH_OPER_NO = :N"),
        {{"B", k.branch}, {"N", k.number}});
    if (q->IsEmpty())
        return std::nullopt;
    return CashOper{int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()),
                    int(q->Fields(2).AsInteger()), DateTime(q->Fields(3).AsFloat()), q->Fields(4).AsFloat()};
}

void insertCashOper(const DepositKey& k, const CashOper& o) {
    // The accounting transaction starts at 0 for the new record and is not taken over from the
    // deposit being undone.
    Exec_Sql(
        QStringLiteral("insert into XQ_CASH_OPER (CSH_OPER_BR, CSH_OPER_NO, CSH_OPER_DATE, CSH_BANK_ACC, "
                       "CSH_EMPLOYEE, CSH_TOTAL, CSH_ACCOUNT_TRN, CSH_OPER_STATUS) values (:B, :N, :D, :A, "
                       ":E, :T, 0, :S)"),
        {{"B", k.branch},
         {"N", k.number},
         {"D", o.date.roundedToMSec().days()},
         {"A", o.bankAccount},
         {"E", o.employee},
         {"T", o.total},
         {"S", o.status}});
}

void pointLineAt(const ReceiptLineRow& line, int branch, int number, int lineNo) {
    // Voids the deposit line and points it at its counter line, overwriting its stored link to the
    // receipt line. Later steps must therefore take that link from the row read beforehand. The
    // update has no status condition, so callers rule out lines already voided.
    Exec_Sql(
        QStringLiteral("update XQ_RCT_LINE_CASHTRN set RCTL_BR_CONNECTION = :CB, RCTL_NO_CONNECTION = :CN, "
                       "RCTL_LINE_CONNECTION = :CL, RCTL_STATUS = -1 where RCTL_TYPE = :T and "
                       "RCTL_BRANCH_NO = :B and RCTL_NO = :N and RCTL_LINE_NO = :L"),
        {{"CB", branch},
         {"CN", number},
         {"CL", lineNo},
         {"T", line.type},
         {"B", line.branch},
         {"N", line.number},
         {"L", line.lineNo}});
}

// Gives the receipt line the deposit line deposits back to waiting (payStat); false when it is no
// longer deposited by that line (voided at its receipt, deposited again, or not linked).
bool releaseReceiptLine(const ReceiptLineRow& depositLine, int payStat) {
    if (depositLine.connNumber == 0)
        return false;
    return Exec_Sql(QStringLiteral(
                        "update XQ_RCT_LINE_CASHTRN set RCTL_BR_CONNECTION = 0, RCTL_NO_CONNECTION = 0, "
                        "RCTL_LINE_CONNECTION = 0, RCTL_STATUS = :S where RCTL_TYPE = 1 and "
                        "RCTL_BRANCH_NO = :B and RCTL_NO = :N and RCTL_LINE_NO = :L and RCTL_STATUS >= 0 "
                        "and RCTL_BR_CONNECTION = :DB and RCTL_NO_CONNECTION = :DN and "
                        "RCTL_LINE_CONNECTION = :DL"),
                    {{"S", payStat},
                     {"B", depositLine.connBranch},
                     {"N", depositLine.connNumber},
                     {"L", depositLine.connLine},
                     {"DB", depositLine.branch},
                     {"DN", depositLine.number},
                     {"DL", depositLine.lineNo}}) > 0;
}

// Gives the receipt line back as releaseReceiptLine does; the account's post-dated cheques move by what
// the line counts once waiting again less what it counted at the bank (a cheque not yet due counted
// all along, one at the bank and due counts again).
bool giveBackReceiptLine(const ReceiptLineRow& depositLine, int payStat, int station) {
    if (depositLine.connNumber == 0)
        return false;
    const ReceiptKey rk{ReceiptLine::ReceiptType, depositLine.connBranch, depositLine.connNumber};
    // Asks anew at each call, so the same question can be put before and after the release.
    const auto counted = [&] {
        return Post_Dated_Cheques(rk.type, rk.branch, rk.number, {depositLine.connLine});
    };
    // Must be taken before the release, which changes the status and connection of the receipt
    // line.
    const double atTheBank = counted();
    if (!releaseReceiptLine(depositLine, payStat))
        return false;
    const auto receipt = Read_Receipt(rk);
    // If the cheque counted 0 at the bank and 500 once waiting, 500 is added to the account; if it
    // counted 500 both times, the account is left alone.
    const double moved = counted() - atTheBank;
    if (receipt && !receipt->walkin && moved != 0)
        Apply_Receipt_Debit(receipt->account, 0, moved, station);
    // True means that the receipt line was released, also when no account had to be moved or the
    // receipt was not found.
    return true;
}

// The waiting status of each line's payment type (a deposit line carries its receipt line's type),
// read before the transaction: a missing setting is reported by a message.
QHash<int, int> waitingStatuses(const QList<ReceiptLineRow>& lines) {
    QHash<int, int> statuses;
    for (const ReceiptLineRow& l : lines)
        if (!statuses.contains(l.paymentType))
            statuses.insert(l.paymentType, Read_Deposit_Payment_Type(l.paymentType).payStat);
    return statuses;
}

// Copies the voided line, so payment type, currency and dates carry over, then gives it the new
// record's key and the opposite amount: 250 becomes -250. Its connection names the voided line,
// the other half of the link that pointLineAt writes.
ReceiptLineRow counterLine(const ReceiptLineRow& voided, int branch, int number, int lineNo) {
    ReceiptLineRow c = voided;
    c.type = ReceiptLine::DepositType;
    c.branch = branch;
    c.number = number;
    c.lineNo = lineNo;
    c.amount = -voided.amount;
    c.status = ReceiptLine::VoidedStatus;
    c.connBranch = voided.branch;
    c.connNumber = voided.number;
    c.connLine = voided.lineNo;
    return c;
}

QList<ReceiptLineRow> depositLines(const DepositKey& k) {
    return Read_Receipt_Lines({ReceiptLine::DepositType, k.branch, k.number});
}

} // namespace

DepositRangeCondition Deposit_Range_Condition(const DepositRangeInput& r) {
    DepositRangeCondition c;
    const auto fromBranch = number(r.fromBranch), toBranch = number(r.toBranch);
    const auto fromNo = number(r.fromNumber), toNo = number(r.toNumber);
    // A pair is compared only when both texts are numbers: 50 to 20 is refused, while "abc" to 20
    // passes with just the upper bound. Dates are compared by day, so an earlier hour on the same
    // day is no refusal. A refused range leaves sql empty.
    if ((fromBranch && toBranch && *toBranch >= 0 && *toBranch < *fromBranch) ||
        (fromNo && toNo && *toNo < *fromNo) || r.toDate.dayNumber() < r.fromDate.dayNumber()) {
        c.refusal = QStringLiteral("Illegal Range");
        return c;
    }
    RangeConditionBuilder b;
    b.addDays("CSH_OPER_DATE", r.fromDate, r.toDate, RangeConditionBuilder::DayEnd::LastSecond);
    // Deposit bounds are read leniently: a text that is no number bounds nothing, nor an upper branch 0.
    if (fromBranch)
        b.add(QStringLiteral("CSH_OPER_BR >= %1").arg(*fromBranch));
    if (toBranch && *toBranch != 0)
        b.add(QStringLiteral("CSH_OPER_BR <= %1").arg(*toBranch));
    if (fromNo)
        b.add(QStringLiteral("CSH_OPER_NO >= %1").arg(*fromNo));
    if (toNo)
        b.add(QStringLiteral("CSH_OPER_NO <= %1").arg(*toNo));
    // Any status other than 1 or 2 adds no condition and so lists both kinds.
    if (r.status == 1)
        b.add(QStringLiteral("CSH_OPER_STATUS = 0"));
    else if (r.status == 2)
        b.add(QStringLiteral("CSH_OPER_STATUS = -1"));
    c.sql = b.sql();
    return c;
}

// When the deposit is not found, both output values stay as the caller set them.
bool Read_Deposit_State(const DepositKey& deposit, int& status, int& bankAccount) {
    const auto o = readCashOper(deposit);
    if (!o)
        return false;
    status = o->status;
    bankAccount = o->bankAccount;
    return true;
}

QString Cancel_Deposit(const DepositKey& deposit, int station) {
    const auto cancelled = readCashOper(deposit);
    if (!cancelled || cancelled->status == -1)
        return QStringLiteral("Deposit Allready Canceled !");
    const QList<ReceiptLineRow> lines = depositLines(deposit);
    // Looked up by payment type in the loop below, so the lines must be read first.
    const QHash<int, int> payStats = waitingStatuses(lines);
    const DepositKey record{station, Next_Deposit_Number(station)};
    DbTransaction trn;
    // Another station may have cancelled it since it was read.
    if (Exec_Sql(QStringLiteral("update XQ_CASH_OPER set CSH_OPER_STATUS = -1 where CSH_OPER_BR = :B and "
                                "CSH_OPER_NO = :N and CSH_OPER_STATUS <> -1"),
                 {{"B", deposit.branch}, {"N", deposit.number}}) != 1)
        return QStringLiteral("Deposit Allready Canceled !");
    // The cancelling record keeps the date, bank account and employee of the cancelled deposit;
    // just the total's sign and the status differ.
    CashOper o = *cancelled;
    o.total = -cancelled->total;
    o.status = -1;
    insertCashOper(record, o);
    for (const ReceiptLineRow& line : lines) {
        // A line voided by a storno was given back already.
        if (line.status < 0)
            continue;
        // Counter lines keep the line numbers of the lines they void, so a skipped line leaves a
        // gap in the new record.
        ReceiptLineRow c = counterLine(line, station, record.number, line.lineNo);
        Insert_Typed_Row(Receipt_Line_Row_Shape(), c);
        pointLineAt(line, station, record.number, c.lineNo);
        // A receipt line that was not released has not changed, so no request is queued for it.
        if (!giveBackReceiptLine(line, payStats.value(line.paymentType), station))
            continue;
        const ReceiptKey rk{ReceiptLine::ReceiptType, line.connBranch, line.connNumber};
        if (Read_Receipt(rk))
            Queue_Deposit_Line_Request(line.branch, rk);
    }
    trn.commit();
    return {};
}

QString Storno_Deposit_Line(const DepositKey& deposit, int lineNo, int station) {
    std::optional<ReceiptLineRow> voided;
    // Picks the line from those read for the deposit; an unknown line number ends in the same
    // refusal as a voided line.
    for (const ReceiptLineRow& line : depositLines(deposit))
        if (line.lineNo == lineNo)
            voided = line;
    if (!voided || voided->status < 0)
        return QStringLiteral("This Deposit Line Is allready Voided");
    const auto dep = readCashOper(deposit);
    const int payStat = Read_Deposit_Payment_Type(voided->paymentType).payStat;
    const DepositKey record{station, Next_Deposit_Number(station)};
    const DateTime now = Now();
    DbTransaction trn;
    // The line is voided only once, whoever comes first.
    if (Exec_Sql(
            QStringLiteral("update XQ_RCT_LINE_CASHTRN set RCTL_STATUS = -1 where RCTL_TYPE = 11 and "
                           "RCTL_BRANCH_NO = :B and RCTL_NO = :N and RCTL_LINE_NO = :L and RCTL_STATUS >= 0"),
            {{"B", deposit.branch}, {"N", deposit.number}, {"L", lineNo}}) != 1)
        return QStringLiteral("This Deposit Line Is allready Voided");
    // Unlike a cancel, the storno carries the current time and user, and status 0, so the "not
    // cancelled" filter lists it. The deposit's own record keeps its status and total. If that
    // record is missing, the bank account is 0.
    CashOper o;
    o.date = now;
    o.bankAccount = dep ? dep->bankAccount : 0;
    o.employee = Current_User_Id();
    o.total = -voided->amount;
    o.status = 0;
    insertCashOper(record, o);
    // The storno record has a single line, numbered 1 whatever the voided line's number was.
    ReceiptLineRow s = counterLine(*voided, station, record.number, 1);
    s.receivingBranch = station;
    s.date = now.datePart();
    Insert_Typed_Row(Receipt_Line_Row_Shape(), s);
    pointLineAt(*voided, station, record.number, 1);
    if (giveBackReceiptLine(*voided, payStat, station))
        Queue_Deposit_Line_Request(voided->branch,
                                   {ReceiptLine::ReceiptType, voided->connBranch, voided->connNumber});
    trn.commit();
    return {};
}

int Deposits_To_Link(const QList<ListedDeposit>& deposits, Trecordlist& list) {
    // Counts what AddRecord accepted, so a deposit it turns down is left out of the result.
    int added = 0;
    for (const ListedDeposit& d : deposits)
        if (d.accountingTransaction == 0 &&
            list.AddRecord(QString(), 0, d.key.branch, d.key.number, 0, 0, 0, 0))
            ++added;
    return added;
}
