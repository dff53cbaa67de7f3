/*
 * Collects the settings of a manual invoice by reading branch, site, account and contract in turn,
 * then builds the tax object from what they give. Agent and payment terms keep the first value
 * found, and later rows only fill a gap. A row that is not on record is passed over, so on the
 * taxed path only Build_Object decides whether the taxes count as loaded.
 */
#include "billing/invoices/invoice_preparation.h"

#include "core/accounts/account_rows.h"
#include "core/money/tax_object.h"
#include "core/plants/plant_rows.h"
#include "core/sites/site_rows.h"
#include "customers/rows/contract_rows.h"

PreparedInvoice Prepare_Invoice(const InvoiceSetup& setup, ttax_object& tax) {
    PreparedInvoice p;
    p.agent = setup.agent;
    int branchTax = 0;
    if (const std::optional<PlantRow> branch = Read_Plant(setup.branch)) {
        p.company = branch->company;
        p.branchName = branch->name;
        p.roundRule = branch->roundRule;
        p.roundFactor = branch->roundFactor;
        p.branchCustomer = branch->walkinCustomer;
        branchTax = branch->vat00;
    }
    // Taxes and terms follow the collecting account for a walk-in.
    const int taxAccount = setup.walkin ? p.branchCustomer : setup.account;

    int siteTax = 0;
    if (setup.site >= 0) {
        // The site is looked up under the account billed, even for a walk-in whose taxes follow
        // the branch's collecting account.
        if (const std::optional<SiteRow> site =
                Read_Site({setup.walkinCustomer, setup.account, setup.site})) {
            siteTax = site->vatCode;
            if (p.agent <= 0)
                p.agent = site->agent;
            p.siteName = site->description;
        }
    }
    int accountTax = 0;
    if (const std::optional<AccountRow> account = Read_Account(taxAccount); account && account->isCustomer) {
        p.paymentMode = account->paymentMode;
        p.internal = account->internal;
        p.paymentTerms = account->paymentTerm;
        accountTax = account->vatType;
        if (p.agent <= 0)
            p.agent = account->agent;
    }
    // The first code other than 0 wins: site 0, account 3 and branch 1 give 3. An internal account
    // gets -1 whatever the others hold.
    p.taxCode = p.internal ? -1 : siteTax != 0 ? siteTax : accountTax != 0 ? accountTax : branchTax;

    if (p.taxCode < 0) {
        p.priceIncludeVat = false;
        p.paymentTerms = 0;
        p.taxLoaded = true;
    } else {
        if (const std::optional<ContractRow> contract = Read_Contract_Row(setup.contract)) {
            if (p.paymentTerms == 0)
                p.paymentTerms = contract->paymentTerms;
            p.priceIncludeVat = contract->priceIncludesVat;
        }
        p.taxLoaded =
            tax.Build_Object(p.taxCode, taxAccount, setup.walkinCustomer, setup.site, p.priceIncludeVat);
    }
    tax.Tax_round_rule = p.roundRule;
    tax.tax_round_number = p.roundFactor;
    return p;
}
