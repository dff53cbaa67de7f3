// What the details form of a manual invoice loads: which tax code wins (internal, site, account,
// branch), prices including VAT from the contract, terms and agent, and the collecting account of a
// walk-in taking the account's place.

#include "billing/invoices/invoice_preparation.h"
#include "core/money/tax_object.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace invoice_preparation_test {

// Checks what Prepare_Invoice finds for an invoice in the account, site, branch and contract rows
// that SetUp writes. The sources hold different values, so the result shows which one was used,
// and a 0 in the account passes the choice on to the branch or the contract. The call returns the
// header values and also fills the tax object passed in, so both are checked.
class InvoicePreparation : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The three codes are all 17 %, so the multiplier cannot tell them apart. The code number
        // does: 1 is the site's, 2 the accounts' and 3 the branch's.
        for (int code : {1, 2, 3})
            Put_Tax_Code_Line(code, 170000);
        Insert_Row("XQ_BR_PL",
                   {"B_P_NUM", "B_P_NAME", "B_P_COMPANY_CODE", "B_P_ROUND_RULE", "B_P_ROUND_FACTOR",
                    "B_P_VAT_00", "B_P_WALK_IN_CUST_NO"},
                   {11, "South", 1, "U", 1.0, 3, 900});
        account(15, "F", 2, 4, 0);
        account(16, "T", 2, 4, 0);
        account(17, "F", 0, 0, 6); // no tax code, no terms
        account(900, "F", 0, 0, 0);
        Insert_Row("XQ_SITES",
                   {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_VAT_CODE",
                    "SITE_AGENT"},
                   {0, 15, 1, "Harbour", 1, 8});
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_PAYMENT_TERMS", "CTR_PRICE_INCLUDE_VAT"},
                   {40, 3, "T"});
    }
    void account(int code, const char* internal, int vat, int terms, int agent) {
        Insert_Row("XQ_SUP_CUS",
                   {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "INTERNAL_EXTERNAL", "VAT_TYPE_CODE",
                    "CST_PAYMENT_TERM", "CST_AGENT", "CST_PAYMENT_MODE"},
                   {code, "T", QString("Account %1").arg(code), internal, vat, terms, agent, 2});
    }
};
SOVRANE_DB_TEST(InvoicePreparation);

TEST_P(InvoicePreparation, TheTaxCodeTermsAndAgentComeFromTheirPlaces) {
    // Account 15 with site 1 gets the site's code 1 and agent 8, but keeps its own terms 4 over
    // the contract's 3. Account 16 has code 2 and terms 4, yet being internal it gets -1 and 0,
    // and the contract's VAT flag is dropped too. SetUp writes no contract 41, so the walk-in has
    // no terms and its prices exclude VAT.
    struct Case {
        const char* what;
        InvoiceSetup setup;
        int taxCode, terms, agent;
        bool priceIncludeVat;
        QString site;
    } cases[] = {
        {"internal account", {false, 16, 0, -1, 11, 40, 0}, -1, 0, 0, false, {}},
        {"the site's code", {false, 15, 0, 1, 11, 40, 0}, 1, 4, 8, true, "Harbour"},
        {"a preset agent is kept", {false, 15, 0, 1, 11, 40, 5}, 1, 4, 5, true, "Harbour"},
        {"the account's code", {false, 15, 0, -1, 11, 40, 0}, 2, 4, 0, true, {}},
        {"the branch's code, the contract's terms", {false, 17, 0, -1, 11, 40, 0}, 3, 3, 6, true, {}},
        {"a walk-in is taxed as the collecting account", {true, 900, 57, -1, 11, 41, 0}, 3, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ttax_object tax;
        const PreparedInvoice p = Prepare_Invoice(c.setup, tax);
        EXPECT_TRUE(p.taxLoaded);
        EXPECT_EQ(p.taxCode, c.taxCode);
        EXPECT_EQ(p.paymentTerms, c.terms);
        EXPECT_EQ(p.agent, c.agent);
        EXPECT_EQ(p.priceIncludeVat, c.priceIncludeVat);
        EXPECT_EQ(p.siteName, c.site);
        EXPECT_EQ(p.branchName, "South");
        EXPECT_EQ(p.branchCustomer, 900);
        EXPECT_EQ(tax.Tax_round_rule, "U");
        EXPECT_DOUBLE_EQ(tax.tax_round_number, 1);
        // An internal invoice bears no tax at all.
        EXPECT_DOUBLE_EQ(tax.Tax_Multiplier_Total, c.taxCode < 0 ? 0 : 0.17);
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(InvoicePreparation, ATaxCodeTheTableLacksStopsTheForm) {
    // The account's code is not 0, so the branch's code 3 does not step in: 77 is looked up, not
    // found, and taxLoaded comes back false.
    exec("update XQ_SUP_CUS set VAT_TYPE_CODE = 77 where SUPPLIER_CUSTOMER_CODE = 15");
    ttax_object tax;
    EXPECT_FALSE(Prepare_Invoice({false, 15, 0, -1, 11, 40, 0}, tax).taxLoaded);
}

} // namespace invoice_preparation_test
