/*
 * Marks sites and contracts one row at a time, with no transaction around the whole list.
 */
#include "customers/rows/xmt_marks.h"

#include "core/db/db_statements.h"
#include "core/sites/site_writes.h"

void Mark_Sites_Sent(const QList<SiteXmtKey>& sites) {
    for (const SiteXmtKey& s : sites)
        Mark_Site_Sent(s.branch, s.account, s.site, s.markRead);
}

void Mark_Contracts_Sent(const QList<ContractXmtKey>& contracts) {
    // A contract read at 2 and since set to 3 matches no row and keeps its 3.
    for (const ContractXmtKey& c : contracts)
        Exec_Sql(QStringLiteral("update XQ_CONTRACTS set CTR_XMT_STATUS = -1 where CTR_NUMBER = :N and "
                                "CTR_XMT_STATUS = :X"),
                 {{"N", c.number}, {"X", c.markRead}});
}
