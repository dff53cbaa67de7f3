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
    QSqlDatabase database() { return DbBinding(ZQ_DATABASE_OBJECT()).database(); }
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

TEST_P(SchemaUpgradeTest, TextColumnsWhoseDefinitionGrewAreWidenedKeepingRowsAndIndexes) {
    openDatabase(false);
    // Tables made by an older definition: one column shorter than now (widened), or longer than now
    // (left alone: its rows may already use the length). Citext with a length check and a
    // case-sensitive varchar take different paths on a server.
    const struct {
        const char* table;
        const char* column;
        int stored;
        const char* row; // a row the older table holds
        const char* key; // that row, beside the installation's own rows
    } cases[] = {
        {"XQ_ITEM_GROUPS", "DESCRIPTION_ENG", 25,
         "insert into XQ_ITEM_GROUPS (GROUP_CODE, DESCRIPTION, DESCRIPTION_ENG) values ('01', 'Mixes', "
         "'Mix')",
         "GROUP_CODE = '01'"},
        {"XQUSERS", "TOTP_SECRET_B32", 16,
         "insert into XQUSERS (USERID, IDENTIFICATION, TOTP_SECRET_B32) values (4, 'ron', 'AbCd')",
         "USERID = 4"},
        {"XQ_ITEMS", "SHORT_DESCRIPTION", 40,
         "insert into XQ_ITEMS (ITEM_CODE, SHORT_DESCRIPTION) values ('01001', 'Pump')",
         "ITEM_CODE = '01001'"},
    };
    QStringList expectedWidened;
    for (const auto& c : cases) {
        TableDef older = *Find_Table_Def(QString::fromLatin1(c.table));
        for (ColumnDef& col : older.columns)
            if (col.name == QLatin1String(c.column)) {
                if (c.stored < col.length)
                    expectedWidened << older.name + u'.' + col.name;
                col.length = c.stored;
            }
        for (const QString& statement : Dialect::createTableSql(kind(), older))
            exec(statement);
        exec(QString::fromLatin1(c.row));
    }
    exec("create index XQ_ITEM_GROUPS_OWN on XQ_ITEM_GROUPS (FATHER_CODE)");

    QStringList widened = Run_Schema_Step().widenedColumns;
    widened.sort();
    expectedWidened.sort();
    EXPECT_EQ(widened, expectedWidened);

    for (const auto& c : cases) {
        const TableDef* def = Find_Table_Def(QString::fromLatin1(c.table));
        const int allowed = std::max(def->column(QString::fromLatin1(c.column))->length, c.stored);
        const QString probe = QStringLiteral("update %1 set %2 = '%3'").arg(c.table, c.column);
        exec(probe.arg(QString(allowed, u'x')));
        EXPECT_THROW(exec(probe.arg(QString(allowed + 1, u'x'))), DbError) << c.table << '.' << c.column;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where %2").arg(c.table, c.key)).toInt(), 1)
            << c.table;
        EXPECT_EQ(upper(Dialect::columnNames(database(), QString::fromLatin1(c.table))),
                  definedColumns(*def));
    }
    EXPECT_EQ(scalar("select DESCRIPTION from XQ_ITEM_GROUPS where GROUP_CODE = '01'").toString(), "Mixes");
    // Texts still compare without case after the table was made again.
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_GROUPS where DESCRIPTION = 'MIXES'").toInt(), 1);
    EXPECT_TRUE(Dialect::indexNames(database(), "XQ_ITEM_GROUPS").contains("XQ_ITEM_GROUPS_OWN"));

    EXPECT_EQ(Run_Schema_Step().widenedColumns, QStringList());
}

TEST_P(SchemaUpgradeTest, TextColumnsThatBecameDateTimesAreConvertedKeepingTheirRows) {
    openDatabase(false);
    // The walk-in table as it was: the card expiry as text 10, the card PIN as text 16.
    TableDef older = *Find_Table_Def("XQ_WALKIN_CUST");
    for (ColumnDef& col : older.columns) {
        if (col.name == QLatin1String("COD_CREDIT_CARD_EXP")) {
            col.type = ColType::Varchar;
            col.length = 10;
        } else if (col.name == QLatin1String("COD_CREDIT_CARD_PIN")) {
            col.length = 16;
        }
    }
    for (const QString& statement : Dialect::createTableSql(kind(), older))
        exec(statement);
    const struct {
        int number;
        const char* stored; // nullptr: null
        QVariant expected;
    } cases[] = {
        {1, "", QVariant()},
        {2, nullptr, QVariant()},
        {3, "46295.5", 46295.5},
        {4, " 12 ", 12.0},
    };
    for (const auto& c : cases)
        exec(QString(
                 "insert into XQ_WALKIN_CUST (CUSTOMER_NO, CUSTOMER_NAME, COD_CREDIT_CARD_EXP) values (%1, "
                 "'Walk %1', %2)")
                 .arg(c.number)
                 .arg(c.stored ? QString("'%1'").arg(c.stored) : QString("null")));

    const SchemaStepReport report = Run_Schema_Step();
    EXPECT_EQ(report.retypedColumns, QStringList{"XQ_WALKIN_CUST.COD_CREDIT_CARD_EXP"});
    EXPECT_TRUE(report.widenedColumns.contains("XQ_WALKIN_CUST.COD_CREDIT_CARD_PIN"));
    for (const auto& c : cases) {
        const QVariant v = scalar(
            QString("select COD_CREDIT_CARD_EXP from XQ_WALKIN_CUST where CUSTOMER_NO = %1").arg(c.number));
        if (c.expected.isNull())
            EXPECT_TRUE(v.isNull() || v.toDouble() == 0) << c.number << ": " << v.toString().toStdString();
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble()) << c.number;
    }
    // A day number with its time of day, which the text column refused for its length.
    exec("update XQ_WALKIN_CUST set COD_CREDIT_CARD_EXP = 46691.99999 where CUSTOMER_NO = 1");
    EXPECT_DOUBLE_EQ(
        scalar("select COD_CREDIT_CARD_EXP from XQ_WALKIN_CUST where CUSTOMER_NO = 1").toDouble(),
        46691.99999);
    EXPECT_EQ(scalar("select count(*) from XQ_WALKIN_CUST where COD_CREDIT_CARD_EXP > 46000").toInt(), 2);
    exec(QString("update XQ_WALKIN_CUST set COD_CREDIT_CARD_PIN = '%1' where CUSTOMER_NO = 1")
             .arg(QString(100, 'p')));

    const SchemaStepReport again = Run_Schema_Step();
    EXPECT_EQ(again.retypedColumns, QStringList());
    EXPECT_EQ(again.widenedColumns, QStringList());
}
