#pragma once
// The decisions of the accounting definitions form: saving a cash account (per income type and
// currency) or a special account (per special account type) of a branch, branch 0 holding the
// defaults of every branch without rows of its own. Entries are checked before anything is written.

#include "billing/accounting/accounting_rows.h"

#include <QString>
#include <optional>

struct CashAccountEdit {
    QString incomeType, currency, account; // as typed
};

// "Add" in new mode inserts the row unless the branch has one for the type and currency ("Account
// Exist"); "Update" sets the account of the current row. Returns the row saved, nothing after the
// message of a wrong entry.
std::optional<CashAccountRow> Save_Cash_Account(bool newMode, int branch, const CashAccountEdit& edit,
                                                const std::optional<CashAccountRow>& current);

struct SpecialAccountEdit {
    QString accType, credit, debit; // as typed
};

std::optional<SpecialAccountRow> Save_Special_Account(bool newMode, int branch,
                                                      const SpecialAccountEdit& edit,
                                                      const std::optional<SpecialAccountRow>& current);
