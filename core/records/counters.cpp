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

// A new counter's row. When another caller creates the row at the same moment the insert does
// nothing, and both go on to take their numbers from the one row.
void createCounter(int branch, int counterType, qint64 value) {
    TQZRZQQuery q;
    prepareCounterSql(q,
                      QStringLiteral("INSERT INTO XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE)"
                                     " VALUES (:BRANCH, :COUNTER_TYPE, :COUNTER_VALUE)"
                                     " ON CONFLICT (BRANCH, COUNTER_TYPE) DO NOTHING"),
                      branch, counterType);
    q.ParamByName(QStringLiteral("COUNTER_VALUE")).setAsInteger(value);
    q.ExecSQL();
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
    // A new counter: its row starts at 0 and the increment hands out 1.
    createCounter(branch, counterType, 0);
    return increment(branch, counterType);
}

qint64 Next_Counter_From(int branch, int counterType, qint64 from, qint64 wrap) {
    // Compare and take in one statement, as the increment does: callers queue on the row's lock.
    const auto take = [&] {
        TQZRZQQuery q;
        prepareCounterSql(
            q,
            QStringLiteral("UPDATE XQ_COUNTERS SET COUNTER_VALUE = CASE WHEN COUNTER_VALUE < :FROM"
                           " OR COUNTER_VALUE >= :WRAP THEN :FROM ELSE COUNTER_VALUE + 1 END"
                           " WHERE BRANCH = :BRANCH AND COUNTER_TYPE = :COUNTER_TYPE"
                           " RETURNING COUNTER_VALUE"),
            branch, counterType);
        q.ParamByName(QStringLiteral("FROM")).setAsInteger(from);
        q.ParamByName(QStringLiteral("WRAP")).setAsInteger(from + wrap);
        q.Open();
        return q.IsEmpty() ? qint64(-1) : q.Fields(0).AsInteger();
    };
    if (const qint64 n = take(); n >= 0)
        return n;
    // Below from, so the take that follows hands out from itself.
    createCounter(branch, counterType, from - 1);
    return take();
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
