#pragma once
// The PostgreSQL server of SOVRANE_TEST_PG ("host=..;port=..;dbname=..;user=..[;password=..]") that
// tests and benchmarks make their databases on: its definition lines, and a connection of its own
// for making and dropping those databases.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// The settings of SOVRANE_TEST_PG by lower-case name; empty when it is not set.
QHash<QString, QString> Pg_Test_Server();

// Definition lines naming one database of the server (by default the one SOVRANE_TEST_PG names);
// empty when it is not set.
QStringList Pg_Definition_Lines(const QString& database = {});

// A connection of its own to one database of the server, by default the one SOVRANE_TEST_PG names.
// Statements throw DbError.
// Drops the test databases ("t_<pid>_<n>") of processes no longer running on this machine: a test
// process that ends without its tear-down (a death test's child, a killed run) leaves its database
// on the server. Returns how many went.
int Drop_Dead_Process_Databases();

class PgAdmin {
public:
    explicit PgAdmin(const QString& database = {});
    ~PgAdmin();
    PgAdmin(const PgAdmin&) = delete;
    PgAdmin& operator=(const PgAdmin&) = delete;

    void exec(const QString& sql) { scalar(sql); }
    // The first column of the first row, or a null.
    QVariant scalar(const QString& sql);

private:
    QString m_name;
};

// A PostgreSQL server of a test's own on loopback (tools/pg_private.sh), which the test can stop and
// start again, on the same port and with its data, as a plant's database server goes away and comes
// back. Stopped and removed with the object.
class PrivatePgServer {
public:
    PrivatePgServer();
    ~PrivatePgServer();
    PrivatePgServer(const PrivatePgServer&) = delete;
    PrivatePgServer& operator=(const PrivatePgServer&) = delete;

    // The server's connection text for SOVRANE_TEST_PG; empty when it never started.
    QString connection() const { return m_connection; }
    // Each waits until the server has started or stopped; false when it did not.
    bool start();
    bool stop();
    // Why the last start or stop failed.
    QString error() const { return m_error; }

private:
    bool run(const QString& command, QString* output = nullptr);
    QString m_dir;
    QString m_error;
    QString m_connection;
};
