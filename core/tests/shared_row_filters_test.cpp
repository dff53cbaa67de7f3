// The account, plant, item and site readers beyond key reads: by a filter, a range or a highest
// number, on both kinds. Rows start from distinct values in every column, so a reader that builds a
// row from the wrong column shows.

#include "core/accounts/account_rows.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/sites/site_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

#include <algorithm>

class SharedRowFiltersTest : public DbTest {};
SOVRANE_DB_TEST(SharedRowFiltersTest);

namespace shared_row_filters_test {

// A row of distinct values for the table with some columns set.
SqlRow rowWith(const QString& table, int seed, const SqlRow& set) {
    SqlRow row = Distinct_Row_Values(table, seed);
    for (const auto& [column, value] : set) {
        bool found = false;
        for (auto& cell : row)
            if (cell.first.compare(column, Qt::CaseInsensitive) == 0) {
                cell.second = value;
                found = true;
            }
        if (!found)
            ADD_FAILURE() << "no column " << column.toStdString();
    }
    return row;
}

SqlRow insertRow(const QString& table, int seed, const SqlRow& set) {
    SqlRow row = rowWith(table, seed, set);
    Insert_Sql_Row(table, row);
    return row;
}

SqlRow account(int seed, int code, const char* customer, const QVariant& idPc) {
    return insertRow(Account_Row_Shape().table(), seed,
                     {{QStringLiteral("SUPPLIER_CUSTOMER_CODE"), code},
                      {QStringLiteral("CUSTOMER"), QString::fromLatin1(customer)},
                      {QStringLiteral("ID_PC"), idPc}});
}

SqlRow site(int seed, int branch, int account, int number) {
    return insertRow(Site_Row_Shape().table(), seed,
                     {{QStringLiteral("SITE_ACC_BRANCH"), branch},
                      {QStringLiteral("SITE_ACCOUNT_NO"), account},
                      {QStringLiteral("SITE_NUMBER"), number}});
}

TEST_P(SharedRowFiltersTest, CustomerByIdentityNumberIsTheLowestCustomerCode) {
    account(3, 40, "T", 777);
    const SqlRow lowest = account(4, 12, "T", 777);
    account(5, 7, "F", 777); // a supplier with the number is no customer
    account(6, 8, "T", 778);
    account(7, 9, "T", QVariant()); // no number at all

    const std::optional<AccountRow> found = Read_Customer_By_Id_Pc(777);
    ASSERT_TRUE(found.has_value());
    Expect_Row_Columns(Account_Row_Shape(), *found, lowest);
    EXPECT_FALSE(Read_Customer_By_Id_Pc(779).has_value());
    EXPECT_FALSE(Read_Customer_By_Id_Pc(0).has_value());
}

TEST_P(SharedRowFiltersTest, FirstFreeAccountCodeEndsTheRunOfTakenCodes) {
    int seed = 3;
    for (int code : {5, 6, 7, 9, 10})
        account(seed++, code, "T", QVariant());
    const struct {
        qint64 taken, expected;
    } cases[] = {
        {5, 8},   // the run 5..7 ends at 8
        {7, 8},   // the last code of a run
        {9, 11},  // a later run
        {10, 11}, // the highest code
        {11, 0},  // nothing taken at or above
    };
    for (const auto& c : cases)
        EXPECT_EQ(First_Free_Account_Code(c.taken), c.expected) << c.taken;
}

TEST_P(SharedRowFiltersTest, LastSiteNumbersOfAnOwnerAndOfProjects) {
    site(3, 0, 20, 4);
    site(4, 0, 20, 11);
    site(5, 0, 21, 30); // another account
    site(6, 2, 20, 40); // the same account under a walk-in number
    site(7, -1, 0, 6);
    site(8, -1, 20, 9);

    const struct {
        int branch, account, expected;
    } cases[] = {
        {0, 20, 11}, {0, 21, 30}, {2, 20, 40}, {0, 22, 0}, // an owner without sites
    };
    for (const auto& c : cases)
        EXPECT_EQ(Last_Site_Number(c.branch, c.account), c.expected) << c.branch << "/" << c.account;
    EXPECT_EQ(Last_Project_Number(), 9);
}

TEST_P(SharedRowFiltersTest, LastProjectNumberWithoutProjectsIsZero) {
    site(3, 0, 20, 4);
    EXPECT_EQ(Last_Project_Number(), 0);
}

TEST_P(SharedRowFiltersTest, BranchSiteIsReadWhicheverAccountKeepsIt) {
    site(3, 5, 31, 8);
    const SqlRow first = site(4, 5, 30, 8);
    site(5, 6, 29, 8); // another branch

    const std::optional<SiteRow> found = Read_Branch_Site(5, 8);
    ASSERT_TRUE(found.has_value());
    Expect_Row_Columns(Site_Row_Shape(), *found, first);
    EXPECT_FALSE(Read_Branch_Site(5, 9).has_value());
    EXPECT_FALSE(Read_Branch_Site(7, 8).has_value());
}

TEST_P(SharedRowFiltersTest, ZonedPlantsLeaveOutCompaniesAndPlantsWithoutZone) {
    const QString table = Plant_Row_Shape().table();
    auto plant = [&](int seed, int number, const char* company, int zone) {
        return insertRow(table, seed,
                         {{QStringLiteral("B_P_NUM"), number},
                          {QStringLiteral("B_P_IS_COMPANY"), QString::fromLatin1(company)},
                          {QStringLiteral("B_P_ZONE"), zone}});
    };
    const SqlRow second = plant(3, 14, "F", 2);
    plant(4, 1, "T", 1); // a company
    const SqlRow first = plant(5, 9, "F", 1);
    plant(6, 11, "F", 0); // no zone

    const std::vector<PlantRow> rows = Read_Zoned_Plants();
    ASSERT_EQ(rows.size(), 2u);
    Expect_Row_Columns(Plant_Row_Shape(), rows[0], first);
    Expect_Row_Columns(Plant_Row_Shape(), rows[1], second);
}

TEST_P(SharedRowFiltersTest, GroupItemsBeginWithTheGroupCodeAndHaveAUnit) {
    const QString table = Item_Row_Shape().table();
    auto item = [&](int seed, const char* code, int unit) {
        return insertRow(table, seed,
                         {{QStringLiteral("ITEM_CODE"), QString::fromLatin1(code)},
                          {QStringLiteral("ITM_UNIT_CODE"), unit}});
    };
    const SqlRow b20 = item(3, "B20", 1);
    item(4, "B2X", 0); // no unit
    item(5, "b25", 2);
    item(6, "AB2", 1); // the group code inside, not at the start
    const SqlRow quoted = item(7, "Q'1", 1);

    const struct {
        const char* group;
        QList<QString> expected;
    } cases[] = {
        {"B2", {QStringLiteral("B20"), QStringLiteral("b25")}},   // without case, no unit left out
        {" b2 ", {QStringLiteral("B20"), QStringLiteral("b25")}}, // blanks around the code dropped
        {"Q'", {QStringLiteral("Q'1")}},                          // an apostrophe is a value, not SQL
        {"Z", {}},
        {"", {QStringLiteral("AB2"), QStringLiteral("B20"), QStringLiteral("Q'1"), QStringLiteral("b25")}},
    };
    for (const auto& c : cases) {
        QList<QString> codes;
        for (const ItemRow& row : Read_Group_Items(QLatin1String(c.group)))
            codes << row.itemCode;
        // Codes differing in case sort by the database's collation: compared as sets.
        QList<QString> sorted = codes, expected = c.expected;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << c.group;
    }
    const std::vector<ItemRow> rows = Read_Group_Items(QStringLiteral("B20"));
    ASSERT_EQ(rows.size(), 1u);
    Expect_Row_Columns(Item_Row_Shape(), rows[0], b20);
    const std::vector<ItemRow> q = Read_Group_Items(QStringLiteral("q"));
    ASSERT_EQ(q.size(), 1u);
    Expect_Row_Columns(Item_Row_Shape(), q[0], quoted);
}

} // namespace shared_row_filters_test
