/*
 * Writes the number of an accounting transaction into the link column of invoices, receipts and
 * deposits, and clears it again. For ranges, a Selection names the table and columns of one
 * document kind, and exists and link run the same condition over it, so the check and the update
 * look at the same documents. Acc_Trn_Link drives that path: it checks the entries, drops the
 * boxes with nothing to link, settles the transaction and then updates. Link_Document takes a
 * single document through a check and a plain update, which the unlink functions reuse with 0.
 */
#include "billing/accounting/accounting_links.h"

#include "billing/accounting/accounting_rows.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/record_list.h"

#include <optional>

namespace {

// The invoice types of the range mode's four invoice boxes.
std::pair<int, int> invoiceTypes(bool internal, bool supplier) {
    if (supplier)
        return internal ? std::pair{31, 39} : std::pair{21, 29};
    // The lower bound is one above the smallest 32-bit int, so external customer invoices are in
    // effect all types up to 9, with zero and negative types included. The other three boxes have
    // closed bands of nine types.
    return internal ? std::pair{11, 19} : std::pair{-2147483647, 9};
}

// The selection of one kind: its table, branch, date and link columns and how "unlinked" reads.
struct Selection {
    // The extra text is put straight after the unlinked test with no blank between them, so it
    // must be empty or start with " and ".
    QString table, branchColumn, dateColumn, linkColumn, unlinked, extra;
};

// The type band is written into the text as numbers rather than bound, so the invoice, receipt and
// deposit selections all take the same parameters and can share exists and link.
Selection invoiceSelection(bool internal, bool supplier) {
    const auto [from, to] = invoiceTypes(internal, supplier);
    return {QStringLiteral("XQ_INVOICES"),
            QStringLiteral("INV_BRANCH_NO"),
            QStringLiteral("INVOICE_DATE"),
            QStringLiteral("INV_ACC_TRAN"),
            QStringLiteral("INV_ACC_TRAN <= 0"),
            QStringLiteral(" and INV_TYPE >= %1 and INV_TYPE <= %2").arg(from).arg(to)};
}

Selection receiptSelection() {
    return {QStringLiteral("XQ_RECEIPTS"),  QStringLiteral("RCT_BRANCH_NO"),     QStringLiteral("RCT_DATE"),
            QStringLiteral("RCT_ACC_TRAN"), QStringLiteral("RCT_ACC_TRAN <= 0"), {}};
}

Selection depositSelection() {
    return {QStringLiteral("XQ_CASH_OPER"),        QStringLiteral("CSH_OPER_BR"),
            QStringLiteral("CSH_OPER_DATE"),       QStringLiteral("CSH_ACCOUNT_TRN"),
            QStringLiteral("CSH_ACCOUNT_TRN = 0"), {}};
}

// The condition of a selection; its values bound as :C, :FB, :TB, :FD, :TD.
QString condition(const Selection& s) {
    // Both branch ends are included, but the date test stops before :TD, which the callers bind as
    // the last day plus one. Days 45000 to 45001 thus become >= 45000 and < 45002, which keeps
    // documents that carry a time on the last day. The subquery leaves out branches that lie in
    // the number range but belong to another company.
    return QStringLiteral(
               "%1 >= :FB and %1 <= :TB and %2 >= :FD and %2 < :TD and %3%4 and %1 in (select B_P_NUM "
               "from %5 where B_P_COMPANY_CODE = :C)")
        .arg(s.branchColumn, s.dateColumn, s.unlinked, s.extra, Plant_Row_Shape().table());
}

bool exists(const Selection& s, const LinkRange& r) {
    return !Open_Sql(QStringLiteral("select %1 from %2 where ").arg(s.linkColumn, s.table) + condition(s),
                     {{"C", r.company},
                      {"FB", r.fromBranch},
                      {"TB", r.toBranch},
                      {"FD", double(r.fromDate.dayNumber())},
                      {"TD", double(r.toDate.dayNumber() + 1)}})
                ->Eof();
}

// The condition only matches unlinked rows, so a second run with the same positive number finds
// nothing more to change and returns 0.
int link(const Selection& s, const LinkRange& r, int trnNo) {
    return Exec_Sql(QStringLiteral("update %1 set %2 = :N where ").arg(s.table, s.linkColumn) + condition(s),
                    {{"N", trnNo},
                     {"C", r.company},
                     {"FB", r.fromBranch},
                     {"TB", r.toBranch},
                     {"FD", double(r.fromDate.dayNumber())},
                     {"TD", double(r.toDate.dayNumber() + 1)}});
}

void say(const QString& text) {
    Show_Msg(Translate_Word(text));
}

// Indexed by the LinkBox value, so the texts must stay in the order of that enum.
const char* const kNothingToLink[LinkBoxCount] = {"No Internal Invoices To Link",
                                                  "No External Invoices To Link",
                                                  "No Receipts To Link",
                                                  "No Deposits To Link",
                                                  "No Internal Supplier Invoices To Link",
                                                  "No External Supplier Invoices To Link"};

// The two flags passed on are internal and then supplier. Swapping them would test another band of
// invoice types without any error.
bool boxHasDocuments(int box, const LinkRange& r) {
    switch (LinkBox(box)) {
    case LinkBox::InternalInvoice:
        return Invoices_Exist(r, true, false);
    case LinkBox::ExternalInvoice:
        return Invoices_Exist(r, false, false);
    case LinkBox::Receipts:
        return Receipts_Exist(r);
    case LinkBox::Deposit:
        return Deposits_Exist(r);
    case LinkBox::InternalSupplierInvoice:
        return Invoices_Exist(r, true, true);
    case LinkBox::ExternalSupplierInvoice:
        return Invoices_Exist(r, false, true);
    }
    // Reached only for a number outside the enum; the loops in Acc_Trn_Link stay below
    // LinkBoxCount.
    return false;
}

// Each box must lead to the same selection as in boxHasDocuments, otherwise the check would speak
// for other documents than the ones updated here.
void linkBox(int box, const LinkRange& r, int trnNo) {
    switch (LinkBox(box)) {
    case LinkBox::InternalInvoice:
        Link_Invoices_To(r, trnNo, true, false);
        break;
    case LinkBox::ExternalInvoice:
        Link_Invoices_To(r, trnNo, false, false);
        break;
    case LinkBox::Receipts:
        Link_Receipts_To(r, trnNo);
        break;
    case LinkBox::Deposit:
        Link_Deposits_To(r, trnNo);
        break;
    case LinkBox::InternalSupplierInvoice:
        Link_Invoices_To(r, trnNo, true, true);
        break;
    case LinkBox::ExternalSupplierInvoice:
        Link_Invoices_To(r, trnNo, false, true);
        break;
    }
}

// The transaction named, when it exists and its period fits; 0 after the message when not.
int existingTransaction(const LinkRequest& req, int company, int trnNo) {
    const std::optional<AccTranRow> trn = Read_Acc_Tran(company, trnNo);
    if (!trn) {
        Show_Msg(Translate_Word(QStringLiteral("Account Transaction No")) + QLatin1Char(' ') +
                 QString::number(trnNo) + QLatin1Char(' ') +
                 Translate_Word(QStringLiteral("Does Not Exist !")));
        return 0;
    }
    const bool endFits = trn->periodEnd.dayNumber() == req.toDate.dayNumber();
    // The start day counts only in range mode; for a list it is enough that the period ends on the
    // request's end day. With a transaction for days 100 to 130, a range of 101 to 130 is refused,
    // while a list request dated 130 is accepted. Whole days are compared, so a time part does not
    // matter.
    const bool startFits =
        req.mode != LinkMode::Range || trn->periodStart.dayNumber() == req.fromDate.dayNumber();
    if (!endFits || !startFits) {
        say(QStringLiteral("Dates Range Of Existing Account Transaction Does Not Fit"));
        return 0;
    }
    return trnNo;
}

// Takes the next counter value as the number and stores the row before the message reports it. The
// reference number and date keep their defaults here; Set_Acc_Tran_Reference writes them
// separately.
int newTransaction(const LinkRequest& req, int company) {
    AccTranRow row;
    row.company = company;
    row.number = int(Next_Counter(0, CounterType::AccountingTransfers));
    row.creationDate = Today();
    row.periodStart = req.fromDate.datePart();
    row.periodEnd = req.toDate.datePart();
    Insert_Acc_Tran(row);
    Show_Msg(Translate_Word(QStringLiteral("Account Transaction No ")) + QString::number(row.number) +
             Translate_Word(QStringLiteral(" Was Created !")));
    return row.number;
}

// The statement passed in must use exactly the names :N, :T, :B and :NO, since they are bound here
// for invoices and receipts alike.
int documentUpdate(const QString& sql, int trnNo, int type, int branch, int number) {
    return Exec_Sql(sql, {{"N", trnNo}, {"T", type}, {"B", branch}, {"NO", number}});
}

} // namespace

bool Invoices_Exist(const LinkRange& range, bool internal, bool supplier) {
    return exists(invoiceSelection(internal, supplier), range);
}
bool Receipts_Exist(const LinkRange& range) {
    return exists(receiptSelection(), range);
}
bool Deposits_Exist(const LinkRange& range) {
    return exists(depositSelection(), range);
}
int Link_Invoices_To(const LinkRange& range, int trnNo, bool internal, bool supplier) {
    return link(invoiceSelection(internal, supplier), range, trnNo);
}
int Link_Receipts_To(const LinkRange& range, int trnNo) {
    return link(receiptSelection(), range, trnNo);
}
int Link_Deposits_To(const LinkRange& range, int trnNo) {
    return link(depositSelection(), range, trnNo);
}

// For deposits the statement stays empty and the loop uses its own text, as there is no type to
// bind. An unknown mode, Range included, links nothing and returns 0. The test is = 0 for all
// three kinds, narrower than the <= 0 of the range selections for invoices and receipts.
int Link_List_To(int mode, const Trecordlist& list, int trnNo) {
    QString sql;
    if (mode == LinkMode::Invoices)
        sql = QStringLiteral(
            "update XQ_INVOICES set INV_ACC_TRAN = :N where INV_TYPE = :T and INV_BRANCH_NO = :B "
            "and INVOICE_NO = :NO and INV_ACC_TRAN = 0");
    else if (mode == LinkMode::Receipts)
        sql = QStringLiteral(
            "update XQ_RECEIPTS set RCT_ACC_TRAN = :N where RCT_TYPE = :T and RCT_BRANCH_NO = :B "
            "and RCT_NO = :NO and RCT_ACC_TRAN = 0");
    else if (mode != LinkMode::Deposits)
        return 0;
    // Adds up the rows really changed, not the entries of the list: with five entries of which two
    // were linked meanwhile, the result is 3.
    int linked = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TRecordID& r = list.record(i);
        // A deposit's key has no type.
        linked += mode == LinkMode::Deposits
                      ? Exec_Sql(QStringLiteral(
                                     "update XQ_CASH_OPER set CSH_ACCOUNT_TRN = :N where CSH_OPER_BR = :B "
                                     "and CSH_OPER_NO = :NO and CSH_ACCOUNT_TRN = 0"),
                                 {{"N", trnNo}, {"B", r.Rec_BRANCH}, {"NO", r.Rec_No}})
                      : documentUpdate(sql, trnNo, r.Rec_TYPE, r.Rec_BRANCH, r.Rec_No);
    }
    return linked;
}

LinkOutcome Acc_Trn_Link(const LinkRequest& req) {
    LinkOutcome out;
    out.checked = req.checked;
    const bool range = req.mode == LinkMode::Range;
    const std::optional<int> company = parseIntText(req.company);
    const std::optional<int> fromBranch = parseIntText(req.fromBranch);
    const std::optional<int> toBranch = parseIntText(req.toBranch);
    // A typed 0 counts as missing, just like text that is no number. The branches are required
    // only in range mode, so whatever they hold in a list mode does not stop the click.
    if (!company || *company == 0 ||
        (range && (!fromBranch || *fromBranch == 0 || !toBranch || *toBranch == 0))) {
        say(QStringLiteral(" Please Insert All Necessary Values "));
        return out;
    }
    // A blank number asks for a new transaction. The variable named stays empty in exactly that
    // case, which is why it may be dereferenced further down whenever create is false.
    const bool create = req.trnNo.trimmed().isEmpty();
    std::optional<int> named;
    if (!create) {
        named = parseIntText(req.trnNo);
        if (!named) {
            say(QStringLiteral("Illegal Transaction No"));
            return out;
        }
    }
    // Asked before anything is written or a counter value is used, so a Cancel, which is also the
    // default answer, returns with the boxes as they were.
    if (create && appContext().sink().ask(
                      Translate_Word(QStringLiteral("Create New Accounting Trnanzaction ?")),
                      MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) != MessageSink::Ok)
        return out;

    // Dates are cut to whole days here, and outside range mode the branches are 0 to 0, because
    // the documents then come from the list.
    LinkRange r;
    r.company = *company;
    r.fromBranch = range ? *fromBranch : 0;
    r.toBranch = range ? *toBranch : 0;
    r.fromDate = req.fromDate.datePart();
    r.toDate = req.toDate.datePart();
    // Runs before the transaction is settled, so the user hears about each empty box even when the
    // transaction is then refused. A box cleared here is skipped by the linking loop below.
    for (int box = 0; box < LinkBoxCount; ++box)
        if (out.checked[box] && !boxHasDocuments(box, r)) {
            say(QLatin1String(kNothingToLink[box]));
            out.checked[box] = false;
        }

    // A 0 means that existingTransaction refused and has already shown the reason. Boxes that do
    // have documents are still checked in the result, so the user can correct the number and click
    // again.
    const int trnNo = create ? newTransaction(req, *company) : existingTransaction(req, *company, *named);
    if (trnNo == 0)
        return out;
    // Set only once the transaction is settled, which lets the caller tell a finished click from
    // one that ended early.
    out.trnNo = trnNo;
    bool linkedAny = false;
    for (int box = 0; box < LinkBoxCount; ++box)
        if (out.checked[box]) {
            linkBox(box, r, trnNo);
            // Cleared once done, so the form does not offer the same box for linking again.
            out.checked[box] = false;
            linkedAny = true;
        }
    if (!range && req.list)
        Link_List_To(req.mode, *req.list, trnNo);
    // In range mode the message needs at least one linked box; if all were cleared as empty, the
    // click ends without it but still returns the transaction number.
    if (linkedAny || !range)
        Show_Msg(Translate_Word(QStringLiteral("Account Transaction No ")) + QString::number(trnNo) +
                 Translate_Word(QStringLiteral(" Was Linked !")));
    return out;
}

// --- one document

bool Invoice_Can_Link(int type, int branch, int number) {
    // One query settles both refusals: no row means that the document does not exist, and a value
    // other than 0 that it already has a transaction. The message is shown here, so a caller only
    // has to stop on false. The receipt and deposit checks work the same way.
    const auto q = Open_Sql(QStringLiteral("select INV_ACC_TRAN from XQ_INVOICES where INV_TYPE = :T and "
                                           "INV_BRANCH_NO = :B and INVOICE_NO = :N"),
                            {{"T", type}, {"B", branch}, {"N", number}});
    if (q->Eof()) {
        say(QStringLiteral("Invoice Does Not Exist"));
        return false;
    }
    if (q->Fields(0).AsInteger() != 0) {
        say(QStringLiteral("Invoice Is Allready Linked !"));
        return false;
    }
    return true;
}

bool Receipt_Can_Link(int type, int branch, int number) {
    const auto q = Open_Sql(QStringLiteral("select RCT_ACC_TRAN from XQ_RECEIPTS where RCT_TYPE = :T and "
                                           "RCT_BRANCH_NO = :B and RCT_NO = :N"),
                            {{"T", type}, {"B", branch}, {"N", number}});
    if (q->Eof()) {
        say(QStringLiteral("Receipt Does Not Exist"));
        return false;
    }
    if (q->Fields(0).AsInteger() != 0) {
        say(QStringLiteral("Receipt Is Allready Linked !"));
        return false;
    }
    return true;
}

bool Deposit_Can_Link(int branch, int number) {
    const auto q =
        Open_Sql(QStringLiteral("select CSH_ACCOUNT_TRN from XQ_CASH_OPER where CSH_OPER_BR = :B and "
                                "CSH_OPER_NO = :N"),
                 {{"B", branch}, {"N", number}});
    if (q->Eof()) {
        say(QStringLiteral("Deposit Does Not Exist"));
        return false;
    }
    if (q->Fields(0).AsInteger() != 0) {
        say(QStringLiteral("Deposit Is Allready Linked !"));
        return false;
    }
    return true;
}

// Overwrites the column whatever it holds, which is what lets Unlink_Invoice write 0 through it. A
// caller that links must therefore ask Invoice_Can_Link first, as Link_Document does. The same
// goes for Link_Receipt and Link_DEPOSIT.
void Link_Invoice(int trnNo, int type, int branch, int number) {
    documentUpdate(
        QStringLiteral("update XQ_INVOICES set INV_ACC_TRAN = :N where INV_TYPE = :T and INV_BRANCH_NO = "
                       ":B and INVOICE_NO = :NO"),
        trnNo, type, branch, number);
}

void Link_Receipt(int trnNo, int type, int branch, int number) {
    documentUpdate(
        QStringLiteral("update XQ_RECEIPTS set RCT_ACC_TRAN = :N where RCT_TYPE = :T and RCT_BRANCH_NO = "
                       ":B and RCT_NO = :NO"),
        trnNo, type, branch, number);
}

void Link_DEPOSIT(int trnNo, int branch, int number) {
    Exec_Sql(QStringLiteral(
                 "update XQ_CASH_OPER set CSH_ACCOUNT_TRN = :N where CSH_OPER_BR = :B and CSH_OPER_NO = :NO"),
             {{"N", trnNo}, {"B", branch}, {"NO", number}});
}

bool Link_Document(const LinkDocRequest& req) {
    const std::optional<int> number = parseIntText(req.number);
    const std::optional<int> branch = parseIntText(req.branch);
    if (!number || !branch) {
        // When both entries are wrong, the message quotes the number and not the branch.
        Show_Msg(QStringLiteral("'%1' is not a valid integer value").arg(!number ? req.number : req.branch));
        return false;
    }
    switch (req.docKind) {
    case DocKind::CustomerInvoice:
    case DocKind::SupplierInvoice: {
        // Customer invoices start at 1 and supplier invoices at 3, and internal adds one: an
        // internal supplier invoice gives 3 + 1 = 4, an external customer invoice 1 + 0 = 1.
        const int type = (req.docKind == DocKind::SupplierInvoice ? 3 : 1) + (req.internal ? 1 : 0);
        if (!Invoice_Can_Link(type, *branch, *number))
            return false;
        Link_Invoice(req.trnNo, type, *branch, *number);
        return true;
    }
    case DocKind::Receipt:
        if (!Receipt_Can_Link(1, *branch, *number))
            return false;
        Link_Receipt(req.trnNo, 1, *branch, *number);
        return true;
    case DocKind::Deposit:
        if (!Deposit_Can_Link(*branch, *number))
            return false;
        Link_DEPOSIT(req.trnNo, *branch, *number);
        return true;
    }
    // Reached for a document kind outside DocKind, which is turned down without a message.
    return false;
}

// Transaction 0 is the value that the Can_Link checks accept as free, so the document can be
// linked again afterwards. Nothing is reported if no such document exists.
void Unlink_Invoice(int type, int branch, int number) {
    Link_Invoice(0, type, branch, number);
}
void Unlink_Receipt(int type, int branch, int number) {
    Link_Receipt(0, type, branch, number);
}
void Unlink_Deposit(int branch, int number) {
    Link_DEPOSIT(0, branch, number);
}

DateTime Cleared_Reference_Date() {
    return DateTime::fromDate(Parse_Short_Date(QStringLiteral("31/12/99")));
}
