#pragma once
// What the accounts list and the account picker decide: the search conditions they add to their
// user table's SQL, the buttons a row enables, who may delete an account and the deletion with its
// head-office request, and the row-security value a new account is given.
//
// Conditions start with " AND " and are added with Add_Sql_Condition, so a user table whose SQL has
// no WHERE of its own gets one. A searched name is never written into the SQL: it is bound as
// :cus_name_prm, so any text (an apostrophe too) finds exactly itself.

#include "screens/data/detail_keys.h" // Sub_Table_Button_Numbers, for the list's bottom panel

#include <QString>

class TQZRZQQuery;

inline constexpr char kAccountNameParam[] = "cus_name_prm";

// A search of the accounts list, from the search box and the two kind boxes.
struct AccountsListSearch {
    enum Step {
        Nothing,   // an empty box: the list stays as it is
        CloseOnly, // blanks only: the list is closed and stays closed
        Search,    // the list is opened on the condition
    };
    Step step = Nothing;
    QString condition;      // " AND ..."; empty lists every account of the view
    bool bindsName = false; // the condition holds :cus_name_prm
    QString name;           // its value
};
AccountsListSearch Accounts_List_Search(const QString& text, bool customers, bool suppliers,
                                        bool caseSensitive);

// The value of :cus_name_prm for a search text: trimmed, without a leading "*", upper-cased when the
// search is case sensitive (the stored comparison then upper-cases the names too).
QString Account_Name_Param(const QString& text, bool caseSensitive);

// The picker's condition for its kind of account (0 any, 1 customers, 2 suppliers) and a name:
// "*" adds no name condition; middleWord finds the name anywhere, else at the start.
QString Account_Picker_Condition(int objType, const QString& name, bool middleWord, bool caseSensitive);

// Gives the query the accounts SQL (the user table's, or every account for table 0) with the
// condition added and the name bound when the condition holds it, ordered by name, and opens it.
// False, with the query closed, when the user table has no SQL the user may see. Database errors
// reach the caller.
bool Open_Accounts_Query(TQZRZQQuery& query, int viewTable, const QString& condition, const QString& name);

// The buttons of the list's two operation groups for the current row.
struct AccountRowButtons {
    bool customerGroup = false, customerUpdate = false, customerSortData = false;
    bool supplierGroup = false, supplierUpdate = false, supplierSortData = false;
};
// hasRow false: the list is empty. customer and supplier are the row's "T"/"F" flags.
AccountRowButtons Account_Row_Buttons(bool hasRow, const QString& customer, const QString& supplier);

// Whether the logged-in user may delete the account, and why not.
enum class AccountDeleteCheck { Allowed, NoAuthorization, Refused };
// NoAuthorization: without DELETE_ACCOUNT only an account of the own branch (GENERAL/BRANCH) by a
// user with DELETE_LOCAL_ACCOUNT. Refused: the account's status or documents keep it.
AccountDeleteCheck Check_Account_Delete(int accountCode, int accountBranch);

// Deletes the account with what hangs on it and, when the head office is to repeat it, queues the
// request, both in one transaction. Database errors reach the caller with nothing changed.
void Delete_Account_Queued(int accountCode);

// Writes the list's default row-security value into a new account's security column. The column
// must be a column of the accounts' table; a failure is logged and otherwise ignored. Returns whether
// written.
bool Apply_Account_Security_Default(const QString& field, int value, int accountCode);
