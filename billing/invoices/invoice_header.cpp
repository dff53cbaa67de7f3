/*
 * Answers the questions of the invoice header from the settings, plants, accounts and walk-in
 * customers. Lookup_Header_Customer names the customer, Main_Account_Of may redirect the billing,
 * and Invoice_Details_Presets packs the final choice into named values for the details form. Rows
 * that are missing come back as an empty optional, a false found flag or a 0, in some cases with a
 * message, so callers must test the result.
 */
#include "billing/invoices/invoice_header.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/record_list.h"
#include "core/values/value_readers.h"
#include "engines/runs/inv_items.h"

std::optional<CustomerType> Default_Customer_Type(int branch, bool firstLetterOnly) {
    QString value = ini::general::defCustType().toUpper();

    // Cut to one letter, a setting of "Walkin" counts as "W". Uncut, only the exact single letter
    // matches and "WALKIN" falls through to the branch.
    if (firstLetterOnly)
        value = value.left(1);
    if (value == QLatin1String("W"))
        return CustomerType::Walkin;
    if (value == QLatin1String("R"))
        return CustomerType::Regular;
    // The branch is read only when the setting decides nothing, so a branch without a row goes
    // unnoticed while the setting is "W" or "R".
    const std::optional<PlantRow> row = Read_Plant(branch);
    if (!row) {
        appContext().sink().message(Translate_Word(QStringLiteral("Branch not found")));
        return std::nullopt;
    }
    return row->isCompany ? CustomerType::Regular : CustomerType::Walkin;
}

// Follows one step only: a main account that names a main account of its own is not pursued.
// Nothing is said when the row is missing; the presets then bill the customer itself.
std::optional<MainAccount> Main_Account_Of(int account) {
    const std::optional<AccountRow> row = Read_Account(account);
    if (!row || row->mainAccount <= 0)
        return std::nullopt;
    const std::optional<AccountRow> main = Read_Account(row->mainAccount);
    if (!main)
        return std::nullopt;
    return MainAccount{main->code, main->name};
}

QVariantMap Invoice_Details_Presets(const InvoiceHeaderChoice& c, TMyItemLines* items, Trecordlist* dockets) {
    // Inserting an existing key replaces its value, which is how the main account's name takes the
    // place of the customer's further down. Both lists travel as raw pointers that the map does
    // not own, so they must outlive its use.
    QVariantMap p{{QStringLiteral("Walkin"), c.walkin},
                  {QStringLiteral("Curr_Code"), 0},
                  {QStringLiteral("CUSTOMER_NAME"), c.customerName},
                  {QStringLiteral("PERIOD_START"), QVariant::fromValue(c.periodStart)},
                  {QStringLiteral("PERIOD_END"), QVariant::fromValue(c.periodEnd)},
                  {QStringLiteral("INVOICE_DATE"), QVariant::fromValue(c.invoiceDate)},
                  {QStringLiteral("BRANCH_prm"), c.branch},
                  {QStringLiteral("Price_List_No"), c.contract},
                  {QStringLiteral("Site_number"), c.site},
                  {QStringLiteral("inv_type_prm"), c.invoiceType},
                  {QStringLiteral("Ref_Type"), c.refType},
                  {QStringLiteral("Ref_Branch"), c.refBranch},
                  {QStringLiteral("Ref_Number"), c.refNumber},
                  {QStringLiteral("Item_List"), QVariant::fromValue(items)},
                  {QStringLiteral("ship_record"), QVariant::fromValue(dockets)}};
    if (c.walkin) {
        // For a walk-in this key holds the customer's own number and CUSTOMER_NO the account that
        // is billed, 0 when the branch has no row. For an account this key is 0.
        p.insert(QStringLiteral("Cust_BRANCH"), c.customer);
        const std::optional<PlantRow> branch = Read_Plant(c.walkinBranch);
        p.insert(QStringLiteral("CUSTOMER_NO"), branch ? branch->walkinCustomer : 0);
    } else {
        p.insert(QStringLiteral("Cust_BRANCH"), 0);
        if (c.mainAccount) {
            // Main account "Delta" with customer "North" is shown as "Delta (North)".
            p.insert(QStringLiteral("CUSTOMER_NO"), c.mainAccount->code);
            p.insert(QStringLiteral("CUSTOMER_NAME"),
                     c.mainAccount->name + QStringLiteral(" (") + c.customerName + QLatin1Char(')'));
        } else {
            p.insert(QStringLiteral("CUSTOMER_NO"), c.customer);
        }
    }
    return p;
}

QStringList Dockets_Not_Ready(const Trecordlist& dockets) {
    QStringList notReady;
    // A record type other than 0 means not ready: docket 1547 of plant 2 is listed as "2/1547".
    // The result is empty when every docket is ready.
    for (int i = 0; i < dockets.Count(); ++i)
        if (const TRecordID& r = dockets.record(i); r.Rec_TYPE != 0)
            notReady << QString::number(r.Rec_BRANCH) + QLatin1Char('/') + QString::number(r.Rec_No);
    return notReady;
}

namespace {

// The account the invoice will bill, read again after the customer: its absence is said, since the
// details form could bill no one.
void warnWithoutAccount(int account) {
    if (!Read_Account(account))
        appContext().sink().message(Translate_Word(QStringLiteral("Customer Not Found")));
}

} // namespace

HeaderCustomer Lookup_Header_Customer(bool walkin, int code, int walkinBranch) {
    HeaderCustomer c;
    if (!walkin) {
        const std::optional<AccountRow> account = Read_Account(code);
        // An account that exists but is not a customer leaves found false without any message,
        // since the check below only looks for the row. Callers have to test found.
        if (account && account->isCustomer) {
            c.found = true;
            c.name = account->name;
            c.contract = account->contract;
            // Text that is empty or not a number converts to 0 and so counts as no rule.
            const int rule = account->breakItem.trimmed().toInt();
            // A rule of 0 or less breaks by nothing.
            if (rule > 0)
                Get_Val_Fld_Bool(119, rule, QStringLiteral("SITE_BREAK"), c.mustEnterSite);
        }
        warnWithoutAccount(code);
        return c;
    }
    auto row = Open_Sql(QStringLiteral("select CUSTOMER_NAME from XQ_WALKIN_CUST where CUSTOMER_NO = :C"),
                        {{"C", code}});
    // Returning here skips the account check, so an unknown walk-in gives one message and not two.
    if (row->Eof()) {
        appContext().sink().message(Translate_Word(QStringLiteral("Walkin Customer Not Found")));
        return c;
    }
    // found speaks for the walk-in customer alone. If the branch has no row, the collecting
    // account and contract stay 0, and the check at the end looks up account 0.
    c.found = true;
    c.name = row->Fields(0).AsString();
    // The walk-in branch's row, as the header read it when the customer was entered.
    if (const std::optional<PlantRow> of = Read_Plant(walkinBranch)) {
        c.collectingAccount = of->walkinCustomer;
        c.contract = of->walkinPriceList;
    }
    warnWithoutAccount(c.collectingAccount);
    return c;
}
