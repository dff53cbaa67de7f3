/*
 * Builds queries on database 0, marks them with a property as kept on the server, then binds their
 * parameters by name. One path makes a new query per call, the other reuses the caller's slot.
 */
#include "core/db/kept_statements.h"

#include "core/db/statement_cache.h"

namespace {

std::unique_ptr<TQZRZQQuery> keptQuery(const QString& sql, SqlParams params) {
    auto q = std::make_unique<TQZRZQQuery>();
    q->setDatabaseNumber(0);
    q->setSqlText(sql);
    Keep_On_Server(*q);
    for (const auto& [name, value] : params)
        q->ParamByName(QString::fromLatin1(name)).setValue(value);
    return q;
}

} // namespace

void Keep_On_Server(TQZRZQQuery& q) {
    q.setProperty(kKeptOnServerProperty, true);
}

std::unique_ptr<TQZRZQQuery> Open_Kept_Sql(const QString& sql, SqlParams params) {
    auto q = keptQuery(sql, params);
    q->Open();
    return q;
}

int Exec_Kept_Sql(const QString& sql, SqlParams params) {
    return keptQuery(sql, params)->ExecSQL();
}

TQZRZQQuery& Kept_Run_Statement(std::unique_ptr<TQZRZQQuery>& slot, const char* text, SqlParams params) {
    // The text is read only while the slot is empty: a later call with another text still gets the
    // first statement.
    if (!slot) {
        slot = std::make_unique<TQZRZQQuery>();
        slot->setDatabaseNumber(0);
        slot->setSqlText(QString::fromLatin1(text));
        Keep_On_Server(*slot);
    }
    // Sets only the parameters named in this call; on a reused slot the others are not reset.
    for (const auto& [name, value] : params)
        slot->ParamByName(QString::fromLatin1(name)).setValue(value);
    return *slot;
}
