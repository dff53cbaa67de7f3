#pragma once
// The head-office transfer markers of job sites and contracts: a marker of 0 or more asks for the
// transfer, -1 is sent. Only the rows given are marked, and only where the marker still holds the value
// read, so a row changed since it was read goes with the next pass.

#include <QList>

struct SiteXmtKey {
    int branch = 0, account = 0, site = 0, markRead = 0;
};
void Mark_Sites_Sent(const QList<SiteXmtKey>& sites);

struct ContractXmtKey {
    int number = 0, markRead = 0;
};
void Mark_Contracts_Sent(const QList<ContractXmtKey>& contracts);
