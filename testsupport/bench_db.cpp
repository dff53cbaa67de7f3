/*
 * Builds a throwaway installation for a benchmark and takes it down again. The constructor writes
 * the definition file, then the ini that points to it, loads that ini and connects, and finally
 * reads or creates the schema. The ini and the database object in use are global to the process,
 * so the instance made or activated last is the current one. A failed set-up and the destructor
 * share the same clean-up.
 */
#include "testsupport/bench_db.h"

#include "core/db/db_connection.h"
#include "core/db/schema_def.h"
#include "core/db/schema_step.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "testsupport/pg_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

namespace {

// A short write counts as a failure too, so no half-written ini or definition file is used.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

bool BenchDatabase::available(DbKind kind) {
    return kind == DbKind::SQLite || (kind == DbKind::PostgreSQL && !Pg_Test_Server().isEmpty());
}

BenchDatabase::BenchDatabase(DbKind kind, bool schema, const QByteArray& extraIni) : m_kind(kind) {
    if (!available(kind))
        throw DbError(DbError::Kind::LostConnection,
                      QStringLiteral("no database of this kind: SOVRANE_TEST_PG is not set"));
    QByteArray def;
    if (kind == DbKind::PostgreSQL) {
        // The process id and a random number keep the names of parallel runs and of several
        // instances in one process apart.
        m_pgDatabase = QStringLiteral("bench_%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::global()->bounded(1000000000));
        PgAdmin().exec(QStringLiteral("CREATE DATABASE ") + m_pgDatabase);
        def = Pg_Definition_Lines(m_pgDatabase).join(u'\n').toUtf8() + "\n";
    } else {
        def = "Provider=SQLITE\nData Source=" + m_dir.filePath(QStringLiteral("bench.db")).toUtf8() + "\n";
    }
    const QString defPath = m_dir.filePath(QStringLiteral("bench.udl"));
    writeText(defPath, def);
    m_ini = m_dir.filePath(QStringLiteral("bench.ini"));
    writeText(m_ini, "[GENERAL]\nDebug_Mode=-1\ndb_def=" + defPath.toUtf8() +
                         "\nLOG_QZR_ZQ=" + m_dir.filePath(QStringLiteral("main.log")).toUtf8() +
                         "\nLOG_QZR_ERR=" + m_dir.filePath(QStringLiteral("err.log")).toUtf8() + "\n" +
                         extraIni);
    try {
        Reset_INI({QStringLiteral("bench"), m_ini});
        m_db = std::make_unique<TZQ_DATABASE_OBJECT>();
        Set_ZQ_DATABASE_OBJECT(m_db.get());
        // A failed connection shows only in this flag, so it is turned into an exception here.
        if (!m_db->Connections_are_open)
            throw DbError(DbError::Kind::LostConnection,
                          QStringLiteral("the benchmark database did not connect"));
        // The program's data module checks the schema when it connects, which reads the table catalogue
        // that every dataset's open consults; without the schema the catalogue is still read here, so a
        // measured first open finds it as the program's first open does.
        if (schema)
            Run_Schema_Step();
        else
            All_Table_Defs();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the clean-up is
        // called by hand.
        release();
        throw;
    }
}

void BenchDatabase::activate() {
    Reset_INI({QStringLiteral("bench"), m_ini});
    Set_ZQ_DATABASE_OBJECT(m_db.get());
}

BenchDatabase::~BenchDatabase() {
    release();
}

void BenchDatabase::release() {
    // With several installations another one may be current; its database object is left in place.
    if (ZQ_DATABASE_OBJECT() == m_db.get())
        Set_ZQ_DATABASE_OBJECT(nullptr);
    // Our own connection is closed before the database is dropped.
    m_db.reset();
    appContext().reset();
    if (!m_pgDatabase.isEmpty()) {
        try {
            // FORCE ends sessions still connected, which would otherwise make the server refuse
            // the drop.
            PgAdmin().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
            m_pgDatabase.clear();
        } catch (const DbError&) {
            // Nothing to do about it at the end of a benchmark; the server is a test server.
        }
    }
}
