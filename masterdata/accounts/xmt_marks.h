#pragma once

#include <QList>
// The head-office transfer marker of customer accounts: CST_XMT_STATUS holds the branch that asks for
// the transfer, -1 once the account was sent.

// Marks the accounts sent, only those whose marker still holds the branch.
void Mark_Customers_Sent(const QList<int>& codes, int branch);
