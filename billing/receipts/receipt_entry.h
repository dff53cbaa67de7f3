#pragma once
// Receipt entry without the forms: the payment types a line is keyed under, the lines as the clerk
// keys them (add, update, delete, the next cheque of a series), the allocation limit, and the creation
// of the receipt.
//
// Creation draws the number first (it is never given back), then writes header, remark, lines, the
// account's balances, the allocation rows, the requests owed to other branches and the settlement of
// receipt and invoices in one transaction: a failure leaves no row of the receipt and no invoice
// touched. The print follows the commit, so nothing leaves the process while the transaction is open.

#include "billing/rows/payment_types.h"
#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <functional>

class Trecordlist;

// --- payment types

// The due date a payment type proposes: its payment terms from the day, then its offset in days.
DateTime Payment_Type_Due_Date(const PaymentType& type, DateTime from);

// Whether a due date lies further back than the payment type allows (its MAX_DAYS_BACK, above 0);
// "Selected Date is Invalid" is shown then.
bool Due_Date_Too_Far_Back(int paymentType, DateTime dueDate, DateTime today);

// --- the lines as keyed

struct ReceiptLineEntry {
    QString payType, secType, secPart, mainNumber, secNumber, currency;
    double amount = 0;
    DateTime dueDate;
};

// A row of the lines grid: the secondary column holds "type-part" when the payment type splits it.
struct ReceiptGridRow {
    int lineNo = 0;
    QString payType, secondary, mainNumber, secNumber, currency;
    double amount = 0;
    DateTime dueDate;
};

class ReceiptLinesEditor {
public:
    QList<ReceiptGridRow> rows;
    double total = 0;    // the receipt total: the lines' amounts in cents
    bool newLine = true; // the next "Add" appends
    int current = -1;    // the row being updated when not in new-line mode

    // "Add" / "Update": empty when the line was taken, else the refusal ("Payment Type not Selected",
    // "Wrong Amount", "This line already Exists").
    QString addOrUpdate(const ReceiptLineEntry& entry, bool splitMain);
    // "New": the next "Add" appends.
    void startNewLine();
    // Loads a row for updating: its fields as entered.
    ReceiptLineEntry select(int index);
    // Removes a row: the total falls by the row's own amount and the rows below move up.
    void remove(int index);

    // The next cheque of a series: the secondary reference one on, due a calendar month later.
    static ReceiptLineEntry next(const ReceiptLineEntry& entry);
};

// The receipt total in whole units, plus one, limits the selected total in whole units.
bool Allocation_Exceeds_Receipt(double selectedTotal, double receiptTotal);

// The customer's credit: what its receipts left unallocated (their remainder rows).
double Read_Customer_Credit(int walkinCustomer, int account);

// --- creation

struct ReceiptEntry {
    int branch = 0;
    int account = 0;
    bool walkin = false;
    int walkinCustomer = 0;
    int currency = 0;
    int cashCloseBranch = 0; // 0: the ini's cash-closing branch, else the receipt's branch
    DateTime dateOf;         // the chosen day; today means now
    int agent = 0;
    QString remark;
    QList<ReceiptGridRow> rows;
};

// Prints a new receipt (type, branch, number, print mode, first print). The printing subsystem installs
// it; none installed logs that printing is not available. A first print is the original with its
// copies whatever the status says: a receipt is settled before its print, so its status no longer
// tells that it was never printed.
using ReceiptPrinter = std::function<void(int type, int branch, int number, int mode, bool firstPrint)>;
void Set_Receipt_Printer(ReceiptPrinter printer);
// Prints a receipt through the installed printing, or logs that printing is not available.
void Print_New_Receipt(int type, int branch, int number, int mode, bool firstPrint);

// Creates the receipt from the lines (those of amount 0 are left out), allocates it to the invoices
// of the list, settles invoices and receipt, and prints it once all that is committed. number is set
// at the commit, so a failure of the print still leaves the caller holding it. A DbError before the
// commit reaches the caller with nothing of the receipt written and number 0.
void Create_Receipt(const ReceiptEntry& entry, const Trecordlist& invoices, int& number);
