#include "core/accounts/site_writes.h"

void Insert_Site_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_SITES"), columns);
}

int Update_Site_Row(const SqlRow& columns, const SqlRow& key) {
    return Update_Sql_Row(QStringLiteral("XQ_SITES"), columns, key);
}

int Set_Site_Xmt_Status(int branch, int account, int site, int mark) {
    return Exec_Sql(QStringLiteral("update XQ_SITES set SITE_XMT_STATUS = :X where SITE_ACC_BRANCH = :B and "
                                   "SITE_ACCOUNT_NO = :A and SITE_NUMBER = :S"),
                    {{"X", mark}, {"B", branch}, {"A", account}, {"S", site}});
}

int Mark_Site_Sent(int branch, int account, int site, int markRead) {
    return Exec_Sql(QStringLiteral("update XQ_SITES set SITE_XMT_STATUS = -1 where SITE_ACC_BRANCH = :B and "
                                   "SITE_ACCOUNT_NO = :A and SITE_NUMBER = :S and SITE_XMT_STATUS = :X"),
                    {{"B", branch}, {"A", account}, {"S", site}, {"X", markRead}});
}
