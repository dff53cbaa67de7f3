// The item catalogue's writers on both kinds: rows read back column by column, the group tree's
// cascades reaching only the tree below a group, and a code no row has changing nothing.

#include "core/items/item_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <functional>

#include <gtest/gtest.h>

namespace item_writes_test {

// Cases that need a tree start from addTree and then read single cells back with item and group,
// or totals with count. Expected totals therefore depend on the five groups and five items addTree
// inserts, and change with it.
class ItemWritesTest : public DbTest {
protected:
    // Table, column and key are pasted into the statement, the key between quotes, so a key
    // holding an apostrophe would break it.
    QVariant column(const char* table, const char* keyColumn, const QString& key, const char* column) {
        return scalar(QStringLiteral("select %1 from %2 where %3 = '%4'")
                          .arg(QLatin1String(column), QLatin1String(table), QLatin1String(keyColumn), key));
    }
    QVariant item(const QString& code, const char* c) { return column("XQ_ITEMS", "ITEM_CODE", code, c); }
    QVariant group(const QString& code, const char* c) {
        return column("XQ_ITEM_GROUPS", "GROUP_CODE", code, c);
    }
    int count(const char* table) {
        return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }

    // Group 01 with 011 and 0111 below it; 012X, whose code starts as 01's but whose father is 0, and
    // 02 beside it. Each group has one item; every group and item holds 5 in each cascaded column.
    void addTree() {
        // The tree is defined by father, not by the look of the code: 012X is here to catch a
        // cascade that selects by the prefix 01 instead of following FATHER_CODE.
        const struct {
            const char* code;
            const char* father;
        } groups[] = {{"01", ""}, {"011", "01"}, {"0111", "011"}, {"012X", "0"}, {"02", ""}};
        for (const auto& g : groups) {
            Insert_Row("XQ_ITEM_GROUPS",
                       {"GROUP_CODE", "FATHER_CODE", "DESCRIPTION", "OBJECT_NO", "OBJECT_TYPE",
                        "GRP_TRNS_GRP_C", "GRP_TRNS_GRP_T"},
                       {g.code, g.father, QStringLiteral("Group %1").arg(QLatin1String(g.code)), 5, 5, 5, 5});
            Insert_Row(
                "XQ_ITEMS",
                {"ITEM_CODE", "GROUP_CODE", "DESCRIPTION", "OBJECT_NO", "ITM_TRNS_GRP_C", "ITM_TRNS_GRP_T"},
                {QStringLiteral("I%1").arg(QLatin1String(g.code)), g.code, "Item", 5, 5, 5});
        }
    }
};

TEST_P(ItemWritesTest, ANewItemTakesItsGroupsDefaults) {
    // The four defaults are all different, so a default copied into the wrong item column shows
    // up.
    Insert_Row("XQ_ITEM_GROUPS",
               {"GROUP_CODE", "GRP_TAX_CODE", "GRP_TRNS_GRP_C", "GRP_TRNS_GRP_T", "OBJECT_NO"},
               {"0101", 3, 21, 22, 900});
    // The call passes no tax code, transport groups or object number, so 3, 21, 22 and 900 can
    // only have come from the group row.
    Insert_Item({QStringLiteral("0101001"), QStringLiteral("0101"), QStringLiteral("Concrete C25"),
                 QStringLiteral("C25"), QStringLiteral("Concrete C25 en"), QStringLiteral("C25 en"), 4});
    const struct {
        const char* column;
        QVariant value;
    } expected[] = {
        {"GROUP_CODE", "0101"},
        {"DESCRIPTION", "Concrete C25"},
        {"SHORT_DESCRIPTION", "C25"},
        {"DESCRIPTION_ENG", "Concrete C25 en"},
        {"SHORT_DESCRIPTION_ENG", "C25 en"},
        {"ITM_UNIT_CODE", 4},
        {"ITM_TAX_CODE", 3},
        {"ITM_TRNS_GRP_C", 21},
        {"ITM_TRNS_GRP_T", 22},
        {"OBJECT_NO", 900},
    };
    // Values are compared as text, so the number type the driver returns does not matter, and
    // trimming drops any padding of the column.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(item(QStringLiteral("0101001"), e.column).toString().trimmed(), e.value.toString());
    }
    // A group no row has: an error, and no item.
    EXPECT_THROW(Insert_Item({QStringLiteral("9"), QStringLiteral("NONE"), {}, {}, {}, {}, 0}), DbError);
    // The one item is 0101001 from above; the refused insert left nothing behind.
    EXPECT_EQ(count("XQ_ITEMS"), 1);
}

TEST_P(ItemWritesTest, ColumnWritersWriteTheNamedRowOrNothing) {
    addTree();
    // The caller names no key columns: the writer itself must fill in the code, local code and
    // father of the root.
    Insert_Item_Groups_Root({{"DESCRIPTION", "Root"}, {"OBJECT_NO", 300}});
    // An equality test never matches null, so this row counts only if all three columns hold text
    // rather than null.
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_GROUPS where GROUP_CODE = '' and LOCAL_CODE = '' and "
                     "FATHER_CODE = ''")
                  .toInt(),
              1);
    EXPECT_EQ(group(QString(), "OBJECT_NO").toInt(), 300);
    // Both writers go through the same checks. The write is kept as a function of the key so that
    // it can run once on a real row and once on a code no row has.
    const struct {
        const char* name;
        std::function<int(const QString& key)> write;
        const char* table;
        const char* keyColumn;
        QString key, other;
    } cases[] = {
        {"item",
         [](const QString& k) {
             return Update_Item_Row(k, {{"DESCRIPTION", "Written"}, {"ITM_WEIGH_ON_EXIT", "T"}});
         },
         "XQ_ITEMS", "ITEM_CODE", "I011", "I01"},
        {"group",
         [](const QString& k) {
             return Update_Item_Group_Row(k, {{"DESCRIPTION", "Written"}, {"NEXT_IS_ITEM", "T"}});
         },
         "XQ_ITEM_GROUPS", "GROUP_CODE", "011", "01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The writers return the number of rows changed: 1 here, and 0 below for the unknown code.
        EXPECT_EQ(c.write(c.key), 1);
        EXPECT_EQ(column(c.table, c.keyColumn, c.key, "DESCRIPTION").toString(), QStringLiteral("Written"));
        // The other row is the one belonging to the father group, and it must keep its description
        // when the row below is written.
        EXPECT_EQ(column(c.table, c.keyColumn, c.other, "DESCRIPTION").toString() ==
                      QStringLiteral("Written"),
                  false);
        // An unknown code is no error, so a caller that needs the row to exist has to look at the
        // returned count.
        EXPECT_EQ(c.write(QStringLiteral("NONE")), 0);
        // A name that is no column of the table: an error before anything is written.
        EXPECT_THROW(
            QLatin1String(c.table) == QLatin1String("XQ_ITEMS")
                ? Update_Item_Row(c.other, {{"DESCRIPTION", "Bad"}, {"NO_SUCH", 1}})
                : Update_Item_Group_Row(c.other, {{"DESCRIPTION", "Bad"}, {"DESCRIPTION = 'x' --", 1}}),
            DbError);
        // DESCRIPTION is a real column and comes first in both lists, so its unchanged value shows
        // that one bad name stops the whole write. The group's bad name is a piece of SQL, which
        // must be refused as a name and not run as part of the statement.
        EXPECT_NE(column(c.table, c.keyColumn, c.other, "DESCRIPTION").toString(), QStringLiteral("Bad"));
    }
    // The item's code is trimmed.
    EXPECT_EQ(Update_Item_Row(QStringLiteral(" I02 "), {{"ITM_MAX_QNT", 12.5}}), 1);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("I02"), "ITM_MAX_QNT").toDouble(), 12.5);
    // The root is the group whose code comes before every real code.
    EXPECT_EQ(Update_Item_Groups_Root({{"DESCRIPTION", "New root"}, {"NEXT_KEY_LEN", 2}}), 1);
    EXPECT_EQ(group(QString(), "DESCRIPTION").toString(), QStringLiteral("New root"));
    // Group 01 keeps its text, so the root's update did not spill over to the groups below it.
    EXPECT_EQ(group(QStringLiteral("01"), "DESCRIPTION").toString(), QStringLiteral("Group 01"));
}

TEST_P(ItemWritesTest, ADefaultReplacedInTheTreeBelowAGroupOnly) {
    // Each case pairs the enum value with the columns it must reach. The object type is replaced
    // in groups only, hence its null item column.
    const struct {
        GroupTreeColumn column;
        const char* groupColumn;
        const char* itemColumn; // nullptr: items keep theirs
    } cases[] = {
        {GroupTreeColumn::ObjectNo, "OBJECT_NO", "OBJECT_NO"},
        {GroupTreeColumn::TransportGroupC, "GRP_TRNS_GRP_C", "ITM_TRNS_GRP_C"},
        {GroupTreeColumn::TransportGroupT, "GRP_TRNS_GRP_T", "ITM_TRNS_GRP_T"},
        {GroupTreeColumn::ObjectType, "OBJECT_TYPE", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groupColumn);
        // Each case needs the tree back at 5 everywhere, and codes already present could not be
        // inserted again.
        exec("delete from XQ_ITEMS");
        exec("delete from XQ_ITEM_GROUPS");
        addTree();
        // A group below that holds a value of its own keeps it.
        exec(QStringLiteral("update XQ_ITEM_GROUPS set %1 = 8 where GROUP_CODE = '0111'")
                 .arg(QLatin1String(c.groupColumn)));
        // Replaces 5 by 6 from group 01 downwards. The spaces around the code show that it is
        // trimmed before the tree is searched.
        Replace_In_Group_Tree(QStringLiteral(" 01 "), c.column, 5, 6);
        // Group 0111 holds 8, not the old value 5, and so stays, yet its item I0111 holds 5 and
        // becomes 6: rows are judged by their own value, and a group that differs does not shield
        // what lies below it. 012X and 02 are outside the tree and keep 5.
        const struct {
            const char* code;
            int group, item;
        } expected[] = {{"01", 6, 6}, {"011", 6, 6}, {"0111", 8, 6}, {"012X", 5, 5}, {"02", 5, 5}};
        for (const auto& e : expected) {
            SCOPED_TRACE(e.code);
            EXPECT_EQ(group(QLatin1String(e.code), c.groupColumn).toInt(), e.group);
            if (c.itemColumn)
                EXPECT_EQ(item(QStringLiteral("I") + QLatin1String(e.code), c.itemColumn).toInt(), e.item);
        }
        // With no item column to compare, the check is that the items' object numbers were left at
        // 5.
        if (!c.itemColumn)
            EXPECT_EQ(scalar("select count(*) from XQ_ITEMS where OBJECT_NO <> 5").toInt(), 0);
    }
}

TEST_P(ItemWritesTest, ATreeIsDeletedWithItsItemsAndNothingBeside) {
    addTree();
    // Starting at 011 takes 0111 along, while the father 01 stays. Of five groups and five items,
    // three of each remain: those of 01, 012X and 02.
    Delete_Group_Tree_Rows(QStringLiteral("011"));
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_GROUPS where GROUP_CODE in ('011', '0111')").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_ITEMS where ITEM_CODE in ('I011', 'I0111')").toInt(), 0);
    EXPECT_EQ(count("XQ_ITEM_GROUPS"), 3);
    EXPECT_EQ(count("XQ_ITEMS"), 3);
    // Deleting a tree that does not exist neither throws nor removes a group.
    Delete_Group_Tree_Rows(QStringLiteral("NONE"));
    EXPECT_EQ(count("XQ_ITEM_GROUPS"), 3);
    // The return value is the number of rows deleted, so a second delete of the same item gives 0
    // and not an error.
    EXPECT_EQ(Delete_Item_Row(QStringLiteral("I02")), 1);
    EXPECT_EQ(Delete_Item_Row(QStringLiteral("I02")), 0);
    EXPECT_EQ(count("XQ_ITEMS"), 2);
}

TEST_P(ItemWritesTest, RowsInsertedReadBack) {
    // These two writers take column and value pairs, so the caller names the columns to be
    // written, the keys included.
    Insert_Item_Group_Row(
        {{"GROUP_CODE", "07"}, {"FATHER_CODE", ""}, {"NEXT_KEY_LEN", 3}, {"NEXT_IS_ITEM", "T"}});
    // Object number 9 is given for the item alone; the group was inserted without one.
    Insert_Item_Row({{"ITEM_CODE", "07001"}, {"GROUP_CODE", "07"}, {"ITM_UNIT_CODE", 2}, {"OBJECT_NO", 9}});
    EXPECT_EQ(group(QStringLiteral("07"), "NEXT_KEY_LEN").toInt(), 3);
    EXPECT_EQ(group(QStringLiteral("07"), "NEXT_IS_ITEM").toString(), QStringLiteral("T"));
    EXPECT_EQ(item(QStringLiteral("07001"), "GROUP_CODE").toString().trimmed(), QStringLiteral("07"));
    EXPECT_EQ(item(QStringLiteral("07001"), "ITM_UNIT_CODE").toInt(), 2);
    EXPECT_EQ(item(QStringLiteral("07001"), "OBJECT_NO").toInt(), 9);
    // Both codes are already taken, so a second insert must throw instead of overwriting the row
    // or passing silently.
    EXPECT_THROW(Insert_Item_Row({{"ITEM_CODE", "07001"}}), DbError);
    EXPECT_THROW(Insert_Item_Group_Row({{"GROUP_CODE", "07"}}), DbError);
}

SOVRANE_DB_TEST(ItemWritesTest);

} // namespace item_writes_test
