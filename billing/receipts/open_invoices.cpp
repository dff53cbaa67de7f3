/*
 * Finds a customer's invoices that wait for a receipt and works out what each is to be paid now.
 * Read_Open_Invoices supplies the rows; the functions after it keep no state of their own and work
 * on the caller's Trecordlist, where a record is found by its invoice key. Amounts enter the list
 * through put, which rounds them, so totals and limits are compared in whole cents.
 */
#include "billing/receipts/open_invoices.h"

#include "billing/rows/invoice_codes.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/types/record_list.h"
#include "core/types/rounding.h"

#include <algorithm>

namespace {

double cents(double value) {
    return Round_By(QStringLiteral("R"), value, 0.01);
}

QString keyOf(const InvoiceKey& k) {
    return Trecordlist::recordKey(QString(), k.type, k.branch, k.number, 0);
}

int indexOf(const Trecordlist& list, const InvoiceKey& k) {
    return list.IndexofRec(QString(), k.type, k.branch, k.number, 0);
}

void put(Trecordlist& list, const OpenInvoice& invoice, double amount) {
    const InvoiceKey& k = invoice.key;
    list.AddRecord(QString(), k.type, k.branch, k.number, 0, cents(amount), 0, invoice.status);
}

void drop(Trecordlist& list, const InvoiceKey& k) {
    list.DelRecord(QString(), k.type, k.branch, k.number, 0);
}

} // namespace

QList<OpenInvoice> Read_Open_Invoices(int walkinCustomer, int account, int kind) {
    const RowShape<PlantRow>& plants = Plant_Row_Shape();
    // The left join keeps an invoice whose branch has no plant row. Fields 0 to 7 are read by
    // position below, so a new column belongs after the existing ones, and the alias B must match
    // the one given to the RowBuilder.
    auto q =
        Open_Sql(QStringLiteral("select I.INV_TYPE, I.INV_BRANCH_NO, I.INVOICE_NO, I.INVOICE_DATE, "
                                "I.INVOICE_DUE_DATE, I.INVOICE_TOTAL, I.INV_TOTAL_PAID, I.INV_STATUS, %1 "
                                "from XQ_INVOICES I left join %2 B on B.B_P_NUM = I.INV_BRANCH_NO "
                                "where coalesce(I.INV_WALKIN_BRANCH, 0) = :W and I.INV_ACCOUNT_NO = :A "
                                "and I.INV_TYPE between :T1 and :T2 and I.INV_STATUS = :S "
                                "order by I.INVOICE_DUE_DATE, I.INV_TYPE, I.INV_BRANCH_NO, I.INVOICE_NO")
                     .arg(plants.columnList(QStringLiteral("B")), plants.table()),
                 {{"W", walkinCustomer},
                  {"A", account},
                  {"T1", kind * 10 + 1},
                  {"T2", kind * 10 + 13},
                  {"S", InvoiceStatus::ManualCollection}});
    const RowBuilder<PlantRow> branch(plants, *q, QStringLiteral("B"));
    QList<OpenInvoice> rows;
    for (; !q->Eof(); q->Next()) {
        OpenInvoice r;
        r.key = {int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()), int(q->Fields(2).AsInteger())};
        r.date = q->Fields(3).AsDateTime();
        r.dueDate = q->Fields(4).AsDateTime();
        r.total = q->Fields(5).AsFloat();
        r.paid = q->Fields(6).AsFloat();
        r.status = int(q->Fields(7).AsInteger());
        r.branchName = branch.build().name;
        rows << r;
    }
    return rows;
}

double Pay_Now(const Trecordlist& list, const InvoiceKey& invoice) {
    const int i = indexOf(list, invoice);
    return i < 0 ? 0 : list.record(i).Ammount;
}

// An invoice listed with an amount of 0 is still selected, although Pay_Now gives 0 for it just as
// for an unlisted one.
bool Is_Selected(const Trecordlist& list, const InvoiceKey& invoice) {
    return indexOf(list, invoice) >= 0;
}

double Selected_Total(const Trecordlist& list) {
    return cents(list.Get_Total());
}

void Toggle_Invoice(Trecordlist& list, const OpenInvoice& invoice, double typedAmount, double limit) {
    if (Is_Selected(list, invoice.key)) {
        drop(list, invoice.key);
        return;
    }
    // With a limit of 100 and 70 already listed, an invoice open for 50 is added with 30.
    double amount = cents(typedAmount == 0 ? invoice.open() : typedAmount);
    // A used-up limit adds the invoice with nothing: never a negative part.
    if (limit != 0)
        amount = std::min(amount, std::max(0.0, limit - Selected_Total(list)));
    put(list, invoice, amount);
}

QString Change_Pay_Now(Trecordlist& list, const OpenInvoice& invoice, double amount) {
    // Both cases return the empty text of an accepted change but leave the list as it was.
    if (amount == 0 || !Is_Selected(list, invoice.key))
        return {};
    // Sizes are compared so that a credit works too: open at -50, it takes -30 and refuses -60.
    if (std::abs(amount) > std::abs(invoice.open()))
        return QStringLiteral("Ammount too large");
    drop(list, invoice.key);
    put(list, invoice, amount);
    return {};
}

void Select_All_Invoices(Trecordlist& list, const QList<OpenInvoice>& invoices, double limit) {
    list.Clearrecs();
    // Unlike in Toggle_Invoice, a limit of 0 lists nothing here. A credit gives room back: with a
    // limit of 100 and invoices open for 60, -20 and 80, the parts are 60, -20 and 60.
    double left = cents(limit);
    for (const OpenInvoice& invoice : invoices) {
        if (left <= 0)
            break;
        const double amount = std::min(cents(invoice.open()), left);
        put(list, invoice, amount);
        left = cents(left - amount);
    }
}
