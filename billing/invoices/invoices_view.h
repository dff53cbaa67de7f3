#pragma once
// The decisions of the invoices view that need no window: the condition "Apply Range" builds from the
// range controls (or the message that refuses them), the "to" status a "from" status proposes, the
// invoices "Link To Acc." hands on, the receipt entry an invoice opens, the messages of the approval
// request, and the check that an invoice of delivered goods names its docket.

#include "billing/rows/invoice_rows.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class TQZRZQQuery;
class Trecordlist;

struct InvoiceRangeInput {
    DateTime fromDate, toDate;
    QString fromNumber, toNumber;
    QString fromBranch, toBranch;
    QString fromStatus, toStatus;
    int type = 0; // 0: every type
    bool byCustomer = false;
    bool walkin = false;
    int walkinBranch = 0;
    int customer = 0;
};

struct InvoiceRangeCondition {
    QString refusal; // the message when the range is refused
    QString sql;     // the conditions, joined with "and"
};
// Every value in the condition is a number the range parsed or read.
InvoiceRangeCondition Invoice_Range_Condition(const InvoiceRangeInput& range);

// The "to" status a "from" status fills: a whole stage (a multiple of 10) spans its ten statuses.
int Status_To_Of(int fromStatus);

// The invoices "Link To Acc." hands on: the selected rows (record numbers from 1), or every row when
// none is selected, keeping those not yet linked (INV_ACC_TRAN 0). Returns how many.
int Invoices_To_Link(TQZRZQQuery& list, const QList<int>& selected, Trecordlist& out);

// "Issue Receipt": refused from status 20 (collected or cancelled).
QString Issue_Receipt_Refusal(int status);
// Receipt entry for one invoice: the list gets the invoice with its open amount; the presets name the
// account (or walk-in) with its names, the invoice's branch and its cash-closing branch, today.
QVariantMap Invoice_Receipt_Entry_Presets(const InvoiceRow& invoice, DateTime today, Trecordlist* list);

// The message after the approval program ended with the exit code (empty: none).
QString Gov_Request_Message(int exitCode);

// An invoice of delivered goods (type 2) whose first line names no docket: the error text, else empty.
QString Invoice_Without_Docket_Message(int invoiceNo);
