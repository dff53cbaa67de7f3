/*
 * Runs a statement text with named parameters in one call: Open_Sql hands the caller an opened
 * query to read rows from, Exec_Sql returns ExecSQL's result and drops the query.
 */
#include "core/db_statements.h"

namespace {

std::unique_ptr<TQZRZQQuery> prepared(const QString& sql, SqlParams params) {
    auto q = std::make_unique<TQZRZQQuery>();
    q->setDatabaseNumber(0);
    q->setSqlText(sql);
    for (const auto& [name, value] : params)
        q->ParamByName(QString::fromLatin1(name)).setValue(value);
    return q;
}

} // namespace

std::unique_ptr<TQZRZQQuery> Open_Sql(const QString& sql, SqlParams params) {
    auto q = prepared(sql, params);
    q->Open();
    return q;
}

int Exec_Sql(const QString& sql, SqlParams params) {
    return prepared(sql, params)->ExecSQL();
}
