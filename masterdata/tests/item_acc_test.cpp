// The ledger accounts of items: the best-fit choice of the row that posts an item's sales, the typed
// entries, and the rows of one code on a real database of each kind.

#include "masterdata/items/item_acc.h"

#include "core/db/db.h"
#include "testsupport/db_test.h"

TEST(ItemAccountFit, ScoresAndRejections) {
    const struct {
        const char* row;
        const char* item;
        std::optional<int> score;
    } cases[] = {
        {"@", "0101001", 0},
        {"0101001", "0101001", 7},
        {"0101", "0101001", 4},       // a group covers its items
        {"01?1", "0101001", 3},       // "?" matches without scoring
        {"01??001", "0102001", 5},    // a pattern
        {"0102", "0101001", {}},      // another group
        {"0101001999", "0101001", 7}, // compared over the shorter code
        {"0101   ", "0101001", 4},    // trailing blanks do not count
        {"ab", "AB1", 2},             // letters without case
        {"", "0101001", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Item_Account_Fit(c.row, c.item), c.score) << c.row << " against " << c.item;
}

TEST(ItemAccountFit, BestRowAtTheStationThenAtStationZero) {
    const QList<ItemAccountKey> rows = {
        {5, "01"},   // 0
        {5, "0101"}, // 1: the item row beats its group's at the same station
        {5, "@"},    // 2
        {0, "0102"}, // 3
        {7, "@"},    // 4
        {0, "01"},   // 5
        {9, "0101"}, // 6
        {9, "01?1"}, // 7: ties with 6 on nothing: 6 scores 4, 7 scores 3
        {8, "02"},   // 8
    };
    const struct {
        int station;
        const char* item;
        int expected;
    } cases[] = {
        {5, "0101001", 1},  {5, "0102001", 0},
        {5, "0301001", 2},                     // only "@" fits there and nothing at station 0
        {7, "0102001", 3},                     // "@" scores 0: station 0's group wins
        {7, "0301001", 4},                     // station 0 has nothing: the station's "@" stays
        {9, "0101001", 6},  {8, "0101001", 5}, // nothing fits at the station
        {3, "0301001", -1}, {0, "0101001", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Best_Fit_Item_Account(rows, c.station, c.item), c.expected)
            << "station " << c.station << " item " << c.item;
    // The first row on a tie.
    EXPECT_EQ(Best_Fit_Item_Account({{4, "01"}, {4, "01"}}, 4, "0101"), 0);
}

TEST(ItemAccountEntries, StationAndAccountTexts) {
    EXPECT_EQ(Item_Account_Station("12"), 12);
    EXPECT_EQ(Item_Account_Station("0"), 0);
    EXPECT_EQ(Item_Account_Station("-1"), std::nullopt);
    EXPECT_EQ(Item_Account_Station(""), std::nullopt);
    EXPECT_EQ(Item_Account_Station("1a"), std::nullopt);

    const TypedAccounts ok = Item_Account_Numbers({"4000", "", " 1200 ", "0", "", "", "", "7"});
    EXPECT_EQ(ok.wrong, -1);
    EXPECT_EQ(ok.accounts, (std::array<int, 8>{4000, 0, 1200, 0, 0, 0, 0, 7}));
    EXPECT_EQ(Item_Account_Numbers({"1", "x", "-3", "", "", "", "", ""}).wrong, 1);
    EXPECT_EQ(Item_Account_Numbers({"1", "2", "-3", "", "", "", "", ""}).wrong, 2);
    EXPECT_EQ(Item_Account_Numbers({"1", "2", "3", "", "", "", "", "1.5"}).wrong, 7);
}

class ItemAccountsTest : public DbTest {};
SOVRANE_DB_TEST(ItemAccountsTest);

TEST_P(ItemAccountsTest, RowsOfOneCodeAreAddedUpdatedAndDeletedByStation) {
    ItemAccountRow row{3, "0101", {4000, 1200, 4100, 1200, 0, 4200, 0, 4300}};
    Insert_Item_Account(row);
    Insert_Item_Account({0, "0101", {1, 2, 3, 4, 5, 6, 7, 8}});
    Insert_Item_Account({3, "01", {9, 9, 9, 9, 9, 9, 9, 9}});
    exec("insert into XQ_ITEMS_ACC (IA_BRANCH_STATION, IA_ITEM_CODE, IA_ACCOUNT_NO) values (3, '0101', 55)");

    EXPECT_TRUE(Item_Account_Exists(3, "0101"));
    EXPECT_FALSE(Item_Account_Exists(4, "0101"));
    // A repeated station is refused by the key as well as by the screen's check.
    EXPECT_THROW(Insert_Item_Account(row), DbError);

    const QList<ItemAccountRow> read = Read_Item_Accounts("0101");
    ASSERT_EQ(read.size(), 2); // the customer's own row is not this screen's
    EXPECT_EQ(read[0].station, 0);
    EXPECT_EQ(read[1].accounts, row.accounts);

    row.accounts = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(Update_Item_Account(row), 1);
    EXPECT_EQ(
        scalar("select IA_CRE_FIX from XQ_ITEMS_ACC where IA_BRANCH_STATION = 3 and IA_ITEM_CODE = '0101' "
               "and IA_ACCOUNT_NO = 0")
            .toInt(),
        1);
    EXPECT_EQ(scalar("select IA_CRE_FIX from XQ_ITEMS_ACC where IA_ITEM_CODE = '01'").toInt(), 9);

    Delete_Item_Account(3, "0101");
    EXPECT_EQ(scalar("select count(*) from XQ_ITEMS_ACC").toInt(), 3);
    EXPECT_FALSE(Item_Account_Exists(3, "0101"));

    // A code with an apostrophe is bound, not spliced.
    Insert_Item_Account({1, "A'B", {}});
    EXPECT_TRUE(Item_Account_Exists(1, "A'B"));
}
