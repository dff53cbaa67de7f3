/*
 * Tries an insert at successive steps, each under its own savepoint, until one meets no duplicate
 * key; for moments a step is one millisecond.
 */
#include "core/db/moment_keys.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"

namespace {

constexpr int kMomentSteps = 1001; // milliseconds: the moment and a second after it

} // namespace

int Insert_At_Free_Step(int steps, const std::function<void(int step)>& insert) {
    for (int step = 0;; ++step) {
        try {
            DbTransaction row; // a savepoint inside the caller's transaction
            insert(step);
            row.commit();
            return step;
        } catch (const DbError& e) {
            // With steps = 3, a duplicate at step 2 gives 2 + 1 >= 3 and is rethrown; steps of 0
            // still tries once.
            if (e.kind() != DbError::Kind::DuplicateKey || step + 1 >= steps)
                throw;
        }
    }
}

DateTime Insert_At_Free_Moment(DateTime moment, const std::function<void(DateTime)>& insert) {
    const DateTime first = moment.roundedToMSec();
    return first.addMSecs(Insert_At_Free_Step(kMomentSteps, [&](int step) { insert(first.addMSecs(step)); }));
}
