#include "core/db/statement_cache.h"

#include "core/db/db.h"
#include "core/db/dialect.h"
#include "core/db/prefix_like.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <memory>
#include <tuple>
#include <utility>

namespace {
// The prepared statements of one Qt connection, most recently used first. A connection is used by
// one thread only, so only the registry of caches needs a lock.
// The statements prepared on a PostgreSQL server by name, most recently used first.
struct ServerStatements {
    static constexpr int kMax = Dialect::kKeptStatementsPerConnection;
    using Entry = std::pair<QString, QString>; // the text with "?" marks, its name on the server
    std::list<Entry> entries;
    QHash<QString, std::list<Entry>::iterator> bySql;
    int named = 0; // names are never used twice on one connection
};

struct StatementCache {
    static constexpr int kMax = Dialect::kKeptStatementsPerConnection;
    using Entry = std::pair<QString, QSqlQuery>;
    std::list<Entry> entries;
    QHash<QString, std::list<Entry>::iterator> bySql;
    ServerStatements server;
};

std::atomic<qint64> g_statementCount{0};
thread_local int t_forwardReads = 0; // forward reads open on this thread

QMutex g_statementCachesLock;
QHash<QString, std::shared_ptr<StatementCache>> g_statementCaches; // Qt connection name -> cache

std::shared_ptr<StatementCache> statementCacheOf(const QString& connectionName) {
    QMutexLocker lock(&g_statementCachesLock);
    auto& cache = g_statementCaches[connectionName];
    if (!cache)
        cache = std::make_shared<StatementCache>();
    return cache;
}
// Where the text that starts at i (a quote, a comment or a $$ body) ends; i itself when none starts.
int skipText(const QString& s, int i) {
    const int n = s.size();
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        int j = i + 1;
        while (j < n && !(s[j] == c && (j + 1 >= n || s[j + 1] != c)))
            j += s[j] == c ? 2 : 1;
        return std::min(n, j + 1);
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        const int end = s.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n : end;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        const int end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    if (c == u'$' && i + 1 < n && s[i + 1] == u'$') {
        const int end = s.indexOf(QLatin1String("$$"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

// A failure after which the server's prepared statement is not run again: the server lost it (a new
// session), or can no longer run it as prepared (a column it names changed its type). Other failures
// (a duplicate key, a check) leave it good.
bool spoilsPrepared(const QSqlError& error) {
    const QString state = error.nativeErrorCode();
    return state.startsWith(QLatin1String("26")) || state.startsWith(QLatin1String("42")) ||
           state.startsWith(QLatin1String("0A"));
}

// PostgreSQL: the statement prepared once by name, then executed with its values as literals.
QSqlQuery& execOnServer(const QSqlDatabase& conn, StatementCache& cache, const QString& sql,
                        const QVariantList& values, QSqlQuery& own) {
    const DbKind kind = DbKind::PostgreSQL;
    ServerStatements& kept = cache.server;
    std::list<ServerStatements::Entry>::iterator entry;
    const auto found = kept.bySql.constFind(sql);
    if (found == kept.bySql.cend()) {
        const QString name = QStringLiteral("sov_kept_%1").arg(++kept.named);
        own = Dialect::exec(conn, QStringLiteral("PREPARE %1 AS ").arg(name) + Dialect::numberedMarks(sql));
        kept.entries.emplace_front(sql, name);
        entry = kept.entries.begin();
        kept.bySql.insert(sql, entry);
        if (kept.entries.size() > size_t(ServerStatements::kMax)) {
            const QString oldest = kept.entries.back().second;
            kept.bySql.remove(kept.entries.back().first);
            kept.entries.pop_back();
            own = Dialect::exec(conn, QStringLiteral("DEALLOCATE ") + oldest);
        }
    } else {
        entry = *found;
        if (entry != kept.entries.begin())
            kept.entries.splice(kept.entries.begin(), kept.entries, entry);
    }
    // A statement without values is executed by its name alone: the server refuses empty brackets.
    QString run = QStringLiteral("EXECUTE ") + entry->second;
    for (int i = 0; i < values.size(); ++i) {
        run += i == 0 ? QStringLiteral(" (") : QStringLiteral(", ");
        run += Dialect::literal(kind, values[i]);
    }
    if (!values.isEmpty())
        run += QLatin1Char(')');
    own = QSqlQuery(conn);
    own.setForwardOnly(true);
    own.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!own.exec(run)) {
        const QSqlError failure = own.lastError();
        if (spoilsPrepared(failure)) {
            kept.bySql.remove(sql);
            kept.entries.erase(entry);
        }
        throw Dialect::toDbError(conn, failure, sql);
    }
    return own;
}

// Whether binding `next` where `bound` is bound would bind the same, so the mark keeps its binding:
// no value again, or the same number (a double bit for bit) or text of the same type. A null text binds
// as no value though it compares equal to an empty one; other types are always bound anew. Binding
// costs the driver a name made and looked up per mark, and a statement run again mostly keeps some of
// its values.
bool sameBinding(const QVariant& bound, const QVariant& next) {
    if (bound.metaType() != next.metaType())
        return false;
    switch (next.metaType().id()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return bound == next;
    case QMetaType::Double:
        return std::memcmp(bound.constData(), next.constData(), sizeof(double)) == 0;
    case QMetaType::QString: {
        const auto* a = static_cast<const QString*>(bound.constData());
        const auto* b = static_cast<const QString*>(next.constData());
        return a->isNull() == b->isNull() && *a == *b;
    }
    default:
        return false;
    }
}

} // namespace

QSqlQuery& Dialect::execPrepared(const QSqlDatabase& conn, const QString& text, const QVariantList& given,
                                 QSqlQuery& own, bool onServer, bool mayHaveLike) {
    const DbKind kind = Dialect::kindOf(conn);
    // A statement kept on purpose is kept without values too (a read of a whole small table, run at
    // every load), so it is not parsed again each time.
    if (onServer && kind == DbKind::PostgreSQL)
        return execOnServer(conn, *statementCacheOf(conn.connectionName()), text, given, own);
    if ((given.isEmpty() && !onServer) || !Dialect::bindsValues(kind) || t_forwardReads > 0) {
        own = exec(conn, text, given);
        return own;
    }
    // A rewritten prefix LIKE carries its bounds as values, so a search run again finds its statement.
    QVariantList values = given;
    const QString sql = mayHaveLike ? Sqlite_Prefix_Like(text, values) : text;
    const std::shared_ptr<StatementCache> cache = statementCacheOf(conn.connectionName());
    // The entry is held by its list position: removing from the hash may move its other entries.
    std::list<StatementCache::Entry>::iterator entry;
    const auto found = cache->bySql.constFind(sql);
    const bool fresh = found == cache->bySql.cend();
    if (fresh) {
        cache->entries.emplace_front(std::piecewise_construct, std::forward_as_tuple(sql),
                                     std::forward_as_tuple(conn));
        QSqlQuery& fresh = cache->entries.front().second;
        fresh.setForwardOnly(true);
        fresh.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!fresh.prepare(sql)) {
            const DbError error = Dialect::toDbError(conn, fresh.lastError(), sql);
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
        if (fresh || !sameBinding(q.boundValue(i), values[i]))
            q.bindValue(i, values[i]);
    if (!q.exec()) {
        const DbError error = Dialect::toDbError(conn, q.lastError(), sql);
        q.finish();
        throw error;
    }
    return q;
}

Dialect::ForwardReadScope::ForwardReadScope() {
    ++t_forwardReads;
}
Dialect::ForwardReadScope::~ForwardReadScope() {
    --t_forwardReads;
}

QString Dialect::numberedMarks(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    int copied = 0, next = 0;
    for (int i = 0; i < sql.size();) {
        const int past = skipText(sql, i);
        if (past != i) {
            i = past;
            continue;
        }
        if (sql[i] == u'?') {
            out += QStringView(sql).mid(copied, i - copied);
            out += QLatin1Char('$') + QString::number(++next);
            copied = i + 1;
        }
        ++i;
    }
    out += QStringView(sql).mid(copied);
    return out;
}

void Dialect::dropPrepared(const QString& connectionName) {
    std::shared_ptr<StatementCache> cache;
    {
        QMutexLocker lock(&g_statementCachesLock);
        cache = g_statementCaches.take(connectionName);
    }
    // The statements are finalised here, before the connection they belong to is removed.
}

void Dialect::countStatement() {
    g_statementCount.fetch_add(1, std::memory_order_relaxed);
}

qint64 Dialect::countedStatements() {
    return g_statementCount.load(std::memory_order_relaxed);
}
