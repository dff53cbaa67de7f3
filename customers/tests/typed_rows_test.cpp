// The contract, price-line and destination rows and their readers, read back column by column
// on both kinds.

#include "core/db/db_query.h"
#include "customers/contracts/contracts.h"
#include "customers/rows/contract_rows.h"
#include "customers/rows/site_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

class CustomersRowsTest : public DbTest {};
SOVRANE_DB_TEST(CustomersRowsTest);

namespace typed_rows_test {

// QVariant::toInt gives 0 for what it cannot convert, so a text value would turn into key part 0
// without an error.
int num(const SqlRow& v, const char* column) {
    return Row_Value(v, QLatin1String(column)).toInt();
}

// The values fill the key by position: number, version, item, branch. Reordering the fields of
// PriceLineKey would still compile here, as three of them are ints.
PriceLineKey priceKey(const SqlRow& v) {
    return {num(v, "PRC_NUMBER"), num(v, "PRC_VER"), Row_Value(v, QStringLiteral("PRC_ITEM")).toString(),
            num(v, "PRC_BRANCH")};
}
DestinationKey destKey(const SqlRow& v) {
    return {num(v, "DEST_ACCOUNT_NUM"), num(v, "DEST_WALKIN_NUM"), num(v, "DEST_SITE_NUM"),
            num(v, "DEST_NUMBER")};
}

// The keys of the rows and one no row has.
template <class Key, class KeyOf> QList<Key> keysOf(const QList<SqlRow>& list, KeyOf keyOf, Key missing) {
    // The key without a row goes first, so a bulk reader that gave up at the first key it cannot
    // find would lose the real rows behind it.
    QList<Key> keys{missing};
    for (const SqlRow& v : list)
        keys << keyOf(v);
    return keys;
}

// Each check takes the row's shape and three ways to read: one row by its key, a list of rows by
// their keys, and a key that has no row. The lambdas rebuild the key from the raw row, so the
// typed readers are asked only for what was stored.
TEST_P(CustomersRowsTest, RowsReadBackColumnByColumn) {
    Check_Typed_Reader(
        Contract_Row_Shape(), [](const SqlRow& v) { return Read_Contract_Row(num(v, "CTR_NUMBER")); },
        [](const QList<SqlRow>& list) {
            return Read_Contracts(keysOf(
                list, [](const SqlRow& v) { return num(v, "CTR_NUMBER"); }, 999));
        },
        [] { return Read_Contract_Row(999); });
    Check_Typed_Reader(
        Price_Line_Row_Shape(), [](const SqlRow& v) { return Read_Price_Line(priceKey(v)); },
        [](const QList<SqlRow>& list) {
            return Read_Price_Lines(keysOf(list, priceKey, PriceLineKey{30, 31, QStringLiteral("NONE"), 33}));
        },
        [] {
            return Read_Price_Line({30, 31, QStringLiteral("NONE"), 33});
        });
    Check_Typed_Reader(
        Destination_Row_Shape(), [](const SqlRow& v) { return Read_Destination(destKey(v)); },
        [](const QList<SqlRow>& list) {
            return Read_Destinations(keysOf(list, destKey, DestinationKey{30, 31, 32, 99}));
        },
        [] {
            return Read_Destination({30, 31, 32, 99});
        });
}

TEST_P(CustomersRowsTest, ReadContractKeepsItsAnswer) {
    // Seed 4 gives the contract the number 40, which the read below relies on.
    Insert_Sql_Row(QStringLiteral("XQ_CONTRACTS"), Distinct_Row_Values(QStringLiteral("XQ_CONTRACTS"), 4));
    ContractRow row;
    EXPECT_FALSE(Read_Contract(999, row));
    // ASSERT stops the test here, as the checks after it would otherwise look at a row that was
    // not filled.
    ASSERT_TRUE(Read_Contract(40, row));
    EXPECT_EQ(row.number, 40);
    EXPECT_FALSE(row.description.isEmpty());
}

// The answer is the highest version among those dated strictly before the given moment, together
// with that version's own date. For 20 February versions 0 and 2 qualify, so 2 is given; for 1
// February only version 0 does.
TEST_P(CustomersRowsTest, PriceListVersionAndItsOwnDate) {
    // Version 1 starts on 1 March; version 2 was entered later but dated back to 15 February.
    const DateTime v0 = DateTime::encode(2024, 1, 1), v1 = DateTime::encode(2024, 3, 1),
                   v2 = DateTime::encode(2024, 2, 15);
    // Two items per version make the list several lines deep, so the lookup has to answer for a
    // version and not for a single line.
    for (auto [ver, date] : {std::pair{0, v0}, std::pair{1, v1}, std::pair{2, v2}})
        for (const char* item : {"C30", "C40"}) {
            TQZRZQQuery q;
            q.setSqlText("INSERT INTO XQ_PRICE_LIST (PRC_NUMBER, PRC_VER, PRC_DATE, PRC_ITEM, PRC_BRANCH)"
                         " VALUES (44, :V, :D, :I, 0)");
            q.ParamByName("V").setAsInteger(ver);
            q.ParamByName("D").setAsDateTime(date);
            q.ParamByName("I").setAsString(item);
            q.ExecSQL();
        }
    // Version 0 is the answer both when version 0 is found and when nothing is. Only the date
    // tells them apart: v0 for 1 February, an empty DateTime for a moment on or before 1 January
    // or for list 45, which has no lines.
    const struct {
        int list;
        DateTime before;
        int version;
        DateTime date;
    } cases[] = {
        {44, DateTime::encode(2024, 4, 1), 2, v2}, // the newest version with its own date, not 1 March
        {44, DateTime::encode(2024, 2, 20), 2, v2},
        {44, DateTime::encode(2024, 2, 1), 0, v0},
        {44, v0, 0, DateTime()}, // dated on the day itself is not before it
        {44, DateTime::encode(2023, 6, 1), 0, DateTime()},
        {45, DateTime::encode(2024, 4, 1), 0, DateTime()},
    };
    for (const auto& c : cases) {
        // Both outputs start at -1, a value no case expects, so a lookup that leaves them
        // untouched when it finds nothing fails.
        int version = -1;
        DateTime date(-1);
        // The return value is 0 in every case, found or not, so a caller has to look at the
        // version and date.
        EXPECT_EQ(Get_Price_List_Version(c.list, version, date, c.before), 0);
        EXPECT_EQ(version, c.version) << c.before.toQDateTime().toString().toStdString();
        EXPECT_EQ(date, c.date) << c.before.toQDateTime().toString().toStdString();
    }
}

TEST_P(CustomersRowsTest, ContractsToSendAreTheBranchsMarkedOnesWithTheirMark) {
    const QString table = Contract_Row_Shape().table();
    // Only number, branch and mark are set by hand; the other columns keep the seed's distinct
    // values.
    const auto contract = [&](int seed, int number, int branch, const QVariant& mark) {
        SqlRow row = Distinct_Row_Values(table, seed);
        for (auto& [column, value] : row) {
            if (column == QLatin1String("CTR_NUMBER"))
                value = number;
            else if (column == QLatin1String("CTR_BRANCH"))
                value = branch;
            else if (column == QLatin1String("CTR_XMT_STATUS"))
                value = mark;
        }
        Insert_Sql_Row(table, row);
    };
    contract(3, 30, 2, 1);
    contract(4, 12, 2, 0);
    contract(5, 20, 2, -1);         // sent
    contract(6, 25, 3, 0);          // another branch
    contract(7, 26, 2, QVariant()); // never marked

    // Marks 0 and 1 both count as waiting, while -1 and null are left out. Contract 30 was
    // inserted before 12, so the expected order comes from the number and not from the insert.
    const QList<ContractXmtKey> marked = Read_Contracts_To_Send(2);
    ASSERT_EQ(marked.size(), 2);
    EXPECT_EQ(marked[0].number, 12);
    EXPECT_EQ(marked[0].markRead, 0);
    EXPECT_EQ(marked[1].number, 30);
    EXPECT_EQ(marked[1].markRead, 1);
    EXPECT_TRUE(Read_Contracts_To_Send(4).isEmpty());
}

TEST_P(CustomersRowsTest, ContractsValidAtAMomentAreTheCustomersRunningOnes) {
    // (seed, customer, start, end; 0: none): the seed's distinct values otherwise.
    const struct {
        int seed, customer;
        double start, end;
    } contracts[] = {
        {3, 7, 100, 200}, {4, 7, 150, 150}, {5, 7, 151, 300},
        {6, 7, 0, 300},   {7, 8, 100, 200}, {8, 7, 100, 149.5},
    };
    QHash<int, SqlRow> rows;
    for (const auto& c : contracts) {
        SqlRow v = Distinct_Row_Values(QStringLiteral("XQ_CONTRACTS"), c.seed);
        for (auto& [name, value] : v) {
            if (name == QLatin1String("CTR_CUSTOMER"))
                value = c.customer;
            else if (name == QLatin1String("CTR_START_DATE"))
                value = c.start == 0 ? QVariant() : QVariant(c.start);
            else if (name == QLatin1String("CTR_END_DATE"))
                value = c.end;
        }
        Insert_Sql_Row(QStringLiteral("XQ_CONTRACTS"), v);
        // The row is kept as written, so the typed result can be compared with it in every column
        // of the shape.
        rows[c.seed] = v;
    }
    const std::vector<ContractRow> valid = Read_Customer_Contracts_Valid_At(7, DateTime(150));
    ASSERT_EQ(valid.size(), 2u);
    Expect_Row_Columns(Contract_Row_Shape(), valid[0], rows[3]);
    Expect_Row_Columns(Contract_Row_Shape(), valid[1], rows[4]);
    EXPECT_TRUE(Read_Customer_Contracts_Valid_At(9, DateTime(150)).empty());
}

} // namespace typed_rows_test
