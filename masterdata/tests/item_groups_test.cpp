// The item-group tree on a real database of each kind: the root record, new groups, the defaults a
// changed group hands down and the deletion of a group with what lies below it.

#include "masterdata/items/item_codes.h"
#include "masterdata/items/item_groups.h"
#include "masterdata/tests/item_tree_fixture.h"

#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"

// Checks the functions behind the item-group tree by building small trees in the database, calling
// one function and reading the tables back with plain selects. The root lives in XQ_ITEM_GROUPS
// beside the groups, as the row whose own code is empty, so lists and deletions have to treat it
// apart. What lies below a group follows from the father code and not from the first digits of the
// code; the cascade and subtree-delete tests each put a group 012 beside 01 to hold that rule.
class ItemGroupsTest : public ItemTreeTest {
protected:
    // Keeps the rows in the order the select gives them, so a test can check its sorting. The
    // result needs a GROUP_CODE column.
    QStringList codesOf(const QString& sql) {
        TQZRZQQuery q;
        q.setSqlText(sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName("GROUP_CODE").AsString();
        return out;
    }
};
SOVRANE_DB_TEST(ItemGroupsTest);

TEST_P(ItemGroupsTest, TheRootIsStoredEmptyAndTheTopLevelTextsLeaveItOut) {
    // With no root row stored the read gives an empty optional, and the table range still has an
    // upper end to work with.
    EXPECT_FALSE(Read_Groups_Root());
    EXPECT_EQ(Groups_Table_Range().to, 99999999);
    Save_Groups_Root({"All items", 2, 0, 100, 0});
    // 02 goes in before 01, so the order 01, 02 expected from the lists below does not simply
    // repeat the order of insertion.
    group("02", "", 3);
    group("01", "", 3);
    group("01001", "01", 2);

    const std::optional<GroupsRoot> root = Read_Groups_Root();
    // Ends the test if no root came back, because the lines below read through the optional.
    ASSERT_TRUE(root);
    EXPECT_EQ(root->description, "All items");
    EXPECT_EQ(root->nextKeyLen, 2);
    // Top-level groups have an empty father as well, so it is the empty GROUP_CODE that singles
    // out the root.
    EXPECT_EQ(count("select count(*) from XQ_ITEM_GROUPS where GROUP_CODE = '' and FATHER_CODE = ''"), 1);
    // "To Table" 0 means no upper limit.
    EXPECT_EQ(Groups_Table_Range().from, 100);
    EXPECT_EQ(Groups_Table_Range().to, 99999999);

    // A second save changes the one root rather than adding another.
    Save_Groups_Root({"Catalogue", 3, 7, 100, 500});
    EXPECT_EQ(Read_Groups_Root()->description, "Catalogue");
    EXPECT_EQ(Groups_Table_Range().to, 500);
    // In ASCII order a blank sorts before '!' and digits after it, so this counts codes that are
    // empty or blank and passes over 01, 02 and 01001.
    EXPECT_EQ(count("select count(*) from XQ_ITEM_GROUPS where GROUP_CODE < '!'"), 1);

    EXPECT_EQ(codesOf(Sql_Trn("Frm_item_groups_u_1", {-1})), QStringList({"01", "02"}));
    EXPECT_EQ(codesOf(Sql_Trn("Frm_Select_item_u_1", {"GROUP_CODE"})), QStringList({"01", "02"}));
    // The expected list holds one empty string, the root's code; it is not an empty list.
    EXPECT_EQ(codesOf(Sql_Trn("Frm_Select_item_u_2", {-1})), QStringList({""}));
}

TEST_P(ItemGroupsTest, ANewGroupsCodeIsItsFathersFollowedByItsComposedLocalCode) {
    group("01", "", 3);
    NewGroup g;
    // The trailing blanks must not reach the new code: the result is 01007 and the stored father
    // is 01.
    g.fatherCode = "01  ";
    // Pads 7 with zeros to the three places that group 01 sets for its next level, giving 007;
    // father 01 and local code 007 make 01007.
    g.localCode = Compose_Local_Code("7", 3);
    g.description = "Group 01 - 7";
    g.nextKeyLen = 2;
    g.nextIsItem = true;
    EXPECT_EQ(Insert_Item_Group(g), "01007");
    EXPECT_EQ(scalar("select FATHER_CODE from XQ_ITEM_GROUPS where GROUP_CODE = '01007'").toString(), "01");
    EXPECT_EQ(scalar("select LOCAL_CODE from XQ_ITEM_GROUPS where GROUP_CODE = '01007'").toString(), "007");
    EXPECT_EQ(scalar("select NEXT_IS_ITEM from XQ_ITEM_GROUPS where GROUP_CODE = '01007'").toString(), "T");
    // Nothing stops a second group with the same code but the key.
    EXPECT_THROW(Insert_Item_Group(g), DbError);
}

TEST_P(ItemGroupsTest, AChangedDefaultReachesOnlyTheRowsBelowThatHeldTheOldValue) {
    // Group 01 with a group and items below it, one of which had its own value; 02 beside it, and 012
    // beside it too though its code begins with 01 (a father's length changed after 01 was made).
    group("01", "", 3, "F", 4, 4, 4, 4);
    group("012", "", 3, "T", 4, 4, 4, 4);
    item("012001", "012", "Pump 2", 1, 4, 4, 4);
    group("01001", "01", 2, "T", 4, 4, 4, 4);
    group("01002", "01", 2, "T", 5, 5, 5, 5);
    group("02", "", 3, "T", 4, 4, 4, 4);
    item("0100101", "01001", "Mix A", 1, 4, 4, 4);
    item("0100102", "01001", "Mix B", 1, 5, 5, 5);
    item("02001", "02", "Pump", 1, 4, 4, 4);

    // Each case moves one of the four defaults from 4 to 7 and names the columns where the 7 must
    // arrive. The transport groups have different column names in groups and items.
    const struct {
        const char* what;
        GroupDefaults after;
        const char* groupColumn;
        const char* itemColumn; // nullptr: items do not carry it
    } cases[] = {
        {"item properties table", {7, 4, 4, 4}, "OBJECT_NO", "OBJECT_NO"},
        {"customer transport group", {4, 7, 4, 4}, "GRP_TRNS_GRP_C", "ITM_TRNS_GRP_C"},
        {"hauler transport group", {4, 4, 7, 4}, "GRP_TRNS_GRP_T", "ITM_TRNS_GRP_T"},
        {"group type", {4, 4, 4, 7}, "OBJECT_TYPE", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case, which left 7 in some rows. 01002 and 0100102 are left out
        // because they must keep their own value 5 throughout.
        exec("update XQ_ITEM_GROUPS set OBJECT_NO = 4, GRP_TRNS_GRP_C = 4, GRP_TRNS_GRP_T = 4, OBJECT_TYPE = "
             "4 "
             "where GROUP_CODE in ('01', '01001', '02', '012')");
        exec("update XQ_ITEMS set OBJECT_NO = 4, ITM_TRNS_GRP_C = 4, ITM_TRNS_GRP_T = 4 "
             "where ITEM_CODE in ('0100101', '02001', '012001')");
        // The old values match what the reset rows hold, so a row below 01 qualifies in the
        // changed column when it has 4 there, and one with 5 does not.
        EXPECT_EQ(Cascade_Group_Defaults("01", {4, 4, 4, 4}, c.after), QStringList());
        const auto groupValue = [&](const char* code) {
            return scalar(QStringLiteral("select %1 from XQ_ITEM_GROUPS where GROUP_CODE = '%2'")
                              .arg(c.groupColumn, code))
                .toInt();
        };
        EXPECT_EQ(groupValue("01001"), 7);
        EXPECT_EQ(groupValue("01002"), 5);
        EXPECT_EQ(groupValue("02"), 4);
        // 012 holds the old value and starts with 01, but its father is empty, so a match on the
        // code prefix alone would wrongly change it.
        EXPECT_EQ(groupValue("012"), 4);
        if (c.itemColumn) {
            const auto itemValue = [&](const char* code) {
                return scalar(QStringLiteral("select %1 from XQ_ITEMS where ITEM_CODE = '%2'")
                                  .arg(c.itemColumn, code))
                    .toInt();
            };
            // This item hangs on 01001 and not on 01 itself, so the change has to pass through the
            // lower group to reach its items.
            EXPECT_EQ(itemValue("0100101"), 7);
            EXPECT_EQ(itemValue("0100102"), 5);
            EXPECT_EQ(itemValue("02001"), 4);
            EXPECT_EQ(itemValue("012001"), 4);
        } else {
            // A changed group type must not spill into an item column. The count can be 0 because
            // the reset above cleared the 7s of the earlier cases.
            EXPECT_EQ(count("select count(*) from XQ_ITEMS where OBJECT_NO = 7 or ITM_TRNS_GRP_C = 7 "
                            "or ITM_TRNS_GRP_T = 7"),
                      0);
        }
    }
}

TEST_P(ItemGroupsTest, DeletingAGroupTakesItsSubtreeAndKeepsAGroupBesideItSharingItsPrefix) {
    // 012 stands beside 01 (a father's length changed after 01 was made): its code begins with 01.
    group("01", "", 2);
    group("012", "", 3, "T");
    group("0100", "01", 2, "T");
    group("0101", "01", 2, "F");
    group("010101", "0101", 2, "T");
    item("010001", "0100", "Mix A");
    item("01010101", "010101", "Mix B");
    item("012001", "012", "Pump");
    // Each call adds one row per satellite table. The last one pairs the surviving 012001 with the
    // deleted 010001, which shows that rows go by their main item and not by the other item they
    // name.
    satellites("010001", "012001");
    satellites("01010101", "010001");
    satellites("012001", "010001");
    exec("insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_ITEM) values (1, 1, '010001')");

    // The deletion has to go down two levels: from 01 to 0100 and 0101, then from 0101 to 010101,
    // taking the items 010001 and 01010101 on the way.
    Delete_Item_Group("01");

    EXPECT_EQ(codesOf("select GROUP_CODE from XQ_ITEM_GROUPS order by GROUP_CODE"), QStringList({"012"}));
    EXPECT_EQ(count("select count(*) from XQ_ITEMS"), 1);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS where ITEM_CODE = '012001'"), 1);
    // The satellites of 012's item stay; those of the deleted items go, except replacements.
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_ASSEMBLE"), 1);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_INCLUDE"), 1);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_ASSEMBLE where ITMA_MAIN_ITEM_CODE = '012001'"), 1);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_REPLACE"), 3);
    // Nothing is checked against documents, and nothing else is touched.
    EXPECT_EQ(count("select count(*) from XQ_SHIP_DOCK"), 1);
}

TEST_P(ItemGroupsTest, AGroupDeleteThatFailsHalfWayKeepsEveryRow) {
    group("01", "", 2);
    group("0100", "01", 2, "T");
    item("010001", "0100", "Mix A");
    satellites("010001", "010002");
    // Makes the deletion fail at the items table, so anything removed from other tables before
    // that point has to be restored for the counts below to hold.
    refuseDeletesFrom("XQ_ITEMS");

    EXPECT_THROW(Delete_Item_Group("01"), DbError);
    EXPECT_EQ(count("select count(*) from XQ_ITEM_GROUPS"), 2);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS"), 1);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_ASSEMBLE"), 1);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_INCLUDE"), 1);
}

TEST_P(ItemGroupsTest, TheRootIsNeverDeletedAsAGroup) {
    Save_Groups_Root({"All items", 2, 0, 0, 0});
    group("01", "", 2);
    // Trimmed, this code equals the root's empty one, which is also the father code of 01, so
    // acting on it could take the whole tree. The call must return without an error and leave both
    // rows.
    Delete_Item_Group("  ");
    EXPECT_EQ(count("select count(*) from XQ_ITEM_GROUPS"), 2);
}
