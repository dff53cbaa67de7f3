// The item catalogue's writes and its keyed code look-up on a real database of each kind.

#include "masterdata/items/items.h"
#include "masterdata/tests/item_tree_fixture.h"

// The tests put groups and items in place through the inherited helpers, call the catalogue
// functions, then compare with rows read back by plain SQL, so a write is judged by what the
// tables hold. Refused writes must throw DbError and leave the rows as they were.
class ItemsTest : public ItemTreeTest {};
SOVRANE_DB_TEST(ItemsTest);

TEST_P(ItemsTest, ATypedCodeFindsItsItemWithoutCaseOrTrailingBlanks) {
    group("0A", "", 2, "T");
    item("0A01", "0A", "Mix C30");
    exec("update XQ_ITEMS set OBJECT_NO = 9, ITM_PRODUCTION_CODE = 3, ITM_BASE_FACTOR = 1.5, "
         "ITM_WEIGH_ON_EXIT = 'T', ITM_WEIGH_ON_ENTRY = 'F' where ITEM_CODE = '0A01'");
    item("0A02", "0A", "Pump 'XL'", 0);

    // "0A0" is the start of a real code, so a prefix match would fail here. The two quoted entries
    // must be looked up as plain text: pasted raw into the SQL, the first would break the
    // statement and the second could match every row.
    const struct {
        const char* typed;
        const char* found; // nullptr: no item
    } cases[] = {
        {"0A01", "0A01"}, {"0a01", "0A01"},   {"0A01  ", "0A01"},     {"0A02", "0A02"},
        {"0A0", nullptr}, {"0A01'", nullptr}, {"' or ''='", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<ItemRow> row = Lookup_Item_Code(QString::fromLatin1(c.typed));
        // A nullptr turns into a null QString, which equals the empty QString used when the
        // look-up returns nothing.
        EXPECT_EQ(row ? row->itemCode : QString(), QString::fromLatin1(c.found)) << '"' << c.typed << '"';
    }
    const ItemRow r = *Lookup_Item_Code("0A01");
    EXPECT_EQ(r.description, "Mix C30");
    EXPECT_EQ(r.groupCode, "0A");
    EXPECT_EQ(r.unitCode, 1);
    EXPECT_EQ(r.objectNo, 9);
    EXPECT_EQ(r.productionCode, 3);
    EXPECT_DOUBLE_EQ(r.baseFactor, 1.5);
    EXPECT_EQ(r.weighOnExit, "T");
    EXPECT_EQ(r.weighOnEntry, "F");
    EXPECT_EQ(Lookup_Item_Code("0A02")->description, "Pump 'XL'");
}

TEST_P(ItemsTest, ASoldItemIsKnownByItsDockets) {
    group("01", "", 2, "T");
    item("0101", "01", "Mix");
    item("0102", "01", "Pump");
    exec("insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_ITEM) values (1, 5, '0101')");
    EXPECT_TRUE(Item_Was_Sold("0101"));
    EXPECT_FALSE(Item_Was_Sold("0102"));
    // "01" is the group's code and the start of "0101", so only a match on the whole code gives
    // false.
    EXPECT_FALSE(Item_Was_Sold("01"));
}

TEST_P(ItemsTest, DeletingAnItemTakesItsAssemblyAndInclusionsAndKeepsItsReplacements) {
    group("01", "", 2, "T");
    item("0101", "01", "Mix");
    item("0102", "01", "Pump");
    satellites("0101", "0102");
    // Swapping the arguments gives 0102 rows of its own that name 0101 as component, so a delete
    // matching on either column would show below.
    satellites("0102", "0101");
    Delete_Item("0101");
    EXPECT_EQ(count("select count(*) from XQ_ITEMS"), 1);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_ASSEMBLE where ITMA_MAIN_ITEM_CODE = '0101'"), 0);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_INCLUDE where ITMI_MAIN_ITEM_CODE = '0101'"), 0);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_REPLACE where ITMR_MAIN_ITEM_CODE = '0101'"), 1);
    // The other item's rows naming the deleted one as a component stay.
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_ASSEMBLE where ITMA_MAIN_ITEM_CODE = '0102'"), 1);
}

TEST_P(ItemsTest, AnItemDeleteThatFailsHalfWayKeepsEveryRow) {
    group("01", "", 2, "T");
    item("0101", "01", "Mix");
    satellites("0101", "0102");
    // Whichever deletes ran before the refused one must be undone, so the counts after the throw
    // are those from before it.
    refuseDeletesFrom("XQ_ITEMS_INCLUDE");
    EXPECT_THROW(Delete_Item("0101"), DbError);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS"), 1);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_ASSEMBLE"), 1);
}

TEST_P(ItemsTest, ANewItemTakesItsGroupsDefaults) {
    group("01", "", 4, "T", 12, 2, 3);
    NewItem n;
    n.itemCode = "010007";
    n.groupCode = "01";
    n.description = "Group 01 - 7";
    n.unitCode = 1;
    // Only four fields of n are set. The 12, 2 and 3 given to the group differ, so a swapped
    // column would show.
    Insert_Item(n);
    EXPECT_EQ(scalar("select ITM_TAX_CODE from XQ_ITEMS where ITEM_CODE = '010007'").toInt(), 1);
    EXPECT_EQ(scalar("select OBJECT_NO from XQ_ITEMS where ITEM_CODE = '010007'").toInt(), 12);
    EXPECT_EQ(scalar("select ITM_TRNS_GRP_C from XQ_ITEMS where ITEM_CODE = '010007'").toInt(), 2);
    EXPECT_EQ(scalar("select ITM_TRNS_GRP_T from XQ_ITEMS where ITEM_CODE = '010007'").toInt(), 3);
    // The same code again never changes the item that has it.
    n.description = "Other";
    EXPECT_THROW(Insert_Item(n), DbError);
    EXPECT_EQ(scalar("select DESCRIPTION from XQ_ITEMS where ITEM_CODE = '010007'").toString(),
              "Group 01 - 7");
    // An item of a group that is not there is refused.
    n.itemCode = "990001";
    n.groupCode = "99";
    EXPECT_THROW(Insert_Item(n), DbError);
}
