#pragma once
// Installments: a customer's open invoices replaced by a plan of dated monthly payments. The run writes
// one negative invoice for the whole total, one invoice per payment (each committed on its own, then
// printed), and a clearing receipt of amount 0 whose links settle the chosen invoices with their open
// amounts against the negative invoice's minus the total, so the links add up to 0; the receipt, its
// line, its links and the chosen invoices' collected marks are one transaction.

#include "billing/rows/invoice_rows.h"
#include "core/types/datetime.h"

#include <QList>
#include <QString>

// The status of an invoice the installment run settled, and of its negative invoice once printed.
inline constexpr int kInstallmentSettledStatus = 29;
// RCTL_STATUS of the clearing receipt's line.
inline constexpr int kInstallmentClearingLineStatus = 99;

// One chosen invoice and its open amount.
struct TInv_Object {
    int Inv_Type = 0, Inv_Branch_no = 0, Invoice_No = 0;
    double Inv_Amount_To_Pay = 0;
    // type + "_" + branch + "_" + number
    QString key() const;
};

// The selection dialog's list: an invoice is listed once, the total follows the list.
class InstallmentSelection {
public:
    // Adds the invoice with its open amount; false (nothing changes) when it is already listed.
    bool add(const TInv_Object& invoice);
    void remove(int index);
    void clear();
    const QList<TInv_Object>& items() const { return m_items; }
    double total() const { return m_total; }

private:
    QList<TInv_Object> m_items;
    double m_total = 0;
};

// The account's open invoices the dialog offers (status below 20).
QList<InvoiceRow> Read_Installment_Invoices(int account);

// One payment row: its amount as shown or typed, and its date.
struct InstallmentPayment {
    QString amount;
    DateTime date;
};

struct InstallmentSpread {
    QString refusal; // "Ammount Total Is Missing", "Number Of Payments Is Incorrect"
    QList<InstallmentPayment> rows;
};
// "Apply": the total in N equal payments rounded half up to 0.01 (the last not adjusted), the i-th on
// the first charge date plus i - 1 calendar months.
InstallmentSpread Spread_Installments(const QString& totalText, const QString& paymentsText,
                                      DateTime firstCharge);

struct InstallmentEntry {
    QString creditAccount, debitAccount;
    QString totalText;
    QString paymentsText;
    QString chargeMethod;
    DateTime documentDate, firstCharge;
    QList<InstallmentPayment> payments;
    QList<TInv_Object> invoices;
};

// The checks of "Ok" in their order; the first refusal, else empty.
QString Check_Installment(const InstallmentEntry& entry);

// Writes one invoice header; database errors reach the caller.
void Insert_Invoice(const InvoiceRow& row);
// Writes one invoice line; database errors reach the caller.
void Insert_Invoice_Line(const InvoiceLineRow& row);

struct InstallmentResult {
    InvoiceKey negative;
    QList<InvoiceKey> payments;
    int receipt = 0;
};
// Writes the checked installment (ini general/BRANCH, General/INSTALLMENT_ITEM and
// General/INSTALLMENT_BRANCH_ + General/COMPANY) and prints its invoices. A database error reaches the
// caller with the documents committed before it kept.
InstallmentResult Run_Installment(const InstallmentEntry& entry);
