#include "dockets/xmt_marks.h"

#include "core/db/db_statements.h"

namespace {
int setActive(int branch, int id, const QString& from, const QString& to) {
    return Exec_Sql(
        QStringLiteral("update XQ_CUST_COMPLAINTS set CMP_ACTIVE = :NEW_ACTIVE where CMP_BRANCH = :B "
                       "and CMP_ID = :I and CMP_ACTIVE = :FROM"),
        {{"NEW_ACTIVE", to}, {"B", branch}, {"I", id}, {"FROM", from}});
}
} // namespace

bool Mark_Complaint_Sent(int branch, int id, const QString& activeRead) {
    return setActive(branch, id, activeRead, activeRead.toUpper()) > 0;
}

void Restore_Complaint_Mark(int branch, int id, const QString& activeRead) {
    setActive(branch, id, activeRead.toUpper(), activeRead);
}
