#pragma once
// Undoing a receipt from the receipts view, without the forms: the void (a voiding receipt with
// negative lines, for the whole receipt or for chosen lines) and the storno of chosen payment lines (a
// debit invoice of their amount, so the customer owes a bounced cheque again).
//
// Every check runs before the first write. The number is drawn before the transaction and never given
// back; the voiding receipt or the debit invoice and every change they make to the receipt, its lines,
// its allocations, the invoices and the customer's balances are one transaction. The balances'
// recalculation and the print follow the commit. A line or receipt changed meanwhile by another station
// (voided, stornoed) rolls the whole operation back with the refusal.

#include "billing/rows/invoice_rows.h"
#include "billing/rows/receipt_rows.h"
#include "core/types/datetime.h"

#include <QList>
#include <QString>

// The canceling types offered on the tab: value table 132 from line 10 up.
inline constexpr int kCancelingTypesTable = 132;
inline constexpr int kFirstCancelingType = 10;

struct ReceiptVoidRequest {
    ReceiptKey receipt;
    bool lineMode = false;
    QList<int> lines; // line mode: the chosen line numbers in the order chosen
    QString cancelingType;
    QString remark;
    DateTime date; // the voiding receipt's date
    bool useDueDate = false;
    DateTime valueDate; // the voiding lines' due date when useDueDate
    int station = 0;    // the station's branch
};

struct ReceiptVoidPlan {
    QString refusal; // the message of the first failed check, empty when the void may go on
    ReceiptRow receipt;
    QList<ReceiptLineRow> lines; // the lines to void, in order
    double voided = 0;           // V
    double postDated = 0;        // D
};

// The checks of the void in their order; the plan of what it writes.
ReceiptVoidPlan Plan_Receipt_Void(const ReceiptVoidRequest& request);

// Writes the planned void and returns the voiding receipt's number; 0 with the refusal when the
// receipt or a line was changed meanwhile. After the commit: the account's balances are recalculated
// and the voiding receipt printed. A DbError reaches the caller with nothing written.
int Void_Receipt(const ReceiptVoidRequest& request, const ReceiptVoidPlan& plan, QString& refusal);

// The "Storno" button's checks of the chosen lines: empty when the tab may open in line mode.
// Returns the lines' sum through amount.
QString Check_Storno_Selection(const ReceiptRow& receipt, const QList<ReceiptLineRow>& chosen,
                               double& amount);

struct ReceiptStornoRequest {
    ReceiptKey receipt;
    QList<int> lines; // the chosen line numbers in the order chosen
    QString remark;
    int station = 0;
};

// Writes the debit invoice of the chosen lines and marks them; returns its key (number 0 with the
// refusal when a check fails or a line was stornoed meanwhile). The account's balances are then
// recalculated and the invoice printed, after the commit. A DbError reaches the caller with nothing
// written.
InvoiceKey Storno_Receipt_Lines(const ReceiptStornoRequest& request, QString& refusal);

// The status invoices return to when a receipt allocated to them is voided: 10, or for a direct-debit
// receipt GENERAL/DELETE_STANDING_ORDER_STATUS (19 when missing).
int Status_After_Receipt_Void(int receiptReferenceType);
