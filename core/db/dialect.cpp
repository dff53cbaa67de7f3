/*
 * Holds what differs between SQLite, PostgreSQL and ODBC: questions to the catalogue, DDL, changes
 * of a column's type, literals, error kinds and the running of statements. The functions that read
 * a whole schema key their maps by upper-case names, so a definition can be compared however the
 * server spells a name. A type change goes from storedColumnsOfAllTables to retypeOf, which picks
 * the conversion, and on to retypeColumnSql for a server or rebuildTableSql for SQLite; these
 * return statements for the caller to run. A failed statement becomes a DbError in toDbError,
 * which also calls the lost-connection hook. The parameter, ordering, splitting and word routines
 * near the end share one scanner that steps over quotes and comments.
 */
#include "core/db/dialect.h"
#include "core/db/db.h"
#include "core/db/prefix_like.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtMath>
#include <atomic>

namespace Dialect {

namespace {

// Null means that nobody listens. It is atomic because an error can be turned into a DbError on a
// worker thread while another thread sets the hook.
std::atomic<void (*)(const QString&)> g_lostConnectionHook{nullptr};

// Runs a catalogue question; a failure is a database error like any other.
QSqlQuery ask(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(db);
    // Has to be set before the query runs. The callers walk the result once with next(), so the
    // driver need not keep rows already read.
    q.setForwardOnly(true);
    // Both ways of running end in one flag: a failed prepare gives false without executing, and
    // its error is still in lastError for the throw below.
    const bool ok = values.isEmpty() ? q.exec(sql) : [&] {
        if (!q.prepare(sql))
            return false;
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec();
    }();
    if (!ok)
        throw toDbError(db, q.lastError(), sql);
    return q;
}

// Table and column names cannot be bound as values and go into the statement as text, so they are
// checked here first. A name with a schema in front, such as "s.t", is refused because of its dot.
void requireIdentifier(const QString& name) {
    if (!isIdentifier(name))
        throw DbError(DbError::Kind::Syntax,
                      QStringLiteral("Not a plain table or column name: %1").arg(name));
}

QString numberOrText(const QString& v) {
    return v;
} // defaults are checked by the definition parser

// A flag counts as text because it holds 'T' or 'F'. columnDdl goes by this answer for the default
// '' of an added column and for SQLite's NOCASE collation.
bool isText(ColType t) {
    return t == ColType::Varchar || t == ColType::Flag || t == ColType::Text;
}

} // namespace

// Looks at the driver's name alone and asks the server nothing, so it costs little to call before
// each statement.
DbKind kindOf(const QSqlDatabase& db) {
    const QString d = db.driverName();
    if (d == QLatin1String("QSQLITE"))
        return DbKind::SQLite;
    if (d == QLatin1String("QPSQL"))
        return DbKind::PostgreSQL;
    if (d == QLatin1String("QODBC"))
        return DbKind::ODBC;
    return DbKind::Unknown;
}

QString qtDriver(DbKind kind) {
    switch (kind) {
    case DbKind::SQLite:
        return QStringLiteral("QSQLITE");
    case DbKind::PostgreSQL:
        return QStringLiteral("QPSQL");
    case DbKind::ODBC:
        return QStringLiteral("QODBC");
    case DbKind::Unknown:
        break;
    }
    return QString();
}

// Bool is not among these types: literal writes it as 1 or 0, where its text form would be "true"
// or "false".
bool isIntegerType(int id) {
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// At least one character is needed and the first may not be a digit, so "A1" and "_x" pass while
// "", "1A" and "A B" do not.
bool isIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QStringList tableNames(const QSqlDatabase& db) {
    QStringList names;
    const auto firstColumn = [&db, &names](const QString& sql) {
        QSqlQuery q = ask(db, sql);
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    // The names left out are tables SQLite makes for itself, such as the sqlite_sequence that
    // comes with an AUTOINCREMENT column.
    if (kindOf(db) == DbKind::SQLite)
        return firstColumn(QStringLiteral("select name from sqlite_master where type = 'table' and name not "
                                          "like 'sqlite_%' order by name"));
    if (kindOf(db) == DbKind::PostgreSQL)
        return firstColumn(
            QStringLiteral("select table_name from information_schema.tables where table_schema "
                           "= current_schema() and table_type = 'BASE TABLE' order by table_name"));
    for (const QString& t : db.tables(QSql::Tables))
        names << t;
    return names;
}

bool tableExists(const QSqlDatabase& db, const QString& table) {
    requireIdentifier(table);
    if (kindOf(db) == DbKind::SQLite) {
        QSqlQuery q = ask(
            db, QStringLiteral("select count(*) from sqlite_master where type = 'table' and upper(name) = ?"),
            {table.toUpper()});
        return q.next() && q.value(0).toInt() > 0;
    }
    // PostgreSQL folds names written without quotes to lower case, and the DDL built here quotes
    // none, so the name is lowered before it is compared with the catalogue.
    if (kindOf(db) == DbKind::PostgreSQL) {
        QSqlQuery q =
            ask(db,
                QStringLiteral("select count(*) from information_schema.tables where table_schema = "
                               "current_schema() and table_name = ?"),
                {table.toLower()});
        return q.next() && q.value(0).toInt() > 0;
    }
    // Qt may put a schema in front of the name; the last section after a dot is compared, so
    // "dbo.ITEMS" matches "items".
    for (const QString& t : db.tables(QSql::Tables))
        if (t.section(QLatin1Char('.'), -1).compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Gives the names in the table's own order. On SQLite and PostgreSQL an unknown table is no error
// but an empty list, which columnExists then reads as "no such column".
QStringList columnNames(const QSqlDatabase& db, const QString& table) {
    requireIdentifier(table);
    QStringList cols;
    if (kindOf(db) == DbKind::SQLite) {
        QSqlQuery q = ask(db, QStringLiteral("pragma table_info(%1)").arg(table));
        while (q.next())
            cols << q.value(1).toString();
        return cols;
    }
    if (kindOf(db) == DbKind::PostgreSQL) {
        QSqlQuery q =
            ask(db,
                QStringLiteral("select column_name from information_schema.columns where table_schema = "
                               "current_schema() and table_name = ? order by ordinal_position"),
                {table.toLower()});
        while (q.next())
            cols << q.value(0).toString();
        return cols;
    }
    const QSqlRecord r = db.record(table);
    for (int i = 0; i < r.count(); ++i)
        cols << r.fieldName(i);
    return cols;
}

bool columnExists(const QSqlDatabase& db, const QString& table, const QString& column) {
    requireIdentifier(column);
    for (const QString& c : columnNames(db, table))
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The answer is in lower case, and empty when the column is missing. SQLite gives the type as the
// DDL wrote it, length included ("varchar(25)"), while the server gives its bare name ("character
// varying"), so the two cannot be compared with each other.
QString columnType(const QSqlDatabase& db, const QString& table, const QString& column) {
    requireIdentifier(table);
    requireIdentifier(column);
    if (kindOf(db) == DbKind::SQLite) {
        QSqlQuery q = ask(db, QStringLiteral("pragma table_info(%1)").arg(table));
        while (q.next())
            if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
                return q.value(2).toString().toLower();
        return QString();
    }
    QSqlQuery q = ask(db,
                      QStringLiteral("select data_type from information_schema.columns where table_schema = "
                                     "current_schema() and table_name = ? and column_name = ?"),
                      {table.toLower(), column.toLower()});
    return q.next() ? q.value(0).toString().toLower() : QString();
}

// Unlike indexesOfAllTables, this also lists the indexes the database created by itself behind a
// key. The names come back in upper case whatever their stored spelling.
QStringList indexNames(const QSqlDatabase& db, const QString& table) {
    requireIdentifier(table);
    QStringList names;
    QSqlQuery q =
        kindOf(db) == DbKind::SQLite
            ? ask(db,
                  QStringLiteral(
                      "select name from sqlite_master where type = 'index' and upper(tbl_name) = ?"),
                  {table.toUpper()})
            : ask(db,
                  QStringLiteral("select indexname from pg_indexes where schemaname = current_schema() and "
                                 "tablename = ?"),
                  {table.toLower()});
    while (q.next())
        names << q.value(0).toString().toUpper();
    return names;
}

QHash<QString, QStringList> columnsOfAllTables(const QSqlDatabase& db) {
    QHash<QString, QStringList> out;
    const DbKind kind = kindOf(db);
    if (kind != DbKind::SQLite && kind != DbKind::PostgreSQL) {
        for (const QString& t : tableNames(db))
            out.insert(t.toUpper(), columnNames(db, t));
        return out;
    }
    QSqlQuery q = ask(
        db,
        kind == DbKind::SQLite
            ? QStringLiteral("select m.name, p.name from sqlite_master m join pragma_table_info(m.name) p "
                             "where m.type = 'table' order by m.name, p.cid")
            : QStringLiteral("select table_name, column_name from information_schema.columns where "
                             "table_schema = current_schema() order by table_name, ordinal_position"));
    while (q.next())
        out[q.value(0).toString().toUpper()] << q.value(1).toString();
    return out;
}

QHash<QString, StoredKey> primaryKeysOfAllTables(const QSqlDatabase& db) {
    QHash<QString, StoredKey> out;
    const bool sqlite = kindOf(db) == DbKind::SQLite;
    QSqlQuery q =
        ask(db, sqlite ? QStringLiteral("select m.name, p.name, 'pk' from sqlite_master m join "
                                        "pragma_table_info(m.name) p where m.type = 'table' and p.pk > 0 "
                                        "order by m.name, p.pk")
                       : QStringLiteral(
                             "select t.table_name, k.column_name, t.constraint_name from "
                             "information_schema.table_constraints t join "
                             "information_schema.key_column_usage k on k.constraint_name = "
                             "t.constraint_name and k.table_schema = t.table_schema and k.table_name = "
                             "t.table_name where t.constraint_type = 'PRIMARY KEY' and t.table_schema = "
                             "current_schema() order by t.table_name, k.ordinal_position"));
    while (q.next()) {
        StoredKey& key = out[q.value(0).toString().toUpper()];
        key.name = q.value(2).toString();
        key.unique = true;
        key.columns << q.value(1).toString().toUpper();
    }
    return out;
}

QHash<QString, QHash<QString, StoredKey>> indexesOfAllTables(const QSqlDatabase& db) {
    QHash<QString, QHash<QString, StoredKey>> out;
    const bool sqlite = kindOf(db) == DbKind::SQLite;
    // SQLite's own indexes behind a key have no SQL text; a server's are marked primary.
    QSqlQuery q = ask(
        db, sqlite
                ? QStringLiteral("select m.tbl_name, m.name, i.name, upper(m.sql) like 'CREATE UNIQUE%' from "
                                 "sqlite_master m join pragma_index_info(m.name) i where m.type = 'index' "
                                 "and m.sql is not null order by m.tbl_name, m.name, i.seqno")
                : QStringLiteral("select t.relname, c.relname, a.attname, x.indisunique from pg_index x join "
                                 "pg_class c on c.oid = x.indexrelid join pg_class t on t.oid = x.indrelid "
                                 "join pg_attribute a on a.attrelid = t.oid and a.attnum = any(x.indkey) "
                                 "where t.relnamespace = current_schema()::regnamespace and not "
                                 "x.indisprimary order by t.relname, c.relname, "
                                 "array_position(x.indkey::int2[], a.attnum)"));
    // Each row is one column of one index. The first row creates the entry and later ones append
    // to it, so the sort by seqno on SQLite, or by place in indkey on the server, is what keeps
    // the columns in index order.
    while (q.next()) {
        StoredKey& index = out[q.value(0).toString().toUpper()][q.value(1).toString().toUpper()];
        index.name = q.value(1).toString();
        index.unique = q.value(3).toBool();
        index.columns << q.value(2).toString().toUpper();
    }
    return out;
}

QStringList allIndexNames(const QSqlDatabase& db) {
    QStringList names;
    QSqlQuery q =
        kindOf(db) == DbKind::SQLite
            ? ask(db, QStringLiteral("select name from sqlite_master where type = 'index'"))
            : ask(db, QStringLiteral("select indexname from pg_indexes where schemaname = current_schema()"));
    while (q.next())
        names << q.value(0).toString().toUpper();
    return names;
}

namespace {

// The length checks of a citext column as the server prints them: "CHECK ((char_length((col)::text) <= 25))".
const QRegularExpression& lengthCheckPattern() {
    // Capture 1 is the column and capture 2 the limit. The inner parentheses and the cast are
    // optional, so both "char_length((code)::text) <= 25" and "char_length(code) <= 25" give
    // "code" and 25.
    static const QRegularExpression re(
        QStringLiteral("char_length\\(\\(?([A-Za-z_][A-Za-z0-9_]*)\\)?(?:::[a-z ]+)?\\)\\s*<=\\s*(\\d+)"));
    return re;
}

// "VARCHAR(25)" -> 25; 0 for any other declared type.
int declaredLength(const QString& type) {
    // Blanks are allowed and case is ignored, so "varchar ( 40 )" gives 40. A TEXT, or a VARCHAR
    // without a number, gives 0, which the callers take as "no limit".
    static const QRegularExpression re(QStringLiteral("^\\s*(?:N?VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The readers of this text take its columns by number: table, constraint name, and the check as
// the server prints it. It returns every check of the schema, so each reader still has to match
// the definition against lengthCheckPattern.
const QString pgTableChecks = QStringLiteral(
    "select c.relname, k.conname, pg_get_constraintdef(k.oid) from pg_constraint k join pg_class c on "
    "c.oid = k.conrelid where c.relnamespace = current_schema()::regnamespace and k.contype = 'c'");

} // namespace

// Only columns with a limit get an entry; one that is missing here has no limit or does not exist.
QHash<QString, QHash<QString, int>> textLengthsOfAllTables(const QSqlDatabase& db) {
    QHash<QString, QHash<QString, int>> out;
    if (kindOf(db) == DbKind::SQLite) {
        QSqlQuery q = ask(db, QStringLiteral("select m.name, p.name, p.type from sqlite_master m join "
                                             "pragma_table_info(m.name) p where m.type = 'table'"));
        while (q.next())
            if (const int n = declaredLength(q.value(2).toString()); n > 0)
                out[q.value(0).toString().toUpper()].insert(q.value(1).toString().toUpper(), n);
        return out;
    }
    QSqlQuery q = ask(db, QStringLiteral("select table_name, column_name, character_maximum_length from "
                                         "information_schema.columns where table_schema = current_schema() "
                                         "and character_maximum_length is not null"));
    while (q.next())
        out[q.value(0).toString().toUpper()].insert(q.value(1).toString().toUpper(), q.value(2).toInt());
    // Read after the declared lengths, so that for a column with both, the number in the check
    // replaces the declared one.
    QSqlQuery c = ask(db, pgTableChecks);
    while (c.next()) {
        const QRegularExpressionMatch m = lengthCheckPattern().match(c.value(2).toString());
        if (m.hasMatch())
            out[c.value(0).toString().toUpper()].insert(m.captured(1).toUpper(), m.captured(2).toInt());
    }
    return out;
}

namespace {

// PostgreSQL: the statements that drop the length checks of a column.
QStringList dropLengthChecksSql(const QSqlDatabase& db, const QString& table, const QString& column) {
    // The length checks added in this unit are given no name, so the server chooses one; it has to
    // be read back from the catalogue before the check can be dropped.
    QStringList out;
    QSqlQuery c = ask(db, pgTableChecks);
    while (c.next()) {
        const QRegularExpressionMatch m = lengthCheckPattern().match(c.value(2).toString());
        if (c.value(0).toString().compare(table, Qt::CaseInsensitive) == 0 && m.hasMatch() &&
            m.captured(1).compare(column, Qt::CaseInsensitive) == 0)
            out << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(table, c.value(1).toString());
    }
    return out;
}

// DateTime is among the numbers because columnDdl stores it as DOUBLE PRECISION.
bool isNumberType(ColType type) {
    return type == ColType::Int || type == ColType::BigInt || type == ColType::Real ||
           type == ColType::DateTime;
}

// A text value copied into a number column: blank gives null, a number its value.
QString textAsNumberSql(DbKind kind, const ColumnDef& col) {
    const bool whole = col.type == ColType::Int || col.type == ColType::BigInt;
    if (kind == DbKind::SQLite)
        return QStringLiteral("CAST(NULLIF(TRIM(%1), '') AS %2)")
            .arg(col.name, whole ? QStringLiteral("INTEGER") : QStringLiteral("REAL"));
    // For example ' 12 ' becomes 12, and '   ' is trimmed to '', which NULLIF turns into null. A
    // text such as '12.5' cannot be cast to bigint, so for a whole-number column the statement
    // fails instead of dropping the fraction.
    return QStringLiteral("NULLIF(trim(%1::text), '')::%2")
        .arg(col.name, whole ? QStringLiteral("bigint") : QStringLiteral("double precision"));
}

} // namespace

// A length above 0 says that the database still holds the column as a limited text while the
// definition now wants a number. A text without a limit has length 0 and is not recognised here;
// retypeOf covers that case.
bool isRetypedTextColumn(const ColumnDef& col, int storedTextLength) {
    return storedTextLength > 0 && isNumberType(col.type);
}

QStringList retypeTextColumnSql(const QSqlDatabase& db, const QString& table, const ColumnDef& col) {
    requireIdentifier(table);
    requireIdentifier(col.name);
    const DbKind kind = kindOf(db);
    if (kind == DbKind::SQLite)
        throw DbError(DbError::Kind::Syntax,
                      QStringLiteral("%1.%2: SQLite changes a column's type by rebuilding its table")
                          .arg(table, col.name));
    // Whatever is neither Int nor BigInt becomes DOUBLE PRECISION, so the column is expected to
    // have passed isRetypedTextColumn.
    const QString type = col.type == ColType::Int      ? QStringLiteral("INTEGER")
                         : col.type == ColType::BigInt ? QStringLiteral("BIGINT")
                                                       : QStringLiteral("DOUBLE PRECISION");
    // The order is needed. A check on char_length does not fit a number, and the server cannot
    // always cast the old text default to the new type; either would stop the change of type. They
    // go first, and the definition's default is set again at the end.
    QStringList out = dropLengthChecksSql(db, table, col.name);
    out << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(table, col.name)
        << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %4")
               .arg(table, col.name, type, textAsNumberSql(kind, col));
    if (col.type == ColType::DateTime || !col.defaultValue.isEmpty())
        out << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3")
                   .arg(table, col.name, col.defaultValue.isEmpty() ? QStringLiteral("0") : col.defaultValue);
    return out;
}

QStringList widenTextColumnSql(const QSqlDatabase& db, const QString& table, const ColumnDef& col) {
    requireIdentifier(table);
    requireIdentifier(col.name);
    if (kindOf(db) == DbKind::SQLite)
        throw DbError(
            DbError::Kind::Syntax,
            QStringLiteral("%1.%2: SQLite widens a column by rebuilding its table").arg(table, col.name));
    // A varchar column carries its limit in its type, so a new type is enough. A citext column has
    // it in a check, which is dropped and added again: from 25 to 40 means one DROP CONSTRAINT and
    // one ADD CHECK (char_length(X) <= 40).
    if (columnType(db, table, col.name) == QLatin1String("character varying"))
        return {QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
                    .arg(table, col.name)
                    .arg(col.length)};
    QStringList out = dropLengthChecksSql(db, table, col.name);
    out << QStringLiteral("ALTER TABLE %1 ADD CHECK (char_length(%2) <= %3)")
               .arg(table, col.name)
               .arg(col.length);
    return out;
}

namespace {

// The family of a declared type: SQLite's as written in the table's DDL, PostgreSQL's as the catalogue
// names it.
StoredColumn storedOf(const QString& declared, int length) {
    // The tests go by parts of the name, so their order counts: BIGINT contains INT and has to be
    // caught before it, while SMALLINT is left to the second test and becomes Int. A name that
    // matches none, such as NUMERIC, is marked as not known, and retypeOf then leaves the column
    // alone.
    const QString t = declared.toUpper();
    StoredColumn c;
    if (t == QLatin1String("BIGINT") || t == QLatin1String("INT8")) {
        c.type = ColType::BigInt;
    } else if (t.contains(QLatin1String("INT"))) {
        c.type = ColType::Int;
    } else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
               t.contains(QLatin1String("CLOB"))) {
        // PostgreSQL's length arrives from the catalogue; for SQLite the caller passes 0 and the
        // number is read out of the type. "VARCHAR(25)" thus becomes a Varchar of 25, and "TEXT",
        // with no number, a Text.
        c.length = length > 0 ? length : declaredLength(t);
        c.type = c.length > 0 ? ColType::Varchar : ColType::Text;
    } else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("DOUB")) ||
               t.contains(QLatin1String("FLOA"))) {
        c.type = ColType::Real;
    } else if (t.contains(QLatin1String("BLOB")) || t == QLatin1String("BYTEA")) {
        c.type = ColType::Blob;
    } else {
        c.known = false;
    }
    return c;
}

// Types that hold the same sort of value. Moving between families needs a conversion; within one,
// retypeOf asks for a change only from Int to BigInt and from a limited text to an unlimited one.
enum class Family { Whole, Real, Text, Other };

Family familyOf(ColType t) {
    switch (t) {
    case ColType::Int:
    case ColType::BigInt:
    case ColType::Serial:
        return Family::Whole;
    case ColType::Real:
    case ColType::DateTime:
        return Family::Real;
    case ColType::Varchar:
    case ColType::Flag:
    case ColType::Text:
        return Family::Text;
    case ColType::Blob:
        break;
    }
    return Family::Other;
}

// The text limit a definition sets (0: none).
int limitOf(const ColumnDef& def) {
    return def.type == ColType::Text ? 0 : def.length;
}

// SQLite: the value of column `name` as the rebuilt table's column `def` takes it. The new column's
// affinity finishes the conversion (8.0 into an integer column is 8, 5 into a text column is '5').
QString sqliteConversion(Retype how, const QString& name) {
    // A SQLite column can hold texts and numbers side by side, so the expression looks at the type
    // of each value. For a number, ' 8 ' is trimmed and cast to 8, a blank becomes null, and a
    // value that is no text passes unchanged. For a flag, 0 becomes 'F' and any other number 'T',
    // while texts and nulls stay as they are.
    switch (how) {
    case Retype::ToInteger:
    case Retype::ToReal:
        return QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN CAST(NULLIF(TRIM(%1), '') AS NUMERIC) "
                              "ELSE %1 END")
            .arg(name);
    case Retype::ToFlag:
        return QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN CASE WHEN %1 = 0 THEN 'F' "
                              "ELSE 'T' END ELSE %1 END")
            .arg(name);
    case Retype::ToText:
    case Retype::None:
        break;
    }
    return name;
}

} // namespace

QHash<QString, QHash<QString, StoredColumn>> storedColumnsOfAllTables(const QSqlDatabase& db) {
    QHash<QString, QHash<QString, StoredColumn>> out;
    if (kindOf(db) == DbKind::SQLite) {
        QSqlQuery q = ask(db, QStringLiteral("select m.name, p.name, p.type from sqlite_master m join "
                                             "pragma_table_info(m.name) p where m.type = 'table'"));
        while (q.next())
            out[q.value(0).toString().toUpper()].insert(q.value(1).toString().toUpper(),
                                                        storedOf(q.value(2).toString(), 0));
        return out;
    }
    // citext has no length of its own: its limit is the column's length check.
    QHash<QString, QHash<QString, int>> checks;
    // Collected before the columns are read, because each citext column below needs its limit at
    // once to be told apart as Varchar or Text.
    QSqlQuery c = ask(db, pgTableChecks);
    while (c.next()) {
        const QRegularExpressionMatch m = lengthCheckPattern().match(c.value(2).toString());
        if (m.hasMatch())
            checks[c.value(0).toString().toUpper()].insert(m.captured(1).toUpper(), m.captured(2).toInt());
    }
    QSqlQuery q = ask(db, QStringLiteral("select table_name, column_name, data_type, udt_name, "
                                         "character_maximum_length from information_schema.columns where "
                                         "table_schema = current_schema()"));
    while (q.next()) {
        const QString table = q.value(0).toString().toUpper(), column = q.value(1).toString().toUpper();
        // A type that comes from an extension, as citext does, is reported as USER-DEFINED, with
        // its real name in udt_name.
        const QString type = q.value(2).toString() == QLatin1String("USER-DEFINED") ? q.value(3).toString()
                                                                                    : q.value(2).toString();
        if (type.compare(QLatin1String("citext"), Qt::CaseInsensitive) == 0) {
            // A table or column without a check gives the default 0 here, and the column then
            // counts as an unlimited Text.
            const int length = checks.value(table).value(column);
            out[table].insert(column, StoredColumn{length > 0 ? ColType::Varchar : ColType::Text, length});
        } else {
            out[table].insert(column, storedOf(type, q.value(4).isNull() ? 0 : q.value(4).toInt()));
        }
    }
    return out;
}

Retype retypeOf(const StoredColumn& stored, const ColumnDef& def) {
    const Family was = familyOf(stored.type), now = familyOf(def.type);
    // With a stored type that is not known, a blob on either side or a serial definition there is
    // no conversion to offer, so the column stays as it is.
    if (!stored.known || was == Family::Other || now == Family::Other || def.type == ColType::Serial)
        return Retype::None;
    // Int to BigInt counts as a change; BigInt to Int does not, since the wider column already
    // holds every value of the narrower one. A stored Real or text asks for ToInteger.
    if (now == Family::Whole)
        return was != Family::Whole                                           ? Retype::ToInteger
               : (def.type == ColType::BigInt && stored.type == ColType::Int) ? Retype::ToInteger
                                                                              : Retype::None;
    if (now == Family::Real)
        return was == Family::Real ? Retype::None : Retype::ToReal;
    if (was != Family::Text)
        return def.type == ColType::Flag ? Retype::ToFlag : Retype::ToText;
    // A limited text that became a long one loses its limit; a text that grew is widened in place, and
    // one whose definition is now shorter keeps its length, as its rows may use it.
    return stored.length > 0 && limitOf(def) == 0 ? Retype::ToText : Retype::None;
}

// Tells why one stored value would not survive the conversion, or returns an empty text when it
// would. A null has nothing to convert. A blank text is accepted for a number, as it becomes null,
// unless the definition forbids null.
QString retypeFault(Retype how, const QVariant& value, const ColumnDef& def) {
    if (how == Retype::None || value.isNull())
        return QString();
    const bool isText =
        value.metaType().id() == QMetaType::QString || value.metaType().id() == QMetaType::QByteArray;
    if (how == Retype::ToInteger || how == Retype::ToReal) {
        double d = 0;
        bool ok = false;
        if (isText) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return def.notNull ? QStringLiteral("blank where a number is required") : QString();
            // The C locale reads a decimal point whatever the settings of the machine.
            d = QLocale::c().toDouble(t, &ok);
        } else {
            d = value.toDouble(&ok);
        }
        // Texts such as "inf" and "nan" can be read as doubles, so a successful reading alone does
        // not make a number that can be stored.
        if (!ok || !qIsFinite(d))
            return QStringLiteral("not a number");
        if (how == Retype::ToInteger) {
            // 12.0 passes and 12.5 is refused, so a fraction is reported and not rounded away.
            if (d != std::floor(d))
                return QStringLiteral("not a whole number");
            // The first limit is the largest INTEGER. The second stays a little under 2^63, about
            // 9.223e18, where a double can no longer tell neighbouring whole numbers apart. The
            // sign is dropped before comparing, so -2147483648 is out of range for an Int as well.
            const double top = def.type == ColType::Int ? 2147483647.0 : 9.2e18;
            if (std::fabs(d) > top)
                return QStringLiteral("out of range");
        }
        return QString();
    }
    QString text;
    if (isText) {
        text = value.toString();
    } else if (how == Retype::ToFlag) {
        text = value.toDouble() == 0 ? QStringLiteral("F") : QStringLiteral("T");
    } else if (isIntegerType(value.metaType().id())) {
        text = QString::number(value.toLongLong());
    } else {
        text = QString::number(value.toDouble(), 'g', 15);
    }
    // Measured on the text the value will have after the change: the number 123456 has six
    // characters, so it is refused for a limit of 5 and accepted for 6. A limit of 0 accepts any
    // length.
    const int limit = limitOf(def);
    if (limit > 0 && text.size() > limit)
        return QStringLiteral("longer than %1 characters").arg(limit);
    return QString();
}

QStringList retypeColumnSql(const QSqlDatabase& db, const QString& table, const StoredColumn& stored,
                            const ColumnDef& col) {
    requireIdentifier(table);
    requireIdentifier(col.name);
    const DbKind kind = kindOf(db);
    if (kind == DbKind::SQLite)
        throw DbError(DbError::Kind::Syntax,
                      QStringLiteral("%1.%2: SQLite changes a column's type by rebuilding its table")
                          .arg(table, col.name));
    const Retype how = retypeOf(stored, col);
    QString type, expr;
    const QString& c = col.name;
    switch (how) {
    // An empty list means that nothing has to change, so the caller can run the result without
    // asking retypeOf first.
    case Retype::None:
        return {};
    case Retype::ToInteger:
        type = col.type == ColType::Int ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
        // The way through numeric lets '8.0' become 8, where a direct cast from text to integer
        // would fail. The cast from numeric rounds, so 12.5 would become 13 without an error;
        // retypeFault is what reports such values as "not a whole number".
        expr = QStringLiteral("NULLIF(trim(%1::text), '')::numeric::%2").arg(c, type.toLower());
        break;
    case Retype::ToReal:
        type = QStringLiteral("DOUBLE PRECISION");
        expr = QStringLiteral("NULLIF(trim(%1::text), '')::double precision").arg(c);
        break;
    case Retype::ToFlag:
    case Retype::ToText: {
        const int limit = limitOf(col);
        // citext accepts no length, so the limit of a column that ignores case is not in the type
        // and follows as a check further down. A case-sensitive column carries it in VARCHAR(n).
        type = col.caseSensitive
                   ? (limit > 0 ? QStringLiteral("VARCHAR(%1)").arg(limit) : QStringLiteral("TEXT"))
                   : QStringLiteral("CITEXT");
        expr = how == Retype::ToFlag
                   ? QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %1 = 0 THEN 'F' ELSE 'T' END").arg(c)
                   : QStringLiteral("%1::text").arg(c);
        // The outer parentheses make the cast apply to the whole expression: for a flag X that
        // ignores case the result is "(CASE WHEN X IS NULL THEN NULL WHEN X = 0 THEN 'F' ELSE 'T'
        // END)::citext".
        expr = QStringLiteral("(%1)::%2")
                   .arg(expr, col.caseSensitive ? QStringLiteral("text") : QStringLiteral("citext"));
        break;
    }
    }
    // Old checks and the old default are written for the old type and would stand in the way of
    // the change, so they go first. The new check and default come last, when the column already
    // has the type they are meant for.
    QStringList out = dropLengthChecksSql(db, table, c);
    out << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(table, c)
        << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %4").arg(table, c, type, expr);
    if (familyOf(col.type) == Family::Text && !col.caseSensitive && limitOf(col) > 0)
        out << QStringLiteral("ALTER TABLE %1 ADD CHECK (char_length(%2) <= %3)")
                   .arg(table, c)
                   .arg(limitOf(col));
    if (col.type == ColType::DateTime || !col.defaultValue.isEmpty())
        out << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3")
                   .arg(table, c, col.defaultValue.isEmpty() ? QStringLiteral("0") : col.defaultValue);
    return out;
}

// SQLite cannot alter a column's type, so the table is built anew under a passing name, filled
// from the old one and renamed into its place. The names in keep are in upper case and mark
// columns that stay with their stored type. The list has to run whole and in order: between DROP
// TABLE and the rename, the rows exist only in the _REBUILT table.
QStringList rebuildTableSql(const QSqlDatabase& db, const TableDef& table, const QSet<QString>& keep) {
    requireIdentifier(table.name);
    TableDef fresh = table;
    fresh.name = table.name + QStringLiteral("_REBUILT");
    // Index names are unique in a SQLite database, and the old table still holds them while the
    // new one is created. The IF NOT EXISTS of createIndexSql would skip them without a word, and
    // DROP TABLE would then take the old ones away. They are created after the rename from their
    // stored text instead.
    fresh.indexes.clear();
    // The two lists run in step: copied[i] is the target column and read[i] the expression that
    // fills it. With A changed to a number and B unchanged, the copy reads "(A, B) SELECT CASE ...
    // END, B". A column that only the definition has appears in neither and takes its default.
    QStringList copied, read;
    QSqlQuery q = ask(db, QStringLiteral("pragma table_info(%1)").arg(table.name));
    while (q.next()) {
        const QString name = q.value(1).toString();
        const QString declared = q.value(2).toString().toUpper();
        const StoredColumn stored = storedOf(declared, 0);
        copied << name;
        if (const ColumnDef* def = table.column(name)) {
            if (!keep.contains(name.toUpper())) {
                // A column whose type changed is converted as it is copied.
                read << sqliteConversion(retypeOf(stored, *def), name);
                continue;
            }
            // A column whose values would not all convert keeps the type it has, in its place.
            read << name;
            for (ColumnDef& c : fresh.columns)
                if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
                    // A BLOB column converts nothing on storing, so values of a type that is not
                    // known arrive as they were.
                    c.type = stored.known ? stored.type : ColType::Blob;
                    c.length = stored.length;
                    // The definition's default was written for the new type, which this column
                    // does not get.
                    c.defaultValue.clear();
                }
            continue;
        }
        read << name;
        // A column the definition dropped keeps its rows: it comes along as it was declared.
        ColumnDef kept;
        kept.name = name;
        kept.length = stored.length;
        kept.type = !stored.known ? ColType::Real : stored.type;
        fresh.columns.push_back(kept);
    }
    QStringList indexes;
    // Read before any statement of the list runs, since DROP TABLE removes the table's indexes and
    // triggers. Entries without SQL are the indexes behind keys, which the new table creates by
    // itself. Sorting by type puts the indexes ahead of the triggers.
    QSqlQuery ix = ask(db,
                       QStringLiteral("select sql from sqlite_master where type in ('index', 'trigger') and "
                                      "sql is not null and upper(tbl_name) = ? order by type"),
                       {table.name.toUpper()});
    while (ix.next())
        indexes << ix.value(0).toString();
    QStringList out = createTableSql(DbKind::SQLite, fresh);
    const QString cols = copied.join(QStringLiteral(", "));
    out << QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
               .arg(fresh.name, cols, read.join(QStringLiteral(", ")), table.name)
        << QStringLiteral("DROP TABLE %1").arg(table.name)
        << QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh.name, table.name) << indexes;
    return out;
}

// One column as CREATE TABLE or, with adding set, ALTER TABLE ADD takes it. A Varchar CODE of 25,
// not null and ignoring case, becomes "CODE VARCHAR(25) NOT NULL COLLATE NOCASE CHECK
// (length(CODE) <= 25)" on SQLite and "CODE CITEXT NOT NULL CHECK (char_length(CODE) <= 25)" on
// PostgreSQL.
QString columnDdl(DbKind kind, const ColumnDef& col, bool adding) {
    const bool sqlite = kind == DbKind::SQLite;
    QString type;
    QString check;
    switch (col.type) {
    case ColType::Int:
        type = QStringLiteral("INTEGER");
        break;
    case ColType::BigInt:
        type = QStringLiteral("BIGINT");
        break;
    case ColType::Real:
    case ColType::DateTime:
        type = QStringLiteral("DOUBLE PRECISION");
        break;
    case ColType::Varchar:
    case ColType::Flag:
        if (sqlite || col.caseSensitive)
            type = QStringLiteral("VARCHAR(%1)").arg(col.length);
        else
            type = QStringLiteral("CITEXT");
        // SQLite does not enforce a declared length, and citext has none: say it once, here.
        if (sqlite || !col.caseSensitive)
            check = QStringLiteral(" CHECK (%1(%2) <= %3)")
                        .arg(sqlite ? QStringLiteral("length") : QStringLiteral("char_length"), col.name)
                        .arg(col.length);
        break;
    case ColType::Text:
        type = (sqlite || col.caseSensitive) ? QStringLiteral("TEXT") : QStringLiteral("CITEXT");
        break;
    case ColType::Blob:
        type = sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA");
        break;
    case ColType::Serial:
        // Returns at once because the key is part of the column here: SQLite accepts AUTOINCREMENT
        // only directly on an INTEGER PRIMARY KEY. createTableSql therefore adds no PRIMARY KEY
        // clause for such a table.
        return sqlite ? col.name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")
                      : col.name + QStringLiteral(" SERIAL PRIMARY KEY");
    }
    QString ddl = col.name + QLatin1Char(' ') + type;
    QString def = col.defaultValue;
    if (def.isEmpty() && col.type == ColType::DateTime)
        def = QStringLiteral("0");
    // Rows already in the table need a value for a new NOT NULL column, and without a default the
    // database refuses to add it. In a new table there are no such rows, so none is made up.
    if (def.isEmpty() && adding && col.notNull)
        def = isText(col.type) ? QStringLiteral("''") : QStringLiteral("0");
    if (col.notNull)
        ddl += QStringLiteral(" NOT NULL");
    if (!def.isEmpty())
        ddl += QStringLiteral(" DEFAULT ") + numberOrText(def);
    // Gives SQLite comparisons without case, as citext does on PostgreSQL.
    if (sqlite && isText(col.type) && !col.caseSensitive)
        ddl += QStringLiteral(" COLLATE NOCASE");
    return ddl + check;
}

QStringList createTableSql(DbKind kind, const TableDef& table) {
    QStringList parts;
    QString serial;
    for (const ColumnDef& c : table.columns) {
        parts << columnDdl(kind, c);
        if (c.type == ColType::Serial)
            serial = c.name;
    }
    if (!serial.isEmpty()) {
        // The table's key may be left empty or name the serial column alone. With the serial ID, a
        // key of {ID, NO} is refused, because the column's own PRIMARY KEY already makes ID the
        // whole key.
        if (!table.primaryKey.isEmpty() && table.primaryKey != QStringList{serial})
            throw DbError(
                DbError::Kind::Syntax,
                QStringLiteral("%1: a SERIAL column must be the table's whole key").arg(table.name));
    } else if (!table.primaryKey.isEmpty()) {
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(table.primaryKey.join(QStringLiteral(", ")));
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, parts.join(QStringLiteral(", ")));
    for (const IndexDef& ix : table.indexes)
        out << createIndexSql(kind, table.name, ix);
    return out;
}

// IF NOT EXISTS goes by the name alone: an index of that name over other columns stays as it is,
// and the statement still succeeds.
QString createIndexSql(DbKind, const QString& table, const IndexDef& index) {
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), index.name, table,
             index.columns.join(QStringLiteral(", ")));
}

QString addColumnSql(DbKind kind, const QString& table, const ColumnDef& col) {
    requireIdentifier(table);
    return QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, columnDdl(kind, col, true));
}

// Empty for SQLite, which has no ALTER COLUMN, so a caller has to expect that there may be nothing
// to run.
QString alterColumnToIntegerSql(DbKind kind, const QString& table, const QString& column) {
    requireIdentifier(table);
    requireIdentifier(column);
    if (kind == DbKind::SQLite)
        return QString();
    // Blank texts become null; anything else that is not a whole number stops the change with an error,
    // as the server would refuse it, rather than being lost.
    return QStringLiteral(
               "ALTER TABLE %1 ALTER COLUMN %2 TYPE INTEGER USING NULLIF(trim(%2::text), '')::integer")
        .arg(table, column);
}

// The statements a fresh connection runs before its first work. The busy timeout is in
// milliseconds and the statement timeout in seconds: 30 is sent as 30000, and 0 or less as 0,
// which switches PostgreSQL's limit off. With journal_mode=WAL, SQLite's readers go on while
// another connection writes. Other kinds need none and get an empty list.
QStringList sessionSetupSql(DbKind kind, int busyTimeoutMs, int statementTimeoutSec) {
    // Sorts and groupings keep their scratch tables in memory: on a temporary file every such query
    // paid for a fresh spill buffer, several times the cost of the query itself.
    if (kind == DbKind::SQLite)
        return {QStringLiteral("PRAGMA journal_mode=WAL"),
                QStringLiteral("PRAGMA busy_timeout=%1").arg(busyTimeoutMs),
                QStringLiteral("PRAGMA synchronous=NORMAL"), QStringLiteral("PRAGMA temp_store=MEMORY")};
    if (kind == DbKind::PostgreSQL)
        return {QStringLiteral("SET client_min_messages TO WARNING"),
                QStringLiteral("SET standard_conforming_strings TO on"),
                QStringLiteral("SET statement_timeout TO %1").arg(qMax(0, statementTimeoutSec) * 1000)};
    return {};
}

// SQLite accepts no parenthesised select as a member of a union, so each is wrapped in a select of
// its own; a member can then still carry its own ordering or limit. Union drops duplicate rows,
// and an empty list gives an empty text.
QString unionSql(DbKind kind, const QStringList& selects) {
    QStringList members;
    for (const QString& sql : selects)
        members << (kind == DbKind::SQLite ? QStringLiteral("select * from (%1)").arg(sql)
                                           : QStringLiteral("(%1)").arg(sql));
    return members.join(QStringLiteral(" Union "));
}

QString limitClause(DbKind, int rows) {
    return QStringLiteral(" LIMIT %1").arg(rows);
}

// IMMEDIATE takes SQLite's write lock at the start, so a busy database shows itself before any
// work is done and not at the first write in the middle of the transaction.
QString beginWriteSql(DbKind kind) {
    return kind == DbKind::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

// Both forms give the current UTC time in days with the time as a fraction: noon on 1970-01-01 is
// 25569.5. On PostgreSQL clock_timestamp() moves on during a transaction, where now() would stay
// at its start.
QString serverNowDaysSql(DbKind kind) {
    // Day numbers count from 1899-12-30: Julian day 2415018.5, or 25569 days before the Unix epoch.
    if (kind == DbKind::SQLite)
        return QStringLiteral("(julianday('now') - 2415018.5)");
    return QStringLiteral(
        "(cast(extract(epoch from clock_timestamp()) as double precision) / 86400.0 + 25569.0)");
}

// Writers that pass the same name wait for each other. The lock ends with the transaction, so it
// has to be taken inside one; on its own the statement would give it up at once. Two names with
// the same hash share a lock, which costs a wait and nothing else. Other kinds get an empty text.
QString writersTurnSql(DbKind kind, const QString& name) {
    if (kind != DbKind::PostgreSQL)
        return {};
    return QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(") + literal(kind, name) +
           QStringLiteral("))");
}

// Columns ID and NAME with the key ID give "INSERT INTO T (ID, NAME) VALUES (?, ?) ON CONFLICT
// (ID) DO UPDATE SET NAME = excluded.NAME", where excluded is the row that could not be inserted.
// The values are bound in the order of columns. The key columns need a unique index or key, or the
// database rejects the ON CONFLICT. When every column is part of the key there is nothing to
// update, and DO NOTHING is used.
QString upsertSql(DbKind, const QString& table, const QStringList& columns, const QStringList& keyColumns) {
    requireIdentifier(table);
    QStringList marks, sets;
    for (const QString& c : columns) {
        requireIdentifier(c);
        marks << QStringLiteral("?");
        if (!keyColumns.contains(c, Qt::CaseInsensitive))
            sets << QStringLiteral("%1 = excluded.%1").arg(c);
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                      .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                           keyColumns.join(QStringLiteral(", ")));
    sql += sets.isEmpty() ? QStringLiteral("DO NOTHING")
                          : QStringLiteral("DO UPDATE SET ") + sets.join(QStringLiteral(", "));
    return sql;
}

QString returningClause(DbKind, const QStringList& columns) {
    return QStringLiteral(" RETURNING ") + columns.join(QStringLiteral(", "));
}

QString numberLiteral(const QString& number) {
    // Written after a minus, "-" and "-1" would make "--", a comment to the end of the line.
    return number.startsWith(QLatin1Char('-')) ? QLatin1Char('(') + number + QLatin1Char(')') : number;
}

// Writes a value as SQL text for the drivers that exec does not bind values for. Integers are
// taken out before the switch; whatever the switch does not name, dates included, is written as
// quoted text.
QString literal(DbKind kind, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QStringLiteral("NULL");
    if (isIntegerType(value.metaType().id()))
        return numberLiteral(value.toString());
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        // Infinity and NaN have no plain number form in SQL, so they are refused here and not sent
        // as a bare word.
        if (!qIsFinite(v))
            throw DbError(DbError::Kind::General,
                          QStringLiteral("A number that is not finite cannot be stored"));
        // Uses the fewest digits that read back as the same double, so 0.1 is written as 0.1 and
        // nothing is lost.
        return numberLiteral(QString::number(v, 'g', QLocale::FloatingPointShortest));
    }
    case QMetaType::QByteArray: {
        // The bytes 01 FF become X'01ff' on SQLite and '\x01ff'::bytea elsewhere.
        const QByteArray hex = value.toByteArray().toHex();
        return kind == DbKind::SQLite ? QStringLiteral("X'%1'").arg(QString::fromLatin1(hex))
                                      : QStringLiteral("'\\x%1'::bytea").arg(QString::fromLatin1(hex));
    }
    default:
        break;
    }
    // Doubling the quotes is enough, so it's becomes 'it''s'. On PostgreSQL a backslash counts as
    // an ordinary character because sessionSetupSql turns standard_conforming_strings on.
    QString t = value.toString();
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Decides in exec between binding and writing the values into the text with fillPositional.
bool bindsValues(DbKind kind) {
    return kind == DbKind::SQLite;
}

DbError::Kind errorKind(DbKind kind, const QSqlError& error) {
    using K = DbError::Kind;
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText().toLower() + QLatin1Char(' ') + error.driverText().toLower();
    if (kind == DbKind::SQLite) {
        // The driver reports every failure of a running statement as a connection error, so the native
        // code decides; only the codes of a file that cannot be reached count as a lost connection.
        bool numeric = false;
        const int c = code.toInt(&numeric);
        // An extended SQLite code keeps its primary code in the low byte: 2067 and 1555 both give
        // 19, so the switch needs one case for the whole family and looks at c for the finer
        // difference.
        const int primary = c & 0xff;
        if (numeric) {
            switch (primary) {
            case 19: // constraint: unique and primary key are duplicates, CHECK, NOT NULL, ... are not
                return (c == 2067 || c == 1555 || text.contains(QLatin1String("unique"))) ? K::DuplicateKey
                                                                                          : K::General;
            case 5: // busy
            case 6: // locked
                return K::Busy;
            case 10: // I/O error
            case 11: // corrupt file
            case 14: // cannot open
            case 26: // not a database
                return K::LostConnection;
            case 1: // SQL error or missing table or column: the text tells which
                break;
            default: // full disk, read-only, too big, mismatch, ...
                if (c != 0)
                    return K::General;
            }
        }
        // Reached with the general code 1, with 0 or with no number at all, where the words of the
        // message are all there is to go by.
        if (text.contains(QLatin1String("database is locked")))
            return K::Busy;
        if (text.contains(QLatin1String("no such table")))
            return K::NoSuchTable;
        if (text.contains(QLatin1String("no such column")) ||
            text.contains(QLatin1String("has no column named")))
            return K::NoSuchField;
        if (text.contains(QLatin1String("syntax error")) || text.contains(QLatin1String("incomplete input")))
            return K::Syntax;
        if ((!numeric || c == 0) && error.type() == QSqlError::ConnectionError)
            return K::LostConnection;
        return K::General;
    }
    // From here on the code is a five-character SQLSTATE, compared as text because some contain
    // letters. The class "08" is tested by its start, since all of it concerns the connection.
    if (code == QLatin1String("23505"))
        return K::DuplicateKey;
    if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
        return K::Deadlock;
    if (code == QLatin1String("55P03"))
        return K::Busy;
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
        code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return K::LostConnection;
    if (code == QLatin1String("42P01"))
        return K::NoSuchTable;
    if (code == QLatin1String("42703"))
        return K::NoSuchField;
    if (code == QLatin1String("42601"))
        return K::Syntax;
    // A server's code names its fault; a connection error without one is the connection itself.
    if ((code.isEmpty() && error.type() == QSqlError::ConnectionError) ||
        text.contains(QLatin1String("server closed the connection")) ||
        text.contains(QLatin1String("no connection to the server")))
        return K::LostConnection;
    return K::General;
}

// Passing null switches the hook off. toDbError calls it on the thread that met the error, before
// the DbError is thrown, so the hook must be ready to run on a worker thread.
void setLostConnectionHook(void (*hook)(const QString& why)) {
    g_lostConnectionHook = hook;
}

DbError toDbError(const QSqlDatabase& db, const QSqlError& error, const QString& sql) {
    // A connection that is already closed settles the kind by itself, whatever the driver
    // reported.
    const bool closed = !db.isOpen();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = closed ? QStringLiteral("The connection to the database is closed")
                      : QStringLiteral("database error");
    const DbError::Kind k = closed ? DbError::Kind::LostConnection : errorKind(kindOf(db), error);
    // The hook runs before the statement is added to the text, so it is given the reason alone.
    if (k == DbError::Kind::LostConnection)
        if (const auto hook = g_lostConnectionHook.load())
            hook(text);
    // A key already taken is the user's entry refused, and the driver's words name the key: the
    // statement, with every value the user typed, stays out of the logs it would reach.
    if (!sql.isEmpty() && k != DbError::Kind::DuplicateKey)
        text += QStringLiteral("\n") + sql.trimmed();
    return DbError(k, text, error.nativeErrorCode());
}

} // namespace Dialect

// ----------------------------------------------------------------------------------------------
// Running statements

namespace {

// Walks a SQL text, calling plain(i) for each character outside quotes, comments and $$ bodies.
template <class F> void scanTopLevel(const QString& s, F&& plain) {
    // plain returns the index to go on from, which has to be greater than i or the walk would not
    // end; a larger step lets a caller jump over a whole word. Quoted parts, comments and bodies
    // are stepped over without a call, so callers that rewrite the text must copy them themselves.
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                // A doubled quote is a quote inside the text and does not end it: 'it''s' is one
                // piece. An unclosed quote runs to the end of the statement.
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            // Stops at the line break and not behind it, so plain still sees that character as
            // white space.
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'$' && i + 1 < n && s[i + 1] == u'$') {
            const int end = s.indexOf(QLatin1String("$$"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            i = plain(i);
        }
    }
}

bool identStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool identChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// Replaces each :name by "?" and lists the names in the order of the marks. "a = :X and b::int =
// :X" becomes "a = ? and b::int = ?" with the names X, X: a name used twice is listed twice, so
// one value per mark is needed and not one per name.
QString Dialect::toPositional(const QString& sql, QStringList* names) {
    QString out;
    out.reserve(sql.size());
    int copied = 0;
    scanTopLevel(sql, [&](int i) {
        if (sql[i] != u':')
            return i + 1;
        // "::" is a cast. Both colons are passed at once, as the second would otherwise start a
        // parameter named after the type.
        if (i + 1 < sql.size() && sql[i + 1] == u':')
            return i + 2;
        // A colon right behind a letter, digit or underscore is no parameter, and neither is one
        // followed by a digit, so "x:y" and "12:30" stay as they are.
        if (i + 1 >= sql.size() || !identStart(sql[i + 1]) || (i > 0 && identChar(sql[i - 1])))
            return i + 1;
        int j = i + 1;
        while (j < sql.size() && identChar(sql[j]))
            ++j;
        // Copies everything since the last parameter, including the quotes and comments the
        // scanner stepped over; the rest follows after the walk.
        out += QStringView(sql).mid(copied, i - copied);
        out += QLatin1Char('?');
        *names << sql.mid(i + 1, j - i - 1);
        copied = j;
        return j;
    });
    out += QStringView(sql).mid(copied);
    return out;
}

namespace {
// Puts literals into the "?" marks of a text.
QString fillPositional(DbKind kind, const QString& sql, const QVariantList& values) {
    // The literals go straight to the output and are not scanned again, so a "?" inside a value is
    // not taken for the next mark. Marks inside quotes or comments are left alone as well.
    QString out;
    int copied = 0, next = 0;
    scanTopLevel(sql, [&](int i) {
        if (sql[i] != u'?')
            return i + 1;
        if (next >= values.size())
            throw DbError(DbError::Kind::Syntax, QStringLiteral("More marks than values in: %1").arg(sql));
        out += QStringView(sql).mid(copied, i - copied);
        out += Dialect::literal(kind, values[next++]);
        copied = i + 1;
        return i + 1;
    });
    out += QStringView(sql).mid(copied);
    return out;
}

} // namespace

// On SQLite a prefix LIKE is written so that it can seek in an index (prefix_like.h).
QSqlQuery Dialect::exec(const QSqlDatabase& conn, const QString& text, const QVariantList& given) {
    const DbKind kind = Dialect::kindOf(conn);
    QVariantList values = given;
    const QString sql = kind == DbKind::SQLite ? Sqlite_Prefix_Like(text, values) : text;
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    // Numeric columns then arrive as doubles and not as texts.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    bool ok;
    // Tested on the copy that went through Sqlite_Prefix_Like, since text and values belong
    // together from there on. Without values the statement is sent directly, and a "?" in it is
    // not looked at.
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else if (Dialect::bindsValues(kind)) {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
    } else {
        ok = q.exec(fillPositional(kind, sql, values));
    }
    if (!ok)
        throw Dialect::toDbError(conn, q.lastError(), sql);
    return q;
}

// On a server the batch succeeds or fails as one. On SQLite the statements run one by one and the
// first failure stops the loop, so the earlier ones stay done unless the caller has opened a
// transaction around the batch.
void Dialect::execBatch(const QSqlDatabase& conn, const QStringList& statements) {
    if (statements.isEmpty())
        return;
    const DbKind kind = Dialect::kindOf(conn);
    if (kind == DbKind::SQLite) {
        for (const QString& s : statements)
            exec(conn, s);
        return;
    }
    // The driver reports only the first result of a text of several statements, so a failure further
    // on would be lost; one anonymous block runs them all and fails as a whole.
    const QString sql = QStringLiteral("DO $sov_batch$ BEGIN\n") + statements.join(QStringLiteral(";\n")) +
                        QStringLiteral(";\nEND $sov_batch$");
    // The tag in $sov_batch$ lets a statement contain a $$ body without ending the block. Inside
    // it a plain SELECT has nowhere to put its rows and is refused, so the batch is for statements
    // without a result. The error text keeps only the first 2000 characters.
    QSqlQuery q(conn);
    if (!q.exec(sql))
        throw Dialect::toDbError(conn, q.lastError(), sql.left(2000));
}

// Returns the position of the "o", or -1 when the statement has no ordering of its own; with
// several at the top level the last one counts. In "select * from (select a from t order by a) x
// order by b" the first lies at depth 1 and is passed over.
int Find_Order_By(const QString& sql) {
    // Only the ordering of the statement itself counts: one inside parentheses belongs to a sub-select
    // or a window, one inside quotes or comments is text.
    int depth = 0, found = -1;
    scanTopLevel(sql, [&](int i) {
        const QChar c = sql[i];
        if (c == u'(')
            ++depth;
        else if (c == u')')
            depth = std::max(0, depth - 1);
        else if (depth == 0 && (c == u'o' || c == u'O') && (i == 0 || !identChar(sql[i - 1])) &&
                 QStringView(sql).mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
            int j = i + 5;
            // White space must follow, so names such as ORDERS or order_no are not taken for the
            // keyword. The test after "by" does the same for a word that merely begins with it.
            if (j >= sql.size() || !sql[j].isSpace())
                return i + 1;
            while (j < sql.size() && sql[j].isSpace())
                ++j;
            if (QStringView(sql).mid(j, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0 &&
                (j + 2 >= sql.size() || !identChar(sql[j + 2]))) {
                found = i;
                return j + 2;
            }
        }
        return i + 1;
    });
    return found;
}

// Semicolons inside quotes, comments and $$ bodies do not split, so a function's body stays in one
// piece. Blank pieces are dropped and the rest trimmed: "a; ; b;" gives "a" and "b".
QStringList Split_Sql_Statements(const QString& text) {
    QStringList out;
    int start = 0;
    scanTopLevel(text, [&](int i) {
        if (text[i] == u';') {
            out << text.mid(start, i - start);
            start = i + 1;
        }
        return i + 1;
    });
    // What follows the last semicolon, or the whole text when there is none, has no end mark of
    // its own to add it in the walk.
    out << text.mid(start);
    QStringList kept;
    for (const QString& s : out)
        if (!s.trimmed().isEmpty())
            kept << s.trimmed();
    return kept;
}

// Lists the words outside quotes and comments, keywords and names alike, each with its start, its
// length and its depth in parentheses. "f(a)" gives f at 0 with depth 0 and a at 2 with depth 1. A
// closing parenthesis too many leaves the depth at 0.
QList<SqlWord> Sql_Words(const QString& text) {
    QList<SqlWord> words;
    int depth = 0;
    scanTopLevel(text, [&](int i) {
        const QChar c = text[i];
        if (c == u'(')
            ++depth;
        else if (c == u')')
            depth = std::max(0, depth - 1);
        // A letter behind a digit does not start a word, so "2x" yields none. Going on from the
        // end of each word keeps its remaining letters from being read as words of their own.
        if (!identStart(c) || (i > 0 && identChar(text[i - 1])))
            return i + 1;
        int j = i + 1;
        while (j < text.size() && identChar(text[j]))
            ++j;
        words.append({i, j - i, depth});
        return j;
    });
    return words;
}
