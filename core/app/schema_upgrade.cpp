/*
 * Walks the steps of one upgrade round in their order and turns each into statements for the
 * connected database's dialect, handing every statement to the caller's run callback.
 */
#include "core/app/schema_upgrade.h"

#include "core/db/db_connection.h"

void Run_Upgrade_Round(
    TZQ_DATABASE_OBJECT* database, UpgradeRound round, const std::function<void(const QString& sql)>& run,
    const std::function<void(const QSqlDatabase& db, DbKind kind, const UpgradeStep& step)>& present) {
    DbBinding binding(database);
    const QSqlDatabase db = binding.database();
    const DbKind kind = Dialect::kindOf(db);
    for (const UpgradeStep& step : Upgrade_Steps(round)) {
        const QString& table = step.table->name;
        if (step.columns.empty()) {
            if (!Dialect::tableExists(db, table))
                for (const QString& sql : Dialect::createTableSql(kind, *step.table))
                    run(sql);
            continue;
        }
        const ColumnDef& test = *step.columns.front();
        if (Dialect::columnExists(db, table, test.name)) {
            if (present)
                present(db, kind, step);
            continue;
        }
        // The other columns are looked up one by one, so a table that already holds some of them
        // gets just the missing ones; the test column is known to be missing from the check above.
        for (const ColumnDef* c : step.columns)
            if (c == &test || !Dialect::columnExists(db, table, c->name))
                run(Dialect::addColumnSql(kind, table, *c));
    }
}
