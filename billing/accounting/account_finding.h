#pragma once
// Finding the ledger accounts a general-ledger line is booked to: the accounts of an item at a
// station by best-fit pattern (with a cache per build run), the accounts per customer and item
// pattern, the customer's own account, the cash account of a payment type, the branch's tax and
// discount accounts, the template that puts a branch or plant number into an account, and the names
// and descriptions the lines carry.

#include <QHash>
#include <QString>
#include <optional>

// The eight accounts of an item: regular sales, internal invoices, foreign customers, untaxed sales.
struct TAccounts_Obj {
    int Deb_Nrml = 0, Cre_Nrml = 0;
    int Deb_Fix = 0, Cre_Fix = 0;
    int Deb_FRN = 0, Cre_FRN = 0;
    int Deb_Untaxed = 0, Cre_Untaxed = 0;
    friend bool operator==(const TAccounts_Obj&, const TAccounts_Obj&) = default;
};

// The item accounts found in one build run, by station, item and account, so each station and item
// is searched once however many invoice lines name it.
class ItemAccountCache {
public:
    static QString Build_Key(int stationBranch, const QString& itemCode, int accountNo);
    // Keeps the accounts under the key unless the key is there already.
    void ADD_To_Items_Str(int stationBranch, const QString& itemCode, int accountNo,
                          const TAccounts_Obj& accounts);
    std::optional<TAccounts_Obj> In_Items_List(int stationBranch, const QString& itemCode,
                                               int accountNo) const;
    int searches = 0; // pattern searches made for this cache's lines

private:
    QHash<QString, TAccounts_Obj> m_items;
};

// The best score of the item accounts of the station (customer account 0) against the item code, and
// the winner's accounts: the first row with the highest score; -1 (accounts untouched) when no row
// fits. An untaxed item takes its untaxed accounts as its regular ones.
int Search_Best_Fit_In_Qry(int stationBranch, const QString& itemCode, TAccounts_Obj& accounts);
// The accounts of an invoice line's item at its station: cached, else the station's best fit, else
// (below score 1) station 0's; none when station 0 has nothing that fits.
std::optional<TAccounts_Obj> Item_Accounts_Of_Line(ItemAccountCache& cache, int stationBranch,
                                                   const QString& itemCode);

// The best score of the customer's rows under the company value against the item code, with the
// winner's debit and credit accounts; 0 when no row fits (a winning "@" row counts as no fit).
int Search_Best_Fit_In_Qry_Sup_Cus_Acc(int company, const QString& itemCode, int customer, int& debit,
                                       int& credit);

// The debit account of the customer's "@" row under the company; -1 when none.
int Find_XQ_SUP_CUS_ACC_By(int company, int customer);
// The customer's account in the accounting package; -1 when none or 0.
int Find_Acc_In_XQ_SUP_CUS(int customer);
// The customer's ledger account: its "@" row, else its accounting code, else its number.
int Find_Supp_Cus_Account(int company, int customer);

// The cash account of a payment type and currency at the branch, else the default row of branch 0;
// -1 when neither.
int Find_CA_ACCOUNT(int paymentType, int currency, int branch);

// The branch's tax credit and discount accounts; -1 when the branch row is missing.
int Get_VAT_ACC_CRE(int branch);
int Get_DISCOUNT_ACC(int branch);

// Puts the value into the run of "?" of the account's template (value table 7): "41??00" with 7 gives
// 410700, "4??" with 123 gives 423. False when the account has no template line or field; a template
// without "?" leaves the account as it is and is valid.
bool Apply_Acc_Template(int& account, int value);

bool ITEM_IS_UNTAXED(const QString& itemCode);
// The name of a walk-in customer or of an account; empty when missing.
QString Find_Sup_Cus_Name(bool isWalkin, int branch, int number);
// The description of a value-table line, or "NOT FOUND".
QString Get_Description_Of(int tableId, int lineId);
// The name followed by the description, the name cut to 15 characters when it is longer.
QString Name_With_Description(const QString& name, const QString& description);
