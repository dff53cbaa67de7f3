/*
 * Swaps the transfer marker of one receipt or invoice by a conditional update: marking goes from
 * the value read to 0, restoring from 0 back, through one helper per table.
 */
#include "billing/rows/xmt_marks.h"

#include "core/db/db_statements.h"

namespace {
int setReceipt(int type, int branch, int number, int from, int to) {
    // The old value is tested in the statement that sets the new one, so of two runs that read the
    // same waiting marker only one changes the row.
    return Exec_Sql(QStringLiteral("update XQ_RECEIPTS set RCT_ACC_TRAN = :TO where RCT_TYPE = :T and "
                                   "RCT_BRANCH_NO = :B and RCT_NO = :N and RCT_ACC_TRAN = :FROM"),
                    {{"TO", to}, {"T", type}, {"B", branch}, {"N", number}, {"FROM", from}});
}

int setInvoice(int type, int branch, int number, int from, int to) {
    return Exec_Sql(QStringLiteral("update XQ_INVOICES set INV_ACC_TRAN = :TO where INV_TYPE = :T and "
                                   "INV_BRANCH_NO = :B and INVOICE_NO = :N and INV_ACC_TRAN = :FROM"),
                    {{"TO", to}, {"T", type}, {"B", branch}, {"N", number}, {"FROM", from}});
}
} // namespace

bool Mark_Receipt_Sent(int type, int branch, int number, int markRead) {
    // False means the row is gone or its marker no longer holds markRead.
    return setReceipt(type, branch, number, markRead, 0) > 0;
}

void Restore_Receipt_Mark(int type, int branch, int number, int markRead) {
    setReceipt(type, branch, number, 0, markRead);
}

bool Mark_Invoice_Sent(int type, int branch, int number, int markRead) {
    return setInvoice(type, branch, number, markRead, 0) > 0;
}

void Restore_Invoice_Mark(int type, int branch, int number, int markRead) {
    setInvoice(type, branch, number, 0, markRead);
}
