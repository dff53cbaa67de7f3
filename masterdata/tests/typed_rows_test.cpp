// The account, plant and item rows and their readers, read back column by column on both kinds.

#include "masterdata/accounts/account_rows.h"
#include "masterdata/items/item_rows.h"
#include "masterdata/plants/plant_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

class MasterdataRowsTest : public DbTest {};
SOVRANE_DB_TEST(MasterdataRowsTest);

namespace {

// The missing key goes first, so a reader given this list has to pass over a key meant to match no
// row and still find the rows after it. An empty list still yields that one key. Key is deduced
// from `missing`, and each column value is converted to it: 999 makes the keys int.
template <class Key> QList<Key> keysOf(const QList<SqlRow>& list, const char* column, Key missing) {
    QList<Key> keys{missing};
    for (const SqlRow& v : list)
        keys << Row_Value(v, QLatin1String(column)).template value<Key>();
    return keys;
}

} // namespace

TEST_P(MasterdataRowsTest, RowsReadBackColumnByColumn) {
    // Each table hands over its row shape, a read by one row's own key, a read by a list of keys,
    // and a read of a key meant to be absent.
    Check_Typed_Reader(
        Account_Row_Shape(),
        [](const SqlRow& v) {
            return Read_Account(Row_Value(v, QStringLiteral("SUPPLIER_CUSTOMER_CODE")).toInt());
        },
        [](const QList<SqlRow>& list) { return Read_Accounts(keysOf(list, "SUPPLIER_CUSTOMER_CODE", 999)); },
        [] { return Read_Account(999); });
    Check_Typed_Reader(
        Plant_Row_Shape(),
        [](const SqlRow& v) { return Read_Plant(Row_Value(v, QStringLiteral("B_P_NUM")).toInt()); },
        [](const QList<SqlRow>& list) { return Read_Plants(keysOf(list, "B_P_NUM", 999)); },
        [] { return Read_Plant(999); });
    Check_Typed_Reader(
        Item_Row_Shape(),
        [](const SqlRow& v) {
            return Lookup_Item_Code(Row_Value(v, QStringLiteral("ITEM_CODE")).toString());
        },
        [](const QList<SqlRow>& list) {
            // Item codes are text, so the absent key must be a QString; a bare literal would make
            // Key a character pointer.
            return Read_Items(keysOf(list, "ITEM_CODE", QStringLiteral("NONE")));
        },
        [] { return Lookup_Item_Code(QStringLiteral("NONE")); });
}
