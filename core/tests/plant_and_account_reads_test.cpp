// The plant tree's filtered read and the read of another account with the same identity number, on
// both kinds: which rows they take, in which order, and each row read back column by column.

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

// Fills the plant and account tables with small sets of rows and compares what the shared readers
// return. One group of tests checks which rows come back and in which order, by number only.
// Another writes a full row, reads it through the filter and compares it column by column. The
// helpers below set just the columns that the filters and orders look at.
class PlantAndAccountReadsTest : public DbTest {
protected:
    static void plant(int number, const char* name, const char* isCompany, int company) {
        Insert_Sql_Row(QStringLiteral("XQ_BR_PL"),
                       {{QStringLiteral("B_P_NUM"), number},
                        {QStringLiteral("B_P_NAME"), QString::fromUtf8(name)},
                        {QStringLiteral("B_P_IS_COMPANY"), QLatin1String(isCompany)},
                        {QStringLiteral("B_P_COMPANY_CODE"), company}});
    }
    // idPc is a QVariant so that a test can store NULL, which the reader must treat as the number
    // 0.
    static void account(int code, const QVariant& idPc) {
        Insert_Sql_Row(QStringLiteral("XQ_SUP_CUS"), {{QStringLiteral("SUPPLIER_CUSTOMER_CODE"), code},
                                                      {QStringLiteral("NAME"), QStringLiteral("A")},
                                                      {QStringLiteral("ID_PC"), idPc}});
    }
};
SOVRANE_DB_TEST(PlantAndAccountReadsTest);

TEST_P(PlantAndAccountReadsTest, PlantRowsFollowTheFilterAndTheOrder) {
    // The installation's row 0 has no company flag: neither a company nor a plant.
    plant(1, "Beta works", "T", 1);
    plant(2, "alpha works", "T", 2);
    plant(10, "Zeta", "F", 1);
    plant(11, "mid", "F", 1);
    plant(20, "other", "F", 2);
    // A filter field left out sets no condition, so {} takes each row, row 0 included. Company 1
    // alone gives 1, 10 and 11, because a company's own row carries its own number as company
    // code. By name "alpha works" comes before "Beta works"; an order by character codes would put
    // the capital B first.
    const struct {
        const char* name;
        PlantFilter filter;
        PlantOrder order;
        QList<int> numbers;
    } cases[] = {
        {"companies by number", {.isCompany = true}, PlantOrder::Number, {1, 2}},
        {"companies by name, without case", {.isCompany = true}, PlantOrder::Name, {2, 1}},
        {"plants of a company", {.isCompany = false, .company = 1}, PlantOrder::Number, {10, 11}},
        {"plants of a company by name", {.isCompany = false, .company = 1}, PlantOrder::Name, {11, 10}},
        {"a company's rows, its own too", {.company = 1}, PlantOrder::Number, {1, 10, 11}},
        {"every plant", {.isCompany = false}, PlantOrder::Number, {10, 11, 20}},
        {"every row", {}, PlantOrder::Number, {0, 1, 2, 10, 11, 20}},
        {"a company without rows", {.company = 9}, PlantOrder::Number, {}},
    };
    for (const auto& c : cases) {
        QList<int> numbers;
        for (const PlantRow& row : Read_Plant_Rows(c.filter, c.order))
            numbers << row.number;
        EXPECT_EQ(numbers, c.numbers) << c.name;
    }
}

TEST_P(PlantAndAccountReadsTest, FilteredRowsReadBackColumnByColumn) {
    // Each column gets its own value, so a reader that mixes up two columns is caught.
    const SqlRow plantValues = Distinct_Row_Values(Plant_Row_Shape().table(), 3);
    Insert_Sql_Row(Plant_Row_Shape().table(), plantValues);
    const std::vector<PlantRow> plants =
        Read_Plant_Rows({.company = Row_Value(plantValues, QStringLiteral("B_P_COMPANY_CODE")).toInt()});
    // Exactly one row must carry this company code. The test stops here otherwise, since plants[0]
    // is read next.
    ASSERT_EQ(plants.size(), 1u);
    Expect_Row_Columns(Plant_Row_Shape(), plants[0], plantValues);

    const SqlRow accountValues = Distinct_Row_Values(Account_Row_Shape().table(), 3);
    Insert_Sql_Row(Account_Row_Shape().table(), accountValues);
    // The account to leave out is 0, which is not the code of the row just written, so that row
    // can be found by its number.
    const std::optional<AccountRow> account =
        Read_Other_Account_With_Id_Pc(Row_Value(accountValues, QStringLiteral("ID_PC")).toLongLong(), 0);
    // Reading an empty optional is undefined, so a missing account ends the test here.
    ASSERT_TRUE(account.has_value());
    Expect_Row_Columns(Account_Row_Shape(), *account, accountValues);
}

TEST_P(PlantAndAccountReadsTest, AnotherAccountWithTheIdentityNumber) {
    account(5, 700);
    account(6, 700);
    account(7, QVariant());
    account(8, QVariant());
    // For 700 and except 5 the answer is 6. With 9 or 0 neither holder of the number is left out,
    // and the lower code, 5, wins. Accounts 7 and 8 have NULL and find each other under 0, while
    // nobody has 701.
    const struct {
        qint64 idPc;
        int except;
        int found; // 0: none
    } cases[] = {
        {700, 5, 6}, {700, 6, 5}, {700, 9, 5}, // the first other account by code
        {0, 7, 8},   {0, 8, 7},                // an account without a number counts as 0
        {701, 0, 0}, {700, 0, 5},
    };
    for (const auto& c : cases) {
        const std::optional<AccountRow> row = Read_Other_Account_With_Id_Pc(c.idPc, c.except);
        // A missing row is turned into code 0 so that it can be compared with the found column.
        EXPECT_EQ(row ? row->code : 0, c.found) << c.idPc << " except " << c.except;
    }
}
