// The screen engine's host form comes with the main data module: both programs install the same
// start-up, so the module makes the form once its connections are open, and the form's end takes the
// engine's calculation handler and stored SQL with it.

#include "core/app/dm_qzr.h"
#include "core/db/db_query.h"
#include "screens/data/value_tables.h"
#include "screens/forms/grids/manag_screen.h"
#include "screens/forms/startup/screen_engine_install.h"
#include "screens/query/table_sql.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace host_form_start_test {

class HostFormStart : public DbTest {
protected:
    bool openOnSetUp() const override { return false; }
    void TearDown() override {
        Free_Manag_Screen();
        dm.reset();
        TDM_QZR::Clear_Connected_Steps();
        DbTest::TearDown();
    }
    std::unique_ptr<TDM_QZR> dm;
};
SOVRANE_DB_TEST(HostFormStart);

TEST_P(HostFormStart, TheMainDataModuleMakesTheHostFormAndItsEndEmptiesTheStoredSql) {
    openDatabase(true);
    Install_Screen_Engine();
    ASSERT_EQ(FrmManagScreen(), nullptr);
    dm = std::make_unique<TDM_QZR>();
    ASSERT_TRUE(dm->database()->Connections_are_open) << sink->messages.join("|").toStdString();
    ASSERT_NE(FrmManagScreen(), nullptr);
    EXPECT_TRUE(Screen_Calc_Handler());

    Insert_Values_Line(9810, {"1", ""}, "select 1 as ONE");
    TQZRZQQuery q;
    ASSERT_TRUE(Load_Tbl_Sql_To_Qry(9810, q));
    ASSERT_NE(Tbl_Sql_Info(9810), nullptr);
    Free_Manag_Screen();
    EXPECT_EQ(FrmManagScreen(), nullptr);
    EXPECT_EQ(Tbl_Sql_Info(9810), nullptr);
    EXPECT_FALSE(Screen_Calc_Handler());
}

TEST_P(HostFormStart, WithoutConnectionsThereIsNoHostForm) {
    writeDefinition(
        {"Provider=PGSQL", "Data Source=127.0.0.1:1", "Initial Catalog=x", "User ID=u", "Password=pw"});
    Install_Screen_Engine();
    dm = std::make_unique<TDM_QZR>();
    EXPECT_FALSE(dm->database()->Connections_are_open);
    EXPECT_EQ(FrmManagScreen(), nullptr);
}

} // namespace host_form_start_test
