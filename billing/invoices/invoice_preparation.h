#pragma once
// What the details form of a manual invoice loads before it shows: the issuing branch's rounding and
// collecting account, the customer's payment mode and terms, the site, the agent, and the tax code with
// the tax object built for it. An internal account's invoice carries no tax (code -1).

#include <QString>

class ttax_object;

// What the opener hands the details form.
struct InvoiceSetup {
    bool walkin = false;
    int account = 0;        // the account billed (for a walk-in the collecting account)
    int walkinCustomer = 0; // 0 for account invoices
    int site = -1;          // -1 every site
    int branch = 0;         // the issuing branch
    int contract = 0;
    int agent = 0; // preset agent, 0 none
};

struct PreparedInvoice {
    bool taxLoaded = false; // false: "Wrong Tax Definition", the form does not show
    int company = 0;
    QString branchName;
    QString roundRule;
    double roundFactor = 0;
    int branchCustomer = 0; // the branch's collecting account of walk-ins
    QString siteName;       // empty for every site
    int agent = 0;
    int paymentMode = 0;
    bool internal = false;
    int paymentTerms = 0; // a line of the payment terms table
    int taxCode = 0;
    bool priceIncludeVat = false;
};

// Loads the invoice's definitions and builds the tax object for them, with the branch's rounding.
PreparedInvoice Prepare_Invoice(const InvoiceSetup& setup, ttax_object& tax);
