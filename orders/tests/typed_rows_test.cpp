// The order and load-request rows and their readers, read back column by column on both kinds.

#include "core/orders/order_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

class OrdersRowsTest : public DbTest {};
SOVRANE_DB_TEST(OrdersRowsTest);

namespace typed_rows_test {

// Both key columns are read back from the generated row as integers, so a reader is asked for
// exactly the key that was generated.
std::pair<int, int> pairOf(const SqlRow& v, const char* first, const char* second) {
    return {Row_Value(v, QLatin1String(first)).toInt(), Row_Value(v, QLatin1String(second)).toInt()};
}

QList<std::pair<int, int>> pairsOf(const QList<SqlRow>& list, const char* first, const char* second) {
    // The list starts with the key that the single reads below ask for last, so the list readers
    // are also given a key that comes from none of the generated rows.
    QList<std::pair<int, int>> keys{{30, 999}};
    for (const SqlRow& v : list)
        keys << pairOf(v, first, second);
    return keys;
}

TEST_P(OrdersRowsTest, RowsReadBackColumnByColumn) {
    Check_Typed_Reader(
        Order_Row_Shape(),
        [](const SqlRow& v) {
            const auto [plant, number] = pairOf(v, "COR_PLANT", "COR_NUMBER");
            return Read_Order(plant, number);
        },
        [](const QList<SqlRow>& list) { return Read_Orders(pairsOf(list, "COR_PLANT", "COR_NUMBER")); },
        [] { return Read_Order(30, 999); });
    Check_Typed_Reader(
        Load_Request_Row_Shape(),
        [](const SqlRow& v) {
            // SDT_DATE serves as the integer number of the request here, and together with the
            // dispatcher it makes the key.
            const auto [dispatcher, number] = pairOf(v, "SDT_DISPATCHER", "SDT_DATE");
            return Read_Load_Request(dispatcher, number);
        },
        [](const QList<SqlRow>& list) {
            return Read_Load_Requests(pairsOf(list, "SDT_DISPATCHER", "SDT_DATE"));
        },
        [] { return Read_Load_Request(30, 999); });
}

} // namespace typed_rows_test
