#pragma once
// The choice of open invoices a receipt pays, without the dialog: the customer's invoices waiting for
// a receipt entered by hand (status exactly 10) by due date, and the caller's list of what each is
// paid, toggled one by one, changed, or filled in due-date order up to a limit.
//
// The list is keyed by invoice type, branch and number; its amounts are in cents.

#include "billing/rows/invoice_rows.h"

#include <QList>
#include <QString>

class Trecordlist;

struct OpenInvoice {
    InvoiceKey key;
    DateTime date, dueDate;
    double total = 0, paid = 0;
    int status = 0;
    QString branchName;

    double open() const { return total - paid; }
};

// The invoices of the customer (walk-in number, or 0 with the account) of types kind x 10 + 1 to
// kind x 10 + 13 with status exactly 10, by due date.
QList<OpenInvoice> Read_Open_Invoices(int walkinCustomer, int account, int kind);

// The amount the list pays the invoice, 0 when it is not in the list.
double Pay_Now(const Trecordlist& list, const InvoiceKey& invoice);
bool Is_Selected(const Trecordlist& list, const InvoiceKey& invoice);
// The list's total in cents.
double Selected_Total(const Trecordlist& list);

// "Select": removes a listed invoice; else adds it with the typed amount (0: its open amount),
// capped by what a limit other than 0 leaves.
void Toggle_Invoice(Trecordlist& list, const OpenInvoice& invoice, double typedAmount, double limit);

// A changed "Amount To Pay Now" of a listed invoice: empty when taken, else the refusal ("Ammount too
// large" for more than its open amount).
QString Change_Pay_Now(Trecordlist& list, const OpenInvoice& invoice, double amount);

// "Select All": the list refilled in due-date order, each invoice paid in full while the limit lasts.
void Select_All_Invoices(Trecordlist& list, const QList<OpenInvoice>& invoices, double limit);
