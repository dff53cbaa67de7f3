#pragma once
// What the customer and supplier details screens decide before they save or when they are
// cancelled: who may save, the checks of the tax number and the default contract, the marks a save
// puts on the row, and taking a new account back.

#include "core/types/datetime.h"

#include <QtGlobal>

class TQZRZQQuery;

// The logged-in user may save the account: MODIFY_ACCOUNT, or for a customer of the own branch
// (GENERAL/BRANCH) MODIFY_LOCAL_ACCOUNT; in both cases the user must be in the MODIFY_GROUP of the
// account's status line (value table 102 for customers, 202 for suppliers; 0 admits everybody).
bool May_Save_Account(bool customer, int status, int accountBranch);

// Another account has the same tax number (an empty number counts as 0).
bool Other_Account_Has_Id_Pc(int accountCode, qint64 idPc);

// The default contract suits the account: a contract of its own or a general price list. A
// customer's contract 0 is not checked and a missing one does not suit; a supplier's contract is
// refused only when it exists and belongs to another account.
bool Account_Contract_Suits(int accountCode, int contract, bool supplier);

// The account is on a temporary additional credit whose approval period has ended.
bool Additional_Credit_Expired(int customersStatus, double additionalCredit, DateTime until, DateTime now);

// Takes back an account the new-account dialog created: a customer's code goes back to the
// counter when nobody took one since, and the row goes with its sort-group entries and everything
// Delete_Account removes, all in one transaction.
void Drop_New_Account(int accountCode, bool giveCodeBack);
