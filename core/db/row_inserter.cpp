#include "core/db/row_inserter.h"

#include "core/db/column_check.h"
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/schema_def.h"

#include <QHash>
#include <vector>

struct Sql_Row_Inserter::Impl {
    QStringList columns;
    QStringList params;
    std::vector<const ColumnDef*> defs;
    TQZRZQQuery query;
};

Sql_Row_Inserter::Sql_Row_Inserter(const QString& table, const QStringList& columns)
    : d(std::make_unique<Impl>()) {
    d->columns = columns;
    // Names as the catalogue spells them are found at once; others by the case-insensitive search.
    const TableDef* def = Find_Table_Def(table);
    QHash<QString, const ColumnDef*> byName;
    if (def)
        for (const ColumnDef& c : def->columns)
            byName.insert(c.name, &c);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        d->params << QStringLiteral("P%1").arg(i);
        marks << QLatin1Char(':') + d->params.last();
        const ColumnDef* col = byName.value(columns[i], nullptr);
        d->defs.push_back(col || !def ? col : def->column(columns[i]));
    }
    d->query.setDatabaseNumber(0);
    d->query.setSqlText(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
}

Sql_Row_Inserter::~Sql_Row_Inserter() = default;

void Sql_Row_Inserter::insert(const QVariantList& values) {
    if (values.size() != d->columns.size())
        throw DbError(DbError::Kind::General,
                      QStringLiteral("%1 values for %2 columns").arg(values.size()).arg(d->columns.size()));
    for (qsizetype i = 0; i < values.size(); ++i)
        d->query.ParamByName(d->params[i])
            .setValue(Checked_Column_Value(d->defs[size_t(i)], d->columns[i], values[i]));
    d->query.ExecSQL();
}
