/*
 * Builds the insert and update statements for complaint rows and hands back the changed-row
 * counts, so a caller can tell from 0 that no row matched.
 */
#include "customers/rows/complaint_writes.h"

void Insert_Complaint_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_CUST_COMPLAINTS"), columns);
}

int Update_Complaint_Row(const SqlRow& columns, int id) {
    return Update_Sql_Row(QStringLiteral("XQ_CUST_COMPLAINTS"), columns, {{QStringLiteral("CMP_ID"), id}});
}

int Set_Complaint_Status(int id, int branch, int status, const QString& active) {
    return Exec_Sql(
        QStringLiteral("update XQ_CUST_COMPLAINTS set CMP_STATUS = :S, CMP_ACTIVE = :A where CMP_ID = :I "
                       "and CMP_BRANCH = :B"),
        {{"S", status}, {"A", active}, {"I", id}, {"B", branch}});
}

// Test and write are one statement, so of two callers swapping 'T' to 'F' at once only one gets 1;
// the other finds the mark already changed and gets 0.
int Swap_Complaint_Active(int branch, int id, const QString& from, const QString& to) {
    return Exec_Sql(
        QStringLiteral("update XQ_CUST_COMPLAINTS set CMP_ACTIVE = :NEW_ACTIVE where CMP_BRANCH = :B "
                       "and CMP_ID = :I and CMP_ACTIVE = :FROM"),
        {{"NEW_ACTIVE", to}, {"B", branch}, {"I", id}, {"FROM", from}});
}
