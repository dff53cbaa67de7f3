// The main data module: settings, the database check and the older schema statements.

#include "core/app/dm_qzr.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "testsupport/db_test.h"

#include <QFile>
#include <QRegularExpression>

namespace dm_qzr_test {
// A file that cannot be opened gives a null string, so a caller's contains() check fails instead
// of the read stopping the test.
QString readFile(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The order here is the order of schemaShape's output, so the expected list in
// AddMissingColumnsUpgradesAnOlderDatabaseOnce has to follow it.
const char* const kUpgradedTables[] = {"XQ_SHDT_ADDITION", "XQ_SUPP_DOCK",         "XQ_SHD_TEMP",
                                       "XQ_SHIP_DOCK",     "XQ_SUP_CUS",           "XQ_MENU_LINES",
                                       "XQ_STOCK_TRAN",    "XQ_CUS_ORDER_REMARKS", "XQ_BR_PL"};

class DmQzrTest : public DbTest {
protected:
    // The connection is left to the tests, since some must write a definition or create older
    // tables before the module is made.
    bool openOnSetUp() const override { return false; }
    void TearDown() override {
        // The module goes before the base teardown because destroying it clears
        // ZQ_DATABASE_OBJECT(), as the first test shows. Where a test made no module, reset() on
        // the empty pointer does nothing.
        dm.reset();
        DbTest::TearDown();
    }
    // Every column of the upgraded tables with its declared type, in table order.
    QStringList schemaShape() {
        DbBinding b(ZQ_DATABASE_OBJECT());
        QStringList out;
        // An entry looks like XQ_BR_PL.B_P_ALARM_USAGE_TO_TIME:double precision. Column names are
        // raised to upper case so that the comparison does not depend on the case the server
        // reports; PostgreSQL, for one, folds unquoted names to lower case.
        for (const char* t : kUpgradedTables)
            for (const QString& c : Dialect::columnNames(b.database(), t))
                out << QString::fromLatin1(t) + "." + c.toUpper() + ":" +
                           Dialect::columnType(b.database(), t, c);
        return out;
    }
    std::unique_ptr<TDM_QZR> dm;
};
SOVRANE_DB_TEST(DmQzrTest);

TEST_P(DmQzrTest, CreationReadsSettingsConnectsAndBringsTheSchemaUp) {
    // The second argument adds settings to the definition: one key ahead of the [CONCRETE] section
    // and one inside it. They come back below as designKeyMode true and valueErrMsgMode 3.
    writeDefinition(definitionLines(), "Design_Key_Mode=true\n[CONCRETE]\nVALUE_ERR_MSG_MODE=3\n");
    // The constructor does all the work under test, so the definition has to be written before it
    // runs.
    dm = std::make_unique<TDM_QZR>();
    ASSERT_TRUE(dm->database()->Connections_are_open) << sink->messages.join("|").toStdString();
    EXPECT_EQ(ZQ_DATABASE_OBJECT(), dm->database());
    EXPECT_TRUE(Qzr_Settings().designKeyMode);
    EXPECT_EQ(Qzr_Settings().valueErrMsgMode, 3);
    EXPECT_TRUE(dm->check_db());
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
    // Destroying the module must also clear the global pointer, or later code would reach a
    // database object that is gone.
    dm.reset();
    EXPECT_EQ(ZQ_DATABASE_OBJECT(), nullptr);
}

TEST_P(DmQzrTest, AddMissingColumnsOnAFreshDatabaseChangesNothing) {
    openDatabase(true); // the schema step already made the final tables
    const QStringList fresh = schemaShape();
    // The first call must find the columns of the final tables already there, and the second must
    // not be upset by the first. A column added twice would fail or change the shape.
    TDM_QZR::Add_Missing_Columns();
    TDM_QZR::Add_Missing_Columns();
    EXPECT_EQ(schemaShape(), fresh);
}

TEST_P(DmQzrTest, AddMissingColumnsUpgradesAnOlderDatabaseOnce) {
    // The tables are left out here because the create statements below would collide with ready
    // ones.
    openDatabase(false);
    // Older tables hold only their keys; XQ_SUP_CUS already has CST_REMARK_2, so its statement adds
    // nothing (CST_EMAIL included) while the later one on the same table still adds its columns.
    exec("create table XQ_SHDT_ADDITION (SDAT_DISPATCHER INTEGER NOT NULL, SDAT_CODE INTEGER NOT NULL)");
    exec("create table XQ_SUPP_DOCK (SPD_BRANCH_NO INTEGER NOT NULL)");
    exec("create table XQ_SHD_TEMP (SDT_DISPATCHER INTEGER NOT NULL)");
    exec("create table XQ_SHIP_DOCK (SHD_PLANT INTEGER NOT NULL)");
    exec("create table XQ_SUP_CUS (CST_COMPANY INTEGER NOT NULL, CST_REMARK_2 VARCHAR(80))");
    exec("create table XQ_MENU_LINES (MNL_MENU_GROUP INTEGER NOT NULL)");
    exec("create table XQ_STOCK_TRAN (STTR_TYPE INTEGER NOT NULL)");
    exec("create table XQ_CUS_ORDER_REMARKS (CORR_PLANT_NUM INTEGER NOT NULL)");
    exec("create table XQ_BR_PL (B_P_NUM INTEGER NOT NULL)");
    TDM_QZR::Add_Missing_Columns();
    // The shape after one run is the reference for the second: a repeated upgrade has to leave
    // names, types and order as they are.
    const QStringList once = schemaShape();
    TDM_QZR::Add_Missing_Columns();
    EXPECT_EQ(schemaShape(), once);
    QStringList names;
    // The part before the colon is kept, so XQ_BR_PL.B_P_ALARM_USAGE_TO_TIME:double precision
    // becomes XQ_BR_PL.B_P_ALARM_USAGE_TO_TIME and the list below compares names without types.
    for (const QString& c : once)
        names << c.section(':', 0, 0);
    // Within a table the old columns come first and the added ones follow in the order of their
    // statements, so reordering the upgrade statements changes this list. CST_EMAIL is absent on
    // purpose.
    EXPECT_EQ(names, (QStringList{"XQ_SHDT_ADDITION.SDAT_DISPATCHER",
                                  "XQ_SHDT_ADDITION.SDAT_CODE",
                                  "XQ_SHDT_ADDITION.SDAT_MANUAL",
                                  "XQ_SUPP_DOCK.SPD_BRANCH_NO",
                                  "XQ_SUPP_DOCK.SPD_TRANSPORT_INCLUDED",
                                  "XQ_SUPP_DOCK.SPD_ERP_LINK",
                                  "XQ_SHD_TEMP.SDT_DISPATCHER",
                                  "XQ_SHD_TEMP.SDT_FICTIVE",
                                  "XQ_SHIP_DOCK.SHD_PLANT",
                                  "XQ_SHIP_DOCK.SHD_FICTIVE",
                                  "XQ_SUP_CUS.CST_COMPANY",
                                  "XQ_SUP_CUS.CST_REMARK_2",
                                  "XQ_SUP_CUS.CST_ADD_SITE",
                                  "XQ_SUP_CUS.CST_MODIFY_CONTRACT",
                                  "XQ_MENU_LINES.MNL_MENU_GROUP",
                                  "XQ_MENU_LINES.MNL_SHORTCUT",
                                  "XQ_MENU_LINES.MNL_SHORTCUT_FAMILY",
                                  "XQ_MENU_LINES.MNL_SHORTCUT_ICON",
                                  "XQ_STOCK_TRAN.STTR_TYPE",
                                  "XQ_STOCK_TRAN.STTR_SENT",
                                  "XQ_CUS_ORDER_REMARKS.CORR_PLANT_NUM",
                                  "XQ_CUS_ORDER_REMARKS.SENDERDIRECTION",
                                  "XQ_CUS_ORDER_REMARKS.RECIEVERDIRECTION",
                                  "XQ_CUS_ORDER_REMARKS.SENDSTATUS",
                                  "XQ_CUS_ORDER_REMARKS.SENDERNAME",
                                  "XQ_BR_PL.B_P_NUM",
                                  "XQ_BR_PL.B_P_ALARM_EMAILS",
                                  "XQ_BR_PL.B_P_ALARM_SILO_MIN",
                                  "XQ_BR_PL.B_P_ALARM_SILO_MAX",
                                  "XQ_BR_PL.B_P_ALARM_USAGE_EMAILS",
                                  "XQ_BR_PL.B_P_ALARM_USAGE_FROM_TIME",
                                  "XQ_BR_PL.B_P_ALARM_USAGE_TO_TIME",
                                  "XQ_BR_PL.B_P_ALARM_DOWN_EMAILS",
                                  "XQ_BR_PL.B_P_ALARM_DOWN_TONS"}));
    // The added columns have the types of the definitions.
    EXPECT_TRUE(once.contains(isPg() ? "XQ_BR_PL.B_P_ALARM_USAGE_TO_TIME:double precision"
                                     : "XQ_BR_PL.B_P_ALARM_USAGE_TO_TIME:double precision"));
}

TEST_P(DmQzrTest, TransportIncludedHeldAsTextBecomesAnInteger) {
    openDatabase(false);
    // CHAR(5) makes PostgreSQL pad the stored '1' with four blanks, so the conversion has to read
    // a number out of padded text. The table also lacks SPD_ERP_LINK, which the same start must
    // add.
    exec("create table XQ_SUPP_DOCK (SPD_BRANCH_NO INTEGER NOT NULL, SPD_DOCKET_TYPE INTEGER NOT NULL, "
         "SPD_DOCKET_NO INTEGER NOT NULL, SPD_TRANSPORT_INCLUDED CHAR(5), PRIMARY KEY (SPD_BRANCH_NO, "
         "SPD_DOCKET_TYPE, SPD_DOCKET_NO))");
    // The NULL row is there so that the conversion has to get past it; its value is not read back
    // below.
    exec("insert into XQ_SUPP_DOCK values (1, 1, 1, '1'), (1, 1, 2, ''), (1, 1, 3, NULL)");
    dm = std::make_unique<TDM_QZR>();
    ASSERT_TRUE(dm->database()->Connections_are_open);
    DbBinding b(ZQ_DATABASE_OBJECT());
    // The declared type is asked of PostgreSQL alone, while the integer values below are checked
    // whatever the server.
    if (isPg()) {
        EXPECT_EQ(Dialect::columnType(b.database(), "XQ_SUPP_DOCK", "SPD_TRANSPORT_INCLUDED"), "integer");
    }
    TQZRZQQuery q;
    // Sorting by docket number ties the reads to the inserts: docket 1 comes first, then docket 2
    // after Next().
    q.setSqlText("select SPD_TRANSPORT_INCLUDED from XQ_SUPP_DOCK order by SPD_DOCKET_NO");
    q.Open();
    EXPECT_EQ(q.FieldByName("SPD_TRANSPORT_INCLUDED").AsInteger(), 1);
    q.Next();
    EXPECT_EQ(q.FieldByName("SPD_TRANSPORT_INCLUDED").AsInteger(), 0);
    EXPECT_TRUE(Dialect::columnExists(b.database(), "XQ_SUPP_DOCK", "SPD_ERP_LINK"));
}

TEST_P(DmQzrTest, CheckDbFailsCleanlyWithoutTheTree) {
    openDatabase(false); // connected, but no tables
    // The module's own creation would make the tables; drop the tree afterwards instead.
    dm = std::make_unique<TDM_QZR>();
    // The check passes first, so the failure that follows can come from nothing but the dropped
    // table.
    EXPECT_TRUE(dm->check_db());
    exec("drop table XQ_BR_PL");
    EXPECT_FALSE(dm->check_db());
    // A failed check also closes the connection, so callers cannot go on using the database after
    // a false result.
    EXPECT_FALSE(dm->database()->Connections_are_open);
    const QString log = readFile(path("err.log"));
    EXPECT_TRUE(log.contains("Failed on DataBase check routine:")) << log.toStdString();
    EXPECT_TRUE(log.contains("8003"));
}

TEST_P(DmQzrTest, ServerUnreachableMeansNoSchemaStatementsAndNoForms) {
    // Port 1 on the loopback address normally has no listener, so the connection is refused
    // without depending on an outside host.
    writeDefinition(
        {"Provider=PGSQL", "Data Source=127.0.0.1:1", "Initial Catalog=x", "User ID=u", "Password=pw"});
    int connectedSteps = 0;
    // The step is registered before the module is made, so that one run during construction would
    // be counted.
    TDM_QZR::Add_Connected_Step([&](TDM_QZR&) { ++connectedSteps; });
    dm = std::make_unique<TDM_QZR>();
    EXPECT_FALSE(dm->database()->Connections_are_open);
    EXPECT_EQ(connectedSteps, 0);
    // This must be an ASSERT, as the lines below index the first message.
    ASSERT_EQ(sink->messages.size(), 1) << sink->messages.join("|").toStdString();
    EXPECT_TRUE(sink->messages[0].startsWith("Wrong Connection String :"));
    // The password is sought with the separator that follows it in a connection string, which
    // catches a message quoting the string whole.
    EXPECT_FALSE(sink->messages[0].contains("pw;")) << sink->messages[0].toStdString();
    // Without a connection the check answers false instead of throwing.
    EXPECT_FALSE(dm->check_db());
}

TEST_P(DmQzrTest, AFailingSchemaStatementIsReportedAndSkipsTheRest) {
    openDatabase(false);
    // A view in the way of a table: creating the table fails as a server would refuse it.
    exec("create view XQ_SHDT_ADDITION as select 1 as X");
    int connectedSteps = 0;
    TDM_QZR::Add_Connected_Step([&](TDM_QZR&) { ++connectedSteps; });
    dm = std::make_unique<TDM_QZR>();
    // A schema failure leaves the connection open, unlike a failed check_db(), yet the connected
    // steps are still skipped.
    EXPECT_TRUE(dm->database()->Connections_are_open);
    EXPECT_EQ(connectedSteps, 0);
    ASSERT_EQ(sink->messages.size(), 1) << sink->messages.join("|").toStdString();
    // The comparison ignores case because the server may quote the name folded to lower case.
    EXPECT_TRUE(sink->messages[0].contains("XQ_SHDT_ADDITION", Qt::CaseInsensitive))
        << sink->messages[0].toStdString();
    // Nothing of the step is half-done: the transaction took every table with it.
    DbBinding b(ZQ_DATABASE_OBJECT());
    EXPECT_FALSE(Dialect::tableExists(b.database(), "XQ_BR_PL"));
}

} // namespace dm_qzr_test
