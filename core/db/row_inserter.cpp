#include "core/db/row_inserter.h"

#include "core/db/column_check.h"
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/kept_statements.h"
#include "core/db/schema_def.h"

#include <QHash>
#include <algorithm>
#include <vector>

struct Sql_Row_Inserter::Impl {
    QString head; // "insert into <table> (<columns>) values "
    QStringList columns;
    QStringList params;
    std::vector<const ColumnDef*> defs;
    TQZRZQQuery query;
    bool keptOnServer = false;
};

Sql_Row_Inserter::Sql_Row_Inserter(const QString& table, const QStringList& columns, bool keptOnServer)
    : d(std::make_unique<Impl>()) {
    d->columns = columns;
    d->keptOnServer = keptOnServer;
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
    d->head = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QStringLiteral(", ")));
    d->query.setDatabaseNumber(0);
    if (keptOnServer)
        Keep_On_Server(d->query);
    d->query.setSqlText(d->head + QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

Sql_Row_Inserter::~Sql_Row_Inserter() = default;

namespace {

void checkWidth(const QVariantList& values, const QStringList& columns) {
    if (values.size() != columns.size())
        throw DbError(DbError::Kind::General,
                      QStringLiteral("%1 values for %2 columns").arg(values.size()).arg(columns.size()));
}

// Values bound in one statement at most: SQLite's smallest limit is 999.
constexpr qsizetype kValuesPerStatement = 900;

} // namespace

void Sql_Row_Inserter::insert(const QVariantList& values) {
    checkWidth(values, d->columns);
    for (qsizetype i = 0; i < values.size(); ++i)
        d->query.ParamByName(d->params[i])
            .setValue(Checked_Column_Value(d->defs[size_t(i)], d->columns[i], values[i]));
    d->query.ExecSQL();
}

void Sql_Row_Inserter::insertRows(const QList<QVariantList>& rows) {
    const qsizetype width = d->columns.size();
    QList<QVariantList> checked;
    checked.reserve(rows.size());
    for (const QVariantList& values : rows) {
        checkWidth(values, d->columns);
        QVariantList row;
        row.reserve(width);
        for (qsizetype i = 0; i < width; ++i)
            row << Checked_Column_Value(d->defs[size_t(i)], d->columns[i], values[i]);
        checked << row;
    }
    const qsizetype perStatement =
        std::max<qsizetype>(1, kValuesPerStatement / std::max<qsizetype>(1, width));
    for (qsizetype first = 0; first < checked.size(); first += perStatement) {
        const qsizetype n = std::min(perStatement, checked.size() - first);
        QStringList tuples;
        for (qsizetype r = 0; r < n; ++r) {
            QStringList marks;
            for (qsizetype i = 0; i < width; ++i)
                marks << QStringLiteral(":R%1_%2").arg(r).arg(i);
            tuples << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        if (d->keptOnServer)
            Keep_On_Server(q);
        q.setSqlText(d->head + tuples.join(QStringLiteral(", ")));
        for (qsizetype r = 0; r < n; ++r)
            for (qsizetype i = 0; i < width; ++i)
                q.ParamByName(QStringLiteral("R%1_%2").arg(r).arg(i)).setValue(checked[first + r][i]);
        q.ExecSQL();
    }
}
