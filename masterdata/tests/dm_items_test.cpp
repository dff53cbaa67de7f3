// The shared items data module: what opening it reads, and the item descriptions it calculates.

#include "core/db/db_query.h"
#include "core/forms/form_datasets.h"
#include "masterdata/items/dm_items.h"
#include "masterdata/items/item_groups.h"
#include "masterdata/tests/item_tree_fixture.h"

// Checks that opening the items data module costs a fixed number of statements and that calculated
// descriptions follow the item codes stored in a row. Groups, items and satellites come from the
// item tree fixture, and screens are installed before any module starts. Each test starts its own
// module after its data is in place, then reads the module's queries directly.
class DmItemsTest : public ItemTreeTest {
protected:
    void SetUp() override {
        ItemTreeTest::SetUp();
        installScreens();
    }
    // Statements run while a fresh module opens.
    qint64 statementsToOpen() {
        const qint64 before = TQZRZQQuery::statementCount();
        TDM_ITEMS dm;
        EXPECT_TRUE(Start_Data_Module(&dm));
        dm.Limit_Table_Lookup();
        return TQZRZQQuery::statementCount() - before;
    }
};
SOVRANE_DB_TEST(DmItemsTest);

TEST_P(DmItemsTest, OpeningTheModuleDoesNotGrowWithTheCatalogue) {
    Save_Groups_Root({"All items", 2, 0, 301, 302});
    group("01", "", 4, "T");
    item("010001", "01", "Mix");
    const qint64 small = statementsToOpen();
    // Starts at 2 because 010001 exists; the number is padded to four digits, so 60 gives 010060.
    // A query per item would add 59 statements to the second count.
    for (int i = 2; i <= 60; ++i)
        item(QStringLiteral("01%1").arg(i, 4, 10, QChar(u'0')), "01", "Mix");
    EXPECT_EQ(statementsToOpen(), small);

    TDM_ITEMS dm;
    ASSERT_TRUE(Start_Data_Module(&dm));
    dm.Limit_Table_Lookup();
    // Only the root's range of tables is offered.
    QStringList tables;
    for (dm.Qry_Table_Lookup->First(); !dm.Qry_Table_Lookup->Eof(); dm.Qry_Table_Lookup->Next())
        tables << dm.Qry_Table_Lookup->FieldByName("TABLEID").AsString();
    EXPECT_EQ(tables, QStringList({"301", "302"}));
    // Opening leaves the item query closed, so no items are loaded until a caller asks for them.
    EXPECT_FALSE(dm.Qry_Item->Active());
}

TEST_P(DmItemsTest, BaseItemsAndSatellitesShowTheDescriptionsOfTheItemsTheyName) {
    group("01", "", 2, "T");
    item("0101", "01", "Mix C30");
    item("0102", "01", "Cement");
    // One base item exists and the other code, 'gone', matches no item, so the first shows
    // "Cement" and the second an empty description instead of an error.
    exec("update XQ_ITEMS set ITM_BASE_ITEM_PRC = '0102', ITM_BASE_ITEM_INV = 'gone' where ITEM_CODE = "
         "'0101'");
    satellites("0101", "0102");
    TDM_ITEMS dm;
    ASSERT_TRUE(Start_Data_Module(&dm));
    // The order puts 0101 first, so the checks after Open read that item without moving.
    dm.Qry_Item->setSqlText("SELECT * FROM XQ_ITEMS WHERE GROUP_CODE = '01' ORDER BY ITEM_CODE");
    dm.Qry_Item->Open();
    EXPECT_EQ(dm.Qry_Item->FieldByName("BASE_ITEM_PRC_DESC").AsString(), "Cement");
    EXPECT_EQ(dm.Qry_Item->FieldByName("BASE_ITEM_INV_DESC").AsString(), "");
    EXPECT_EQ(dm.Qry_Item->FieldByName("PBASE_ITEM_PRC_DESC").AsString(), "");
    dm.Open_Satellites("0101");
    EXPECT_EQ(dm.Qry_Items_Include->RecordCount(), 1);
    EXPECT_EQ(dm.Qry_Items_Include->FieldByName("ITEM_DESC").AsString(), "Cement");
    EXPECT_EQ(dm.Qry_Items_Replace->FieldByName("ITEM_DESC").AsString(), "Cement");
    EXPECT_EQ(dm.Qry_PItems_Include->RecordCount(), 0);
}
