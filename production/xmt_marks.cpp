/*
 * Marks a docket or sample as sent by adding a fixed offset to its status, and takes the mark back
 * by swapping the two values. The old status stays recoverable: a docket at 3 goes to 13 and
 * returns to 3. The offsets must match between mark and restore.
 */
#include "production/xmt_marks.h"

#include "core/db/db_statements.h"
#include "core/records/supp_dock_writes.h"

namespace {
constexpr int kSuppSent = 10;
constexpr int kSampleSent = 1000000;

int setSuppStatus(int type, int branch, int number, int from, int to) {
    return Move_Supp_Dock_Status({type, branch, number}, from, to);
}

int setSampleStatus(int number, int from, int to) {
    return Exec_Sql(
        QStringLiteral("update XQ_SAMPLES set SMP_STATUS = :TO where SMP_NUMBER = :N and SMP_STATUS = :FROM"),
        {{"TO", to}, {"N", number}, {"FROM", from}});
}
} // namespace

bool Mark_Supp_Docket_Sent(int type, int branch, int number, int statusRead) {
    // False means no row still had statusRead, so the caller has not obtained the mark.
    return setSuppStatus(type, branch, number, statusRead, statusRead + kSuppSent) > 0;
}

void Restore_Supp_Docket_Mark(int type, int branch, int number, int statusRead) {
    setSuppStatus(type, branch, number, statusRead + kSuppSent, statusRead);
}

bool Mark_Sample_Sent(int number, int statusRead) {
    return setSampleStatus(number, statusRead, statusRead + kSampleSent) > 0;
}

void Restore_Sample_Mark(int number, int statusRead) {
    setSampleStatus(number, statusRead + kSampleSent, statusRead);
}
