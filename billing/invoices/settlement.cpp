/*
 * Keeps receipts and invoices settled against each other through their shared link rows, and works
 * out from them what accounts and walk-in customers owe. The receipt side and the invoice side
 * call each other: links that exceed one document's total are removed, and the documents at their
 * other end are then recalculated. The account recalculation reads the figures of one account or
 * of all in one query and writes each account in a transaction of its own. The walk-in figure is
 * only returned. Post-dated cheques are counted by one SQL fragment wherever they are needed. The
 * service class at the end hands these functions to core code.
 */
#include "billing/invoices/settlement.h"

#include "billing/rows/payment_types.h"
#include "core/accounts/account_rows.h"
#include "core/accounts/account_writes.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/plants/plant_rows.h"
#include "core/records/comm_req.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/services/settlement_service.h"
#include "core/types/record_list.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

#include <QList>
#include <cmath>

namespace {

// Rounds to steps of 0.01. Sums of floating-point amounts pass through here before they are
// compared, so that binary remainders do not decide a case at the 0.5 tolerance.
double cents(double v) {
    return Round_By(QStringLiteral("R"), v, 0.01);
}

// A plant number other than zero means the program runs at a plant. There the settlement updates
// also set the accounting columns and queue no recalculation for other branches.
bool atPlant() {
    return ini::concrete::plant() != 0;
}

int thisBranch() {
    return ini::general::branch();
}

// Whether an ini entry is set and begins with a letter (either case).
bool iniBegins(const IniString& setting, QChar letter) {
    // An entry of "*" counts as not set, and an empty one begins with no letter, so both give
    // false. A caller testing for "F" therefore treats an unset entry as on, one testing for "T"
    // as off.
    const QString v = setting.text().trimmed();
    return v != QStringLiteral("*") && v.startsWith(letter, Qt::CaseInsensitive);
}

// The placeholders T, B and N are the document key in every statement bound here. Other parameters
// of such a statement need other names.
void bindKey(TQZRZQQuery& q, int type, int branch, int no) {
    q.ParamByName(QStringLiteral("T")).setAsInteger(type);
    q.ParamByName(QStringLiteral("B")).setAsInteger(branch);
    q.ParamByName(QStringLiteral("N")).setAsInteger(no);
}

int execKey(const QString& sql, int type, int branch, int no) {
    TQZRZQQuery q;
    q.setSqlText(sql);
    bindKey(q, type, branch, no);
    return q.ExecSQL();
}

TRecordID docKey(int type, int branch, int no) {
    TRecordID id;
    id.Rec_TYPE = type;
    id.Rec_BRANCH = branch;
    id.Rec_No = no;
    return id;
}

// Both conditions address the same link table, one from the receipt's end and one from the
// invoice's. They use the names that bindKey fills, and callers may append further "and" terms.
const QString kRctLinks = QStringLiteral("LNK_RCT_TYPE = :T and LNK_RCT_BRANCH_NO = :B and LNK_RCT_NO = :N");
const QString kInvLinks =
    QStringLiteral("LNK_INV_TYPE = :T and LNK_INV_BRANCH_NO = :B and LNK_INVOICE_NO = :N");

} // namespace

// Brings a receipt's links, remainder row, status and covered amount into line and returns the
// amount not covered by invoices. A receipt of 1000 with links of 600 and 300 gets status 1,
// covered 900 and a remainder row of 100, and the result is 100. A missing receipt gives 0.
double Update_Receipt_Links(int rctType, int rctBranch, int rctNo, bool accountingExport, bool updateInvoices,
                            bool noRequest) {
    DbTransaction trn;
    execKey(QStringLiteral("delete from XQ_INV_RCT_LINK where ") + kRctLinks +
                QStringLiteral(" and LNK_AMOUNT = 0"),
            rctType, rctBranch, rctNo);

    TQZRZQQuery rct;
    rct.setSqlText(
        QStringLiteral("select RCT_AMOUNT, RCT_ACCOUNT_NO, RCT_WALKIN_BRANCH, RCT_STATUS from XQ_RECEIPTS "
                       "where RCT_TYPE = :T and RCT_BRANCH_NO = :B and RCT_NO = :N"));
    bindKey(rct, rctType, rctBranch, rctNo);
    rct.Open();
    if (rct.IsEmpty()) {
        // The early exits commit too, because the links with amount 0 have already been deleted in
        // this transaction.
        trn.commit();
        return 0;
    }
    const double R = cents(rct.FieldByName(QStringLiteral("RCT_AMOUNT")).AsFloat());
    const int account = int(rct.FieldByName(QStringLiteral("RCT_ACCOUNT_NO")).AsInteger());
    const int walkinBranch = int(rct.FieldByName(QStringLiteral("RCT_WALKIN_BRANCH")).AsInteger());
    // A receipt with a status above 2 keeps its row and its other links as they are, and its whole
    // amount is returned.
    if (rct.FieldByName(QStringLiteral("RCT_STATUS")).AsInteger() > 2) {
        trn.commit();
        return R;
    }

    TQZRZQQuery links;
    links.setSqlText(QStringLiteral("select LNK_INV_TYPE, LNK_INV_BRANCH_NO, LNK_INVOICE_NO, LNK_AMOUNT "
                                    "from XQ_INV_RCT_LINK where ") +
                     kRctLinks);
    bindKey(links, rctType, rctBranch, rctNo);
    links.Open();
    QList<TRecordID> invoices;
    double linked = 0;
    bool hasRemainder = false;
    for (links.First(); !links.Eof(); links.Next()) {
        const int invType = int(links.FieldByName(QStringLiteral("LNK_INV_TYPE")).AsInteger());
        // A link of invoice type 0 is no invoice but the row holding the receipt's unassigned
        // remainder. Adding it to the sum would make a partly used receipt look fully linked.
        if (invType == 0) {
            hasRemainder = true;
            continue;
        }
        invoices << docKey(invType, int(links.FieldByName(QStringLiteral("LNK_INV_BRANCH_NO")).AsInteger()),
                           int(links.FieldByName(QStringLiteral("LNK_INVOICE_NO")).AsInteger()));
        linked += links.FieldByName(QStringLiteral("LNK_AMOUNT")).AsFloat();
    }
    const double L = cents(linked);

    // Half a unit either way counts as equal. For a receipt of 100, links of 99.49 leave it partly
    // covered, 99.50 to 100.49 settle it in full, and 100.50 is too much. Amounts of zero or below
    // use the mirrored comparisons, since there the larger use is the more negative sum.
    int status = 1;
    double covered = 0;
    bool overLinked = false;
    if (R > 0) {
        if (R > L + 0.5)
            covered = L;
        else if (R > L - 0.5)
            status = 2, covered = R;
        else
            overLinked = true;
    } else {
        if (R < L - 0.5)
            covered = L;
        else if (R < L + 0.5)
            status = 2, covered = R;
        else
            overLinked = true;
    }

    double kept = L;
    // No single link can be picked as the wrong one, so all of them go, the remainder row
    // included. The receipt then stands as unused: status 1, covered 0, and the flag is cleared so
    // that a new remainder row is inserted instead of a deleted one updated.
    if (overLinked) {
        execKey(QStringLiteral("delete from XQ_INV_RCT_LINK where ") + kRctLinks, rctType, rctBranch, rctNo);
        kept = 0;
        hasRemainder = false;
    }

    // The remainder row exists only while more than 0.5 is unassigned. Using the same tolerance as
    // the status keeps a fully covered receipt from carrying a leftover of a few cents.
    if (std::abs(kept - R) <= 0.5) {
        execKey(QStringLiteral("delete from XQ_INV_RCT_LINK where ") + kRctLinks +
                    QStringLiteral(" and LNK_INV_TYPE = 0"),
                rctType, rctBranch, rctNo);
    } else {
        TQZRZQQuery q;
        if (hasRemainder) {
            q.setSqlText(QStringLiteral("update XQ_INV_RCT_LINK set LNK_AMOUNT = :A where ") + kRctLinks +
                         QStringLiteral(" and LNK_INV_TYPE = 0"));
        } else {
            q.setSqlText(QStringLiteral(
                "insert into XQ_INV_RCT_LINK (LNK_INV_TYPE, LNK_INV_BRANCH_NO, LNK_INVOICE_NO, "
                "LNK_RCT_TYPE, LNK_RCT_BRANCH_NO, LNK_RCT_NO, LNK_AMOUNT) "
                "values (0, :IB, :IN, :T, :B, :N, :A)"));
            // A remainder has no invoice, so the invoice columns hold the walk-in branch and the
            // account negated. With type 0 they cannot be taken for the key of an invoice link.
            q.ParamByName(QStringLiteral("IB")).setAsInteger(-walkinBranch);
            q.ParamByName(QStringLiteral("IN")).setAsInteger(-account);
        }
        bindKey(q, rctType, rctBranch, rctNo);
        q.ParamByName(QStringLiteral("A")).setAsFloat(cents(R - kept));
        q.ExecSQL();
    }

    const bool plant = atPlant();
    {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("update XQ_RECEIPTS set RCT_STATUS = :S, RCT_COVERED = :C") +
                     (plant ? QStringLiteral(", RCT_ACC_TRAN = :X") : QString()) +
                     QStringLiteral(" where RCT_TYPE = :T and RCT_BRANCH_NO = :B and RCT_NO = :N"));
        q.ParamByName(QStringLiteral("S")).setAsInteger(status);
        q.ParamByName(QStringLiteral("C")).setAsFloat(covered);
        // The placeholder X is in the statement only at a plant, so it is bound under the same
        // condition.
        if (plant)
            q.ParamByName(QStringLiteral("X")).setAsInteger(accountingExport ? -1 : -2);
        bindKey(q, rctType, rctBranch, rctNo);
        q.ExecSQL();
    }
    // Away from a plant, a receipt of another branch also has its recalculation queued for that
    // branch, unless the caller turned requests off.
    if (!plant && rctBranch != thisBranch() && !noRequest)
        Queue_Branch_Recalc(201, rctBranch, rctType, rctNo);

    // This runs after the links are final, because Update_Invoice_Paid sums them anew. After an
    // over-linked receipt it runs even if the caller did not ask for it, since those invoices have
    // just lost a payment. The keys come from the list read earlier, as the link rows may be gone.
    if (updateInvoices || overLinked)
        for (const TRecordID& inv : invoices)
            Update_Invoice_Paid(inv.Rec_TYPE, inv.Rec_BRANCH, inv.Rec_No, noRequest);

    trn.commit();
    return R - covered;
}

// Sets an invoice's paid amount and status from its links and returns what is still open. It may
// call Update_Receipt_Links and be called by it in turn, but each further turn first deletes the
// links that caused it, so the exchange comes to an end.
double Update_Invoice_Paid(int invType, int invBranch, int invNo, bool noRequest) {
    DbTransaction trn;
    TQZRZQQuery links;
    links.setSqlText(QStringLiteral("select LNK_RCT_TYPE, LNK_RCT_BRANCH_NO, LNK_RCT_NO, LNK_AMOUNT "
                                    "from XQ_INV_RCT_LINK where ") +
                     kInvLinks);
    bindKey(links, invType, invBranch, invNo);
    links.Open();
    // The receipts are remembered here because an overpaid invoice loses its link rows below, and
    // these receipts must then be recalculated.
    QList<TRecordID> receipts;
    double paidSum = 0;
    for (links.First(); !links.Eof(); links.Next()) {
        receipts << docKey(int(links.FieldByName(QStringLiteral("LNK_RCT_TYPE")).AsInteger()),
                           int(links.FieldByName(QStringLiteral("LNK_RCT_BRANCH_NO")).AsInteger()),
                           int(links.FieldByName(QStringLiteral("LNK_RCT_NO")).AsInteger()));
        paidSum += links.FieldByName(QStringLiteral("LNK_AMOUNT")).AsFloat();
    }
    const double P = cents(paidSum);

    TQZRZQQuery inv;
    inv.setSqlText(QStringLiteral("select INVOICE_TOTAL, INV_STATUS from XQ_INVOICES "
                                  "where INV_TYPE = :T and INV_BRANCH_NO = :B and INVOICE_NO = :N"));
    bindKey(inv, invType, invBranch, invNo);
    inv.Open();
    if (inv.IsEmpty())
        return 0;
    const double T = cents(inv.FieldByName(QStringLiteral("INVOICE_TOTAL")).AsFloat());
    const int S = int(inv.FieldByName(QStringLiteral("INV_STATUS")).AsInteger());
    if (S >= 30)
        return 0;
    // The last digit of the status is kept and only the tens change: 10 for open, 20 for paid. An
    // invoice at 11 becomes 21 when settled and goes back to 11 when its payment is removed.
    const int units = S % 10;

    int status = units + 10;
    double paid = P;
    bool overPaid = false;
    // The tolerance is again half a unit. For a total of 100, payments of 99.49 leave it open,
    // 99.50 settles it and 100.50 overpays it. Totals of zero or below are compared the other way
    // round, so an invoice of 0 without links counts as paid.
    if (T > 0) {
        if (P >= T + 0.5)
            overPaid = true;
        else if (P >= T - 0.5)
            status = units + 20;
    } else {
        if (P <= T - 0.5)
            overPaid = true;
        else if (P <= T + 0.5)
            status = units + 20;
    }
    // Every link of the invoice is dropped and it returns to open with nothing paid. The receipts
    // are recalculated after the delete, so the freed amounts move to their remainder rows. They
    // are told not to update invoices, which they then do only if over-linked themselves.
    if (overPaid) {
        paid = 0;
        execKey(QStringLiteral("delete from XQ_INV_RCT_LINK where ") + kInvLinks, invType, invBranch, invNo);
        for (const TRecordID& rct : receipts)
            Update_Receipt_Links(rct.Rec_TYPE, rct.Rec_BRANCH, rct.Rec_No, false, false, noRequest);
    }

    const bool plant = atPlant();
    {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("update XQ_INVOICES set INV_TOTAL_PAID = :P, INV_STATUS = :S") +
                     (plant ? QStringLiteral(", INV_ACC_TRAN = -1") : QString()) +
                     QStringLiteral(" where INV_TYPE = :T and INV_BRANCH_NO = :B and INVOICE_NO = :N"));
        q.ParamByName(QStringLiteral("P")).setAsFloat(paid);
        q.ParamByName(QStringLiteral("S")).setAsInteger(status);
        bindKey(q, invType, invBranch, invNo);
        q.ExecSQL();
    }
    // Besides the conditions used for receipts, no request is queued for a branch whose number is
    // also its company's number.
    if (!plant && invBranch != thisBranch() && !noRequest && Get_Branch_Company(invBranch) != invBranch)
        Queue_Branch_Recalc(203, invBranch, invType, invNo);

    trn.commit();
    return T - paid;
}

namespace {

// Post-dated cheques of type-1 receipts matching `receiptWhere` (over aliases R and C): lines of a
// post-dated payment type due after the cut-off, and with deposits active those not deposited yet
// whatever their due date. The one count of the figure: the recalculations and every step that moves
// it by a receipt's lines ask it.
QString chequesSql(const QString& receiptWhere, bool depositsActive) {
    // Without any post-dated payment type the condition becomes "1 = 0", since an empty "in ()"
    // list is not valid in standard SQL. The sum is then 0.
    QStringList types;
    for (int type : Post_Dated_Payment_Types())
        types << QString::number(type);
    const QString postDated = types.isEmpty() ? QStringLiteral("1 = 0")
                                              : QStringLiteral("C.RCTL_PAYMENT_TYPE in (") +
                                                    types.join(QLatin1Char(',')) + QLatin1Char(')');
    // Yields a complete subselect in parentheses, closed in either ending below. The caller must
    // bind CUTOFF, and its condition must start with a space and without "and", which is added
    // here.
    return QStringLiteral("(select coalesce(sum(C.RCTL_AMOUNT), 0) from XQ_RCT_LINE_CASHTRN C, XQ_RECEIPTS R "
                          "where C.RCTL_TYPE = 1 and C.RCTL_STATUS >= 0 and R.RCT_TYPE = 1 "
                          "and C.RCTL_BRANCH_NO = R.RCT_BRANCH_NO and C.RCTL_NO = R.RCT_NO and ") +
           postDated + QStringLiteral(" and ") + receiptWhere +
           (depositsActive ? QStringLiteral(" and (C.RCTL_DUE_DATE > :CUTOFF or C.RCTL_NO_CONNECTION = 0))")
                           : QStringLiteral(" and C.RCTL_DUE_DATE > :CUTOFF)"));
}

// How an account's recalculation counts post-dated cheques: deposits count as kept line by line
// unless GENERAL/DEPOSIT_ACTIVE says "F"; a deposited cheque counts until the bank's days of
// acknowledgement (GENERAL/NUMBER_OF_DAYS_FOR_DEPOSIT_ACK) after its due date have passed.
struct ChequeCount {
    bool depositsActive = true;
    DateTime cutoff;
};
// With 3 days of acknowledgement the cut-off is today minus 3: a cheque due two days ago still
// counts, one due three days ago does not, unless deposits are active and it is not deposited yet.
ChequeCount accountChequeCount() {
    return {!iniBegins(ini::general::depositActive, QLatin1Char('F')),
            DateTime(Today().days() - ini::general::numberOfDaysForDepositAck())};
}

// Only branches marked as authorised dealers count in a balance, on the invoice and the receipt side
// alike: a receipt counts where the invoices it settles count. `column` is the document's branch.
QString authorisedBranch(const QString& column) {
    return column + QStringLiteral(" in (select B_P_NUM from ") + Plant_Row_Shape().table() +
           QStringLiteral(" where B_P_AUTHORIZED_DEALED > 0)");
}

} // namespace

// Recalculates one account, or all of them when the code is 0 or less. Nothing is done when the
// local database setting begins with "T".
void ReCalc_Inv_Rct_Debit(int accountCode) {
    if (iniBegins(ini::general::localDb, QLatin1Char('T')))
        return;
    const ChequeCount cheques = accountChequeCount();
    const bool liens = iniBegins(ini::general::lienActive, QLatin1Char('T'));
    const DateTime today = Today();

    const RowShape<AccountRow>& accounts = Account_Row_Shape();
    // Documents with a walk-in branch are kept out of the account's figures; ReCalc_Walkin_Debit
    // counts those. The coalesce lets a null branch count as none.
    const QString own = QStringLiteral(
        " and I.INV_ACCOUNT_NO = S.SUPPLIER_CUSTOMER_CODE and coalesce(I.INV_WALKIN_BRANCH, 0) = 0");
    // Unlike the invoice condition this one has no leading "and", because it is also passed to
    // chequesSql, which puts its own in front.
    const QString ownRct = QStringLiteral(
        " R.RCT_ACCOUNT_NO = S.SUPPLIER_CUSTOMER_CODE and coalesce(R.RCT_WALKIN_BRANCH, 0) = 0");
    const QString invBranch = QStringLiteral(" and ") + authorisedBranch(QStringLiteral("I.INV_BRANCH_NO"));
    const QString rctBranch = QStringLiteral(" and ") + authorisedBranch(QStringLiteral("R.RCT_BRANCH_NO"));
    // Each figure is a subselect of its own, tied to the account row S. Joining invoices, receipts
    // and liens in one select would repeat rows and inflate the sums.
    QString sql =
        QStringLiteral("select ") + accounts.columnList(QStringLiteral("S")) +
        QStringLiteral(", (select coalesce(sum(I.INVOICE_TOTAL), 0) from XQ_INVOICES I where I.INV_TYPE < 10 "
                       "and I.INVOICE_DATE > S.OPENING_BALANCE_DATE") +
        invBranch + own +
        QStringLiteral(
            ") as INVOICES, "
            "(select coalesce(sum(I.INVOICE_TOTAL), 0) from XQ_INVOICES I where I.INV_TYPE between 21 and 29 "
            "and I.INVOICE_DATE > S.OPENING_BALANCE_DATE") +
        invBranch + own +
        QStringLiteral(") as CREDITS, "
                       "(select coalesce(sum(R.RCT_AMOUNT), 0) from XQ_RECEIPTS R where R.RCT_TYPE = 1 "
                       "and R.RCT_DATE >= S.OPENING_BALANCE_DATE and") +
        ownRct + rctBranch +
        QStringLiteral(") as RECEIPTS, "
                       "(select coalesce(sum(R.RCT_AMOUNT), 0) from XQ_RECEIPTS R where R.RCT_TYPE = 2 "
                       "and R.RCT_DATE > S.OPENING_BALANCE_DATE and") +
        ownRct + rctBranch +
        QStringLiteral(
            ") as REFUNDS, "
            "(select coalesce(sum(I.INVOICE_TOTAL - coalesce(I.INV_TOTAL_PAID, 0)), 0) from XQ_INVOICES I "
            "where I.INV_TYPE < 10 and I.INV_STATUS < 20 and I.INVOICE_DUE_DATE < :NOW") +
        own + QStringLiteral(") as DUE, ") + chequesSql(ownRct, cheques.depositsActive) +
        QStringLiteral(
            " as CHEQUES, "
            "(select count(*) from XQ_LIENS L where L.LN_CUST_CODE = S.SUPPLIER_CUSTOMER_CODE) as LIENS, "
            "(select coalesce(sum(L.LN_CALC_AMOUNT), 0) from XQ_LIENS L where L.LN_CUST_CODE = "
            "S.SUPPLIER_CUSTOMER_CODE and L.LN_ACTIVE = 'T' and L.LN_ACTIVE_DATE > :TODAY) as LIEN_CREDIT "
            "from ") +
        accounts.table() + QStringLiteral(" S") +
        (accountCode > 0 ? QStringLiteral(" where S.SUPPLIER_CUSTOMER_CODE = :ACCOUNT") : QString()) +
        QStringLiteral(" order by S.SUPPLIER_CUSTOMER_CODE");

    Write_Log(QStringLiteral("ReCalc_Inv_Rct_Debit Query : ") + sql, QStringLiteral("DebugSQL"));
    TQZRZQQuery total;
    total.setSqlText(sql);
    total.ParamByName(QStringLiteral("NOW")).setAsDateTime(Now());
    total.ParamByName(QStringLiteral("TODAY")).setAsDateTime(today);
    total.ParamByName(QStringLiteral("CUTOFF")).setAsDateTime(cheques.cutoff);
    if (accountCode > 0)
        total.ParamByName(QStringLiteral("ACCOUNT")).setAsInteger(accountCode);
    Show_Debug_Msg(QStringLiteral("Before Open Total_Qry"));
    Show_Debug_Msg(sql);
    // A failed read is reported and ends the recalculation before any account has been written.
    try {
        total.Open();
    } catch (const DbError& e) {
        Tables_Error(sql + QStringLiteral(" : ") + e.text());
        return;
    }
    Show_Debug_Msg(QStringLiteral("after Open Total_Qry"));
    Show_Debug_Qry(&total);

    auto f = [&total](const char* name) { return total.FieldByName(QLatin1String(name)).AsFloat(); };
    const RowBuilder<AccountRow> row(accounts, total, QStringLiteral("S"));
    for (total.First(); !total.Eof(); total.Next()) {
        const AccountRow a = row.build();
        // Invoices and refunds raise the debt, credits and receipts lower it. With invoices of
        // 1000, refunds of 50, credits of 100 and receipts of 700 the movement is 250; an opening
        // balance of 200 makes the balance 450.
        const double debit = cents(f("INVOICES") + f("REFUNDS") - f("CREDITS") - f("RECEIPTS"));
        const double balance = cents(debit + a.debitOpeningBalance);
        const double due = cents(f("DUE"));
        const double postDated = cents(f("CHEQUES"));
        // With liens active, an account that has any lien row gets the sum of its active liens
        // dated after today as its credit, which is 0 if none qualifies. Other accounts keep their
        // present maximum credit.
        const double credit =
            cents(liens && total.FieldByName(QStringLiteral("LIENS")).AsInteger() > 0 ? f("LIEN_CREDIT")
                                                                                      : a.maximumCredit);
        // Only a difference of more than 1 in the balance, the post-dated cheques or the credit
        // sets the flag. The overdue amount is not tested, but the figures are handed over in
        // either case.
        const bool changed = std::abs(a.debitInvoiceReceipt - balance) > 1 ||
                             std::abs(a.debitDelayedCheque - postDated) > 1 ||
                             std::abs(a.maximumCredit - credit) > 1;
        // One account per transaction: a run over all accounts never holds the database for long.
        DbTransaction trn;
        Set_Account_Settled_Balances(a.code, balance, due, postDated, credit, changed);
        trn.commit();
    }
}

// Returns what a walk-in customer owes, with post-dated cheques added back: invoices of 500 and
// receipts of 500, of which 200 are cheques not yet due, give 200. Nothing is stored. A local
// database or a failed read gives 0.
double ReCalc_Walkin_Debit(int walkinCustomer) {
    if (iniBegins(ini::general::localDb, QLatin1Char('T')))
        return 0;
    // Here deposits count only when the entry begins with "T", so an unset entry means off,
    // whereas accountChequeCount takes it as on. The days of acknowledgement are a separate
    // walk-in setting as well.
    const bool deposits = iniBegins(ini::general::depositActive, QLatin1Char('T'));
    const int days = ini::general::numberOfDaysForDepositAckWalkin();
    const DateTime cutoff(Today().days() - days);

    // The account is the one that the plant row of the customer's branch names for walk-in sales.
    // If there is none it stays 0, and the documents are then selected by the walk-in number
    // alone.
    int account = 0;
    {
        TQZRZQQuery q;
        const RowShape<PlantRow>& plants = Plant_Row_Shape();
        q.setSqlText(QStringLiteral("select ") + plants.columnList(QStringLiteral("P")) +
                     QStringLiteral(" from XQ_WALKIN_CUST W, ") + plants.table() +
                     QStringLiteral(" P where W.CUSTOMER_NO = :W and P.B_P_NUM = W.BRANCH_NO"));
        q.ParamByName(QStringLiteral("W")).setAsInteger(walkinCustomer);
        q.Open();
        if (!q.IsEmpty())
            account = RowBuilder<PlantRow>(plants, q, QStringLiteral("P")).build().walkinCustomer;
    }
    const QString invAccount = account > 0 ? QStringLiteral(" and I.INV_ACCOUNT_NO = :ACC") : QString();
    // The walk-in customer's number is what the documents carry in their walk-in branch column, so
    // W serves both here and in the customer lookup above.
    const QString rctWhere = QStringLiteral(" R.RCT_WALKIN_BRANCH = :W") +
                             (account > 0 ? QStringLiteral(" and R.RCT_ACCOUNT_NO = :ACC") : QString());
    const QString sql =
        QStringLiteral(
            "select (select coalesce(sum(I.INVOICE_TOTAL), 0) from XQ_INVOICES I where I.INV_TYPE < 10 "
            "and I.INV_WALKIN_BRANCH = :W and ") +
        authorisedBranch(QStringLiteral("I.INV_BRANCH_NO")) + invAccount +
        QStringLiteral(") as INVOICES, (select coalesce(sum(R.RCT_AMOUNT), 0) from XQ_RECEIPTS R where "
                       "R.RCT_TYPE = 1 and") +
        rctWhere + QStringLiteral(" and ") + authorisedBranch(QStringLiteral("R.RCT_BRANCH_NO")) +
        QStringLiteral(") as RECEIPTS, ") + chequesSql(rctWhere, deposits) + QStringLiteral(" as CHEQUES");
    Show_Debug_Msg(QStringLiteral("Before Open Total_Qry"));
    Show_Debug_Msg(sql);
    TQZRZQQuery total;
    total.setSqlText(sql);
    total.ParamByName(QStringLiteral("W")).setAsInteger(walkinCustomer);
    // ACC appears in the statement only when an account was found, so it must be bound under the
    // same test.
    if (account > 0)
        total.ParamByName(QStringLiteral("ACC")).setAsInteger(account);
    total.ParamByName(QStringLiteral("CUTOFF")).setAsDateTime(cutoff);
    try {
        total.Open();
    } catch (const DbError& e) {
        Tables_Error(sql + QStringLiteral(" : ") + e.text());
        return 0;
    }
    Show_Debug_Msg(QStringLiteral("after Open Total_Qry"));
    Show_Debug_Qry(&total);
    auto f = [&total](const char* name) { return total.FieldByName(QLatin1String(name)).AsFloat(); };
    return cents(f("INVOICES") - f("RECEIPTS")) + cents(f("CHEQUES"));
}

// Gives the part of one receipt that counts as post-dated cheques, using the account's cut-off and
// deposit rule so that it matches the recalculated figure. The shared fragment admits receipts of
// type 1 only, so another type gives 0. A database error is not caught here.
double Post_Dated_Cheques(int rctType, int rctBranch, int rctNo, const QList<int>& lines) {
    const ChequeCount count = accountChequeCount();
    QString where = QStringLiteral(" R.RCT_TYPE = :RT and R.RCT_BRANCH_NO = :RB and R.RCT_NO = :RN");
    // An empty list means all lines of the receipt, not none.
    if (!lines.isEmpty()) {
        QStringList numbers;
        for (int line : lines)
            numbers << QString::number(line);
        where +=
            QStringLiteral(" and C.RCTL_LINE_NO in (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("select ") + chequesSql(where, count.depositsActive) +
                 QStringLiteral(" as CHEQUES"));
    q.ParamByName(QStringLiteral("RT")).setAsInteger(rctType);
    q.ParamByName(QStringLiteral("RB")).setAsInteger(rctBranch);
    q.ParamByName(QStringLiteral("RN")).setAsInteger(rctNo);
    q.ParamByName(QStringLiteral("CUTOFF")).setAsDateTime(count.cutoff);
    q.Open();
    return cents(q.FieldByName(QStringLiteral("CHEQUES")).AsFloat());
}

// Counts invoices of any type and status, leaving out those made for a walk-in customer.
bool Account_Has_Invoices(int account) {
    return Open_Sql(
               QStringLiteral("select count(INVOICE_NO) from XQ_INVOICES where INV_WALKIN_BRANCH = 0 and "
                              "INV_ACCOUNT_NO = :C"),
               {{"C", account}})
               ->Fields(0)
               .AsInteger() >= 1;
}

namespace {

// Lets code that knows only the SettlementService interface reach the functions above. The leading
// "::" is essential: without it each method would find its own name first and call itself without
// end.
class BillingSettlementService : public SettlementService {
public:
    double Update_Receipt_Links(int rctType, int rctBranch, int rctNo, bool accountingExport,
                                bool updateInvoices, bool noRequest) override {
        return ::Update_Receipt_Links(rctType, rctBranch, rctNo, accountingExport, updateInvoices, noRequest);
    }
    double Update_Invoice_Paid(int invType, int invBranch, int invNo, bool noRequest) override {
        return ::Update_Invoice_Paid(invType, invBranch, invNo, noRequest);
    }
    void ReCalc_Inv_Rct_Debit(int accountCode) override { ::ReCalc_Inv_Rct_Debit(accountCode); }
    double ReCalc_Walkin_Debit(int walkinCustomer) override { return ::ReCalc_Walkin_Debit(walkinCustomer); }
    bool Account_Has_Invoices(int accountCode) override { return ::Account_Has_Invoices(accountCode); }
};

} // namespace

// Has to run before anything asks for the settlement service. Ownership of the object passes to
// the registry through the unique_ptr.
void Install_Settlement_Service() {
    Set_Settlement_Service(std::make_unique<BillingSettlementService>());
}
