#include "core/db/database_copy.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/row_inserter.h"
#include "core/db/schema_def.h"
#include "core/db/schema_step.h"
#include "core/db/sqlite_text.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

constexpr int kRowsPerBatch = 500;

// The source file, opened read-only under a name of its own and closed when the copy ends.
class SourceFile {
public:
    explicit SourceFile(const QString& file)
        : m_name(QStringLiteral("copy_source_") + QUuid::createUuid().toString(QUuid::Id128)) {
        if (!QFileInfo(file).isFile())
            throw DbError(DbError::Kind::LostConnection, QStringLiteral("No database file: %1").arg(file));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw DbError(DbError::Kind::LostConnection, db.lastError().text());
        // Its indexes may name the comparison the programs register.
        Register_Sqlite_Unicode_Text(db);
    }
    ~SourceFile() {
        { QSqlDatabase::database(m_name, false).close(); }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

QStringList upperNames(const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        out << n.section(QLatin1Char('.'), -1).toUpper();
    return out;
}

void refuseNonEmptyTarget() {
    QStringList present;
    ZQ_DATABASE_OBJECT()->get_Tablenames(present, 0);
    const QSet<QString> existing(present.cbegin(), present.cend());
    for (const TableDef& t : All_Table_Defs()) {
        if (!existing.contains(t.name.toUpper()))
            continue;
        auto q = Open_Sql(QStringLiteral("select count(*) from %1").arg(t.name));
        if (!q->Eof() && q->Fields(0).AsInteger() > 0)
            throw DatabaseNotEmpty(
                QStringLiteral("The target database is not empty (table %1 holds rows): copy only into a new "
                               "database")
                    .arg(t.name)
                    .toStdString());
    }
}

// The defined columns the file's table has, in the definition's order.
QStringList sharedColumns(const TableDef& def, const QSqlDatabase& source, const QString& table) {
    const QSqlRecord rec = source.record(table);
    QSet<QString> have;
    for (int i = 0; i < rec.count(); ++i)
        have.insert(rec.fieldName(i).toUpper());
    QStringList cols;
    for (const ColumnDef& c : def.columns)
        if (have.contains(c.name.toUpper()))
            cols << c.name;
    return cols;
}

int copyTable(const TableDef& def, const QSqlDatabase& source, const QString& table) {
    Exec_Sql(QStringLiteral("delete from %1").arg(def.name));
    const QStringList cols = sharedColumns(def, source, table);
    if (cols.isEmpty())
        return 0;
    QSqlQuery read(source);
    read.setForwardOnly(true);
    // In the order of the file's rows, so generated keys and row order read back as they were.
    if (!read.exec(
            QStringLiteral("select %1 from %2 order by rowid").arg(cols.join(QStringLiteral(", ")), table)))
        throw DbError(DbError::Kind::General, table + QStringLiteral(": ") + read.lastError().text());
    Sql_Row_Inserter insert(def.name, cols);
    QList<QVariantList> batch;
    int rows = 0;
    while (read.next()) {
        QVariantList values;
        values.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i)
            values << read.value(i);
        batch << values;
        if (batch.size() == kRowsPerBatch) {
            insert.insertRows(batch);
            rows += int(batch.size());
            batch.clear();
        }
    }
    if (!batch.isEmpty()) {
        insert.insertRows(batch);
        rows += int(batch.size());
    }
    return rows;
}

// A server's generated keys go on after the highest copied one.
void advanceGeneratedKeys() {
    if (ZQ_DATABASE_OBJECT()->kind() != DbKind::PostgreSQL)
        return;
    for (const TableDef& t : All_Table_Defs())
        for (const ColumnDef& c : t.columns)
            if (c.type == ColType::Serial)
                Open_Sql(QStringLiteral("select setval(pg_get_serial_sequence('%1', '%2'), "
                                        "coalesce(max(%2), 0) + 1, false) from %1")
                             .arg(t.name.toLower(), c.name.toLower()));
}

} // namespace

DatabaseCopyReport Copy_Sqlite_Database(const QString& sqliteFile) {
    SourceFile source(sqliteFile);
    const QSqlDatabase src = source.db();
    const QStringList fileTables = src.tables();
    const QStringList inFile = upperNames(fileTables);
    DatabaseCopyReport report;
    QSet<QString> defined;
    {
        // The tables too: a copy that fails leaves the target as empty as it found it, to try again.
        DbTransaction tx(0);
        refuseNonEmptyTarget();
        Run_Schema_Step(0);
        for (const TableDef& t : All_Table_Defs()) {
            defined.insert(t.name.toUpper());
            const qsizetype at = inFile.indexOf(t.name.toUpper());
            if (at < 0)
                continue;
            const int rows = copyTable(t, src, fileTables.at(at));
            report.tables.append({t.name, rows});
            report.rows += rows;
        }
        tx.commit();
    }
    advanceGeneratedKeys();
    for (const QString& name : inFile)
        if (!defined.contains(name) && !name.startsWith(QLatin1String("SQLITE_")))
            report.skipped << name;
    return report;
}
