#pragma once
// Receipt-invoice settlement and the balances of customer accounts.
//
// A receipt's amount is spread over invoices by XQ_INV_RCT_LINK rows; the part not spread stays on a
// remainder row (LNK_INV_TYPE 0, invoice number = minus the account, invoice branch = minus the
// walk-in branch). Amounts are rounded to cents; two amounts within 0.5 of each other are equal.
//
// Each settlement writes its rows in one transaction (nested in the caller's, if any): when a
// statement fails, the links, the receipt and the invoices stay as they were and the DbError reaches
// the caller. A recalculation of all accounts commits account by account, so other writers (the
// plant server) wait for one account at most.
//
// Billing calls these directly; the folders built before it reach them through
// core/services/settlement_service.h, behind which Install_Settlement_Service puts them.

#include <QList>

// Recalculates a receipt's coverage and remainder row. With updateInvoices (and always after an
// over-linked receipt lost its links) the linked invoices are recalculated too. Returns the
// receipt's uncovered amount; a receipt with status above 2 is left alone and its amount returned.
double Update_Receipt_Links(int rctType, int rctBranch, int rctNo, bool accountingExport, bool updateInvoices,
                            bool noRequest);

// Recalculates an invoice's paid total and the tens digit of its status (1 open, 2 paid). An
// overpaid invoice loses all its links and the receipts linked are recalculated. A cancelled
// invoice (status 30 and above) is left alone and 0 returned. Returns the open amount.
double Update_Invoice_Paid(int invType, int invBranch, int invNo, bool noRequest);

// Recalculates the balances of one account (account > 0) or of all accounts: the invoice-receipt
// debit, the overdue debit, the post-dated cheques and the credit limit. Does nothing on a local
// database (GENERAL/LOCAL_DB "T..."). A query that fails is reported with its text and nothing is
// updated.
void ReCalc_Inv_Rct_Debit(int accountCode);

// The open debit of a walk-in customer: invoices less receipts plus post-dated cheques.
double ReCalc_Walkin_Debit(int walkinCustomer);

// A receipt's post-dated cheques as the account's recalculation counts them now, over all its lines or
// the line numbers given: lines of a post-dated payment type, not voided, due after the bank's days of
// acknowledgement or, while deposits are kept, not yet deposited. Every step that moves an account's
// post-dated cheques by a receipt's lines moves them by this, so the figure is the one the next
// recalculation finds. Counts what the calling thread's transaction sees.
double Post_Dated_Cheques(int rctType, int rctBranch, int rctNo, const QList<int>& lines = {});

// Whether the account has an invoice of its own (not one of its walk-in customers'): such an account
// may not be deleted.
bool Account_Has_Invoices(int account);

// Installs billing's settlement behind core's settlement service (core/services/settlement_service.h),
// with the account's invoice check of its deletion.
void Install_Settlement_Service();
