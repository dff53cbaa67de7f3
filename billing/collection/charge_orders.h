#pragma once
// Direct-debit charge orders (XQ_CHARGE_ORD): the run that collects one company's printed, uncollected
// invoices of one collection mode by the bank, and the orders' list.
//
// The run takes the order's number first (counter 96 of the company, never given back), then writes
// one receipt per customer and currency, each in its own transaction with its payment line, its links
// to the invoices it collects, those invoices' paid totals and statuses, and the customer's debit; the
// customer's bank data is read before it begins. Then the order's row, and after everything is
// committed the bank's file.

#include "core/types/datetime.h"

#include <QList>
#include <QString>

// The charge type's settings in the value table named by General/Charge_Tbl_View.
struct ChargeType {
    int expType = 0;
    int paymentType = 0;
    int paymentStatus = 0;
};
ChargeType Read_Charge_Type(int chargeType);

// One customer and currency whose invoices a run collects, with their open sum.
struct ChargeCandidate {
    int account = 0;
    int currency = 0;
    double sum = 0;
};
// The candidates of the company and charge type due by the charge date, by account.
QList<ChargeCandidate> Charge_Candidates(int company, int chargeType, DateTime chargeDate);

struct ChargeRunResult {
    QString refusal;     // the check that stopped the run (nothing written), else empty
    int chargeOrder = 0; // the recorded order's number
    QList<int> receipts; // the receipts made, in order
    bool fileWritten = false;
};

// "Process Charge Orders": the checks ("No Type selected", "Wrong Type selected", "No Invoices Found !"),
// the receipts, the order's row and the file at the path. chargeTypeText is the type as entered. A
// database error reaches the caller; the receipts committed before it stay.
ChargeRunResult Process_Charge_Orders(int company, const QString& chargeTypeText, DateTime chargeDate,
                                      const QString& path);

// A row of the charge orders' list, with the company's name and the total of its receipts.
struct ChargeOrderRow {
    int company = 0;
    QString companyName;
    DateTime date;
    int number = 0;
    int type = 0;
    double total = 0;
};
// Every charge order by company and date.
QList<ChargeOrderRow> Read_Charge_Orders();

// The list's client filter: an empty company or type (or 0) takes any; the dates bound the order's date
// (their date parts, both ends included).
struct ChargeOrderFilter {
    QString company, type;
    DateTime from, to;
};
bool Charge_Order_Passes(const ChargeOrderRow& row, const ChargeOrderFilter& filter);
