#include "core/db/moment_keys.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"

namespace {

constexpr int kMaxSteps = 1000; // milliseconds

} // namespace

DateTime Insert_At_Free_Moment(DateTime moment, const std::function<void(DateTime)>& insert) {
    DateTime at = moment.roundedToMSec();
    for (int step = 0;; ++step) {
        try {
            DbTransaction row; // a savepoint inside the caller's transaction
            insert(at);
            row.commit();
            return at;
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::DuplicateKey || step >= kMaxSteps)
                throw;
        }
        at = at.addMSecs(1);
    }
}
