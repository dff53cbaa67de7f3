// Generation of groups and items from chained value tables on a real database of each kind: the
// local codes, the separator, the depth-first order, second runs, and chains that end or loop.

#include "masterdata/items/item_generate.h"
#include "masterdata/tests/item_tree_fixture.h"

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "masterdata/tests/item_update_fixture.h"
#include "testsupport/value_lines.h"

TEST(ItemGenerate, LocalCodesAndSeparators) {
    // The separator is the text between the first character and the first closing bracket, so
    // "[,]x]" gives a comma. Without a bracket, or with one in first place, the default " - "
    // stands; empty brackets are a valid choice and give no separator.
    const struct {
        const char* what;
        QString result;
        const char* expected;
    } cases[] = {
        {"line 7, length 3", Generated_Local_Code("", 7, 3), "007"},
        {"line 1234 is kept whole", Generated_Local_Code("", 1234, 3), "1234"},
        {"field 12345 is cut", Generated_Local_Code("12345", 1, 3), "123"},
        {"field with blanks is padded", Generated_Local_Code(" 5 ", 9, 3), "005"},
        {"blank field falls back to the line", Generated_Local_Code("   ", 42, 3), "042"},
        {"separator unset", Generation_Separator(""), " - "},
        {"separator without ]", Generation_Separator("[ / "), " - "},
        {"separator with ] first", Generation_Separator("]abc"), " - "},
        {"bracketed separator", Generation_Separator("[ / ]"), " / "},
        {"first character dropped whatever it is", Generation_Separator("x:]"), ":"},
        {"empty brackets join directly", Generation_Separator("[]"), ""},
        {"text after the first ] is ignored", Generation_Separator("[,]x]"), ","},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, QString::fromUtf8(c.expected)) << c.what;
}

class ItemGenerateTest : public ItemTreeTest {
protected:
    // Group "01" (length 2 below it) reads table 500.
    void startGroup(int table, int keyLen, const QString& nextIsItem = "F") {
        // The values 77, 4, 8 and 9 differ from one another so that the expected rows show which
        // column each came from. Generated groups take them over, but the object type 5 is not
        // passed on: they get 3.
        exec(QStringLiteral(
                 "insert into XQ_ITEM_GROUPS (GROUP_CODE, LOCAL_CODE, FATHER_CODE, DESCRIPTION, "
                 "NEXT_KEY_LEN, NEXT_SELECT_FROM_TAB, NEXT_IS_ITEM, OBJECT_NO, OBJECT_TYPE, "
                 "GRP_TAX_CODE, GRP_TRNS_GRP_C, GRP_TRNS_GRP_T) values ('01', '01', '', 'Concrete', "
                 "%1, %2, '%3', 77, 5, 4, 8, 9)")
                 .arg(keyLen)
                 .arg(table)
                 .arg(nextIsItem));
    }
    void groupLine(int table, int line, const QString& description, int nextTable, int nextLen,
                   bool nextIsItem, const QString& localCode = {}) {
        // The line describes the group to be made from it: the table and code length for its own
        // children, and whether those children are items. An empty local code leaves the line
        // number to form the code.
        Put_Value_Line(table, line, description,
                       {{"LOCAL_CODE", localCode},
                        {"NEXT_TABLE", nextTable},
                        {"NEXT_LEN", nextLen},
                        {"NEXT_IS_ITEM", nextIsItem}});
    }
    // The tree generator gives the item this unit, while the item generator uses the unit passed
    // to it and ignores the one on the line.
    void itemLine(int table, int line, const QString& description, int unit, const QString& localCode = {}) {
        Put_Value_Line(table, line, description, {{"LOCAL_CODE", localCode}, {"UNIT_CODE", unit}});
    }
    // Strength classes, each in two consistencies of items.
    void strengthsAndConsistencies() {
        startGroup(500, 2);
        groupLine(500, 2, "C25", 510, 3, true);
        groupLine(500, 1, "C20", 510, 3, true);
        // The field code "X" is padded to the starting group's length of 2, which gives 010X. With
        // no next table the chain ends here, and no items come from this line.
        groupLine(500, 3, "Plain", 0, 2, false, "X");
        itemLine(510, 1, "S3", 1);
        itemLine(510, 12, "S4", 2);
    }
};
SOVRANE_DB_TEST(ItemGenerateTest);

TEST_P(ItemGenerateTest, GroupsAndItemsFollowTheChainWithTheStartingGroupsValues) {
    strengthsAndConsistencies();
    const GroupGeneration done = Generate_Group_Tree("01", " - ");
    // The starting group is not counted: the three lines of table 500 make three groups, and two
    // of those lead to the two lines of table 510, so 2 x 2 = 4 items.
    EXPECT_EQ(done.groups, 3);
    EXPECT_EQ(done.items, 4);
    EXPECT_EQ(
        Row_Texts(
            "select GROUP_CODE, LOCAL_CODE, FATHER_CODE, DESCRIPTION, NEXT_KEY_LEN, NEXT_SELECT_FROM_TAB, "
            "NEXT_IS_ITEM, OBJECT_NO, OBJECT_TYPE, GRP_TAX_CODE, GRP_TRNS_GRP_C, GRP_TRNS_GRP_T "
            "from XQ_ITEM_GROUPS where GROUP_CODE <> '01' order by GROUP_CODE"),
        QStringList({"0101|01|01|Concrete - C20|3|510|T|77|3|4|8|9",
                     "0102|02|01|Concrete - C25|3|510|T|77|3|4|8|9",
                     // A line naming no table below it becomes a group without children.
                     "010X|0X|01|Concrete - Plain|2|0|F|77|3|4|8|9"}));
    EXPECT_EQ(
        Row_Texts("select ITEM_CODE, GROUP_CODE, DESCRIPTION, ITM_UNIT_CODE, ITM_TAX_CODE, ITM_TRNS_GRP_C, "
                  "ITM_TRNS_GRP_T, OBJECT_NO from XQ_ITEMS order by ITEM_CODE"),
        QStringList(
            {"0101001|0101|Concrete - C20 - S3|1|4|8|9|77", "0101012|0101|Concrete - C20 - S4|2|4|8|9|77",
             "0102001|0102|Concrete - C25 - S3|1|4|8|9|77", "0102012|0102|Concrete - C25 - S4|2|4|8|9|77"}));
}

TEST_P(ItemGenerateTest, TheSeparatorJoinsEveryLevel) {
    strengthsAndConsistencies();
    Generate_Group_Tree("01", Generation_Separator("[/]"));
    EXPECT_EQ(scalar("select DESCRIPTION from XQ_ITEMS where ITEM_CODE = '0102012'").toString(),
              "Concrete/C25/S4");
}

TEST_P(ItemGenerateTest, ASecondRunAddsOnlyNewLinesAtEveryLevel) {
    strengthsAndConsistencies();
    Generate_Group_Tree("01", " - ");
    // The changed description marks the row, so a second run that rewrote existing items would be
    // noticed and not only one that added too many.
    exec("update XQ_ITEMS set DESCRIPTION = 'kept' where ITEM_CODE = '0101001'");
    groupLine(500, 4, "C30", 510, 3, true);
    // This line is new below groups that already exist, so the run must still go down into 0101
    // and 0102 after finding them present. Stopping at an existing group would miss S5 there.
    itemLine(510, 20, "S5", 3);

    const GroupGeneration again = Generate_Group_Tree("01", " - ");
    EXPECT_EQ(again.groups, 1);
    // S5 under each of the three strength classes, and S3, S4 under the new one.
    EXPECT_EQ(again.items, 5);
    EXPECT_EQ(scalar("select count(*) from XQ_ITEMS").toInt(), 9);
    EXPECT_EQ(scalar("select DESCRIPTION from XQ_ITEMS where ITEM_CODE = '0101001'").toString(), "kept");
    EXPECT_EQ(scalar("select DESCRIPTION from XQ_ITEMS where ITEM_CODE = '0101020'").toString(),
              "Concrete - C20 - S5");
}

TEST_P(ItemGenerateTest, ALoopingChainEndsWhenTheCodesOutgrowTheCatalogue) {
    // Table 600 names itself below every line: each level adds three characters.
    startGroup(600, 3);
    groupLine(600, 1, "A", 600, 3, false);
    const GroupGeneration done = Generate_Group_Tree("01", " - ");
    // 01001, 01001001, 01001001001, 01001001001001; the next code would have 17 characters.
    EXPECT_EQ(done.groups, 4);
    EXPECT_EQ(scalar("select max(GROUP_CODE) from XQ_ITEM_GROUPS").toString(), "01001001001001");
    // The four generated groups and the starting group name table 600. The deepest one keeps its
    // next table although nothing could be generated below it.
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_GROUPS where NEXT_SELECT_FROM_TAB = 600").toInt(), 5);

    // A local code cut to nothing would repeat its father's code forever; it is not written.
    exec("delete from XQ_ITEM_GROUPS");
    // With a length of 0 the field code "Z" is cut to an empty text, and the composed code would
    // be 01 again. A field code is used because line numbers are not cut to the length.
    startGroup(610, 0);
    groupLine(610, 1, "B", 610, 0, false, "Z");
    EXPECT_EQ(Generate_Group_Tree("01", " - ").groups, 0);
}

TEST_P(ItemGenerateTest, AnEmptyTableOrNoTableGeneratesNothing) {
    startGroup(0, 2);
    EXPECT_EQ(Generate_Group_Tree("01", " - ").groups, 0);
    // Table 999 has no lines, which must end as quietly as no table at all. Both generators return
    // 0 here and leave the starting group as the only row.
    exec("update XQ_ITEM_GROUPS set NEXT_SELECT_FROM_TAB = 999");
    EXPECT_EQ(Generate_Group_Tree("01", " - ").groups, 0);
    EXPECT_EQ(Generate_Group_Items("01", 1), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_GROUPS").toInt(), 1);
}

TEST_P(ItemGenerateTest, TheItemGeneratorStopsAtTheFirstExistingItem) {
    startGroup(520, 3, "T");
    itemLine(520, 1, "Pump 24 m", 9);
    itemLine(520, 2, "Pump 36 m", 9);
    itemLine(520, 1234, "Pump 52 m", 9);
    EXPECT_EQ(Generate_Group_Items("01", 4), 3);
    EXPECT_EQ(Row_Texts("select ITEM_CODE, DESCRIPTION, ITM_UNIT_CODE, ITM_TAX_CODE, OBJECT_NO from XQ_ITEMS "
                        "order by ITEM_CODE"),
              QStringList({"01001|Concrete - Pump 24 m|4|4|77", "01002|Concrete - Pump 36 m|4|4|77",
                           "011234|Concrete - Pump 52 m|4|4|77"}));

    // Leaving only the middle item puts one new line before the duplicate and one after it, so the
    // rows show how far the run came.
    exec("delete from XQ_ITEMS where ITEM_CODE <> '01002'");
    // The items written before the error stay in the table, so a caller must not take the
    // exception to mean that nothing changed. The tree generator differs: it passes over existing
    // items and goes on.
    EXPECT_THROW(Generate_Group_Items("01", 4), DbError);
    // The line before the existing item was written again, the one after it was not.
    EXPECT_EQ(Row_Texts("select ITEM_CODE from XQ_ITEMS order by ITEM_CODE"),
              QStringList({"01001", "01002"}));
}
