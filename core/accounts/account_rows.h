#pragma once
// The typed row of an account (XQ_SUP_CUS) and its readers: one account by code, many in one
// statement, and the column list with its builder for a join (core/db/typed_rows.h). Its writes are
// core's (core/accounts/account_writes.h).

#include "core/db/typed_rows.h"

struct AccountRow {
    int code = 0;
    QString name;
    bool isCustomer = false;
    bool isSupplier = false;
    bool internal = false; // INTERNAL_EXTERNAL
    DateTime creationDate;
    int customerStatus = 0;
    int supplierStatus = 0;
    int factoryBranch = 0; // the plant the account belongs to
    int mainAccount = 0;
    int contract = 0; // BA_CONTRACT_NUMBER
    int currency = 0;
    int state = 0;
    int vatType = 0;
    int customerType = 0;
    double debitOpeningBalance = 0;
    DateTime openingBalanceDate;
    double debitInvoiceReceipt = 0;
    double debitShippingDocuments = 0;
    double debitDelayedCheque = 0;
    double debitDueBalance = 0;
    double maximumCredit = 0;
    double additionalCredit = 0;
    DateTime additionalCreditDate;
    int numberOfCopies = 0;
    int invoicePrintoutCode = 0;
    int addSite = 0;
    int agent = 0;
    int paymentTerm = 0;
    int modifyContract = 0;
    QString email;
    QString digitalInvoice;
    QString city;
    QString breakItem;
    QString phone;
    int paymentMode = 0;
    int accountingCode = 0; // the account in the accounting package; 0 when none
    // The bank account a direct debit charges, and the customer's identity number.
    int bank = 0, bankBranch = 0;
    qint64 bankAccount = 0;
    QString bankAccountNo;
    qint64 idPc = 0;
};

const RowShape<AccountRow>& Account_Row_Shape();
std::optional<AccountRow> Read_Account(int code, int dbNumber = 0);
// The accounts of the codes by code; a code no account has is missing.
QHash<int, AccountRow> Read_Accounts(const QList<int>& codes, int dbNumber = 0);

// The accounts of codes from..to, internal (INTERNAL_EXTERNAL) or not, ordered by the column when one
// is given and then by code. The column is written into the statement: one the table lacks is a
// DbError, not a statement.
QList<AccountRow> Read_Account_Range(int from, int to, bool internal, const QString& orderColumn = {},
                                     int dbNumber = 0);

// The first account by code, other than exceptCode, whose identity number is idPc (an account without
// one counts as 0); nothing when no other account has it.
std::optional<AccountRow> Read_Other_Account_With_Id_Pc(qint64 idPc, int exceptCode, int dbNumber = 0);

// The codes of the accounts the branch has marked to send to head office (CST_XMT_STATUS equal to
// the branch), in code order.
QList<int> Read_Account_Codes_To_Send(int branch, int dbNumber = 0);

// The first customer (by code) whose identity number (ID_PC) is idPc; nothing when none has it.
std::optional<AccountRow> Read_Customer_By_Id_Pc(qint64 idPc, int dbNumber = 0);
// The first code above `taken` that no account has, `taken` being an account's code: one past the end
// of the run of taken codes it begins. 0 when no account's code is `taken` or above.
qint64 First_Free_Account_Code(qint64 taken, int dbNumber = 0);
