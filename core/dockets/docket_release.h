#pragma once
// Giving a cancelled invoice's dockets back: they become priced, not invoiced dockets again (status 9,
// minus the company as invoice branch, minus the account as invoice number), ready for the next
// invoicing. Only the cancelled invoice's own dockets are released: besides the invoice's branch and
// number, the docket's status must carry the invoice type in its tens and hundreds digits, where
// invoicing wrote it, since invoices of two types may share branch and number.

// Releases the dockets of the invoice; returns the sum of their prices (item, extras, transport,
// waiting and additions) in currency units. Runs in the caller's transaction.
double Release_Invoice_Dockets(int invoiceBranch, int invoiceNo, int invoiceType, int company, int account);
