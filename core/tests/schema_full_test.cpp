// The whole data model on a real database of each kind: a fresh database gets every table as
// defined, a second start changes nothing, and an older database gains exactly what it lacks
// without losing a row.

#include "core/db/db_connection.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"
#include "core/db/schema_step.h"
#include "testsupport/db_test.h"

#include <QSet>

namespace {

QStringList upper(const QStringList& l) {
    QStringList out;
    for (const QString& s : l)
        out << s.toUpper();
    return out;
}

QStringList definedColumns(const TableDef& t) {
    QStringList out;
    for (const ColumnDef& c : t.columns)
        out << c.name.toUpper();
    return out;
}

} // namespace

class SchemaFullTest : public DbTest {
protected:
    QSqlDatabase database() { return DbBinding(ZQ_DATABASE_OBJECT()).database(); }
};
SOVRANE_DB_TEST(SchemaFullTest);

TEST_P(SchemaFullTest, FreshDatabaseGetsEveryTableAsDefinedAndASecondRunChangesNothing) {
    const QSqlDatabase sql = database();
    QStringList wrongTables;
    for (const TableDef& t : All_Table_Defs()) {
        const QStringList actual = upper(Dialect::columnNames(sql, t.name));
        if (actual != definedColumns(t))
            wrongTables << t.name + QStringLiteral(": ") + actual.join(u',');
        const QStringList indexes = Dialect::indexNames(sql, t.name);
        for (const IndexDef& ix : t.indexes)
            if (!indexes.contains(ix.name.toUpper()))
                wrongTables << t.name + QStringLiteral(" lacks index ") + ix.name;
    }
    EXPECT_TRUE(wrongTables.isEmpty()) << wrongTables.join(u'\n').toStdString();

    const SchemaStepReport again = Run_Schema_Step();
    EXPECT_EQ(again.createdTables, QStringList());
    EXPECT_EQ(again.addedColumns, QStringList());
    EXPECT_EQ(again.createdIndexes, QStringList());
    EXPECT_EQ(again.rowsInserted, 0);
}

TEST_P(SchemaFullTest, TextsCompareWithoutCaseExceptWhereCaseCarriesMeaning) {
    // The database compares a login name as the old server did, but a password hash exactly.
    exec("insert into XQUSERS (USERID, IDENTIFICATION, USERPASS) values (7, 'Dana', 'AbC')");
    EXPECT_EQ(scalar("select count(*) from XQUSERS where IDENTIFICATION = 'DANA'").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from XQUSERS where USERPASS = 'abc'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from XQUSERS where USERPASS = 'AbC'").toInt(), 1);
}

class SchemaUpgradeTest : public DbTest {
protected:
    bool openOnSetUp() const override { return false; }
};
SOVRANE_DB_TEST(SchemaUpgradeTest);

TEST_P(SchemaUpgradeTest, OlderTablesGainExactlyTheirMissingColumnsAndKeepTheirRows) {
    openDatabase(false);
    const QSqlDatabase sql = DbBinding(ZQ_DATABASE_OBJECT()).database();
    // Older databases as they stand in the field: each lacks the columns added after it was made,
    // always at the end of the table.
    const struct {
        const char* table;
        int keep; // leading columns the older table has
    } cases[] = {
        {"XQUSERS", 4}, // before one-time passwords and full names
        {"XQ_SHIP_DOCK", 30},
        {"XQ_SUP_CUS", 10},
        {"XQ_CUS_ORDER_REMARKS", 9}, // before the peer-direction columns
        {"XQ_BR_PL", 1},
    };
    QStringList expectedAdded;
    for (const auto& c : cases) {
        const TableDef* full = Find_Table_Def(QString::fromLatin1(c.table));
        ASSERT_NE(full, nullptr) << c.table;
        ASSERT_LT(c.keep, int(full->columns.size())) << c.table;
        TableDef older = *full;
        older.columns.resize(size_t(c.keep));
        older.indexes.clear();
        for (const QString& statement : Dialect::createTableSql(kind(), older))
            exec(statement);
        for (size_t i = size_t(c.keep); i < full->columns.size(); ++i)
            expectedAdded << full->name.toUpper() + u'.' + full->columns[i].name.toUpper();
    }
    exec("insert into XQ_BR_PL (B_P_NUM) values (5)");
    exec("insert into XQUSERS (USERID, IDENTIFICATION, USERPASS, USERMENUID) values (3, 'ron', 'x', 2)");

    const SchemaStepReport report = Run_Schema_Step();

    QStringList addedToOlder;
    QSet<QString> olderTables;
    for (const auto& c : cases)
        olderTables.insert(QString::fromLatin1(c.table));
    for (const QString& added : report.addedColumns)
        if (olderTables.contains(added.section(u'.', 0, 0).toUpper()))
            addedToOlder << added.toUpper();
    // Tables are upgraded in catalogue order; within a table the columns come in definition order.
    addedToOlder.sort();
    expectedAdded.sort();
    EXPECT_EQ(addedToOlder, expectedAdded);
    EXPECT_EQ(report.addedColumns.size(), addedToOlder.size())
        << "columns added to tables that were just created";
    for (const QString& t : olderTables) {
        EXPECT_FALSE(report.createdTables.contains(t, Qt::CaseInsensitive)) << t.toStdString();
        // Appended in definition order, the upgraded table reads like a fresh one.
        EXPECT_EQ(upper(Dialect::columnNames(sql, t)), definedColumns(*Find_Table_Def(t))) << t.toStdString();
    }
    EXPECT_EQ(report.createdTables.size() + int(olderTables.size()), int(All_Table_Defs().size()));

    EXPECT_EQ(scalar("select USERMENUID from XQUSERS where USERID = 3").toInt(), 2);
    EXPECT_TRUE(scalar("select TOTP_LAST_CTR from XQUSERS where USERID = 3").isNull());
    EXPECT_EQ(scalar("select count(*) from XQ_BR_PL where B_P_NUM = 5").toInt(), 1);

    const SchemaStepReport again = Run_Schema_Step();
    EXPECT_EQ(again.createdTables, QStringList());
    EXPECT_EQ(again.addedColumns, QStringList());
}
