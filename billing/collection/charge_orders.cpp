/*
 * Runs a direct-debit collection: it gathers a company's due invoices by customer and currency,
 * writes one covering receipt per group, records the charge order and has the bank file written.
 * The order number ties these together, as each receipt carries it as reference and both the file
 * and the order list find their receipts by it. That fixes the sequence in Process_Charge_Orders:
 * draw the number, write the receipts, record the order, write the file. The remaining functions
 * list recorded orders with their totals and filter that list.
 */
#include "billing/collection/charge_orders.h"

#include "billing/collection/charge_file.h"
#include "billing/invoices/settlement.h"
#include "billing/rows/invoice_codes.h"
#include "billing/rows/invoice_numbering.h"
#include "billing/rows/receipt_rows.h"
#include "core/accounts/account_rows.h"
#include "core/accounts/account_writes.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

namespace {

// Sums of doubles carry binary residue (0.1 + 0.2 is not exactly 0.3), so amounts are brought to
// whole cents before they are compared or stored.
double cents(double v) {
    return Round_By(QStringLiteral("R"), v, 0.01);
}

// The invoices a run collects: printed and uncollected in the charge type's collection mode, of a
// branch of the company, due by the charge date. Bound in this order: company, status, next day.
QString dueInvoicesFrom() {
    // Charge_Candidates and dueInvoices share this condition so that a receipt's sum and its
    // allocations come from the same selection. Comparing with the start of the next day also
    // takes invoices whose due date carries a time on the charge day.
    return QStringLiteral("from XQ_INVOICES where INV_TYPE < 9 and INV_BRANCH_NO in "
                          "(select B_P_NUM from %1 where B_P_COMPANY_CODE = :CO) "
                          "and INV_STATUS = :ST and INVOICE_DUE_DATE < :NEXTDAY")
        .arg(Plant_Row_Shape().table());
}

struct DueInvoice {
    InvoiceKey key;
    double open = 0;
};

// No filter on the open amount: an invoice with a negative one takes part as well. With 100 and
// -30 open, the candidate's sum is 70 and both invoices are returned for allocation.
QList<DueInvoice> dueInvoices(int company, int chargeType, DateTime chargeDate, const ChargeCandidate& c) {
    auto q = Open_Sql(QStringLiteral("select INV_TYPE, INV_BRANCH_NO, INVOICE_NO, "
                                     "coalesce(INVOICE_TOTAL, 0) - coalesce(INV_TOTAL_PAID, 0) ") +
                          dueInvoicesFrom() +
                          QStringLiteral(" and INV_ACCOUNT_NO = :A and INV_CURRENCY_CODE = :CUR "
                                         "order by INV_TYPE, INV_BRANCH_NO, INVOICE_NO"),
                      {{"CO", company},
                       {"ST", InvoiceStatus::PrintedStage + chargeType},
                       {"NEXTDAY", double(chargeDate.dayNumber() + 1)},
                       {"A", c.account},
                       {"CUR", c.currency}});
    QList<DueInvoice> list;
    for (q->First(); !q->Eof(); q->Next())
        list << DueInvoice{
            {int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()), int(q->Fields(2).AsInteger())},
            cents(q->Fields(3).AsFloat())};
    return list;
}

// The next charge order of the company; a number already recorded (an import wrote past the counter)
// moves the counter past the highest one.
int nextChargeOrder(int company) {
    // The query yields the company's highest number only if the drawn one is already recorded;
    // otherwise its maximum is null and the draw stands. If 5 is drawn while 5 to 8 are recorded,
    // the counter is raised to 8 and drawn again.
    const qint64 number = Next_Counter(company, CounterType::DirectDebitRuns);
    auto q =
        Open_Sql(QStringLiteral("select max(CO_NUMBER) from XQ_CHARGE_ORD where CO_COMPANY = :C and exists "
                                "(select 1 from XQ_CHARGE_ORD where CO_COMPANY = :C2 and CO_NUMBER = :N)"),
                 {{"C", company}, {"C2", company}, {"N", number}});
    if (q->IsEmpty() || q->Fields(0).IsNull())
        return int(number);
    Raise_Counter(company, CounterType::DirectDebitRuns, q->Fields(0).AsInteger());
    return int(Next_Counter(company, CounterType::DirectDebitRuns));
}

// The payment line's bank and branch, packed as the secondary payment type.
int packedBank(const AccountRow& a) {
    // Bank 12 and branch 345 give 1200345: the last five digits are the branch, those before it
    // the bank. The remainders keep the parts from overlapping and the result at most 999999999,
    // which fits an int.
    return (a.bank % 10000) * 100000 + a.bankBranch % 100000;
}

// One customer's receipt with its line, links, the invoices it collects and the customer's debit.
int writeChargeReceipt(int company, const ChargeType& type, int chargeOrder, DateTime date,
                       const ChargeCandidate& c, const QList<DueInvoice>& invoices, const AccountRow& bank) {
    // The receipt belongs to the company's own branch number, not to the branches of the invoices.
    // Branch and reference branch both get the company, which the charge file's two queries rely
    // on.
    const int number = Next_Receipt_Number(company);
    ReceiptDocument doc;
    ReceiptRow& h = doc.header;
    h.type = 1;
    h.branch = company;
    h.number = number;
    h.date = date;
    h.account = c.account;
    h.currency = c.currency;
    h.refType = ReceiptReference::DirectDebit;
    h.refBranch = company;
    h.refNumber = chargeOrder;
    // The receipt is born fully covered, as its allocations below use up the whole sum.
    h.amount = c.sum;
    h.covered = c.sum;
    h.status = ReceiptStatus::Covered;
    ReceiptLineRow line;
    line.paymentType = type.paymentType;
    line.secPaymentType = packedBank(bank);
    line.mainNumber = bank.bankAccountNo.trimmed().left(16);
    // The charge month as a number: March 2024 gives "202403".
    line.secNumber = QString::number(date.toDate().year() * 100 + date.toDate().month());
    line.currency = c.currency;
    line.amount = c.sum;
    line.date = line.dueDate = line.actualDate = date;
    line.status = type.paymentStatus;
    line.receivingBranch = company;
    doc.lines << line;
    // Each invoice is allocated its whole open amount, matching the update below that sets its
    // paid total to its full total.
    for (const DueInvoice& i : invoices)
        doc.allocations << AllocationRow{i.key.type, i.key.branch, i.key.number, 0, 0, 0, i.open};
    // The invoice updates and the account's debit are handed over to run as part of writing the
    // receipt. The status moves by the distance between the two stages, so printed plus charge
    // type becomes collected plus the same charge type, and a later run of that type no longer
    // selects the invoice.
    Write_Receipt(doc, [&] {
        for (const DueInvoice& i : invoices)
            Exec_Sql(
                QStringLiteral("update XQ_INVOICES set INV_TOTAL_PAID = INVOICE_TOTAL, "
                               "INV_STATUS = INV_STATUS + :ADD where INV_TYPE = :T and INV_BRANCH_NO = :B "
                               "and INVOICE_NO = :N"),
                {{"ADD", InvoiceStatus::CollectedStage - InvoiceStatus::PrintedStage},
                 {"T", i.key.type},
                 {"B", i.key.branch},
                 {"N", i.key.number}});
        // Its balances changed: marked 0 for the exchange. A charge of a post-dated payment type
        // counts among the post-dated cheques as the account's recalculation counts it.
        Apply_Receipt_Debit(c.account, c.sum, Post_Dated_Cheques(h.type, h.branch, h.number), 0);
    });
    return number;
}

} // namespace

ChargeType Read_Charge_Type(int chargeType) {
    const int table = ini::general::chargeTblView();
    ChargeType t;
    // An unreadable Exp_Type must end as 0, because Process_Charge_Orders recognises an unknown
    // charge type by that.
    if (!Get_Val_Fld_Int(table, chargeType, QStringLiteral("Exp_Type"), t.expType))
        t.expType = 0;
    Get_Val_Fld_Int(table, chargeType, QStringLiteral("Payment_TYPE"), t.paymentType);
    Get_Val_Fld_Int(table, chargeType, QStringLiteral("Payment_Status"), t.paymentStatus);
    return t;
}

// Reads only, so it can be called without starting a run. A customer with invoices in two
// currencies gives two candidates, hence two receipts. Sums of zero or less are returned too; the
// run skips them.
QList<ChargeCandidate> Charge_Candidates(int company, int chargeType, DateTime chargeDate) {
    auto q = Open_Sql(QStringLiteral("select INV_ACCOUNT_NO, INV_CURRENCY_CODE, "
                                     "sum(coalesce(INVOICE_TOTAL, 0) - coalesce(INV_TOTAL_PAID, 0)) ") +
                          dueInvoicesFrom() +
                          QStringLiteral(" group by INV_ACCOUNT_NO, INV_CURRENCY_CODE "
                                         "order by INV_ACCOUNT_NO, INV_CURRENCY_CODE"),
                      {{"CO", company},
                       {"ST", InvoiceStatus::PrintedStage + chargeType},
                       {"NEXTDAY", double(chargeDate.dayNumber() + 1)}});
    QList<ChargeCandidate> list;
    for (q->First(); !q->Eof(); q->Next())
        list << ChargeCandidate{int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()),
                                cents(q->Fields(2).AsFloat())};
    return list;
}

ChargeRunResult Process_Charge_Orders(int company, const QString& chargeTypeText, DateTime chargeDate,
                                      const QString& path) {
    ChargeRunResult result;
    bool isNumber = false;
    const int chargeType = chargeTypeText.trimmed().toInt(&isNumber);
    // Empty text, letters, 0 and negative numbers all stop here. The refusals down to the empty
    // candidate list come before the first write, so a refused run uses up no order number.
    if (!isNumber || chargeType <= 0) {
        result.refusal = QStringLiteral("No Type selected");
        return result;
    }
    const ChargeType type = Read_Charge_Type(chargeType);
    if (type.expType <= 0) {
        result.refusal = QStringLiteral("Wrong Type selected");
        return result;
    }
    // Selection, receipts, order record and file all use this one date without its time.
    const DateTime date = chargeDate.datePart();
    const QList<ChargeCandidate> candidates = Charge_Candidates(company, chargeType, date);
    if (candidates.isEmpty()) {
        result.refusal = QStringLiteral("No Invoices Found !");
        return result;
    }
    result.chargeOrder = nextChargeOrder(company);
    for (const ChargeCandidate& c : candidates) {
        // Nothing is owed when credits equal or outweigh the debts. No receipt is written and the
        // invoices keep their status, so a later run finds them again.
        if (c.sum <= 0)
            continue;
        // Read before the receipt's transaction: a missing customer is told to the user.
        std::optional<AccountRow> bank = Read_Account(c.account);
        if (!bank) {
            appContext().sink().message(Translate_Word(QStringLiteral("Customer Bank Details Not Found")));
            bank = AccountRow{};
        }
        // The same date must be passed as for the candidates: a later one would bring in invoices
        // that the candidate's sum does not contain.
        const QList<DueInvoice> invoices = dueInvoices(company, chargeType, date, c);
        result.receipts << writeChargeReceipt(company, type, result.chargeOrder, date, c, invoices, *bank);
    }
    // This record lets nextChargeOrder see the number as taken and Read_Charge_Orders list the
    // run.
    Insert_Sql_Row(QStringLiteral("XQ_CHARGE_ORD"), {{QStringLiteral("CO_COMPANY"), company},
                                                     {QStringLiteral("CO_NUMBER"), result.chargeOrder},
                                                     {QStringLiteral("CO_TYPE"), chargeType},
                                                     {QStringLiteral("CO_DATE"), date.days()}});
    // Last, because the file is built from the stored receipts. A failure here undoes nothing: the
    // order number and receipts stay in the result, and only fileWritten tells the caller that the
    // file is missing.
    result.fileWritten = Write_To_Charge(chargeType, company, result.chargeOrder, date, path);
    return result;
}

QList<ChargeOrderRow> Read_Charge_Orders() {
    const RowShape<PlantRow>& plants = Plant_Row_Shape();
    // The left join keeps an order whose company has no plant row, and an order without receipts
    // shows 0. The plant columns follow the five fixed ones, so positions 0 to 4 hold whatever
    // columns the plant shape lists.
    auto q = Open_Sql(
        QStringLiteral(
            "select O.CO_COMPANY, O.CO_DATE, O.CO_NUMBER, O.CO_TYPE, "
            "(select coalesce(sum(R.RCT_AMOUNT), 0) from XQ_RECEIPTS R where R.RCT_BRANCH_NO = O.CO_COMPANY "
            "and R.RCT_REFERENCE_TYPE_1 = :RT and R.RCT_REFERENCE_NO_1 = O.CO_NUMBER) as CO_TOTAL, %1 "
            "from XQ_CHARGE_ORD O left join %2 B on B.B_P_NUM = O.CO_COMPANY "
            "order by O.CO_COMPANY, O.CO_DATE, O.CO_NUMBER")
            .arg(plants.columnList(QStringLiteral("B")), plants.table()),
        {{"RT", ReceiptReference::DirectDebit}});
    // Made once for the open query; build() in the loop then takes the company from the current
    // row.
    const RowBuilder<PlantRow> company(plants, *q, QStringLiteral("B"));
    QList<ChargeOrderRow> list;
    for (q->First(); !q->Eof(); q->Next())
        list << ChargeOrderRow{int(q->Fields(0).AsInteger()), company.build().name,
                               q->Fields(1).AsDateTime(),     int(q->Fields(2).AsInteger()),
                               int(q->Fields(3).AsInteger()), cents(q->Fields(4).AsFloat())};
    return list;
}

bool Charge_Order_Passes(const ChargeOrderRow& row, const ChargeOrderFilter& f) {
    // The tab presets the type to "0", which no charge type is: it takes any, as an empty one does.
    const int company = f.company.trimmed().toInt();
    // Text that is not a number converts to 0 as well and therefore filters nothing.
    const int type = f.type.trimmed().toInt();
    if (company != 0 && row.company != company)
        return false;
    if (type != 0 && row.type != type)
        return false;
    // Whole days are compared and both ends belong to the range: with 1 to 31 March, an order of
    // 31 March passes at any time of day. A start after the end lets nothing through.
    const int day = row.date.dayNumber();
    return day >= f.from.dayNumber() && day <= f.to.dayNumber();
}
