#pragma once
// The decisions of the accounting transactions view: its settings (the table-view definitions of its
// grids, named in the ini file), the range of transactions "Apply Range" lists, and the export of a
// transaction through the batch operation the installation names.

#include <QString>
#include <optional>

// The view's table-view definitions. Without all three linked definitions the view closes itself.
struct AccTrnViewSettings {
    int listTbl = 0;   // the transactions list; also the lowest "View Type"
    int listTblTo = 0; // the highest "View Type"
    int linesTbl = 0;  // the ledger lines
    int linkedInvoices = 0, linkedReceipts = 0, linkedDeposits = 0;
    bool linkedValid() const { return linkedInvoices > 0 && linkedReceipts > 0 && linkedDeposits > 0; }
};
// Reads the settings; a list or lines definition that is not a number is reported.
AccTrnViewSettings Read_Acc_Trn_View_Settings();

struct AccTrnRange {
    int company = 0, from = 1, to = 999999;
    // Element 1 of the list's parameters: the condition its definition's SQL takes.
    QString condition() const;
};
// The range typed; both numbers empty mean every transaction. Nothing, after "Invalid Company" or
// "Invalid Tranzaction No", when an entry is not a number.
std::optional<AccTrnRange> Acc_Trn_Range(const QString& company, const QString& from, const QString& to);

// "Export": refused with "Tranzaction Is Allready Linked" when the accounting side took the transaction
// over; otherwise runs ACCOUNTING/EXP_TYPE (when above 0) with the company and the transaction as its
// parameters 0 and 1. True when the operation ran.
bool Export_Acc_Tran(int company, int trnNo);
