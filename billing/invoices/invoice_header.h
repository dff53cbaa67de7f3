#pragma once
// The decisions of the invoice production header, without the form: which customer type it starts
// with, the main account an account's invoices go to, and the fields the details form is handed on
// "Ok".

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class TMyItemLines;
class Trecordlist;

enum class CustomerType { Regular, Walkin };

// The type the header starts with from GENERAL/Def_Cust_Type (upper-cased): "W" walk-in, "R" regular;
// any other value, also none, by the branch: regular at a company, walk-in at a plant. On "Cancel" only
// the first letter counts. Nothing when the branch has no row ("Branch not found" is said).
std::optional<CustomerType> Default_Customer_Type(int branch, bool firstLetterOnly);

struct MainAccount {
    int code = 0;
    QString name;
};
// The account's main account when it names one that exists; nothing otherwise.
std::optional<MainAccount> Main_Account_Of(int account);

// What the header holds on "Ok".
struct InvoiceHeaderChoice {
    bool walkin = false;
    int customer = 0; // the account, or the walk-in customer's number
    QString customerName;
    int walkinBranch = 0; // the walk-in customer's branch, whose collecting account is billed
    int branch = 0;
    int site = -1;
    int contract = 0;
    int invoiceType = 2;
    int refType = 0, refBranch = 0, refNumber = 0;
    DateTime invoiceDate, periodStart, periodEnd;
    std::optional<MainAccount> mainAccount;
};

// The presets of the details form: a walk-in bills the collecting account of its branch, an account
// with a main account bills the main account under "main (customer)".
QVariantMap Invoice_Details_Presets(const InvoiceHeaderChoice& choice, TMyItemLines* items,
                                    Trecordlist* dockets);

// The dockets chosen that are not yet closed, as plant/number: "Some Records are not ready for
// Invoicing" names them, and they are invoiced all the same.
QStringList Dockets_Not_Ready(const Trecordlist& dockets);

// The customer the header's code names: for an account (CUSTOMER "T") its name, default contract and
// whether its break rule needs a site; for a walk-in its name, the collecting account of the walk-in
// branch and that branch's walk-in contract. found is false when the code names nobody ("Walkin
// Customer Not Found" is said for a walk-in). The account the invoice bills (the code, or the
// collecting account) is then read again and "Customer Not Found" said when it is missing.
struct HeaderCustomer {
    bool found = false;
    QString name;
    int contract = 0;
    bool mustEnterSite = false;
    int collectingAccount = 0; // walk-ins
};
HeaderCustomer Lookup_Header_Customer(bool walkin, int code, int walkinBranch);
