#include "core/db/schema_step.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"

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
    const QHash<QString, QHash<QString, int>> textLengths = Dialect::textLengthsOfAllTables(db);
    const QSet<QString> indexes(indexList.cbegin(), indexList.cend());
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
        // A text column whose definition grew is widened; a longer stored length stays, as rows may use it.
        const QHash<QString, int> lengths = textLengths.value(t.name);
        bool grew = false;
        for (const ColumnDef& c : t.columns) {
            const int stored = lengths.value(c.name);
            if (c.length <= 0 || stored <= 0 || stored >= c.length)
                continue;
            if (kind != DbKind::SQLite)
                for (const QString& sql : Dialect::widenTextColumnSql(db, t.name, c))
                    run(sql);
            report.widenedColumns << t.name + QLatin1Char('.') + c.name;
            grew = true;
        }
        // A text column that became a number or a date-time is changed in place, its values converted.
        for (const ColumnDef& c : t.columns) {
            if (!Dialect::isRetypedTextColumn(c, lengths.value(c.name)))
                continue;
            if (kind != DbKind::SQLite)
                for (const QString& sql : Dialect::retypeTextColumnSql(db, t.name, c))
                    run(sql);
            report.retypedColumns << t.name + QLatin1Char('.') + c.name;
            grew = true;
        }
        // SQLite keeps the length and the type in the table's DDL: the table is made again, keeping its
        // indexes.
        if (grew && kind == DbKind::SQLite)
            for (const QString& sql : Dialect::rebuildTableSql(db, t))
                run(sql);
        for (const IndexDef& ix : t.indexes) {
            if (indexes.contains(ix.name))
                continue;
            run(Dialect::createIndexSql(kind, t.name, ix));
            report.createdIndexes << ix.name;
        }
    }
    Dialect::execBatch(db, batch);
    for (const RowsDef& r : All_Rows_Defs())
        if (only.isEmpty() || only.contains(r.table))
            report.rowsInserted += loadRows(db, r);
    tx.commit();
    return report;
}
