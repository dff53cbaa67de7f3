#pragma once
// What the customer order form reads about the customer it is given: the account with its status,
// contract and credit, a walk-in customer, the walk-in defaults of a branch, and the contracts valid
// on a day. The reads of tables other folders own are kept one small function each, so they can move
// to their owners' readers without touching the form. A typed code is parsed as a number first; one
// that is not a number finds nothing.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <optional>

struct OrderAccount {
    int code = 0;
    QString name;
    QString idPc;           // empty when the account has none
    int modifyContract = 0; // CST_MODIFY_CONTRACT
    int status = 0;         // line of value table 102
    int contract = 0;       // BA_CONTRACT_NUMBER
    int customerType = 0;   // line of value table 101
    int agent = 0;
    QString remark;
    double exposure = 0;    // cheques, dockets and invoices not yet paid
    double creditLimit = 0; // maximum plus additional credit
};

// A customer account (CUSTOMER = 'T') by its code; none when there is no such customer.
std::optional<OrderAccount> Read_Order_Account(int code);
// The code of the customer whose identity number is the given text; none when the text is not a
// number or no customer has it.
std::optional<int> Customer_Code_By_ID_PC(const QString& idPc);
// The identity number of a customer, empty when none.
QString Get_Cust_ID_PC(int code);
// The description of the account's agent (value table 107), empty for agent 0, no account or no line.
QString Get_Agent_Name(int code);

// A walk-in customer's name; none when the number is not stored.
std::optional<QString> Read_Walkin_Name(int number);

struct BranchWalkinDefaults {
    int account = 0;    // B_P_WALK_IN_CUST_NO
    int priceList = 0;  // B_P_WALK_IN_PRICE_LIST
    bool found = false; // the branch is in the plant tree
};
// The walk-in account and price list of a branch; zeros when the branch is not in the plant tree.
BranchWalkinDefaults Read_Branch_Walkin_Defaults(int branch);

// The contracts of a customer valid at the moment, in contract order.
QList<int> Customer_Contracts_Valid_At(int customer, DateTime at);

// Whether a customer status allows orders (flag OK of value table 102); false when missing.
bool Cust_Status_OK(int status);
// The status a new order of a customer in that status gets (DEF_ORDER_STATUS, 10 when missing).
int Default_Order_Status(int customerStatus);
// The type and status of a new site of a customer type (value table 101).
void New_Site_Defaults(int customerType, int& siteType, int& siteStatus);
// True when the account's exposure does not exceed its credit limit; false for a missing account.
bool Check_Cust_Credit(int code);

// The order's priority as the form's choice: 4 is index 1, 9 index 2, anything else 0 ("No Priority").
int Preiority_to_Itemindex(int priority);
int Itemindex_to_Preiority(int index);

// The next start of an order on the supply queue; a null date-time when it has no queue row.
DateTime Get_Next_Date(int plant, int number);

// Whether the customer may be supplied from the plant: an empty list or "*" allows every plant, else
// the list must hold the plant's own entry "@" plant "#" (plant 1 is not allowed by "@12#").
bool Customer_Plant_Allowed(const QString& allowedPlants, int plant);

// The termination an order gets when its start moves: the end of the start's day when the start lies
// after the termination or on another day; none when the termination stays.
std::optional<DateTime> Termination_For_Start(DateTime start, DateTime termination);
