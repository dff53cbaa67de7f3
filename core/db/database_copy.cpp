#include "core/db/database_copy.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/row_inserter.h"
#include "core/db/schema_def.h"
#include "core/db/schema_step.h"
#include "core/db/sqlite_text.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <functional>
#include <memory>

namespace {

constexpr int kRowsPerBatch = 500;

// Where the copy leaves its mark in the target, in the transaction of its rows: the digest of the rows
// it copied. A later run that finds the target holding rows and the mark of the same rows knows that
// the copy was made (the run that made it was stopped before it ended), and the move goes on.
const QString kMarkSection = QStringLiteral("DatabaseCopy");
const QString kMarkIdent = QStringLiteral("Source");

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

// The target's tables by upper-case name.
QSet<QString> targetTables() {
    const DbBinding b(ZQ_DATABASE_OBJECT());
    const QStringList names = upperNames(Dialect::tableNames(b.database()));
    return QSet<QString>(names.cbegin(), names.cend());
}

// The first table of the schema that holds rows in the target, whatever its name; empty when none does.
QString tableHoldingRows(const QSet<QString>& present) {
    for (const TableDef& t : All_Table_Defs()) {
        if (!present.contains(t.name.toUpper()))
            continue;
        auto q = Open_Sql(QStringLiteral("select count(*) from %1").arg(t.name));
        if (!q->Eof() && q->Fields(0).AsInteger() > 0)
            return t.name;
    }
    return {};
}

QString copyMark(const QSet<QString>& present) {
    if (!present.contains(QStringLiteral("GENINFO")))
        return {};
    auto q = Open_Sql(QStringLiteral("select Value from GenInfo where Section = :S and Ident = :I"),
                      {{"S", kMarkSection}, {"I", kMarkIdent}});
    return q->Eof() ? QString() : q->Fields(0).AsString().trimmed();
}

void writeCopyMark(const QString& digest) {
    Exec_Sql(QStringLiteral("delete from GenInfo where Section = :S and Ident = :I"),
             {{"S", kMarkSection}, {"I", kMarkIdent}});
    Exec_Sql(QStringLiteral("insert into GenInfo (Section, Ident, Value) values (:S, :I, :V)"),
             {{"S", kMarkSection}, {"I", kMarkIdent}, {"V", digest}});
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

// Hands the rows of one table to the target in batches; none when only the digest is wanted.
using BatchWriter = std::function<void(const QStringList& columns, const QList<QVariantList>& rows)>;

// Reads the file's rows of one table in their order, adding every value to the digest, and hands them
// on; returns how many rows it read.
int readTable(const TableDef& def, const QSqlDatabase& source, const QString& table,
              QCryptographicHash& digest, const BatchWriter& write) {
    const QStringList cols = sharedColumns(def, source, table);
    if (cols.isEmpty())
        return 0;
    digest.addData((def.name + QLatin1Char(':') + cols.join(QLatin1Char(','))).toUpper().toUtf8());
    QSqlQuery read(source);
    read.setForwardOnly(true);
    // In the order of the file's rows, so generated keys and row order read back as they were.
    if (!read.exec(
            QStringLiteral("select %1 from %2 order by rowid").arg(cols.join(QStringLiteral(", ")), table)))
        throw DbError(DbError::Kind::General, table + QStringLiteral(": ") + read.lastError().text());
    QList<QVariantList> batch;
    int rows = 0;
    const auto handOn = [&] {
        if (write)
            write(cols, batch);
        rows += int(batch.size());
        batch.clear();
    };
    while (read.next()) {
        QVariantList values;
        values.reserve(cols.size());
        digest.addData(QByteArrayView("\x1e"));
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = read.value(i);
            // A null differs from every text, the empty one too.
            digest.addData(v.isNull() ? QByteArray("\x1f") : QByteArray("\x1f=") + v.toString().toUtf8());
            values << v;
        }
        batch << values;
        if (batch.size() == kRowsPerBatch)
            handOn();
    }
    if (!batch.isEmpty())
        handOn();
    return rows;
}

QString digestText(const QCryptographicHash& digest) {
    return QStringLiteral("sha256:") + QString::fromLatin1(digest.result().toHex());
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
    for (const TableDef& t : All_Table_Defs())
        defined.insert(t.name.toUpper());
    // Every table of the file the schema defines, in the definition's order: the copy reads them so,
    // and so does the digest of a later run.
    const auto eachTable = [&](const std::function<void(const TableDef&, const QString& fileTable)>& step) {
        for (const TableDef& t : All_Table_Defs())
            if (const qsizetype at = inFile.indexOf(t.name.toUpper()); at >= 0)
                step(t, fileTables.at(at));
    };
    QCryptographicHash digest(QCryptographicHash::Sha256);
    {
        // The tables too: a copy that fails leaves the target as empty as it found it, to try again.
        DbTransaction tx(0);
        const QSet<QString> present = targetTables();
        if (const QString holding = tableHoldingRows(present); !holding.isEmpty()) {
            const QString mark = copyMark(present);
            if (mark.isEmpty())
                throw DatabaseNotEmpty(
                    QStringLiteral("The target database is not empty (table %1 holds rows): "
                                   "copy only into a new database")
                        .arg(holding)
                        .toStdString());
            eachTable([&](const TableDef& t, const QString& table) { readTable(t, src, table, digest, {}); });
            if (mark != digestText(digest))
                throw DatabaseNotEmpty(
                    QStringLiteral("The target database holds the rows that an earlier run "
                                   "copied from %1, and the file has changed since: drop that "
                                   "database, create it again empty and run the move again")
                        .arg(sqliteFile)
                        .toStdString());
            report.copiedBefore = true;
        } else {
            Run_Schema_Step(0);
            eachTable([&](const TableDef& t, const QString& table) {
                Exec_Sql(QStringLiteral("delete from %1").arg(t.name));
                std::unique_ptr<Sql_Row_Inserter> insert;
                const int rows = readTable(
                    t, src, table, digest, [&](const QStringList& columns, const QList<QVariantList>& b) {
                        if (!insert)
                            insert = std::make_unique<Sql_Row_Inserter>(t.name, columns);
                        insert->insertRows(b);
                    });
                report.tables.append({t.name, rows});
                report.rows += rows;
            });
            writeCopyMark(digestText(digest));
        }
        tx.commit();
    }
    advanceGeneratedKeys();
    for (const QString& name : inFile)
        if (!defined.contains(name) && !name.startsWith(QLatin1String("SQLITE_")))
            report.skipped << name;
    return report;
}
