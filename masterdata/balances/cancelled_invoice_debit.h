#pragma once
// The account's balance columns when one of its invoices is cancelled: the invoice no longer owes, and
// its dockets, given back, owe again as priced, uninvoiced dockets.

// Lowers DEBIT_INVOICE_RECEIPT by the invoice's total and raises DEBIT_SHIPING_DOCUMENTS by the value
// of its released dockets (currency units), in one update; the rows changed.
int Return_Cancelled_Invoice_Debit(int account, double invoiceTotal, double docketValue);
