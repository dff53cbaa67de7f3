#pragma once
// The head-office transfer markers of receipts and invoices (RCT_ACC_TRAN, INV_ACC_TRAN): -1 (and -2,
// the short form of a receipt) wait for the transfer, 0 is sent. Each row's marker becomes 0 just
// before its own file is made and goes back to the value read when the file could not be made. A write
// takes effect only while the marker still holds the value expected.

bool Mark_Receipt_Sent(int type, int branch, int number, int markRead);
void Restore_Receipt_Mark(int type, int branch, int number, int markRead);

bool Mark_Invoice_Sent(int type, int branch, int number, int markRead);
void Restore_Invoice_Mark(int type, int branch, int number, int markRead);
