#pragma once
// The writes of accounts (XQ_SUP_CUS): a new account, its balance columns as documents move them, its
// head-office transfer marker and a checked column of the list's row security. Values are bound, never
// written into the SQL; database errors reach the caller unless a writer says otherwise.
//
// The transfer marker CST_XMT_STATUS holds the branch that asks for the account's transfer, 0 when
// the office is to export it again, -1 once it was sent.

#include <QList>
#include <QString>
#include <QVariant>

class TQZRZQQuery;

// Saves the edited account row of a dataset opened on the accounts, stamped with the time and marked for
// export with the own branch number; the dataset writes to the accounts table whatever text it was
// opened with. Database errors reach the caller with the row still in edit.
void Save_Account_Row(TQZRZQQuery& row);

// A new account as the new-account dialog enters it; the balances start at 0.
struct NewAccountValues {
    qint64 code = 0;
    QString name;
    bool customer = false;
    bool supplier = false;
    bool internal = false;
    int numberOfCopies = 0;      // of its invoices
    int invoicePrintoutCode = 0; // the layout its invoices print with
};

// Inserts the account created today (its additional credit dated now), of no currency, state or tax
// type, with zero balances and statuses.
void Insert_New_Account(const NewAccountValues& account);

// An invoice raised the account's invoice-receipt debit by its amount; the row is marked for
// transmission by the station's branch. False when no account has the code.
bool Raise_Account_Invoice_Debit(int code, double amount, int stationBranch);

// Lowers DEBIT_INVOICE_RECEIPT by the invoice's total and raises DEBIT_SHIPING_DOCUMENTS by the value
// of its released dockets (currency units), in one update, when one of its invoices is cancelled; the
// rows changed.
int Return_Cancelled_Invoice_Debit(int account, double invoiceTotal, double docketValue);

// Adds one new docket's value (currency units) to the customer's DEBIT_SHIPING_DOCUMENTS, the debit of
// priced, uninvoiced dockets; the rows changed.
int Add_Docket_Debit(int customer, double amount);

// The balances one new receipt moves, as receipt entry writes them at once (the full recalculation
// later rebuilds them from the documents): lowers DEBIT_INVOICE_RECEIPT by the receipt's amount,
// raises DEBIT_DELAYED_CHEQUE by its post-dated lines and marks the account changed at the station's
// branch. The rows changed.
int Apply_Receipt_Debit(int account, double receiptAmount, double postDated, int stationBranch);

// Marks the accounts sent, only those whose marker still holds the branch.
void Mark_Customers_Sent(const QList<int>& codes, int branch);

// Marks the account for the office's next export (marker 0); the rows changed.
int Mark_Account_For_Export(int code);

// Writes a value into one column of the account, named by a user table's definition: a name that is
// not a column of XQ_SUP_CUS writes nothing and returns -1; else the rows changed.
int Set_Account_Column(int code, const QString& column, const QVariant& value);

// The balances the full recalculation rebuilds from the invoices and receipts, in one update: the
// invoice-receipt debit, the overdue debit, the post-dated cheques and the credit limit. With
// markChanged the account is marked for the office's next export (marker 0). The rows changed.
int Set_Account_Settled_Balances(int code, double invoiceReceipt, double dueBalance, double delayedCheque,
                                 double maximumCredit, bool markChanged);

// Sets the uninvoiced dockets' debit (DEBIT_SHIPING_DOCUMENTS) of each account, (code, amount), and
// marks the account to be sent again; one transaction.
void Write_Docket_Debits(const QList<QPair<int, double>>& debits);
