#include "core/db/row_inserter.h"

#include "core/db/column_check.h"
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/kept_statements.h"
#include "core/db/schema_def.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Values bound in one statement at most: SQLite's smallest limit is 999.
constexpr qsizetype kValuesPerStatement = 900;

// The parameter of the k-th value of a statement, "V<k>", and its mark ":V<k>": named once for every
// inserter, as a writer of many rows would otherwise name every value of every row again.
QString valueParam(qsizetype k) {
    static const std::vector<QString> names = [] {
        std::vector<QString> all;
        all.reserve(size_t(kValuesPerStatement));
        for (qsizetype i = 0; i < kValuesPerStatement; ++i)
            all.push_back(QStringLiteral("V%1").arg(i));
        return all;
    }();
    // A row wider than a statement's values (never in the catalogue) is named as it comes.
    return k < kValuesPerStatement ? names[size_t(k)] : QStringLiteral("V%1").arg(k);
}

// The marks of the values first..first + count - 1, in parentheses: one row of a statement.
QString rowMarks(qsizetype first, qsizetype count) {
    QString out = QStringLiteral("(");
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += QLatin1Char(':') + valueParam(first + i);
    }
    return out + QLatin1Char(')');
}

// The catalogue's column of that name. Writers mostly name the columns in the catalogue's order and
// spelling: the search starts after the column found last (`next`) and compares exactly; any other
// name is found by the case-insensitive search.
const ColumnDef* columnOf(const TableDef& def, const QString& name, size_t& next) {
    const size_t n = def.columns.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t at = (next + k) % n;
        if (def.columns[at].name == name) {
            next = at + 1;
            return &def.columns[at];
        }
    }
    return def.column(name);
}

} // namespace

struct Sql_Row_Inserter::Impl {
    QString head; // "insert into <table> (<columns>) values "
    QStringList columns;
    std::vector<const ColumnDef*> defs;
    TQZRZQQuery query;
    // The statements of many rows by their number of rows, built and prepared once per inserter.
    std::map<qsizetype, std::unique_ptr<TQZRZQQuery>> many;
    bool keptOnServer = false;
};

Sql_Row_Inserter::Sql_Row_Inserter(const QString& table, const QStringList& columns, bool keptOnServer)
    : d(std::make_unique<Impl>()) {
    d->columns = columns;
    d->keptOnServer = keptOnServer;
    const TableDef* def = Find_Table_Def(table);
    d->defs.reserve(size_t(columns.size()));
    size_t next = 0;
    for (const QString& c : columns)
        d->defs.push_back(def ? columnOf(*def, c, next) : nullptr);
    d->head = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QStringLiteral(", ")));
    d->query.setDatabaseNumber(0);
    if (keptOnServer)
        Keep_On_Server(d->query);
    d->query.setSqlText(d->head + rowMarks(0, columns.size()));
}

Sql_Row_Inserter::~Sql_Row_Inserter() = default;

namespace {

void checkWidth(const QVariantList& values, const QStringList& columns) {
    if (values.size() != columns.size())
        throw DbError(DbError::Kind::General,
                      QStringLiteral("%1 values for %2 columns").arg(values.size()).arg(columns.size()));
}

} // namespace

void Sql_Row_Inserter::insert(const QVariantList& values) {
    checkWidth(values, d->columns);
    for (qsizetype i = 0; i < values.size(); ++i)
        d->query.ParamByName(valueParam(i))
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
        std::unique_ptr<TQZRZQQuery>& q = d->many[n];
        if (!q) {
            QString text = d->head;
            for (qsizetype r = 0; r < n; ++r) {
                if (r > 0)
                    text += QStringLiteral(", ");
                text += rowMarks(r * width, width);
            }
            q = std::make_unique<TQZRZQQuery>();
            q->setDatabaseNumber(0);
            if (d->keptOnServer)
                Keep_On_Server(*q);
            q->setSqlText(text);
        }
        for (qsizetype r = 0; r < n; ++r)
            for (qsizetype i = 0; i < width; ++i)
                q->ParamByName(valueParam(r * width + i)).setValue(checked[first + r][i]);
        q->ExecSQL();
    }
}
