#pragma once
// What billing offers the folders built before it about invoice-receipt settlement and the balances
// of customer accounts: core's account deletion, masterdata's balances and account screen, the
// orders' walk-in credit checks and the dockets' manual save. Each program that links billing
// installs its implementation in its main; until one is installed (or in a program that links none)
// the default logs "not available": a recalculation then throws, so that no caller takes it for
// done, and an account reads as having invoices, so that its deletion is refused.

#include <memory>

class SettlementService {
public:
    virtual ~SettlementService() = default;
    // Recalculates a receipt's coverage and remainder row (and, with updateInvoices, its invoices);
    // returns the receipt's uncovered amount.
    virtual double Update_Receipt_Links(int rctType, int rctBranch, int rctNo, bool accountingExport,
                                        bool updateInvoices, bool noRequest);
    // Recalculates an invoice's paid total and status; returns its open amount.
    virtual double Update_Invoice_Paid(int invType, int invBranch, int invNo, bool noRequest);
    // Recalculates the balances of one account (account > 0) or of all accounts.
    virtual void ReCalc_Inv_Rct_Debit(int accountCode);
    // The open debit of a walk-in customer: invoices less receipts plus post-dated cheques. The
    // default throws: an answer of 0 would pass a credit check that could not be made.
    virtual double ReCalc_Walkin_Debit(int walkinCustomer);
    // Whether the account (not a walk-in customer) has an invoice.
    virtual bool Account_Has_Invoices(int accountCode);
};

// The installed implementation (the default one until a program installs its own).
SettlementService& Settlement_Service();
// Installs an implementation; nullptr goes back to the default. The application context's reset goes
// back to it too.
void Set_Settlement_Service(std::unique_ptr<SettlementService> service);
