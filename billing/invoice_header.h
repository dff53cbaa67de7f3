#pragma once
// The decisions of the invoice production header, without the form: which customer type it starts
// with, the main account an account's invoices go to, and the fields the details form is handed on
// "Ok".

#include "core/types/datetime.h"

#include <QString>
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

// Whether any docket chosen is not yet closed ("Some Records are not ready for Invoicing").
bool Dockets_Not_Ready(const Trecordlist& dockets);
