/*
 * Bills the priced dockets of a period, customer by customer. After the guards pass, each
 * customer's dockets are read in an order that follows its break rule, cut into groups wherever
 * the break key changes, and each group with billable dockets becomes one invoice, written
 * together with its docket marks. One Run object carries the request, the shared tax object and
 * the growing result through all steps. A false return from makeInvoice travels up through
 * invoiceCustomer and stops the run, while a docket that cannot be billed is left out and the run
 * goes on.
 */
#include "billing/invoices/periodic_invoicing.h"

#include "billing/invoices/invoice_build.h"
#include "billing/invoices/invoice_lines.h"
#include "billing/invoices/settlement.h"
#include "billing/rows/invoice_codes.h"
#include "billing/rows/invoice_numbering.h"
#include "billing/rows/invoice_rows.h"
#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/schema_def.h"
#include "core/dockets/docket_rows.h"
#include "core/items/item_rows.h"
#include "core/money/customer_debt.h"
#include "core/money/gov_approval.h"
#include "core/money/tax_object.h"
#include "core/plants/installation_plant.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "core/values/value_calcs.h"
#include "core/values/value_readers.h"
#include "customers/rows/contract_rows.h"
#include "engines/pricing/item_price.h"
#include "engines/runs/inv_items.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("PRIOD_INVOICE");

// The plant range as the guards read it: a text that is not a number is 0.
int plantNumber(const QString& text) {
    return text.trimmed().toInt();
}

// The form's company as a number; anything else ends the run before a row is written.
int companyNumber(const QString& text) {
    bool ok = false;
    const int company = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(("'" + text + "' is not a valid integer value").toStdString());
    return company;
}

// Half-open range of day numbers: a period from day 100 to day 102 is held as 100 and 103, so a
// docket at any hour of day 102 still falls inside.
struct Period {
    double firstDay = 0;    // the start day at 00:00
    double dayAfterEnd = 0; // the end day's next midnight, excluded
};

// Returns false in every case, so that a guard can show its message and fail in a single return.
bool refuse(const QString& text) {
    appContext().sink().message(text);
    return false;
}

// The guards run from blank fields to the one question the user may overrule. That question comes
// up only when a plant of the range was not processed up to the end of the period, and anything
// but Ok ends the run.
bool passesGuards(const PeriodicRunRequest& r, const Period& p) {
    if (r.company.trimmed().isEmpty() || r.plantFrom.trimmed().isEmpty() || r.plantTo.trimmed().isEmpty())
        return refuse(QStringLiteral("Please fill all the nessary fields"));
    if (!Open_Sql(QStringLiteral("select CRQ_NUMBER from XQ_COMM_REQ where CRQ_OP_CODE = 101"))->IsEmpty())
        return refuse(Translate_Word(QStringLiteral("Process Requests in spooler , Try again later ")));
    const int from = plantNumber(r.plantFrom), to = plantNumber(r.plantTo);
    if (Unpriced_Docket_Exists(DateTime(p.firstDay), DateTime(p.dayAfterEnd), from, to))
        return refuse(Translate_Word(
            QStringLiteral("Uncalculated Tranzactions in Database , Try again after Recalculation ")));
    if (!Read_Plants_Processed_Before(from, to, DateTime(p.dayAfterEnd)).isEmpty() &&
        appContext().sink().ask(
            Translate_Word(QStringLiteral("Data Was not collected from all Plants , Continue ?")),
            MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) != MessageSink::Ok)
        return false;
    return true;
}

// Everything one run holds from its preparation on.
struct Run {
    PeriodicRunRequest request;
    Period period;
    int type = 0;
    int company = 0;
    int numberingBranch = 0;
    // Shared by all invoices of the run: the rounding is set once in prepare(), while the tax
    // definition and lines change with every group.
    ttax_object tax;
    PeriodicRunResult result;
    PeriodicRunProgress progress;
    QHash<QString, ItemRow> items; // the dockets' items, read once a run
};

// The account currently invoiced.
struct Customer {
    AccountRow account;
    InvoiceBreakRule rule;
};

// One invoice's dockets and lines.
struct Group {
    // The docket that opened the group. Its tax code, payment term, customer and site stand for
    // the whole invoice.
    DocketRow first;
    bool pricesIncludeTax = false; // from the contract of the group's own first docket
    TMyTranList trans;
    TMyItemLines lines;
    // The dockets' priced sum; when prices include tax it is what the customer is to pay, tax and
    // all.
    double total = 0;
};

void prepare(Run& run) {
    run.company = companyNumber(run.request.company);
    const int activePlant = ini::concrete::plant();
    // With an active plant the numbers are drawn for the installation's branch, otherwise for the
    // company.
    run.numberingBranch = activePlant != 0 ? Installation_Branch() : run.company;
    run.type = InvoiceType::forAccount(InvoiceKind::Periodic, run.request.internal);
    const std::optional<PlantRow> company = Read_Plant(run.company);
    const QString rule = company ? company->roundRule.left(1) : QString();
    // Only R, U, D or N is taken as a rule, and anything else becomes R. The empty test is needed
    // because contains() answers true for an empty text.
    run.tax.Tax_round_rule =
        !rule.isEmpty() && QStringLiteral("RUDN").contains(rule) ? rule : QStringLiteral("R");
    run.tax.tax_round_number = company && company->roundFactor != 0 ? company->roundFactor : 1.0;
}

// The customers of the range, by the configured sort column when the table has one, then by code.
QList<AccountRow> customersOf(const Run& run) {
    QString sortField = ini::general::invoiceSortFieldName();

    const TableDef* accounts = Find_Table_Def(Account_Row_Shape().table());
    // The column name ends up in the account query, so a configured name the table does not have
    // is logged and replaced by "*", which means no sort column.
    if (sortField != QLatin1String("*") && !(accounts && accounts->column(sortField))) {
        Write_Log(kTag + QStringLiteral(", no column ") + sortField +
                  QStringLiteral(" to sort customers by"));
        sortField = QStringLiteral("*");
    }
    return Read_Account_Range(run.request.customerFrom, run.request.customerTo, run.request.internal,
                              sortField == QLatin1String("*") ? QString() : sortField);
}

// The customer's priced dockets of the run's period, plants and supplied customers (over the docket
// table by its own name), with their bound values. An empty walk-in branch is none, as for the price run.
const QString kCustomerDockets = QStringLiteral(
    "SHD_INVOICE_BRANCH = :B and SHD_INVOICE_NO = :N and coalesce(SHD_WALKIN_CUST_BR, 0) = 0 and "
    "SHD_DATE >= :D1 and SHD_DATE < :D2 and SHD_CUST_CODE >= :S1 and SHD_CUST_CODE <= :S2 and "
    "SHD_PLANT >= :P1 and SHD_PLANT <= :P2 and SHD_EXTRA_FACTOR > 0");

// A docket not yet invoiced holds the negated company and account in its invoice fields: company 3
// and account 1200 are searched as -3 and -1200. markDockets relies on the same pair. Both docket
// queries bind their values here, so they cover the same dockets.
std::unique_ptr<TQZRZQQuery> openCustomerDockets(const Run& run, const Customer& c, const QString& sql) {
    const PeriodicRunRequest& r = run.request;
    return Open_Sql(sql, {{"B", -run.company},
                          {"N", -c.account.code},
                          {"D1", run.period.firstDay},
                          {"D2", run.period.dayAfterEnd},
                          {"S1", r.suppliedFrom},
                          {"S2", r.suppliedTo},
                          {"P1", plantNumber(r.plantFrom)},
                          {"P2", plantNumber(r.plantTo)}});
}

// The customer's dockets of the period in the order their breaks need.
std::unique_ptr<TQZRZQQuery> docketsOf(const Run& run, const Customer& c) {
    const RowShape<DocketRow>& dockets = Docket_Row_Shape();
    QStringList columns;
    for (const QString& column : dockets.columnNames())
        columns << dockets.table() + QLatin1Char('.') + column;
    // The sort must follow the break fields, because invoiceCustomer closes a group as soon as the
    // key changes and does not return to it. A field added to Periodic_Break_Key needs its column
    // here too.
    QStringList order;
    if (c.rule.contract)
        order << QStringLiteral("SHD_CONTRACT");
    if (c.rule.site)
        order << QStringLiteral("SHD_CUST_CODE") << QStringLiteral("SHD_SITE");
    if (c.rule.day)
        order << QStringLiteral("SHD_DATE");
    if (c.rule.itemBreak > 0)
        order << QStringLiteral("SHD_ITEM");
    // Without a plant break the extra factor has to come before the plant. If plants 1 and 2 both
    // hold factors 1030 and 2030, sorting by plant first would cut four invoices where two are
    // due.
    if (c.rule.plant)
        order << QStringLiteral("SHD_PLANT") << QStringLiteral("SHD_EXTRA_FACTOR");
    else
        order << QStringLiteral("SHD_EXTRA_FACTOR") << QStringLiteral("SHD_PLANT");
    order << QStringLiteral("SHD_NUMBER");
    return openCustomerDockets(
        run, c,
        QStringLiteral("select %1, CTR_PRICE_INCLUDE_VAT "
                       "from %5 join %3 on SHD_PLANT = B_P_NUM "
                       "join %4 on ITEM_CODE = SHD_ITEM join %6 on SHD_CONTRACT = CTR_NUMBER "
                       "where %7 order by %2")
            .arg(columns.join(QStringLiteral(", ")), order.join(QStringLiteral(", ")),
                 Plant_Row_Shape().table(), Item_Row_Shape().table(), dockets.table(),
                 Contract_Row_Shape().table(), kCustomerDockets));
}

// The customer's dockets that the selection's joins drop: no plant, item or contract row to meet.
// They stay uninvoiced; the run names them so that someone mends them.
void noteDroppedDockets(Run& run, const Customer& c) {
    // The same condition as in docketsOf, but with left joins and a test for nulls, which yields
    // the dockets that the inner joins there lose.
    auto q = openCustomerDockets(
        run, c,
        QStringLiteral("select SHD_PLANT, SHD_NUMBER, SHD_CONTRACT, SHD_ITEM, B_P_NUM, ITEM_CODE, CTR_NUMBER "
                       "from %1 left join %2 on SHD_PLANT = B_P_NUM left join %3 on ITEM_CODE = SHD_ITEM "
                       "left join %4 on SHD_CONTRACT = CTR_NUMBER where %5 and (B_P_NUM is null or "
                       "ITEM_CODE is null or CTR_NUMBER is null) order by SHD_PLANT, SHD_NUMBER")
            .arg(Docket_Row_Shape().table(), Plant_Row_Shape().table(), Item_Row_Shape().table(),
                 Contract_Row_Shape().table(), kCustomerDockets));
    for (; !q->Eof(); q->Next()) {
        QString reason;
        // Fields 4 to 6 are the keys of the joined tables, null where no row was met. Only the
        // first one missing is named, in the order plant, item, contract.
        if (q->Fields(4).IsNull())
            reason = QStringLiteral("no plant ") + QString::number(q->Fields(0).AsInteger());
        else if (q->Fields(5).IsNull())
            reason = QStringLiteral("no item ") + q->Fields(3).AsString();
        else
            reason = QStringLiteral("no contract ") + QString::number(q->Fields(2).AsInteger());
        run.result.invoices.leaveOut(
            {c.account.code, int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()), reason});
    }
}

InvoiceLineRow lineOf(const Run& run, const Group& g, const TMyItem& item, int lineNo) {
    // Base prices are in hundredths: 1250 is a list price of 12.50. An item without one is priced
    // as of the first day of the period.
    double listPrice = item.Unit_price_base / 100.0;
    if (item.Unit_price_base == 0) {
        int status = 0;
        listPrice = Get_item_price(item.Ref_Code_I, item.Branch_No, item.ITEM_CODE_I, true, true,
                                   DateTime(run.period.firstDay), status);
    }
    // An internal invoice carries no tax, so its prices are taken as they stand even under a
    // contract whose prices include it.
    const bool netOfTax = !run.request.internal && g.pricesIncludeTax;
    const PeriodicLineAmounts a =
        Periodic_Line_Amounts(item, listPrice, netOfTax, run.tax.Tax_Multiplier_Total);
    InvoiceLineRow row;
    row.lineNo = lineNo;
    row.item = item.ITEM_CODE_I;
    row.quantity = a.quantity;
    // The total is the dockets' amount and not price times quantity: 100.00 over a quantity of 3
    // may show a unit price of 33.33, yet the line stays 100.00 and not 99.99.
    row.totalPrice = a.amount / 100.0;
    row.price = a.unitPrice;
    // A list price of 0 would show nothing to compare with, so the unit price takes its place.
    row.listPrice = a.listPrice == 0 ? a.unitPrice : a.listPrice;
    row.lineBranch = item.Branch_No;
    row.ref1Type = 0;
    row.ref1Branch = item.Ref_BRANCH;
    row.ref1Number = item.Ref_Code_I;
    row.ref2Type = item.ref_type_2;
    if (item.ref_code_2 > 0) {
        row.ref2Branch = item.ref_branch_2;
        row.ref2Number = item.ref_code_2;
    }
    return row;
}

// Must run after the group's lines were inserted in the tax object, since the sub-totals and taxes
// are read back from it. An internal invoice bypasses the object and takes the dockets' sum as
// both amounts.
void fillTotals(Run& run, const Group& g, InvoiceRow& h) {
    if (run.request.internal) {
        h.amountTotal = h.invoiceTotal = g.total;
        h.taxCode = -1;
        return;
    }
    // Prices including tax fix the grand total in advance, so the dockets' sum goes in as the
    // requested total; otherwise 0 requests none. The call's results come back in the same two
    // variables, and the difference is booked as the discount.
    double total = g.pricesIncludeTax ? g.total : 0;
    double difference = 0;
    run.tax.Calc_Total_Tax_by_lines(total, difference);
    h.amountTotal = run.tax.sub_total_items_taxed;
    h.amountUntaxed = run.tax.sub_total_items_untaxed;
    h.invoiceTotal = total;
    h.discountTotal = difference;
    h.taxTotal = run.tax.Tax_Ammount[0];
    h.tax1Total = run.tax.Tax_Ammount[1];
    h.tax2Total = run.tax.Tax_Ammount[2];
    h.tax3Total = run.tax.Tax_Ammount[3];
    h.taxPercentage = run.tax.Tax_Percentage[0];
    h.tax1Percentage = run.tax.Tax_Percentage[1];
    h.tax2Percentage = run.tax.Tax_Percentage[2];
    h.tax3Percentage = run.tax.Tax_Percentage[3];
    // The extra factor packs two values: 2030 is tax code 2 (divided by 1000) and payment term 30
    // (the remainder).
    h.taxCode = g.first.extraFactor / 1000;
}

InvoiceRow headerOf(const Run& run, const Customer& c, const Group& g, const InvoiceNumber& number) {
    InvoiceRow h = New_Invoice_Header(run.type, number);
    h.date = DateTime(std::floor(run.request.invoiceDate.days()));
    h.periodStart = run.request.start;
    h.periodEnd = run.request.end;
    h.walkin = false;
    h.walkinCustomer = 0;
    h.agent = c.account.agent;
    h.dueDate = Calc_Due_Date(g.first.extraFactor % 1000, h.date);
    // A contract or site is named only when the rule breaks on it. Without that break the group
    // may mix several, and -1 stands for no single one.
    h.priceList = c.rule.contract ? g.first.contract : -1;
    h.site = c.rule.site ? g.first.site : -1;
    h.account = c.account.code;
    // A new invoice starts with the bare payment mode as its status: mode 3 gives 3, in the stage
    // below 10 that means not printed.
    h.status = c.account.paymentMode;
    h.currency = 0;
    h.totalPaid = 0;
    h.ref1Type = 0;
    return h;
}

// Marks the group's dockets as billed by the invoice, each only while it carries the keys read.
void markDockets(const Run& run, const Customer& c, const Group& g, const InvoiceRow& h) {
    const int status = DocketInvoice::statusOnInvoice(run.type, 0, true);
    for (int i = 0; i < g.trans.Count(); ++i) {
        const TMyTran& t = g.trans.tran(i);
        // The write asks for the negated keys the docket was read with. If another run billed it
        // in the meantime they no longer match, and the exception leaves through Write_Invoice so
        // that makeInvoice gives up the whole invoice.
        if (!Write_Docket_Invoiced_From(t.Plant_No, t.Tran_No, status, h.branch, h.number, -run.company,
                                        -c.account.code))
            throw DocketAlreadyInvoiced(t.Plant_No, t.Tran_No);
    }
}

// The approval program for a committed invoice; false when the run is to stop.
bool requestApproval(const InvoiceRow& h) {
    Write_Log(kTag + QStringLiteral(", update gov id, ") + QString::number(h.number));
    // A code other than approved and an exception from the call end in the same message. The
    // invoice is already committed by now, so a failure stops the run but does not take the
    // invoice back.
    QString failure;
    try {
        const int code = Request_Gov_Approval(h.branch, h.number);
        if (code == kGovApproved)
            return true;
        failure = QString::number(code);
    } catch (const std::runtime_error& e) {
        failure = QString::fromUtf8(e.what());
    }
    const QString retry = QStringLiteral(" in generating invoices. Retry to request taxes ID for invoice ");
    Write_Log(QStringLiteral("Error ") + failure + retry + QString::number(h.number));
    appContext().sink().message(Translate_Word(QStringLiteral("Error ")) + failure + Translate_Word(retry) +
                                QString::number(h.number));
    return false;
}

// Writes one invoice; false when the run is to stop after it.
bool makeInvoice(Run& run, const Customer& c, Group& g) {
    const InvoiceNumber number = Next_Invoice_Number(run.type, run.numberingBranch, InvoiceOrigin::Periodic);
    Write_Log(kTag + QStringLiteral(", insert invoice ") + QString::number(number.number));
    // The tax object still holds what the previous group put in it; those lines have to go before
    // this group's are inserted, or they would count in its totals.
    run.tax.remove_line(0);
    if (!run.request.internal)
        run.tax.Build_Object(g.first.extraFactor / 1000, g.first.customer, 0, g.first.site,
                             g.pricesIncludeTax);
    if (run.progress.invoice)
        run.progress.invoice(c.account.name + QLatin1Char('-') + QString::number(number.number));

    InvoiceDocument doc;
    doc.keepLineNumbers = true;
    for (int i = 0; i < g.lines.Count(); ++i) {
        const TMyItem& item = g.lines.line(i);
        // Both must be 0 for a line to be dropped. A quantity of 0 with an amount is still billed,
        // and Periodic_Line_Amounts counts it as 1.
        if (item.Quantity == 0 && item.Amount_Net == 0)
            continue;
        doc.lines.append(lineOf(run, g, item, i + 1));
        const InvoiceLineRow& line = doc.lines.last();
        if (!run.request.internal)
            run.tax.insert_line(i + 1, item.Item_taxation_grp, line.quantity, line.totalPrice);
    }
    doc.header = headerOf(run, c, g, number);
    // A reference into the document, so the totals filled in next are the ones Write_Invoice gets.
    InvoiceRow& h = doc.header;
    fillTotals(run, g, h);
    const bool needsApproval =
        Gov_Approval_Due(h.invoiceTotal, h.discountTotal, QStringLiteral("GovInvoices Request Periodic"));
    try {
        // Marks and debts are written from inside Write_Invoice, so a docket taken meanwhile fails
        // the invoice as well. The dockets are marked before the account's debts are worked out
        // anew. An internal invoice passes no tax object.
        Write_Invoice(doc, run.request.internal ? nullptr : &run.tax, [&] {
            Write_Log(kTag + QStringLiteral(", update tickets, ") + QString::number(h.number));
            markDockets(run, c, g, h);
            Write_Log(kTag + QStringLiteral(", update customer, ") + QString::number(h.number));
            Recalc_Cust_Shd_Debit(h.account);
            ReCalc_Inv_Rct_Debit(h.account);
        });
    } catch (const DocketAlreadyInvoiced& e) {
        Log_Err(kTag + QStringLiteral(" : invoice ") + QString::number(h.number) +
                    QStringLiteral(" not written, ship dock ") + QString::number(e.plant) +
                    QStringLiteral(" - ") + QString::number(e.number) +
                    QStringLiteral(" was invoiced meanwhile"),
                0);
        // Losing a docket costs only this invoice: it is not added to the result, and the run
        // continues with the next group.
        return true;
    }
    run.result.invoices.add(TMyInvoice{0, h.account, 0, h.branch, h.number, h.invoiceTotal});
    // The invoice joins the result before approval is requested, so a run stopped by a failed
    // approval still lists it.
    return !needsApproval || requestApproval(h);
}

// The docket's item; the dockets are read joined with their items, so it is on record.
const ItemRow& itemOf(Run& run, const QString& code) {
    // The reference points into the hash and holds only until the next insert, so use it at once
    // and do not keep it across calls.
    auto it = run.items.constFind(code);
    if (it == run.items.constEnd()) {
        const QHash<QString, ItemRow> read = Read_Items({code});
        it = run.items.insert(code, read.value(code));
    }
    return *it;
}

// Cuts the customer's dockets into groups and writes an invoice of each; false to stop the run.
bool invoiceCustomer(Run& run, const Customer& c) {
    // Comes before the early return, so that a customer whose dockets are all dropped by the joins
    // is still reported.
    noteDroppedDockets(run, c);
    auto q = docketsOf(run, c);
    if (q->Eof())
        return true;
    // Read once per customer, so the check of each docket below needs no query of its own.
    const LiveDocketInvoices live = Dockets_On_Live_Invoices(run.company, c.account.code);
    const RowBuilder<DocketRow> builder(Docket_Row_Shape(), *q);
    // The builder reads the row the query stands on. Docket and key are therefore built together,
    // here and after each Next(), and not once the end is reached.
    DocketRow current = builder.build();
    QString key = Periodic_Break_Key(c.rule, current);
    while (!q->Eof()) {
        Group g;
        g.first = current;
        // Has to be read now, while the query still stands on the group's first docket; the inner
        // loop moves it on.
        g.pricesIncludeTax =
            q->FieldByName(QStringLiteral("CTR_PRICE_INCLUDE_VAT")).AsString() == QLatin1String("T");
        const QString groupKey = key;
        // One value serves the whole group because the extra factor is part of every break key. A
        // factor of 2000 gives term 0, and all the group's dockets are left out.
        const int paymentTerm = current.extraFactor % 1000;
        while (!q->Eof() && key == groupKey) {
            if (paymentTerm <= 0)
                run.result.invoices.leaveOut(
                    {c.account.code, current.plant, current.number, QStringLiteral("no payment term")});
            else if (!InvoiceWasProducedForThisShipDock(live, current.plant, current.number))
                g.total += Shd_To_Inv_Items(g.trans, g.lines, current, itemOf(run, current.item), false,
                                            c.rule.perDocket);
            q->Next();
            if (!q->Eof()) {
                current = builder.build();
                key = Periodic_Break_Key(c.rule, current);
            }
        }
        // A group whose dockets were all left out or already invoiced has nothing in trans, and so
        // draws no invoice number.
        if (g.trans.Count() > 0 && !makeInvoice(run, c, g))
            return false;
    }
    return true;
}

} // namespace

void ProducedInvoices::add(const TMyInvoice& invoice) {
    // The text key built here is what sort() compares.
    m_items.append({QStringLiteral("INV") + QString::number(invoice.INVOICE_NO), invoice});
}

void ProducedInvoices::sort() {
    // Keys compare as text, so INV1000 comes before INV999. Invoices with equal numbers keep the
    // order they were made in.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

double ProducedInvoices::total() const {
    double sum = 0;
    for (const auto& item : m_items)
        sum += item.second.INVOICE_TOTAL;
    return sum;
}

// A rule number of 0 or below reads nothing and keeps the default breaks. For any other, each
// field is looked up on its own under that number.
InvoiceBreakRule Read_Invoice_Break_Rule(int rule) {
    InvoiceBreakRule r;
    if (rule <= 0)
        return r;
    Get_Val_Fld_Int(kInvoiceBreakRules, rule, QStringLiteral("ITEM_BREAK"), r.itemBreak);
    Get_Val_Fld_Bool(kInvoiceBreakRules, rule, QStringLiteral("CONTRACT_BREAK"), r.contract);
    Get_Val_Fld_Bool(kInvoiceBreakRules, rule, QStringLiteral("SITE_BREAK"), r.site);
    Get_Val_Fld_Bool(kInvoiceBreakRules, rule, QStringLiteral("DAY_BREAK"), r.day);
    Get_Val_Fld_Bool(kInvoiceBreakRules, rule, QStringLiteral("PLANT_BREAK"), r.plant);
    Get_Val_Fld_Bool(kInvoiceBreakRules, rule, QStringLiteral("DOC_BREAK"), r.perDocket);
    return r;
}

// Two dockets share an invoice only while their keys are equal. The extra factor is in every key,
// which keeps an invoice to one tax code and one payment term. The "&" after each part stops
// neighbours from running together, as contract 1 with plant 23 and contract 12 with plant 3
// would.
QString Periodic_Break_Key(const InvoiceBreakRule& rule, const DocketRow& d) {
    QString key = QString::number(d.extraFactor) + QLatin1Char('&');
    if (rule.itemBreak > 0) {
        // The item code behind sixteen zeros, from the rule's position on, n + 16 characters long.
        const QString padded = QString(16, QLatin1Char('0')) + d.item;
        // Position 1 takes 17 characters, the sixteen zeros and the item's first character, so
        // items that begin alike stay together. Position 2 skips one zero and takes 18, which
        // reaches the item's third character.
        key += padded.mid(rule.itemBreak - 1, rule.itemBreak + 16) + QLatin1Char('&');
    }
    if (rule.contract)
        key += QString::number(d.contract) + QLatin1Char('&');
    if (rule.site)
        key += QString::number(d.customer) + QLatin1Char('&') + QString::number(d.site) + QLatin1Char('&');
    // The time of day is cut off, so dockets of one day get the same part.
    if (rule.day)
        key += QString::number(qint64(std::floor(d.date.days()))) + QLatin1Char('&');
    if (rule.plant)
        key += QString::number(d.plant) + QLatin1Char('&');
    return key;
}

// Looks for dockets that still carry the keys of an uninvoiced one although a line of an invoice
// with a status below 30 names them. The result maps plant and number to that invoice's number.
LiveDocketInvoices Dockets_On_Live_Invoices(int company, int account) {
    LiveDocketInvoices found;
    try {
        auto q = Open_Sql(
            QStringLiteral("select SHD_PLANT, SHD_NUMBER, INVL_INVOICE_NO from ") +
                Docket_Row_Shape().table() +
                QStringLiteral(" join XQ_INVOICES_LINES on INVL_REFERENCE_BRANCH_2 = SHD_PLANT and "
                               "INVL_REFERENCE_NO_2 = SHD_NUMBER join XQ_INVOICES on INV_TYPE = INVL_TYPE "
                               "and INV_BRANCH_NO = INVL_BRANCH and INVOICE_NO = INVL_INVOICE_NO where "
                               "SHD_INVOICE_BRANCH = :B and SHD_INVOICE_NO = :N and INV_STATUS < 30"),
            {{"B", -company}, {"N", -account}});
        for (; !q->Eof(); q->Next())
            found.insert({int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger())},
                         int(q->Fields(2).AsInteger()));
    } catch (const DbError& e) {
        // A failed query does not stop the run; the dockets found up to then are returned.
        Log_Err(QStringLiteral("InvoiceWasProducedForThisShipDock error :") + e.text(), 0);
    }
    return found;
}

// Each hit is logged here, and that is its only trace: invoiceCustomer skips the docket without
// adding it to the left-out list.
bool InvoiceWasProducedForThisShipDock(const LiveDocketInvoices& live, int plant, int number) {
    const auto it = live.constFind({plant, number});
    if (it == live.constEnd())
        return false;
    Log_Err(QStringLiteral("InvoiceWasProducedForThisShipDock : invoice ") + QString::number(it.value()) +
                QStringLiteral(" was found for ship dock ") + QString::number(plant) + QStringLiteral(" - ") +
                QString::number(number),
            0);
    return true;
}

PeriodicRunResult Run_Periodic_Invoicing(const PeriodicRunRequest& request,
                                         const PeriodicRunProgress& progress) {
    Write_Log(kTag);
    Run run;
    run.request = request;
    run.progress = progress;
    run.period.firstDay = std::floor(request.start.days());
    run.period.dayAfterEnd = std::floor(request.end.days()) + 1;
    // Set before the guards, so the result of a refused run names its type as well.
    run.result.invoiceType = InvoiceType::forAccount(InvoiceKind::Periodic, request.internal);
    if (!passesGuards(request, run.period))
        return std::move(run.result);
    prepare(run);
    run.result.end = PeriodicRunEnd::Finished;
    for (const AccountRow& account : customersOf(run)) {
        if (progress.customer)
            progress.customer(QString::number(account.code) + QStringLiteral(" : ") + account.name);
        // The break rule is kept as text on the account; a blank or non-numeric one reads as 0 and
        // gives the default breaks.
        const Customer c{account, Read_Invoice_Break_Rule(account.breakItem.trimmed().toInt())};
        if (!invoiceCustomer(run, c)) {
            // A stopped run lists its invoices in the order they were made.
            run.result.end = PeriodicRunEnd::Stopped;
            break;
        }
    }
    if (run.result.end == PeriodicRunEnd::Finished)
        run.result.invoices.sort();
    // The left-out dockets are logged for a stopped run too, as far as it got.
    for (const LeftOutDocket& d : run.result.invoices.leftOut())
        Write_Log(kTag + QStringLiteral(", ship dock ") + QString::number(d.plant) + QStringLiteral(" - ") +
                  QString::number(d.number) + QStringLiteral(" of customer ") + QString::number(d.account) +
                  QStringLiteral(" not invoiced: ") + d.reason);
    // The result is a member of run and not a local of its own, so without std::move the return
    // would copy it.
    return std::move(run.result);
}

// Prints in the order the list holds. The type comes from the caller and completes each key, since
// all invoices of one run share a single type.
void Print_Produced_Invoices(const ProducedInvoices& invoices, int invoiceType) {
    for (int i = 0; i < invoices.Count(); ++i) {
        const TMyInvoice& inv = invoices.record(i);
        Write_Log(kTag + QStringLiteral(", printing ") + QString::number(inv.INVOICE_NO));
        Print_Built_Invoice(InvoiceKey{invoiceType, inv.Invoice_BRANCH, inv.INVOICE_NO});
    }
}
