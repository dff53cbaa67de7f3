#include "core/db/schema_step.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"
#include "core/runtime/log.h"

#include <QSet>

namespace {

// citext lives in an extension; create it when the server lacks it (the test schema finds the
// public one through the search path).
void ensureCitext(const QSqlDatabase& db) {
    QSqlQuery q = Dialect::exec(db, QStringLiteral("select count(*) from pg_type where typname = 'citext'"));
    if (q.next() && q.value(0).toInt() > 0)
        return;
    Dialect::exec(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
}

int loadRows(const QSqlDatabase& db, const RowsDef& rows) {
    const TableDef* def = Find_Table_Def(rows.table);
    if (!def)
        throw DbError(
            DbError::Kind::NoSuchTable,
            QStringLiteral("%1: rows for table %2, which is not defined").arg(rows.sourceFile, rows.table));
    for (const QString& c : rows.columns)
        if (!def->column(c))
            throw DbError(
                DbError::Kind::NoSuchField,
                QStringLiteral("%1: table %2 has no column %3").arg(rows.sourceFile, rows.table, c));
    QList<int> keyPos;
    for (const QString& k : def->primaryKey) {
        const int i = rows.columns.indexOf(k);
        if (i < 0)
            throw DbError(
                DbError::Kind::NoSuchField,
                QStringLiteral("%1: the rows of %2 lack key column %3").arg(rows.sourceFile, rows.table, k));
        keyPos << i;
    }
    if (keyPos.isEmpty()) {
        QSqlQuery q = Dialect::exec(db, QStringLiteral("select count(*) from %1").arg(def->name));
        if (q.next() && q.value(0).toInt() > 0)
            return 0;
    }
    QStringList marks, where;
    for (int i = 0; i < rows.columns.size(); ++i)
        marks << QStringLiteral("?");
    for (const QString& k : def->primaryKey)
        where << k + QStringLiteral(" = ?");
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(def->name, rows.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const QString exists = QStringLiteral("select count(*) from %1 where %2")
                               .arg(def->name, where.join(QStringLiteral(" AND ")));
    int inserted = 0;
    for (const QVariantList& row : rows.rows) {
        if (!keyPos.isEmpty()) {
            QVariantList key;
            for (int i : keyPos)
                key << row[i];
            QSqlQuery q = Dialect::exec(db, exists, key);
            if (q.next() && q.value(0).toInt() > 0)
                continue;
        }
        Dialect::exec(db, insert, row);
        ++inserted;
    }
    return inserted;
}

// The key of a row as a report names it: "K1=v1, K2=v2".
QString keyText(const TableDef& t, const QSqlQuery& q) {
    QStringList parts;
    for (int i = 0; i < t.primaryKey.size(); ++i)
        parts << t.primaryKey[i] + QLatin1Char('=') + q.value(i).toString();
    return parts.join(QStringLiteral(", "));
}

// The values of a column that would not take its definition's type, one line each: table, column,
// key, value and why.
QStringList unconvertible(const QSqlDatabase& db, const TableDef& t, const ColumnDef& c,
                          const Dialect::StoredColumn& stored) {
    const Dialect::Retype how = Dialect::retypeOf(stored, c);
    QStringList cols = t.primaryKey;
    cols << c.name;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("select %1 from %2 where %3 is not null")
                            .arg(cols.join(QStringLiteral(", ")), t.name, c.name);
    if (!q.exec(sql))
        throw Dialect::toDbError(db, q.lastError(), sql);
    QStringList out;
    const int at = int(t.primaryKey.size());
    while (q.next()) {
        const QString why = Dialect::retypeFault(how, q.value(at), c);
        if (!why.isEmpty())
            out << QStringLiteral("%1.%2 [%3] keeps its type: '%4' is %5")
                       .arg(t.name, c.name, keyText(t, q), q.value(at).toString(), why);
    }
    return out;
}

// SQLite: indexes on texts were built under SQLite's own NOCASE, which folds only ASCII; the Unicode
// one orders other letters differently, so indexes made before it are rebuilt, once. The database's
// user version records it. An index that cannot be rebuilt (two keys the Unicode folding makes equal
// in a unique index) stays as it was and is reported.
constexpr int kUnicodeNocaseVersion = 1;

void reindexAfterCollationChange(const QSqlDatabase& db, bool hadTables, SchemaStepReport& report) {
    QSqlQuery v = Dialect::exec(db, QStringLiteral("PRAGMA user_version"));
    if (v.next() && v.value(0).toInt() >= kUnicodeNocaseVersion)
        return;
    if (hadTables) {
        Dialect::exec(db, QStringLiteral("SAVEPOINT schema_reindex"));
        try {
            // Every index, once ("REINDEX NOCASE" alone leaves the connection failing at its close).
            Dialect::exec(db, QStringLiteral("REINDEX"));
            Dialect::exec(db, QStringLiteral("RELEASE schema_reindex"));
        } catch (const DbError&) {
            Dialect::exec(db, QStringLiteral("ROLLBACK TO schema_reindex"));
            Dialect::exec(db, QStringLiteral("RELEASE schema_reindex"));
            QStringList names;
            QSqlQuery ix = Dialect::exec(db, QStringLiteral("select name, tbl_name from sqlite_master where "
                                                            "type = 'index' order by name"));
            while (ix.next())
                names << ix.value(0).toString() + QLatin1Char('\t') + ix.value(1).toString();
            for (const QString& n : names) {
                const QString name = n.section(QLatin1Char('\t'), 0, 0);
                Dialect::exec(db, QStringLiteral("SAVEPOINT schema_reindex"));
                try {
                    Dialect::exec(db, QStringLiteral("REINDEX %1").arg(name));
                } catch (const DbError& e) {
                    report.reindexFaults << QStringLiteral("index %1 of %2 not rebuilt: %3")
                                                .arg(name, n.section(QLatin1Char('\t'), 1), e.text());
                    Dialect::exec(db, QStringLiteral("ROLLBACK TO schema_reindex"));
                }
                Dialect::exec(db, QStringLiteral("RELEASE schema_reindex"));
            }
        }
        report.reindexed = true;
    }
    Dialect::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kUnicodeNocaseVersion));
}

// Shipped values compare as numbers when both are, texts exactly (right-trimmed).
bool sameValue(const QVariant& stored, const QVariant& shipped) {
    if (stored.isNull() || shipped.isNull())
        return stored.isNull() && shipped.isNull();
    if (shipped.metaType().id() != QMetaType::QString) {
        bool ok = false;
        const double d = stored.toString().trimmed().toDouble(&ok);
        return ok && d == shipped.toDouble();
    }
    const auto rtrim = [](QString s) {
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    };
    return rtrim(stored.toString()) == rtrim(shipped.toString());
}

// A shipped row an earlier release had otherwise is given today's values where the stored row still
// holds an earlier version in every listed column: the installation's own edits are kept.
void correctShippedRows(const QSqlDatabase& db, const RowsDef& rows, SchemaStepReport& report) {
    if (rows.earlier.empty())
        return;
    const TableDef* def = Find_Table_Def(rows.table);
    QList<int> keyPos;
    for (const QString& k : def->primaryKey)
        keyPos << int(rows.columns.indexOf(k));
    if (keyPos.isEmpty())
        throw DbError(
            DbError::Kind::NoSuchField,
            QStringLiteral("%1: earlier rows of %2, which has no key").arg(rows.sourceFile, rows.table));
    const auto keyOf = [&](const QVariantList& row) {
        QVariantList key;
        for (int i : keyPos)
            key << row[i];
        return key;
    };
    QStringList where, sets;
    for (const QString& k : def->primaryKey)
        where << k + QStringLiteral(" = ?");
    for (const QString& c : rows.columns)
        sets << c + QStringLiteral(" = ?");
    const QString select =
        QStringLiteral("select %1 from %2 where %3")
            .arg(rows.columns.join(QStringLiteral(", ")), def->name, where.join(QStringLiteral(" AND ")));
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(def->name, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    for (const QVariantList& today : rows.rows) {
        const QVariantList key = keyOf(today);
        std::vector<const QVariantList*> before;
        for (const QVariantList& was : rows.earlier)
            if (keyOf(was) == key)
                before.push_back(&was);
        if (before.empty())
            continue;
        QSqlQuery q = Dialect::exec(db, select, key);
        if (!q.next())
            continue;
        QVariantList stored;
        for (int i = 0; i < rows.columns.size(); ++i)
            stored << q.value(i);
        q.finish();
        bool alreadyToday = true;
        for (int i = 0; i < rows.columns.size(); ++i)
            alreadyToday = alreadyToday && sameValue(stored[i], today[i]);
        if (alreadyToday)
            continue;
        for (const QVariantList* was : before) {
            bool same = true;
            for (int i = 0; i < rows.columns.size() && same; ++i)
                same = sameValue(stored[i], (*was)[i]);
            if (!same)
                continue;
            Dialect::exec(db, update, QVariantList(today) << key);
            QStringList keyParts;
            for (int i = 0; i < keyPos.size(); ++i)
                keyParts << def->primaryKey[i] + QLatin1Char('=') + key[i].toString();
            report.correctedRows << QStringLiteral("%1 [%2]").arg(def->name,
                                                                  keyParts.join(QStringLiteral(", ")));
            break;
        }
    }
}

// Rows that would break a key of these columns (upper-cased), one line each: keys held by more than
// one row, and rows with a key column empty (for a key, not for a unique index). A few of each.
QStringList keyBreakers(const QSqlDatabase& db, const QString& table, const QString& what,
                        const QStringList& columns, bool nullsBreak) {
    constexpr int kShown = 10;
    QStringList out;
    const QString list = columns.join(QStringLiteral(", "));
    QSqlQuery dup =
        Dialect::exec(db, QStringLiteral("select %1, count(*) from %2 group by %1 having count(*) > 1 "
                                         "order by %1")
                              .arg(list, table));
    while (dup.next() && out.size() < kShown) {
        QStringList key;
        for (int i = 0; i < columns.size(); ++i)
            key << columns[i] + QLatin1Char('=') + dup.value(i).toString();
        out << QStringLiteral("%1 %2 (%3): %4 rows of [%5]")
                   .arg(table, what, list)
                   .arg(dup.value(int(columns.size())).toLongLong())
                   .arg(key.join(QStringLiteral(", ")));
    }
    if (nullsBreak) {
        QStringList empty;
        for (const QString& c : columns)
            empty << c + QStringLiteral(" is null");
        QSqlQuery n = Dialect::exec(db, QStringLiteral("select count(*) from %1 where %2")
                                            .arg(table, empty.join(QStringLiteral(" or "))));
        if (n.next() && n.value(0).toLongLong() > 0)
            out << QStringLiteral("%1 %2 (%3): %4 rows with an empty key column")
                       .arg(table, what, list)
                       .arg(n.value(0).toLongLong());
    }
    return out;
}

QStringList upper(const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        out << n.toUpper();
    return out;
}

} // namespace

SchemaStepReport Run_Schema_Step(int dbNumber, const QStringList& onlyTables) {
    SchemaStepReport report;
    TZQ_DATABASE_OBJECT* z = ZQ_DATABASE_OBJECT();
    TQZRZQDBConnection* conn = z ? z->databaseByNumber(dbNumber) : nullptr;
    if (!conn)
        throw DbError(DbError::Kind::LostConnection, QStringLiteral("No database number %1").arg(dbNumber));
    QSet<QString> only;
    for (const QString& t : onlyTables)
        only.insert(t.toUpper());
    const std::vector<TableDef>& defs = All_Table_Defs(); // a faulty definition stops here, before any write

    DbBinding binding(conn);
    const QSqlDatabase db = binding.database();
    const DbKind kind = Dialect::kindOf(db);
    if (kind == DbKind::PostgreSQL)
        ensureCitext(db);

    DbTransaction tx(dbNumber);
    const QHash<QString, QStringList> existing = Dialect::columnsOfAllTables(db);
    const QStringList indexList = Dialect::allIndexNames(db);
    // A fresh database has nothing to compare.
    const QHash<QString, QHash<QString, Dialect::StoredColumn>> stored =
        existing.isEmpty() ? QHash<QString, QHash<QString, Dialect::StoredColumn>>()
                           : Dialect::storedColumnsOfAllTables(db);
    const QSet<QString> indexes(indexList.cbegin(), indexList.cend());
    const QHash<QString, Dialect::StoredKey> storedKeys =
        existing.isEmpty() ? QHash<QString, Dialect::StoredKey>() : Dialect::primaryKeysOfAllTables(db);
    const QHash<QString, QHash<QString, Dialect::StoredKey>> allStoredIndexes =
        existing.isEmpty() ? QHash<QString, QHash<QString, Dialect::StoredKey>>()
                           : Dialect::indexesOfAllTables(db);
    QStringList batch; // statements run together on a server: a fresh database is one round trip
    const auto run = [&](const QString& sql) {
        if (kind == DbKind::PostgreSQL)
            batch << sql;
        else
            Dialect::exec(db, sql);
    };
    for (const TableDef& t : defs) {
        if (!only.isEmpty() && !only.contains(t.name))
            continue;
        const auto found = existing.constFind(t.name);
        if (found == existing.cend()) {
            for (const QString& sql : Dialect::createTableSql(kind, t))
                run(sql);
            report.createdTables << t.name;
            continue;
        }
        QSet<QString> cols;
        for (const QString& c : *found)
            cols.insert(c.toUpper());
        for (const ColumnDef& c : t.columns) {
            if (cols.contains(c.name))
                continue;
            run(Dialect::addColumnSql(kind, t.name, c));
            report.addedColumns << t.name + QLatin1Char('.') + c.name;
        }
        // A text column whose definition grew is widened in place where the server can.
        const QHash<QString, Dialect::StoredColumn> storedCols = stored.value(t.name);
        bool grew = false;
        for (const ColumnDef& c : t.columns) {
            const auto was = storedCols.constFind(c.name);
            const int stored = was != storedCols.cend() && was->type == ColType::Varchar ? was->length : 0;
            if (c.length <= 0 || stored <= 0 || stored >= c.length)
                continue;
            if (kind != DbKind::SQLite)
                for (const QString& sql : Dialect::widenTextColumnSql(db, t.name, c))
                    run(sql);
            report.widenedColumns << t.name + QLatin1Char('.') + c.name;
            grew = true;
        }
        // A column whose type changed since the database was made is converted, its values kept. When a
        // value would not take the new type the column keeps its type and the value is reported.
        QSet<QString> keep;
        for (const ColumnDef& c : t.columns) {
            const auto was = storedCols.constFind(c.name);
            if (was == storedCols.cend() || Dialect::retypeOf(*was, c) == Dialect::Retype::None)
                continue;
            const QStringList faults = unconvertible(db, t, c, *was);
            if (!faults.isEmpty()) {
                report.unconvertedValues << faults;
                keep.insert(c.name);
                continue;
            }
            if (kind != DbKind::SQLite)
                for (const QString& sql : Dialect::retypeColumnSql(db, t.name, *was, c))
                    run(sql);
            report.retypedColumns << t.name + QLatin1Char('.') + c.name;
            grew = true;
        }
        // A primary key made otherwise by an earlier release takes today's columns, unless rows would
        // break it. The columns it reads must exist first.
        const Dialect::StoredKey storedKey = storedKeys.value(t.name);
        TableDef rebuilt = t;
        const bool keyChanged = !t.primaryKey.isEmpty() && upper(t.primaryKey) != storedKey.columns;
        if (keyChanged) {
            if (kind == DbKind::PostgreSQL) {
                Dialect::execBatch(db, batch);
                batch.clear();
            }
            const QStringList faults =
                keyBreakers(db, t.name, QStringLiteral("key"), upper(t.primaryKey), true);
            if (!faults.isEmpty()) {
                report.keyFaults << faults;
                // A table made again for another reason keeps its old key meanwhile.
                rebuilt.primaryKey = storedKey.columns;
            } else {
                if (kind != DbKind::SQLite) {
                    if (!storedKey.name.isEmpty())
                        run(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(t.name, storedKey.name));
                    run(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)")
                            .arg(t.name, t.primaryKey.join(QStringLiteral(", "))));
                }
                report.changedKeys << t.name;
                grew = true;
            }
        }
        // SQLite keeps the length, the type and the key in the table's DDL: the table is made again,
        // keeping its indexes.
        if (grew && kind == DbKind::SQLite)
            for (const QString& sql : Dialect::rebuildTableSql(db, rebuilt, keep))
                run(sql);
        const QHash<QString, Dialect::StoredKey> storedIndexes = allStoredIndexes.value(t.name);
        for (const IndexDef& ix : t.indexes) {
            if (!indexes.contains(ix.name)) {
                run(Dialect::createIndexSql(kind, t.name, ix));
                report.createdIndexes << ix.name;
                continue;
            }
            // An index of today's name made otherwise by an earlier release is made again.
            const auto was = storedIndexes.constFind(ix.name);
            if (was == storedIndexes.cend() ||
                (was->columns == upper(ix.columns) && was->unique == ix.unique))
                continue;
            if (ix.unique) {
                if (kind == DbKind::PostgreSQL) {
                    Dialect::execBatch(db, batch);
                    batch.clear();
                }
                const QStringList faults = keyBreakers(db, t.name, QStringLiteral("unique index ") + ix.name,
                                                       upper(ix.columns), false);
                if (!faults.isEmpty()) {
                    report.keyFaults << faults;
                    continue;
                }
            }
            run(QStringLiteral("DROP INDEX %1").arg(ix.name));
            run(Dialect::createIndexSql(kind, t.name, ix));
            report.changedKeys << t.name + QLatin1Char('.') + ix.name;
        }
    }
    Dialect::execBatch(db, batch);
    if (kind == DbKind::SQLite)
        reindexAfterCollationChange(db, !existing.isEmpty(), report);
    for (const RowsDef& r : All_Rows_Defs())
        if (only.isEmpty() || only.contains(r.table)) {
            report.rowsInserted += loadRows(db, r);
            correctShippedRows(db, r, report);
        }
    tx.commit();
    for (const QString& fault : report.unconvertedValues)
        Write_Log(QStringLiteral("Schema step: %1").arg(fault));
    for (const QString& fault : report.reindexFaults)
        Write_Log(QStringLiteral("Schema step: %1").arg(fault));
    for (const QString& fault : report.keyFaults)
        Write_Log(QStringLiteral("Schema step: %1 keep the key from today's definition").arg(fault));
    return report;
}
