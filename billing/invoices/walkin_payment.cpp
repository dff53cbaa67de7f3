/*
 * Answers what a walk-in customer owes and has paid ahead, straight from the invoice and receipt
 * tables, and packs the result for receipt entry. The open-invoice query fills a caller's list,
 * and a pointer to such a list travels on in the presets map, so the list must outlive the receipt
 * entry opened with it. Nothing here writes to the database.
 */
#include "billing/invoices/walkin_payment.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/plants/installation_plant.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/types/record_list.h"
#include "core/types/rounding.h"
#include "customers/accounts/walkin.h"

namespace {

// Binary doubles leave residue: 0.3 less 0.1 is 0.19999999999999998, which this brings back to
// 0.20.
double cents(double v) {
    return Round_By(QStringLiteral("R"), v, 0.01);
}

} // namespace

double Collect_Walkin_Open_Invoices(int walkinCustomer, int account, Trecordlist& list) {
    list.Clearrecs();
    // Status 10 is printed and still unpaid. An invoice that has just been built but not yet
    // printed is below 10 and is not found here.
    const auto q =
        Open_Sql(QStringLiteral(
                     "select INV_TYPE, INV_STATUS, INV_BRANCH_NO, INVOICE_NO, INVOICE_TOTAL, INV_TOTAL_PAID "
                     "from XQ_INVOICES where INV_WALKIN_BRANCH = :W and INV_ACCOUNT_NO = :A and "
                     "INV_TYPE = 2 and INV_STATUS = 10 order by INVOICE_DUE_DATE, INV_BRANCH_NO, INVOICE_NO"),
                 {{"W", walkinCustomer}, {"A", account}});
    double total = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        // Each row is rounded before it is summed, so the total agrees with the amounts in the
        // list.
        const double open = cents(q->FieldByName(QStringLiteral("INVOICE_TOTAL")).AsFloat() -
                                  q->FieldByName(QStringLiteral("INV_TOTAL_PAID")).AsFloat());
        list.AddRecord(QString(), int(q->FieldByName(QStringLiteral("INV_TYPE")).AsInteger()),
                       int(q->FieldByName(QStringLiteral("INV_BRANCH_NO")).AsInteger()),
                       int(q->FieldByName(QStringLiteral("INVOICE_NO")).AsInteger()), 0, open, 0,
                       int(q->FieldByName(QStringLiteral("INV_STATUS")).AsInteger()));
        total += open;
    }
    return cents(total);
}

double Walkin_Unallocated_Receipts(int walkinCustomer, int account) {
    // The sum over no rows is null, hence the coalesce to 0. Receipts of 500 covered by 300 and of
    // 100 not covered give 300.
    const auto q = Open_Sql(
        QStringLiteral("select coalesce(sum(RCT_AMOUNT - RCT_COVERED), 0) from XQ_RECEIPTS where "
                       "RCT_WALKIN_BRANCH = :W and RCT_ACCOUNT_NO = :A and RCT_TYPE = 1 and RCT_STATUS = 1"),
        {{"W", walkinCustomer}, {"A", account}});
    return cents(q->Fields(0).AsFloat());
}

int Walkin_Branch_Of_Account(int account) {
    // Account 0 means no collecting account, so the search is skipped and the station's branch is
    // returned.
    if (account != 0)
        for (const PlantRow& plant : Read_Walkin_Account_Plants(account))
            if (plant.number > 0)
                return plant.number;
    return Installation_Branch();
}

QVariantMap Walkin_Receipt_Entry_Presets(int walkinCustomer, int account, int branch, DateTime today,
                                         Trecordlist* invoices) {
    // Each of the three reads may find nothing; its name then becomes empty, or its cash-closing
    // branch 0.
    const std::optional<AccountRow> collecting = Read_Account(account);
    const std::optional<WalkinRecord> walkin = Load_Walkin(walkinCustomer);
    const std::optional<PlantRow> plant = Read_Plant(branch);
    return {{QStringLiteral("Account_NAME"), collecting ? collecting->name : QString()},
            {QStringLiteral("Walkin_BRANCH"), walkinCustomer},
            {QStringLiteral("Walkin_Name"), walkin ? walkin->name : QString()},
            {QStringLiteral("Curr_No"), 0},
            {QStringLiteral("Cash_Close_Branch"), plant ? plant->cashCloseBranch : 0},
            {QStringLiteral("Date_of"), QVariant::fromValue(today.datePart())},
            {QStringLiteral("Total_Amount"), QStringLiteral("0")},
            {QStringLiteral("Account_No"), account},
            {QStringLiteral("BRANCH_NO"), branch},
            {QStringLiteral("Is_Walkin"), QStringLiteral("T")},
            {QStringLiteral("Invoice_List"), QVariant::fromValue(invoices)}};
}
