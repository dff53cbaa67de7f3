#include "core/db/statement_cache.h"

#include "core/db/db.h"
#include "core/db/dialect.h"
#include "core/db/prefix_like.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <list>
#include <memory>
#include <tuple>
#include <utility>

namespace {
// The prepared statements of one Qt connection, most recently used first. A connection is used by
// one thread only, so only the registry of caches needs a lock.
struct StatementCache {
    static constexpr int kMax = 64;
    using Entry = std::pair<QString, QSqlQuery>;
    std::list<Entry> entries;
    QHash<QString, std::list<Entry>::iterator> bySql;
};

QMutex g_statementCachesLock;
QHash<QString, std::shared_ptr<StatementCache>> g_statementCaches; // Qt connection name -> cache

thread_local bool t_typedMarks = false;

std::shared_ptr<StatementCache> statementCacheOf(const QString& connectionName) {
    QMutexLocker lock(&g_statementCachesLock);
    auto& cache = g_statementCaches[connectionName];
    if (!cache)
        cache = std::make_shared<StatementCache>();
    return cache;
}
} // namespace

QSqlQuery& Dialect::execPrepared(const QSqlDatabase& conn, const QString& text, const QVariantList& given,
                                 QSqlQuery& own) {
    const DbKind kind = Dialect::kindOf(conn);
    const bool binds = Dialect::bindsValues(kind) || (t_typedMarks && kind == DbKind::PostgreSQL);
    if (given.isEmpty() || !binds) {
        own = exec(conn, text, given);
        return own;
    }
    // A rewritten prefix LIKE carries its bounds as values, so a search run again finds its statement.
    QVariantList values = given;
    const QString sql = kind == DbKind::SQLite ? Sqlite_Prefix_Like(text, values) : text;
    const std::shared_ptr<StatementCache> cache = statementCacheOf(conn.connectionName());
    // The entry is held by its list position: removing from the hash may move its other entries.
    std::list<StatementCache::Entry>::iterator entry;
    const auto found = cache->bySql.constFind(sql);
    if (found == cache->bySql.cend()) {
        cache->entries.emplace_front(std::piecewise_construct, std::forward_as_tuple(sql),
                                     std::forward_as_tuple(conn));
        QSqlQuery& fresh = cache->entries.front().second;
        fresh.setForwardOnly(true);
        fresh.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!fresh.prepare(sql)) {
            const DbError error = Dialect::toDbError(kind, fresh.lastError(), sql);
            cache->entries.pop_front();
            throw error;
        }
        entry = cache->entries.begin();
        cache->bySql.insert(sql, entry);
        if (cache->entries.size() > size_t(StatementCache::kMax)) {
            cache->bySql.remove(cache->entries.back().first);
            cache->entries.pop_back();
        }
    } else {
        entry = *found;
        if (entry != cache->entries.begin())
            cache->entries.splice(cache->entries.begin(), cache->entries, entry);
    }
    QSqlQuery& q = entry->second;
    q.finish();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        const DbError error = Dialect::toDbError(kind, q.lastError(), sql);
        q.finish();
        throw error;
    }
    return q;
}

void Dialect::dropPrepared(const QString& connectionName) {
    std::shared_ptr<StatementCache> cache;
    {
        QMutexLocker lock(&g_statementCachesLock);
        cache = g_statementCaches.take(connectionName);
    }
    // The statements are finalised here, before the connection they belong to is removed.
}

TypedMarksScope::TypedMarksScope() : m_outer(!t_typedMarks) {
    t_typedMarks = true;
}

TypedMarksScope::~TypedMarksScope() {
    if (m_outer)
        t_typedMarks = false;
}
