#pragma once
// The account balances one new receipt moves, as receipt entry writes them at once; the full
// recalculation (ReCalc_Inv_Rct_Debit) later rebuilds them from the documents.

// Lowers the account's DEBIT_INVOICE_RECEIPT by the receipt's amount, raises DEBIT_DELAYED_CHEQUE by
// its post-dated lines and marks the account changed at the station's branch (CST_XMT_STATUS).
// Returns the rows changed; database errors reach the caller.
int Apply_Receipt_Debit(int account, double receiptAmount, double postDated, int stationBranch);
