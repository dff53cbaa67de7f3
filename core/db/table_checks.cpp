/*
 * Answers yes-or-no questions by opening a select and watching for an exception: a query that
 * opens gives true. A lost connection therefore looks the same as a missing table.
 */
#include "core/db/table_checks.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"

#include <exception>

bool Table_Exists(const QString& tableName) {
    const QString name = tableName.trimmed();
    // The name is joined into the SQL text, as a table name cannot be a bound value, so this check
    // must come first.
    if (!Dialect::isIdentifier(name))
        return false;
    try {
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText(QStringLiteral("select * from ") + name + Dialect::limitClause(q.dbKind(), 1));
        q.Open();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Batch_Line_Exists(int lineId, int operationCode) {
    try {
        if (operationCode >= 0)
            Open_Sql(QStringLiteral("select * from XQ_BATCH_LINES where ID = :ID and BLINE_OPER_CODE = :OP"),
                     {{"ID", lineId}, {"OP", operationCode}});
        else
            Open_Sql(QStringLiteral("select * from XQ_BATCH_LINES where ID = :ID"), {{"ID", lineId}});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
