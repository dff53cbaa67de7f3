/*
 * Flips a complaint's CMP_ACTIVE between the value read and its upper-case form; the swap's row
 * count decides success.
 */
#include "dockets/xmt_marks.h"

#include "customers/rows/complaint_writes.h"

bool Mark_Complaint_Sent(int branch, int id, const QString& activeRead) {
    return Swap_Complaint_Active(branch, id, activeRead, activeRead.toUpper()) > 0;
}

void Restore_Complaint_Mark(int branch, int id, const QString& activeRead) {
    Swap_Complaint_Active(branch, id, activeRead.toUpper(), activeRead);
}
