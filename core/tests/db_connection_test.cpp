// The database object: definition file and ini, failed connections, further databases, thread-safe
// mode and the per-thread pool.

#include "core/db.h"
#include "core/dialect.h"
#include "core/schema_step.h"
#include "testsupport/db_test.h"

#include <QFile>
#include <QThread>
#include <thread>

class DbConnectionTest : public DbTest {};
SOVRANE_DB_TEST(DbConnectionTest);

TEST_P(DbConnectionTest, FreshDatabaseGetsBootstrapTablesAndRowZero) {
    ASSERT_TRUE(db->Connections_are_open);
    EXPECT_EQ(db->kind(), kind());
    EXPECT_EQ(scalar("select count(*) from XQ_BR_PL where B_P_NUM = 0").toInt(), 1);
    // A second run finds everything in place.
    const SchemaStepReport again = Run_Schema_Step();
    EXPECT_TRUE(again.createdTables.isEmpty());
    EXPECT_TRUE(again.addedColumns.isEmpty());
    EXPECT_EQ(again.rowsInserted, 0);
    QStringList tables;
    db->get_Tablenames(tables, 0);
    EXPECT_TRUE(tables.contains("XQ_BR_PL"));
    EXPECT_TRUE(tables.contains("XQDATABASES"));
}
