#include "testsupport/db_outage.h"

#include "core/db/database_file.h"
#include "testsupport/pg_server.h"
#include "testsupport/scoped_env.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kAway = QStringLiteral(".away");
} // namespace

DbOutage::DbOutage(DbKind kind) : m_kind(kind) {
    if (kind != DbKind::PostgreSQL)
        return;
    m_server = std::make_unique<PrivatePgServer>();
    if (!m_server->connection().isEmpty())
        m_env = std::make_unique<ScopedEnv>("SOVRANE_TEST_PG", m_server->connection().toUtf8());
}

DbOutage::~DbOutage() {
    start();
    m_env.reset();
    m_server.reset();
}

QString DbOutage::error() const {
    if (m_server && m_server->connection().isEmpty())
        return m_server->error().isEmpty() ? QStringLiteral("the server did not start") : m_server->error();
    return m_server ? m_server->error() : m_error;
}

bool DbOutage::stop(const QString& sqliteFile) {
    m_stopped = true;
    if (m_server)
        return m_server->stop();
    // As in the programs: a file gone is not made again, empty, by the next connection.
    Set_Create_Missing_Database(false);
    // The folder goes with the file and its journals at once: a connection a worker opens meanwhile
    // finds neither.
    m_folder = QFileInfo(sqliteFile).absolutePath();
    if (!QDir().rename(m_folder, m_folder + kAway)) {
        m_error = QStringLiteral("%1 cannot be moved away").arg(m_folder);
        return false;
    }
    return true;
}

bool DbOutage::start() {
    if (!m_stopped)
        return true;
    m_stopped = false;
    if (m_server)
        return m_server->start();
    if (!QDir().rename(m_folder + kAway, m_folder)) {
        m_error = QStringLiteral("%1 cannot be put back").arg(m_folder);
        return false;
    }
    return true;
}
