// The upgrade rounds of older databases, run from the table definitions' marks: later folders'
// tables are upgraded as core's are, a failure is handled as each round handles it.

#include "core/app/app_load.h"
#include "core/app/dm_qzr.h"
#include "core/db/db_connection.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"
#include "testsupport/db_test.h"

#include <QFile>

namespace schema_upgrade_test {

class SchemaUpgradeRoundTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        sink->messages.clear();
    }
    bool hasColumn(const QString& table, const QString& column) {
        DbBinding b(db.get());
        return Dialect::columnExists(b.database(), table, column);
    }
    bool hasTable(const QString& table) {
        DbBinding b(db.get());
        return Dialect::tableExists(b.database(), table);
    }
    QString columnType(const QString& table, const QString& column) {
        DbBinding b(db.get());
        return Dialect::columnType(b.database(), table, column);
    }
    int errorLogEntries() {
        QFile f(path(QStringLiteral("err.log")));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("SQL_Query error: ")) : 0;
    }
    // Drops a column as an earlier release lacked it. A column of today's key was not in that
    // release's key either, so the table is made again as it was then (SQLite cannot drop a key
    // column in place); the tables dropped this way hold no rows here.
    void dropColumn(const QString& table, const QString& column) {
        const TableDef* def = Find_Table_Def(table);
        if (def == nullptr || !def->primaryKey.contains(column, Qt::CaseInsensitive)) {
            exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
            return;
        }
        TableDef older = *def;
        older.primaryKey.removeIf(
            [&](const QString& c) { return c.compare(column, Qt::CaseInsensitive) == 0; });
        std::erase_if(older.columns,
                      [&](const ColumnDef& c) { return c.name.compare(column, Qt::CaseInsensitive) == 0; });
        std::erase_if(older.indexes,
                      [&](const IndexDef& ix) { return ix.columns.contains(column, Qt::CaseInsensitive); });
        exec(QStringLiteral("DROP TABLE %1").arg(table));
        for (const QString& sql : Dialect::createTableSql(kind(), older))
            exec(sql);
    }
    static void runRound(UpgradeRound round) {
        if (round == UpgradeRound::Connect)
            TDM_QZR::Add_Missing_Columns();
        else
            Update_Db_Schema(nullptr);
    }
};

TEST_P(SchemaUpgradeRoundTest, MarkedColumnsAndTablesOfLaterFoldersAreAddedToOlderDatabases) {
    const struct Case {
        UpgradeRound round;
        const char* owner; // the folder whose definitions hold the table
        const char* table;
        QStringList dropped;         // empty: the table itself is dropped
        QStringList added;           // what the round gives back
        const char* index = nullptr; // an index of a dropped column, dropped first
    } cases[] = {
        {UpgradeRound::Connect, "orders/", "XQ_SHDT_ADDITION", {"SDAT_MANUAL"}, {"SDAT_MANUAL"}},
        {UpgradeRound::Connect, "core/", "XQ_SHD_TEMP", {"SDT_FICTIVE"}, {"SDT_FICTIVE"}},
        {UpgradeRound::Connect,
         "engines/",
         "XQ_STOCK_TRAN",
         {"STTR_SENT"},
         {"STTR_SENT"},
         "XQ_STOCK_TRAN_I2"},
        {UpgradeRound::Connect,
         "orders/",
         "XQ_CUS_ORDER_REMARKS",
         {"SENDERDIRECTION", "SENDSTATUS", "SENDERNAME"},
         {"SENDERDIRECTION", "SENDSTATUS", "SENDERNAME"}},
        // The test column is there: the step leaves the others missing.
        {UpgradeRound::Connect, "orders/", "XQ_CUS_ORDER_REMARKS", {"SENDSTATUS", "SENDERNAME"}, {}},
        {UpgradeRound::Load, "core/", "XQ_ORDERS", {"COR_NOTES"}, {"COR_NOTES"}},
        {UpgradeRound::Load, "orders/", "XQ_ORDER_TIMING", {}, {}},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const QString label = table + QLatin1Char(' ') + c.dropped.join(u',');
        const TableDef* def = Find_Table_Def(table);
        ASSERT_NE(def, nullptr) << c.table;
        EXPECT_TRUE(def->sourceFile.startsWith(QLatin1String(c.owner))) << def->sourceFile.toStdString();
        QStringList types;
        for (const QString& col : c.dropped)
            types << columnType(table, col);
        if (c.index)
            exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(c.index)));
        if (c.dropped.isEmpty())
            exec(QStringLiteral("DROP TABLE %1").arg(table));
        for (const QString& col : c.dropped)
            dropColumn(table, col);

        runRound(c.round);

        if (c.dropped.isEmpty()) {
            EXPECT_TRUE(hasTable(table)) << label.toStdString();
        }
        for (int i = 0; i < c.dropped.size(); ++i) {
            const QString& col = c.dropped[i];
            const bool added = c.added.contains(col);
            EXPECT_EQ(hasColumn(table, col), added) << label.toStdString() << " " << col.toStdString();
            if (added) {
                EXPECT_EQ(columnType(table, col), types[i])
                    << label.toStdString() << " " << col.toStdString();
            }
        }
        // Back to a whole database for the next case.
        Update_Db_Schema(nullptr);
        for (const QString& col : c.dropped)
            if (!hasColumn(table, col))
                exec(Dialect::addColumnSql(kind(), table, *def->column(col)));
        if (c.index)
            exec(QStringLiteral("CREATE INDEX %1 ON %2 (STTR_SENT)").arg(QLatin1String(c.index), table));
    }
    EXPECT_EQ(errorLogEntries(), 0);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(u'|').toStdString();
}

TEST_P(SchemaUpgradeRoundTest, TheLoadRoundLogsAFailingStatementAndRunsTheNext) {
    // A view stands where the orders were: adding their notes column fails.
    exec(QStringLiteral("DROP TABLE XQ_ORDER_TIMING"));
    exec(QStringLiteral("DROP TABLE XQ_ORDERS"));
    exec(QStringLiteral("CREATE VIEW XQ_ORDERS AS SELECT 1 AS COR_PLANT"));
    exec(QStringLiteral("ALTER TABLE XQ_SUP_CUS DROP COLUMN CST_DIGITAL_INVOICE"));
    Update_Db_Schema(nullptr);
    EXPECT_EQ(errorLogEntries(), 1);
    EXPECT_FALSE(hasColumn(QStringLiteral("XQ_ORDERS"), QStringLiteral("COR_NOTES")));
    // The steps after it ran.
    EXPECT_TRUE(hasTable(QStringLiteral("XQ_ORDER_TIMING")));
    EXPECT_TRUE(hasColumn(QStringLiteral("XQ_SUP_CUS"), QStringLiteral("CST_DIGITAL_INVOICE")));
}

TEST_P(SchemaUpgradeRoundTest, TheConnectRoundStopsAtAFailingStatement) {
    // Its steps in order: the load request additions (1), the load requests (4) and the dockets (5).
    dropColumn(QStringLiteral("XQ_SHDT_ADDITION"), QStringLiteral("SDAT_MANUAL"));
    exec(QStringLiteral("DROP TABLE XQ_SHD_TEMP"));
    exec(QStringLiteral("CREATE VIEW XQ_SHD_TEMP AS SELECT 1 AS SDT_DISPATCHER"));
    exec(QStringLiteral("ALTER TABLE XQ_SHIP_DOCK DROP COLUMN SHD_FICTIVE"));
    EXPECT_THROW(TDM_QZR::Add_Missing_Columns(), DbError);
    EXPECT_TRUE(hasColumn(QStringLiteral("XQ_SHDT_ADDITION"), QStringLiteral("SDAT_MANUAL")));
    EXPECT_FALSE(hasColumn(QStringLiteral("XQ_SHIP_DOCK"), QStringLiteral("SHD_FICTIVE")));
}

SOVRANE_DB_TEST(SchemaUpgradeRoundTest);

} // namespace schema_upgrade_test
