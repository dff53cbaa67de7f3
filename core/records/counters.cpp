#include "core/records/counters.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"

namespace {

// A statement on one counter's row, its key bound to :BRANCH and :COUNTER_TYPE.
void prepareCounterSql(TQZRZQQuery& q, const QString& sql, int branch, int counterType) {
    q.setDatabaseNumber(0);
    q.setSqlText(sql);
    q.ParamByName(QStringLiteral("BRANCH")).setAsInteger(branch);
    q.ParamByName(QStringLiteral("COUNTER_TYPE")).setAsInteger(counterType);
}

// The increment and the read are one statement, so concurrent callers queue on the row's lock and
// each reads the value its own update wrote. Returns -1 when the row is missing.
qint64 increment(int branch, int counterType) {
    TQZRZQQuery q;
    prepareCounterSql(q,
                      QStringLiteral("UPDATE XQ_COUNTERS SET COUNTER_VALUE = COUNTER_VALUE + 1"
                                     " WHERE BRANCH = :BRANCH AND COUNTER_TYPE = :COUNTER_TYPE"
                                     " RETURNING COUNTER_VALUE"),
                      branch, counterType);
    q.Open();
    return q.IsEmpty() ? -1 : q.Fields(0).AsInteger();
}

} // namespace

qint64 Get_Counter(int branch, int counterType) {
    TQZRZQQuery q;
    prepareCounterSql(q,
                      QStringLiteral("SELECT COUNTER_VALUE FROM XQ_COUNTERS"
                                     " WHERE BRANCH = :BRANCH AND COUNTER_TYPE = :COUNTER_TYPE"),
                      branch, counterType);
    q.Open();
    return q.IsEmpty() ? -1 : q.Fields(0).AsInteger();
}

qint64 Next_Counter(int branch, int counterType) {
    const qint64 n = increment(branch, counterType);
    if (n >= 0)
        return n;
    // A new counter: its row starts at 0 and the increment hands out 1. When another caller creates
    // the row at the same moment the insert does nothing, and both go through the increment.
    TQZRZQQuery q;
    prepareCounterSql(q,
                      QStringLiteral("INSERT INTO XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE)"
                                     " VALUES (:BRANCH, :COUNTER_TYPE, 0)"
                                     " ON CONFLICT (BRANCH, COUNTER_TYPE) DO NOTHING"),
                      branch, counterType);
    q.ExecSQL();
    return increment(branch, counterType);
}

bool Raise_Counter(int branch, int counterType, qint64 value) {
    TQZRZQQuery q;
    prepareCounterSql(q,
                      QStringLiteral("UPDATE XQ_COUNTERS SET COUNTER_VALUE = :COUNTER_VALUE"
                                     " WHERE BRANCH = :BRANCH AND COUNTER_TYPE = :COUNTER_TYPE"
                                     " AND COUNTER_VALUE < :COUNTER_VALUE"),
                      branch, counterType);
    q.ParamByName(QStringLiteral("COUNTER_VALUE")).setAsInteger(value);
    return q.ExecSQL() == 1;
}

int Release_Counter(int branch, int counterType, qint64 value) {
    // Compare and decrement in one statement: a number taken by someone else in between must not
    // be undone.
    TQZRZQQuery q;
    prepareCounterSql(q,
                      QStringLiteral("UPDATE XQ_COUNTERS SET COUNTER_VALUE = COUNTER_VALUE - 1"
                                     " WHERE BRANCH = :BRANCH AND COUNTER_TYPE = :COUNTER_TYPE"
                                     " AND COUNTER_VALUE = :COUNTER_VALUE"),
                      branch, counterType);
    q.ParamByName(QStringLiteral("COUNTER_VALUE")).setAsInteger(value);
    return q.ExecSQL() == 1 ? 0 : -1;
}

void Take_Writers_Turn(const QString& name) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    // SQLite's write transaction already holds the database's one write lock: nothing to add.
    const QString sql = Dialect::writersTurnSql(q.dbKind(), name);
    if (sql.isEmpty())
        return;
    q.setSqlText(sql);
    q.Open();
}
