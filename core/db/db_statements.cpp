/*
 * Turns a statement and its values into a TQZRZQQuery on a numbered database, runs it, and hands
 * back the open query, a count of rows or a single number. Open_Sql, Open_Sql_In, Exec_Sql and
 * First_Number share one preparing step, while the row writers build their text from column names
 * and number their parameters by position. The tolerated runners put a savepoint around a step
 * when a transaction is already open, so a DbError can be undone without losing the work before
 * it.
 */
#include "core/db/db_statements.h"

#include "core/db/column_check.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"

#include <QStringList>

namespace {

// Close comes first because q may be a long-lived query still open on an earlier statement; the
// values come last, once the text that holds their names is in place.
void prepare(TQZRZQQuery& q, const QString& sql, SqlParams params) {
    q.Close();
    q.setDatabaseNumber(0);
    q.setSqlText(sql);
    for (const auto& [name, value] : params)
        q.ParamByName(QString::fromLatin1(name)).setValue(value);
}

std::unique_ptr<TQZRZQQuery> prepared(const QString& sql, SqlParams params) {
    auto q = std::make_unique<TQZRZQQuery>();
    prepare(*q, sql, params);
    return q;
}

} // namespace

// If Open throws, the unique_ptr frees the query on the way out, so the caller gets an open query
// or the exception.
std::unique_ptr<TQZRZQQuery> Open_Sql(const QString& sql, SqlParams params) {
    auto q = prepared(sql, params);
    q->Open();
    return q;
}

void Open_Sql_In(TQZRZQQuery& q, const QString& sql, SqlParams params) {
    prepare(q, sql, params);
    q.Open();
}

int Exec_Sql(const QString& sql, SqlParams params) {
    return prepared(sql, params)->ExecSQL();
}

// For columns A and B the text is "insert into T (A, B) values (:P0, :P1)", and P0 and P1 are
// bound from the same indexes. The row needs at least one column to give a valid statement.
void Insert_Sql_Row(const QString& table, const SqlRow& row) {
    QStringList columns, marks;
    for (qsizetype i = 0; i < row.size(); ++i) {
        columns << row[i].first;
        marks << QStringLiteral(":P%1").arg(i);
    }
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < row.size(); ++i)
        q.ParamByName(QStringLiteral("P%1").arg(i))
            .setValue(Checked_Column_Value(table, row[i].first, row[i].second));
    q.ExecSQL();
}

// The letters V and K keep the two sets of parameters apart, so a column may be both set and part
// of the key: "update T set X = :V0 where X = :K0". An empty key leaves nothing after "where",
// which is a syntax error and not an update of the whole table.
int Update_Sql_Row(const QString& table, const SqlRow& values, const SqlRow& key) {
    QStringList sets, conditions;
    for (qsizetype i = 0; i < values.size(); ++i)
        sets << QStringLiteral("%1 = :V%2").arg(values[i].first).arg(i);
    for (qsizetype i = 0; i < key.size(); ++i)
        conditions << QStringLiteral("%1 = :K%2").arg(key[i].first).arg(i);
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("update %1 set %2 where %3")
                     .arg(table, sets.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" and "))));
    for (qsizetype i = 0; i < values.size(); ++i)
        q.ParamByName(QStringLiteral("V%1").arg(i))
            .setValue(Checked_Column_Value(table, values[i].first, values[i].second));
    for (qsizetype i = 0; i < key.size(); ++i)
        q.ParamByName(QStringLiteral("K%1").arg(i)).setValue(key[i].second);
    return q.ExecSQL();
}

bool Run_Tolerated(const std::function<void()>& step, int dbNumber, QString* error) {
    TZQ_DATABASE_OBJECT* z = ZQ_DATABASE_OBJECT();
    TQZRZQDBConnection* conn = z ? z->databaseByNumber(dbNumber) : nullptr;
    if (!conn) {
        if (error)
            *error = QStringLiteral("No database number %1").arg(dbNumber);
        return false;
    }
    // Declared outside the try so that the catch block can tell whether there is a savepoint to go
    // back to.
    bool inTransaction = false;
    QSqlDatabase db;
    DbBinding b(conn);
    try {
        // Outside a transaction the step takes its connection itself: a database that does not answer
        // fails the step, where a caller that must not lose its work sees why.
        inTransaction = b.transactionDepth() > 0;
        if (inTransaction) {
            db = b.database();
            Dialect::exec(db, QStringLiteral("SAVEPOINT sov_tolerated"));
        }
        step();
        if (inTransaction)
            Dialect::exec(db, QStringLiteral("RELEASE SAVEPOINT sov_tolerated"));
        return true;
    } catch (const DbError& e) {
        if (error)
            *error = e.text();
        if (inTransaction) {
            // Back to the state before the step; a failure here leaves the transaction as it is, and
            // its own commit or rollback reports it.
            QSqlQuery r(db);
            r.exec(QStringLiteral("ROLLBACK TO SAVEPOINT sov_tolerated"));
            // ROLLBACK TO undoes the work but leaves the savepoint standing, so it is released as
            // well.
            r.exec(QStringLiteral("RELEASE SAVEPOINT sov_tolerated"));
        }
        return false;
    }
}

bool Run_Tolerated_If_Answered(const std::function<void()>& step, QString* error, DbError::Kind* kind) {
    std::optional<DbError> failure;
    const bool ran = Run_Tolerated(
        [&] {
            try {
                step();
            } catch (const DbError& e) {
                // Copied before the rethrow, because Run_Tolerated swallows the exception and
                // passes on its text alone.
                failure = e;
                throw;
            }
        },
        0, error);
    // General is also the answer when the step did not fail, so the kind means something only
    // together with a false result.
    if (kind)
        *kind = failure ? failure->kind() : DbError::Kind::General;
    if (!ran && failure && failure->notAnswered())
        throw *failure;
    return ran;
}

bool Exec_Tolerated(const QString& sql, int dbNumber, QString* error) {
    return Run_Tolerated(
        [&] {
            TQZRZQQuery q;
            q.setDatabaseNumber(dbNumber);
            q.setSqlText(sql);
            q.ExecSQL();
        },
        dbNumber, error);
}

std::optional<qint64> First_Number(const QString& sql, SqlParams params) {
    const auto q = Open_Sql(sql, params);
    // The test for a row comes first, so field 0 is read only when there is one.
    if (q->IsEmpty() || q->Fields(0).IsNull())
        return std::nullopt;
    return q->Fields(0).AsInteger();
}

void Fill_Columns(SqlRow& row, std::initializer_list<const char*> columns, const QVariant& value) {
    for (const char* column : columns)
        row.append({QLatin1String(column), value});
}

QString Sql_Cents(const QString& expression) {
    // Through a decimal: PostgreSQL rounds no double to places, and a bare NUMERIC has no places on
    // some ODBC servers.
    return QStringLiteral("round(cast(") + expression + QStringLiteral(" as numeric(38, 10)), 2)");
}
