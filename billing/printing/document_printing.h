#pragma once
// Printing of invoices, receipts and deposits, and the printed marks of invoices and receipts. The
// first print of a document is its original; once the original was produced the document is marked
// printed and its copies follow; every later print is one sheet captioned as a copy.
//
// Invariants:
//  - A document is marked only when its original's report was produced: a failed first print leaves
//    a receipt at 0 and an invoice below 10 (not offered for collection), so the next print is again
//    the original.
//  - An invoice's mark is added once: two stations printing one new invoice leave it at 10 (or 30
//    for a cancelling one), never at a collected status.
//  - No transaction is held here: callers print after their document's commit.

#include <QString>
#include <QStringList>
#include <functional>

class DocumentQueries;

// --- receipts

// The receipt's tables and copies by its customer's print-out, and its state; false when the receipt
// or its tables cannot be found or built.
struct ReceiptPrintout {
    int baseTable = 0, secTable = 0, remarkTable = 0;
    int copies = 0;
    int status = 0;
};
bool Prepare_Receipt_Qry(DocumentQueries& doc, int type, int branch, int number, ReceiptPrintout& out);
// A receipt at status 0, or on its first print (the receipt just created, whose settlement already
// moved its status), prints its original, is marked printed and prints its copies; any other print is
// one sheet captioned as a copy, or the designer in design mode.
void Print_Receipt(int type, int branch, int number, int mode, bool firstPrint = false);
void Mark_Receipt_Printed(int type, int branch, int number);

// --- deposits

void Print_Deposit(int branch, int number, int copies);

// --- invoices

struct InvoicePrintout {
    int code = 0; // the customer's print-out (a line of value table 103)
    int copies = 0;
    int status = 0;
    int baseTable = 0, secTable = 0, remarkTable = 0;
};
// Reads the invoice's print-out, copies and status and builds its queries with the caption; false
// when the invoice is missing or its tables cannot be built.
bool Get_Invoice_Printout_Def(DocumentQueries& doc, int type, int branch, int number, InvoicePrintout& out);
void Print_Invoice(int type, int branch, int number, int mode, int extraCopies);
// The name an invoice saved as a PDF is proposed under: its kind (value table 109, "Invoice" when the
// table does not name it) and its number as its sheet shows it, branch-number.
QString Invoice_Document_Name(int type, int branch, int number);
// Installs the printing of built invoices and new receipts, which their creation calls after the
// commit.
void Install_Billing_Printers();

// Marks a new invoice printed: its status + 10 (+ 30 for a cancelling invoice), only while below 10.
void Mark_Invoice_Printed(int type, int branch, int number);
bool Is_Digital_Invoice_Mail(int type, int branch, int number);

// The process-wide switches that hand invoices to the outside reporting program. Nothing in the
// system sets them; they start off and empty.
struct OutsideReportState {
    bool Outside_Rep_Switch = false;
    bool Digital_Inv_Regular = false;
    bool Digital_Inv_Pardell_T = false;
    bool Digital_Inv_Pardell_A = false;
    QString Outside_Rep_Arg_1;
    QString Outside_Rep_Arg_2;
    // Starts the program with its arguments (never through a shell); the process id, 0 or less when
    // it could not be started. Waits one second between polls. Tests replace both.
    std::function<qint64(const QString& program, const QStringList& arguments)> start;
    std::function<void()> waitOneSecond;
};
OutsideReportState& Outside_Report_State();
// The outside program: GENERAL/OUTSIDE_REPORT_PROGRAM, under the running program's folder.
QString Outside_Report_Program();
