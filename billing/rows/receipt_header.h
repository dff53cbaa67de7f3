#pragma once
// The decisions of the receipt header, without the form: the customer its code names, the checks of
// "Continue" and the fields the payment-lines form is handed. The header writes nothing.

#include "core/types/datetime.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class Trecordlist;

inline const QString kReceiptLinesForm = QStringLiteral("TFRM_RECEIPTS_LINES");
inline const QString kSelectInvoiceForm = QStringLiteral("TFRM_SELECT_INVOICE");
inline const QString kReceiptsForm = QStringLiteral("TFrm_Receipts");

// The header's limit for the open-invoice choice: no limit.
inline constexpr double kNoReceiptLimit = 9999999999.0;

struct ReceiptCustomer {
    QString name;
    int currency = 0; // an account's own currency; walk-ins choose theirs
};
// A customer account (CUSTOMER "T") by code.
std::optional<ReceiptCustomer> Receipt_Account(int account);
// A walk-in customer of the walk-in branch by number.
std::optional<ReceiptCustomer> Receipt_Walkin(int walkinBranch, int number);
// The account a walk-in branch collects on; 0 when the branch has no row.
int Walkin_Collecting_Account(int walkinBranch);

struct ReceiptHeaderChoice {
    int branch = 0;
    bool walkin = false;
    int walkinBranch = 0;
    QString number; // the account or the walk-in customer's number, as typed
    QString name;
    QString currency;
    DateTime date;
    QString total;
};

// "Continue": refuses a date after today, a missing customer or branch (said through the sink); warns
// of a branch without a cash-closing branch and goes on. The payment-lines form's fields otherwise.
std::optional<QVariantMap> Receipt_Lines_Presets(const ReceiptHeaderChoice& choice, DateTime today,
                                                 Trecordlist* invoices);

// The open-invoice choice's fields for the customer; nothing without a customer.
std::optional<QVariantMap> Select_Invoice_Presets(bool walkin, const QString& number, int walkinBranch,
                                                  double limit, Trecordlist* invoices);
