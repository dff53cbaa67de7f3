// The whole data model on a real database of each kind: a fresh database gets every table as
// defined, a second start changes nothing, and an older database gains exactly what it lacks
// without losing a row.

#include "core/db/db_connection.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"
#include "core/db/schema_step.h"
#include "testsupport/db_test.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>

namespace schema_full_test {

// Folds names to upper case so a comparison ignores how a database spells them. Order and
// duplicates are kept, so comparing two such lists still checks the order of columns.
QStringList upper(const QStringList& l) {
    QStringList out;
    for (const QString& s : l)
        out << s.toUpper();
    return out;
}

// Gives the names in definition order, in the same upper case as upper(), so the result can be
// compared directly with the columns read from the database.
QStringList definedColumns(const TableDef& t) {
    QStringList out;
    for (const ColumnDef& c : t.columns)
        out << c.name.toUpper();
    return out;
}

class SchemaFullTest : public DbTest {
protected:
    // QSqlDatabase is a handle: the copy returned here refers to the same connection and does not
    // open another one.
    QSqlDatabase database() { return DbBinding(ZQ_DATABASE_OBJECT()).database(); }
};
SOVRANE_DB_TEST(SchemaFullTest);

// The body never makes the tables itself, so they must already stand when it begins. The schema
// step it calls is therefore the second one, and anything that step reports is a fault.
TEST_P(SchemaFullTest, FreshDatabaseGetsEveryTableAsDefinedAndASecondRunChangesNothing) {
    const QSqlDatabase sql = database();
    // Faults are gathered and asserted once after the loop, so a single failure message names each
    // wrong table instead of the first one.
    QStringList wrongTables;
    for (const TableDef& t : All_Table_Defs()) {
        // The two lists are compared whole: a missing, extra or misplaced column makes the table
        // wrong.
        const QStringList actual = upper(Dialect::columnNames(sql, t.name));
        if (actual != definedColumns(t))
            wrongTables << t.name + QStringLiteral(": ") + actual.join(u',');
        const QStringList indexes = Dialect::indexNames(sql, t.name);
        // contains() compares exactly and only the defined name is folded here, so the check
        // relies on indexNames() giving upper-case names. Indexes beyond the defined ones are not
        // reported.
        for (const IndexDef& ix : t.indexes)
            if (!indexes.contains(ix.name.toUpper()))
                wrongTables << t.name + QStringLiteral(" lacks index ") + ix.name;
    }
    EXPECT_TRUE(wrongTables.isEmpty()) << wrongTables.join(u'\n').toStdString();

    // Empty lists alone would not show that the rows shipped with the tables are recognised;
    // rowsInserted at 0 shows they are not written a second time.
    const SchemaStepReport again = Run_Schema_Step();
    EXPECT_EQ(again.createdTables, QStringList());
    EXPECT_EQ(again.addedColumns, QStringList());
    EXPECT_EQ(again.createdIndexes, QStringList());
    EXPECT_EQ(again.changedKeys, QStringList());
    EXPECT_EQ(again.keyFaults, QStringList());
    EXPECT_EQ(again.rowsInserted, 0);
}

TEST_P(SchemaFullTest, TextsCompareWithoutCaseExceptWhereCaseCarriesMeaning) {
    // The database compares a login name as the old server did, but a password hash exactly.
    exec("insert into XQUSERS (USERID, IDENTIFICATION, USERPASS) values (7, 'Dana', 'AbC')");
    EXPECT_EQ(scalar("select count(*) from XQUSERS where IDENTIFICATION = 'DANA'").toInt(), 1);
    // The pair of password checks belongs together: 'abc' must find nothing, and 'AbC' must find
    // the row, which proves that the zero comes from the case and not from a missing row.
    EXPECT_EQ(scalar("select count(*) from XQUSERS where USERPASS = 'abc'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from XQUSERS where USERPASS = 'AbC'").toInt(), 1);
}

class SchemaUpgradeTest : public DbTest {
protected:
    // These tests need a database whose tables are not yet made. Each calls openDatabase(false),
    // builds its older tables by hand and only then runs the schema step.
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
        // Must be below the number of columns defined today and must cover the columns of the
        // primary key, as the key is carried over unshortened.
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
        // Guards the case itself: with nothing cut off the table would test nothing, and a larger
        // number would make resize() below append blank columns instead of dropping some.
        ASSERT_LT(c.keep, int(full->columns.size())) << c.table;
        // A copy, so that the catalogue's own definition stays whole for the schema step and for
        // the comparisons further down.
        TableDef older = *full;
        older.columns.resize(size_t(c.keep));
        // An index may name a column that was just cut off, and creating it on the shortened table
        // could then fail.
        older.indexes.clear();
        for (const QString& statement : Dialect::createTableSql(kind(), older))
            exec(statement);
        // The columns from position keep onwards are those cut off. For XQ_BR_PL, with keep 1,
        // that is all but the first, each written as TABLE.COLUMN like the entries of the report.
        for (size_t i = size_t(c.keep); i < full->columns.size(); ++i)
            expectedAdded << full->name.toUpper() + u'.' + full->columns[i].name.toUpper();
    }
    exec("insert into XQ_BR_PL (B_P_NUM) values (5)");
    // The four columns named here are the four that XQUSERS keeps above; a later column would not
    // exist yet and the insert would fail.
    exec("insert into XQUSERS (USERID, IDENTIFICATION, USERPASS, USERMENUID) values (3, 'ron', 'x', 2)");

    const SchemaStepReport report = Run_Schema_Step();

    // The report's additions are split by table: those of the older tables go into this list, and
    // comparing its size with the whole report shows whether any other table gained a column.
    QStringList addedToOlder;
    QSet<QString> olderTables;
    for (const auto& c : cases)
        olderTables.insert(QString::fromLatin1(c.table));
    // Entries read TABLE.COLUMN, so section 0 is the table: XQUSERS.TOTP_LAST_CTR gives XQUSERS.
    for (const QString& added : report.addedColumns)
        if (olderTables.contains(added.section(u'.', 0, 0).toUpper()))
            addedToOlder << added.toUpper();
    // Tables are upgraded in catalogue order; within a table the columns come in definition order.
    addedToOlder.sort();
    // Both lists are sorted because the cases above do not stand in catalogue order; the order
    // within a table is checked separately through columnNames().
    expectedAdded.sort();
    EXPECT_EQ(addedToOlder, expectedAdded);
    EXPECT_EQ(report.addedColumns.size(), addedToOlder.size())
        << "columns added to tables that were just created";
    for (const QString& t : olderTables) {
        EXPECT_FALSE(report.createdTables.contains(t, Qt::CaseInsensitive)) << t.toStdString();
        // Appended in definition order, the upgraded table reads like a fresh one.
        EXPECT_EQ(upper(Dialect::columnNames(sql, t)), definedColumns(*Find_Table_Def(t))) << t.toStdString();
    }
    // Each table of the catalogue is either one of the five made by hand or reported as created,
    // so the two counts must add up to the whole catalogue.
    EXPECT_EQ(report.createdTables.size() + int(olderTables.size()), int(All_Table_Defs().size()));

    EXPECT_EQ(scalar("select USERMENUID from XQUSERS where USERID = 3").toInt(), 2);
    // A column added to a table with rows leaves null in them; the value 2 checked just before
    // shows that the old columns were not disturbed.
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
        // The length the older table gives the column, whatever the definition says today.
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
        // A copy again; only the length of one column is changed, so any other difference the step
        // reports would be its own doing.
        TableDef older = *Find_Table_Def(QString::fromLatin1(c.table));
        for (ColumnDef& col : older.columns)
            if (col.name == QLatin1String(c.column)) {
                // The comparison has to come before the length is overwritten. Only a column
                // stored shorter than its definition is expected in the report; one stored longer
                // or equal is not.
                if (c.stored < col.length)
                    expectedWidened << older.name + u'.' + col.name;
                col.length = c.stored;
            }
        for (const QString& statement : Dialect::createTableSql(kind(), older))
            exec(statement);
        // The row goes in before the step runs, so widening has to carry existing data along.
        exec(QString::fromLatin1(c.row));
    }
    // This index is made directly in the database rather than through the table's definition. It
    // must outlive the widening even where the table is made again, which is checked near the end.
    exec("create index XQ_ITEM_GROUPS_OWN on XQ_ITEM_GROUPS (FATHER_CODE)");

    QStringList widened = Run_Schema_Step().widenedColumns;
    widened.sort();
    expectedWidened.sort();
    EXPECT_EQ(widened, expectedWidened);

    for (const auto& c : cases) {
        const TableDef* def = Find_Table_Def(QString::fromLatin1(c.table));
        // The length the column must accept now: the defined one if it was widened, the stored one
        // if it was already longer. A column stored at 40 with a shorter definition must still
        // take 40 characters.
        const int allowed = std::max(def->column(QString::fromLatin1(c.column))->length, c.stored);
        // The two-argument arg() fills %1 and %2 and leaves %3 for the text put in later. The
        // update has no where clause, so it overwrites the probed column in all rows of the table;
        // later checks read other columns.
        const QString probe = QStringLiteral("update %1 set %2 = '%3'").arg(c.table, c.column);
        // Exactly the allowed length must pass and one character more must be refused, which fixes
        // the limit from both sides.
        exec(probe.arg(QString(allowed, u'x')));
        EXPECT_THROW(exec(probe.arg(QString(allowed + 1, u'x'))), DbError) << c.table << '.' << c.column;
        // The count goes by the row's key because the table may also hold rows the installation
        // brings; 1 means the row was neither lost nor doubled.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where %2").arg(c.table, c.key)).toInt(), 1)
            << c.table;
        EXPECT_EQ(upper(Dialect::columnNames(database(), QString::fromLatin1(c.table))),
                  definedColumns(*def));
    }
    EXPECT_EQ(scalar("select DESCRIPTION from XQ_ITEM_GROUPS where GROUP_CODE = '01'").toString(), "Mixes");
    // Texts still compare without case after the table was made again.
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_GROUPS where DESCRIPTION = 'MIXES'").toInt(), 1);
    EXPECT_TRUE(Dialect::indexNames(database(), "XQ_ITEM_GROUPS").contains("XQ_ITEM_GROUPS_OWN"));

    // A column longer than its definition must stay quiet here too, or each start would report it
    // anew.
    EXPECT_EQ(Run_Schema_Step().widenedColumns, QStringList());
}

TEST_P(SchemaUpgradeTest, TextColumnsThatBecameDateTimesAreConvertedKeepingTheirRows) {
    openDatabase(false);
    // The walk-in table as it was: the card expiry as text 10, the card PIN as text 16.
    TableDef older = *Find_Table_Def("XQ_WALKIN_CUST");
    for (ColumnDef& col : older.columns) {
        // Type and length change while name and position stay, so the step has to find the
        // difference by the column's type and not by a missing column.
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
        // An empty text and a null are separate cases: a conversion that reads the text as a
        // number has to cope with both.
        const char* stored; // nullptr: null
        QVariant expected;
    } cases[] = {
        {1, "", QVariant()},
        {2, nullptr, QVariant()},
        {3, "46295.5", 46295.5},
        {4, " 12 ", 12.0},
    };
    // The first arg() replaces both places of %1, so number 3 gives the name 'Walk 3'. The second
    // puts in either a quoted text or the bare word null, which must not be quoted or it would be
    // stored as text.
    for (const auto& c : cases)
        exec(QString(
                 "insert into XQ_WALKIN_CUST (CUSTOMER_NO, CUSTOMER_NAME, COD_CREDIT_CARD_EXP) values (%1, "
                 "'Walk %1', %2)")
                 .arg(c.number)
                 .arg(c.stored ? QString("'%1'").arg(c.stored) : QString("null")));

    const SchemaStepReport report = Run_Schema_Step();
    // The whole list is compared, so no other column may be reported as converted; the PIN, whose
    // length alone differs, belongs in the widened list.
    EXPECT_EQ(report.retypedColumns, QStringList{"XQ_WALKIN_CUST.COD_CREDIT_CARD_EXP"});
    EXPECT_TRUE(report.widenedColumns.contains("XQ_WALKIN_CUST.COD_CREDIT_CARD_PIN"));
    for (const auto& c : cases) {
        const QVariant v = scalar(
            QString("select COD_CREDIT_CARD_EXP from XQ_WALKIN_CUST where CUSTOMER_NO = %1").arg(c.number));
        // Empty text and null may come out as null or as 0, so either is accepted; only the cases
        // with a number must match it.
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
    // Row 3 with 46295.5 and row 1 with 46691.99999 are above the limit. Row 4 holds 12, which
    // compared as text could sort differently, and row 2 holds nothing above it.
    EXPECT_EQ(scalar("select count(*) from XQ_WALKIN_CUST where COD_CREDIT_CARD_EXP > 46000").toInt(), 2);
    // 100 characters would not fit the old length of 16, so the update passes only if the column
    // was really widened.
    exec(QString("update XQ_WALKIN_CUST set COD_CREDIT_CARD_PIN = '%1' where CUSTOMER_NO = 1")
             .arg(QString(100, 'p')));

    const SchemaStepReport again = Run_Schema_Step();
    EXPECT_EQ(again.retypedColumns, QStringList());
    EXPECT_EQ(again.widenedColumns, QStringList());
}

// The first release's table definitions, kept in the tests' data.
std::vector<TableDef> firstReleaseTables(const QString& sourceDir) {
    // Returns an empty list if the file cannot be opened; callers must notice that themselves, as
    // the test of the whole first release does by asserting the number of tables.
    QFile f(sourceDir + QStringLiteral("/core/tests/data/first_release.tbl"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return Parse_Table_Defs(QString::fromUtf8(f.readAll()), QStringLiteral("first_release.tbl"));
}

// Writes a value as an SQL literal. Null becomes the bare word, text is quoted with inner quotes
// doubled, so O'Neil becomes 'O''Neil', and other types are written as toString() gives them,
// without quotes.
QString sqlValue(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("null");
    if (v.metaType().id() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString().replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
    return v.toString();
}

// One shipped row put into the database in its earlier form, tied to the form it should have after
// the step. Both pointers reach into the row definitions, so they are valid only while those stay
// in place.
struct ShippedRow {
    const RowsDef* rows;
    QVariantList key;
    const QVariantList* today;
};

// Picks the key values out of a row in the order of the table's primary key, which need not be the
// order of the row's columns. The table must be in the catalogue and each key column among the
// row's columns, since the position found is used unchecked.
QVariantList keyOf(const RowsDef& r, const QVariantList& row) {
    QVariantList key;
    for (const QString& k : Find_Table_Def(r.table)->primaryKey)
        key << row[r.columns.indexOf(k)];
    return key;
}

// Builds the condition that finds one row, for example TABLEID = 301 and LINEID = 3. The key must
// come from keyOf(), as values are matched to columns by position, and must hold no null, because
// "= null" matches no row.
QString whereKey(const RowsDef& r, const QVariantList& key) {
    QStringList parts;
    const QStringList& cols = Find_Table_Def(r.table)->primaryKey;
    for (int i = 0; i < cols.size(); ++i)
        parts << cols[i] + QStringLiteral(" = ") + sqlValue(key[i]);
    return parts.join(QStringLiteral(" and "));
}

// Keys changed since the first release: a ledger transaction holds many lines 0, a mix two
// modification books. An older database gets today's keys with its rows; rows that would break a new
// key are named, and that key waits until they are mended.
TEST_P(SchemaUpgradeTest, KeysChangedSinceTheFirstReleaseAreMadeAgainKeepingTheRows) {
    openDatabase(false);
    // Only these three tables are made in their old form; the schema step creates the rest as
    // defined today.
    for (const TableDef& t : firstReleaseTables(sourceDir()))
        if (t.name == QLatin1String("XQ_ACC_TRN_LNS") || t.name == QLatin1String("XQ_BBK_MIX_COMP") ||
            t.name == QLatin1String("XQ_SHDT_ADDITION"))
            for (const QString& statement : Dialect::createTableSql(kind(), t))
                exec(statement);
    const auto line = [this](int company, int type, double amount) {
        exec(QStringLiteral("insert into XQ_ACC_TRN_LNS (TL_COMPANY_CODE, TL_TRN_NO, TL_LINE_NO, TL_TYPE, "
                            "TL_ACC_NO, TL_CURR_CODE, TL_REF_TYPE, TL_REF_BRN, TL_REF_NO, TL_AMMOUNT) values "
                            "(%1, 10, 0, %2, 4000, 0, 1, 2, 3, %3)")
                 .arg(company)
                 .arg(type)
                 .arg(amount));
    };
    // The modification book is passed as SQL text so that the same insert can write null as well
    // as a number; charge() does the same with its mark.
    const auto mix = [this](const QString& modBook) {
        exec(
            QStringLiteral("insert into XQ_BBK_MIX_COMP (BBC_BOOK_NO, BBC_CUST_CODE, BBC_SITE_NUMBER, "
                           "BBC_ITEM_CODE, BBC_PLANT, BBC_BATCH_UNIT, BBC_VER_NO, BBC_RM_CODE, BBC_MOD_BOOK, "
                           "BBC_QNT) values (1, 0, 0, 'B30', 3, 1, 1, 0, %1, 5)")
                .arg(modBook));
    };
    const auto charge = [this](const QString& manual) {
        exec(QStringLiteral("insert into XQ_SHDT_ADDITION (SDAT_DISPATCHER, SDAT_DATETIME, SDAT_TYPE, "
                            "SDAT_CODE, SDAT_QNT, SDAT_MANUAL) values (4, 5, 'C', 3, 1, %1)")
                 .arg(manual));
    };
    // Two companies' lines that today's key (without the company) holds as one; a mix line without
    // its modification book; a request's charge written before charges were marked as the form's.
    line(1, 1, 100);
    // Differs from the line before in company and amount only. The old key accepts both, while
    // today's key sees them as two rows of one key.
    line(2, 1, 200);
    mix("null");
    charge("null");

    const SchemaStepReport first = Run_Schema_Step();
    EXPECT_FALSE(first.changedKeys.contains("XQ_ACC_TRN_LNS"));
    EXPECT_FALSE(first.changedKeys.contains("XQ_BBK_MIX_COMP"));
    EXPECT_FALSE(first.changedKeys.contains("XQ_SHDT_ADDITION"));
    // One fault for each table; the assertion stops the test here, as the steps that follow mend
    // exactly these three.
    ASSERT_EQ(first.keyFaults.size(), 3) << first.keyFaults.join(u'\n').toStdString();
    // filter() may find nothing, and value(0) then gives an empty string, so the check fails with
    // its message instead of reading past the end of the list.
    EXPECT_TRUE(first.keyFaults.filter("XQ_ACC_TRN_LNS key")
                    .value(0)
                    .contains("2 rows of [TL_TRN_NO=10, TL_LINE_NO=0, TL_TYPE=1, TL_ACC_NO=4000"))
        << first.keyFaults.join(u'\n').toStdString();
    EXPECT_TRUE(
        first.keyFaults.filter("XQ_BBK_MIX_COMP key").value(0).contains("1 rows with an empty key column"))
        << first.keyFaults.join(u'\n').toStdString();
    EXPECT_TRUE(
        first.keyFaults.filter("XQ_SHDT_ADDITION key").value(0).contains("1 rows with an empty key column"))
        << first.keyFaults.join(u'\n').toStdString();
    // A key that cannot be made must not cost a row: both lines are still there to be mended.
    EXPECT_EQ(scalar("select count(*) from XQ_ACC_TRN_LNS").toInt(), 2);

    // Mended, the next start makes both keys anew; the rows stay.
    exec("update XQ_ACC_TRN_LNS set TL_TRN_NO = 11 where TL_COMPANY_CODE = 2");
    exec("update XQ_BBK_MIX_COMP set BBC_MOD_BOOK = 0");
    exec("update XQ_SHDT_ADDITION set SDAT_MANUAL = 0");
    const SchemaStepReport mended = Run_Schema_Step();
    EXPECT_EQ(mended.keyFaults, QStringList());
    EXPECT_TRUE(mended.changedKeys.contains("XQ_ACC_TRN_LNS")) << mended.changedKeys.join(' ').toStdString();
    EXPECT_TRUE(mended.changedKeys.contains("XQ_BBK_MIX_COMP"));
    EXPECT_TRUE(mended.changedKeys.contains("XQ_SHDT_ADDITION"));
    // 200 was the amount of company 2, so the line kept its data through the remaking of the key
    // and was not mixed up with the other.
    EXPECT_EQ(scalar("select TL_AMMOUNT from XQ_ACC_TRN_LNS where TL_TRN_NO = 11").toDouble(), 200);
    EXPECT_EQ(scalar("select BBC_QNT from XQ_BBK_MIX_COMP").toDouble(), 5);
    // The key is read back from the database itself, so the test does not rest on the step's own
    // report. Its columns must match in order as well.
    const auto stored = Dialect::primaryKeysOfAllTables(database());
    EXPECT_EQ(stored.value("XQ_ACC_TRN_LNS").columns, upper(Find_Table_Def("XQ_ACC_TRN_LNS")->primaryKey));

    // What the old keys refused: a second line 0 of one transaction, a second modification book, a
    // charge added by hand beside the form's line of the same type and code.
    line(1, 2, 300);
    mix("7");
    charge("1");
    EXPECT_EQ(scalar("select count(*) from XQ_ACC_TRN_LNS where TL_TRN_NO = 10").toInt(), 2);
    EXPECT_EQ(scalar("select count(*) from XQ_BBK_MIX_COMP").toInt(), 2);
    EXPECT_EQ(scalar("select count(*) from XQ_SHDT_ADDITION").toInt(), 2);
    // Repeats the key of the line just added with another amount. It must be refused, which shows
    // that the new key is enforced and not merely wider.
    EXPECT_THROW(line(1, 2, 400), DbError);

    const SchemaStepReport again = Run_Schema_Step();
    EXPECT_EQ(again.changedKeys, QStringList());
    EXPECT_EQ(again.keyFaults, QStringList());
}

TEST_P(SchemaUpgradeTest, ADatabaseOfTheFirstReleaseIsBroughtToTodaysTypesAndRows) {
    openDatabase(false);
    const std::vector<TableDef> first = firstReleaseTables(sourceDir());
    // Without the definitions the rest would run on an empty database and show nothing about an
    // upgrade, so the test stops here.
    ASSERT_GT(first.size(), 100u) << "first_release.tbl not found";
    QSet<QString> firstTables;
    for (const TableDef& t : first) {
        firstTables.insert(t.name);
        for (const QString& statement : Dialect::createTableSql(kind(), t))
            exec(statement);
    }

    // The shipped rows as an earlier release wrote them, one of them since edited by the installation.
    const QString editedData = QStringLiteral("our own line");
    std::vector<ShippedRow> shipped;
    QSet<QString> seen;
    for (const RowsDef& r : All_Rows_Defs()) {
        // A table that the first release did not have does not exist yet, so its rows cannot be
        // written now.
        if (!firstTables.contains(r.table))
            continue;
        // A row may be listed in several earlier forms under one key. The first one listed is
        // written and the others are skipped, since a second insert would break the primary key.
        for (const QVariantList& was : r.earlier) {
            const QVariantList key = keyOf(r, was);
            const QString where = r.table + whereKey(r, key);
            if (seen.contains(where))
                continue;
            seen.insert(where);
            QStringList values;
            for (const QVariant& v : was)
                values << sqlValue(v);
            // All three places are filled in one call, so a percent sign inside a shipped text is
            // not taken for a further place to fill.
            exec(QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(r.table, r.columns.join(u','), values.join(u',')));
            // Pairs the earlier row with today's row of the same key. An earlier row whose key is
            // no longer shipped finds no partner and is left out of the later comparison.
            for (const QVariantList& today : r.rows)
                if (keyOf(r, today) == key)
                    shipped.push_back({&r, key, &today});
        }
    }
    // Makes sure that the comparison of shipped rows at the end has something to compare.
    ASSERT_GT(shipped.size(), 10u);
    exec("update XQVALUES set DATA = '" + editedData + "' where TABLEID = 301 and LINEID = 3");

    // The installation's own rows in columns whose type changed since.
    const char* own[] = {
        "insert into XQ_ORDERS (COR_PLANT, COR_NUMBER, COR_ELEMENT, COR_MAX_LOAD_SIZE) values (1, 1, '12', "
        "8)",
        "insert into XQ_ORDERS (COR_PLANT, COR_NUMBER, COR_ELEMENT, COR_MAX_LOAD_SIZE) values (1, 2, ' ', "
        "null)",
        "insert into XQ_ORDERS (COR_PLANT, COR_NUMBER, COR_ELEMENT, COR_MAX_LOAD_SIZE) values (1, 3, ' 7 ', "
        "1000.0)",
        "insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_ELEMENT) values (1, 1, '3')",
        "insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_ELEMENT) values (1, 2, 'A1')",
        "insert into XQ_SHD_TEMP (SDT_DISPATCHER, SDT_DATE, SDT_EXTRA_FACTOR, SDT_ELEMENT) values (4, 5, "
        "1.5, '2')",
        "insert into XQ_BR_PL (B_P_NUM, B_P_ROUND_RULE, B_P_IS_COMPANY) values (1, 2, 1)",
        "insert into XQ_BR_PL (B_P_NUM, B_P_ROUND_RULE, B_P_IS_COMPANY) values (2, null, 0)",
        "insert into XQ_TRANS_CONT (TRC_NUMBER, TRC_WAIT_TIME_OVERRIDE) values (1, 1)",
        "insert into XQ_TRANS_CONT (TRC_NUMBER, TRC_WAIT_TIME_OVERRIDE) values (2, 0)",
        "insert into XQ_TRANS_CONT (TRC_NUMBER, TRC_WAIT_TIME_OVERRIDE) values (3, null)",
    };
    // Written while the columns still have the first release's types, so values such as ' 7 ',
    // 'A1' and 1.5 are stored as they are and the step has to deal with them.
    for (const char* sql : own)
        exec(QString::fromLatin1(sql));

    const SchemaStepReport report = Run_Schema_Step();

    // A value that would not convert is named by table, column and key; its column keeps its type.
    QStringList unconverted = report.unconvertedValues;
    // Sorted, XQ_SHD_TEMP comes before XQ_SHIP_DOCK, so positions 0 and 1 below are fixed; the
    // asserted size keeps both within range.
    unconverted.sort();
    ASSERT_EQ(unconverted.size(), 2) << unconverted.join(u'\n').toStdString();
    EXPECT_TRUE(unconverted[0].startsWith("XQ_SHD_TEMP.SDT_EXTRA_FACTOR [SDT_DISPATCHER=4, SDT_DATE=5]"))
        << unconverted[0].toStdString();
    EXPECT_TRUE(unconverted[0].contains("not a whole number"));
    EXPECT_TRUE(unconverted[1].startsWith("XQ_SHIP_DOCK.SHD_ELEMENT [SHD_PLANT=1, SHD_NUMBER=2]"))
        << unconverted[1].toStdString();
    EXPECT_TRUE(unconverted[1].contains("'A1' is not a number"));
    // A value that cannot be converted holds back its own column and not the table:
    // SHD_EXTRA_FACTOR and SDT_ELEMENT are converted although another column of the same table has
    // to wait.
    for (const char* column :
         {"XQ_ORDERS.COR_ELEMENT", "XQ_ORDERS.COR_MAX_LOAD_SIZE", "XQ_SHIP_DOCK.SHD_EXTRA_FACTOR",
          "XQ_SHD_TEMP.SDT_ELEMENT", "XQ_BR_PL.B_P_ROUND_RULE", "XQ_BR_PL.B_P_IS_COMPANY",
          "XQ_TRANS_CONT.TRC_WAIT_TIME_OVERRIDE"})
        EXPECT_TRUE(report.retypedColumns.contains(QString::fromLatin1(column))) << column;
    // The step is expected to report reindexing on the other kind of database and not on
    // PostgreSQL.
    EXPECT_EQ(report.reindexed, !isPg());

    // Every column has today's type but the two that hold a value that would not convert; every table
    // its columns and indexes.
    const auto stored = Dialect::storedColumnsOfAllTables(database());
    QStringList wrong;
    for (const TableDef& t : All_Table_Defs()) {
        const QStringList indexes = Dialect::indexNames(database(), t.name);
        for (const IndexDef& ix : t.indexes)
            if (!indexes.contains(ix.name.toUpper()))
                wrong << t.name + QStringLiteral(" lacks index ") + ix.name;
        for (const ColumnDef& c : t.columns) {
            const QString name = t.name + u'.' + c.name;
            // Absence is tested first, because value() on a missing entry gives a default one and
            // the type check would then judge a column that is not there.
            if (!stored.value(t.name).contains(c.name))
                wrong << name + QStringLiteral(" missing");
            else if (Dialect::retypeOf(stored.value(t.name).value(c.name), c) != Dialect::Retype::None &&
                     name != QLatin1String("XQ_SHIP_DOCK.SHD_ELEMENT") &&
                     name != QLatin1String("XQ_SHD_TEMP.SDT_EXTRA_FACTOR"))
                wrong << name + QStringLiteral(" keeps its old type");
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();

    // The values, converted.
    const struct {
        // Each query finds one row by its number. A blank text is expected as null, ' 7 ' as 7,
        // and the numbers 1 and 0 as T and F, while A1 and 1.5 come back as they were.
        const char* sql;
        QVariant expected;
    } values[] = {
        {"select COR_ELEMENT from XQ_ORDERS where COR_NUMBER = 1", 12},
        {"select COR_ELEMENT from XQ_ORDERS where COR_NUMBER = 2", QVariant()},
        {"select COR_ELEMENT from XQ_ORDERS where COR_NUMBER = 3", 7},
        {"select COR_MAX_LOAD_SIZE from XQ_ORDERS where COR_NUMBER = 1", 8},
        {"select COR_MAX_LOAD_SIZE from XQ_ORDERS where COR_NUMBER = 2", QVariant()},
        {"select COR_MAX_LOAD_SIZE from XQ_ORDERS where COR_NUMBER = 3", 1000},
        {"select SHD_ELEMENT from XQ_SHIP_DOCK where SHD_NUMBER = 2", "A1"},
        {"select SDT_EXTRA_FACTOR from XQ_SHD_TEMP where SDT_DISPATCHER = 4", 1.5},
        {"select SDT_ELEMENT from XQ_SHD_TEMP where SDT_DISPATCHER = 4", 2},
        {"select B_P_ROUND_RULE from XQ_BR_PL where B_P_NUM = 1", "2"},
        {"select B_P_ROUND_RULE from XQ_BR_PL where B_P_NUM = 2", QVariant()},
        {"select B_P_IS_COMPANY from XQ_BR_PL where B_P_NUM = 1", "T"},
        {"select B_P_IS_COMPANY from XQ_BR_PL where B_P_NUM = 2", "F"},
        {"select TRC_WAIT_TIME_OVERRIDE from XQ_TRANS_CONT where TRC_NUMBER = 1", "T"},
        {"select TRC_WAIT_TIME_OVERRIDE from XQ_TRANS_CONT where TRC_NUMBER = 2", "F"},
        {"select TRC_WAIT_TIME_OVERRIDE from XQ_TRANS_CONT where TRC_NUMBER = 3", QVariant()},
    };
    // The type of the expected value chooses the comparison: null for an empty variant, text for a
    // string such as "2" or "T", and a number otherwise.
    for (const auto& v : values) {
        const QVariant got = scalar(QString::fromLatin1(v.sql));
        if (v.expected.isNull())
            EXPECT_TRUE(got.isNull()) << v.sql << ": " << got.toString().toStdString();
        else if (v.expected.metaType().id() == QMetaType::QString)
            EXPECT_EQ(got.toString(), v.expected.toString()) << v.sql;
        else
            EXPECT_EQ(got.toDouble(), v.expected.toDouble()) << v.sql;
    }
    // A whole-number column holds whole numbers: one whose value was a real would compare as one.
    EXPECT_EQ(
        scalar("select count(*) from XQ_ORDERS where COR_MAX_LOAD_SIZE = 1000 and COR_ELEMENT = 7").toInt(),
        1);

    // Shipped rows as the earlier release wrote them now hold today's values; the edited one is kept.
    int corrected = 0;
    for (const ShippedRow& s : shipped) {
        // The key values stand in primary key order, here TABLEID and then LINEID, as keyOf()
        // builds them.
        const bool edited = s.rows->table == QLatin1String("XQVALUES") && s.key == QVariantList{301, 3};
        for (int i = 0; i < s.rows->columns.size(); ++i) {
            const QVariant got =
                scalar(QStringLiteral("select %1 from %2 where %3")
                           .arg(s.rows->columns[i], s.rows->table, whereKey(*s.rows, s.key)));
            // Only DATA of the edited row is expected to differ; its other columns are held to
            // today's values like those of the other rows.
            const QVariant want =
                edited && s.rows->columns[i] == QLatin1String("DATA") ? editedData : (*s.today)[i];
            // Both sides are compared as trimmed text, so padding does not count, and null and an
            // empty text are taken as equal.
            EXPECT_EQ(got.toString().trimmed(), want.toString().trimmed())
                << s.rows->table.toStdString() << ' ' << whereKey(*s.rows, s.key).toStdString() << ' '
                << s.rows->columns[i].toStdString();
        }
        corrected += edited ? 0 : 1;
    }
    // The edited row is left out of the count, so this fails both when a shipped row was missed
    // and when one too many was corrected.
    EXPECT_EQ(report.correctedRows.size(), corrected) << report.correctedRows.join(u'\n').toStdString();
    EXPECT_TRUE(report.correctedRows.contains("XQVALUES [TABLEID=75010, LINEID=1]"));
    EXPECT_FALSE(report.correctedRows.contains("XQVALUES [TABLEID=301, LINEID=3]"));

    // A second start changes nothing and names the value still waiting.
    const SchemaStepReport again = Run_Schema_Step();
    EXPECT_EQ(again.createdTables, QStringList());
    EXPECT_EQ(again.addedColumns, QStringList());
    EXPECT_EQ(again.createdIndexes, QStringList());
    EXPECT_EQ(again.retypedColumns, QStringList());
    EXPECT_EQ(again.correctedRows, QStringList());
    EXPECT_EQ(again.rowsInserted, 0);
    EXPECT_FALSE(again.reindexed);
    QStringList still = again.unconvertedValues;
    still.sort();
    // The same two values must be named again in the same words, so a waiting column goes on being
    // reported until its value is mended.
    EXPECT_EQ(still, unconverted);

    // Once the installation mends the values, the next start converts their columns.
    exec("update XQ_SHIP_DOCK set SHD_ELEMENT = '4' where SHD_NUMBER = 2");
    // Both columns still have their old types here, so the text '4' and the number 2 are stored as
    // such; each can now be converted without loss.
    exec("update XQ_SHD_TEMP set SDT_EXTRA_FACTOR = 2 where SDT_DISPATCHER = 4");
    const SchemaStepReport mended = Run_Schema_Step();
    EXPECT_EQ(mended.unconvertedValues, QStringList());
    QStringList retyped = mended.retypedColumns;
    retyped.sort();
    // The extra parentheses keep the comma inside the braces from being read by the macro as a
    // separator between its arguments.
    EXPECT_EQ(retyped, (QStringList{"XQ_SHD_TEMP.SDT_EXTRA_FACTOR", "XQ_SHIP_DOCK.SHD_ELEMENT"}));
    // The 4 is written without quotes, so the column is compared as a number, which fits its new
    // type.
    EXPECT_EQ(scalar("select count(*) from XQ_SHIP_DOCK where SHD_ELEMENT = 4").toInt(), 1);
}

} // namespace schema_full_test
