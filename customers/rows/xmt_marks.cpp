#include "customers/rows/xmt_marks.h"

#include "core/db/db_statements.h"

void Mark_Sites_Sent(const QList<SiteXmtKey>& sites) {
    for (const SiteXmtKey& s : sites)
        Exec_Sql(QStringLiteral("update XQ_SITES set SITE_XMT_STATUS = -1 where SITE_ACC_BRANCH = :B and "
                                "SITE_ACCOUNT_NO = :A and SITE_NUMBER = :S and SITE_XMT_STATUS = :X"),
                 {{"B", s.branch}, {"A", s.account}, {"S", s.site}, {"X", s.markRead}});
}

void Mark_Contracts_Sent(const QList<ContractXmtKey>& contracts) {
    for (const ContractXmtKey& c : contracts)
        Exec_Sql(QStringLiteral("update XQ_CONTRACTS set CTR_XMT_STATUS = -1 where CTR_NUMBER = :N and "
                                "CTR_XMT_STATUS = :X"),
                 {{"N", c.number}, {"X", c.markRead}});
}
