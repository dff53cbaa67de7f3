#pragma once
// The database of a test stopped for a while and started again, as a database server, or the share
// that holds a database file, goes away and comes back:
//  - PostgreSQL: the test works on a server of its own (the outage is made before DbTest::SetUp, which
//    then makes the test's database there), stopped and started on the same port with its data;
//  - SQLite: the folder of the file is moved away, with the file and its journals, as when the share
//    that holds it goes; starting puts the folder back.

#include "core/db/db.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

class PrivatePgServer;
class ScopedEnv;

class DbOutage {
public:
    explicit DbOutage(DbKind kind);
    ~DbOutage();
    DbOutage(const DbOutage&) = delete;
    DbOutage& operator=(const DbOutage&) = delete;

    // Why the server of the test's own did not start, or why the last stop or start failed.
    QString error() const;
    // Each is false, with error() telling why, when the server did not stop or start. Starting a
    // database that was not stopped does nothing; the outage's end starts it again.
    bool stop(const QString& sqliteFile);
    bool start();

private:
    DbKind m_kind;
    std::unique_ptr<PrivatePgServer> m_server;
    std::unique_ptr<ScopedEnv> m_env;
    QString m_folder;       // the SQLite file's folder moved away
    QString m_error;        // why it could not be moved
    bool m_stopped = false; // and not started again
};

// A database suite (a DbTest) whose database stops and starts: the outage is made before the suite's
// database, which it stops and starts, and the database is back before the suite's tear-down.
template <class Suite> class WithDbOutage : public Suite {
protected:
    void SetUp() override {
        outage = std::make_unique<DbOutage>(this->GetParam());
        ASSERT_EQ(outage->error(), QString());
        Suite::SetUp();
    }
    void TearDown() override {
        outage->start();
        Suite::TearDown();
        outage.reset();
    }
    std::unique_ptr<DbOutage> outage;
};
