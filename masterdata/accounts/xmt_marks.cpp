/*
 * Runs one update per code, none for an empty list; an account whose marker meanwhile holds
 * another branch keeps it.
 */
#include "masterdata/accounts/xmt_marks.h"

#include "core/db/db_statements.h"

void Mark_Customers_Sent(const QList<int>& codes, int branch) {
    for (const int code : codes)
        Exec_Sql(QStringLiteral("update XQ_SUP_CUS set CST_XMT_STATUS = -1 where SUPPLIER_CUSTOMER_CODE = :C "
                                "and CST_XMT_STATUS = :B"),
                 {{"C", code}, {"B", branch}});
}
