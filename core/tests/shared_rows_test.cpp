// The account, plant, item and site rows and their readers, read back column by column on both kinds.

#include "core/accounts/account_rows.h"
#include "core/accounts/site_rows.h"
#include "core/records/item_rows.h"
#include "core/records/plant_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

class SharedRowsTest : public DbTest {};
SOVRANE_DB_TEST(SharedRowsTest);

namespace {

template <class Key> QList<Key> keysOf(const QList<SqlRow>& list, const char* column, Key missing) {
    QList<Key> keys{missing};
    for (const SqlRow& v : list)
        keys << Row_Value(v, QLatin1String(column)).template value<Key>();
    return keys;
}

SiteKey siteKey(const SqlRow& v) {
    return {Row_Value(v, QStringLiteral("SITE_ACC_BRANCH")).toInt(),
            Row_Value(v, QStringLiteral("SITE_ACCOUNT_NO")).toInt(),
            Row_Value(v, QStringLiteral("SITE_NUMBER")).toInt()};
}

} // namespace

TEST_P(SharedRowsTest, RowsReadBackColumnByColumn) {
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
            return Read_Items(keysOf(list, "ITEM_CODE", QStringLiteral("NONE")));
        },
        [] { return Lookup_Item_Code(QStringLiteral("NONE")); });
    Check_Typed_Reader(
        Site_Row_Shape(), [](const SqlRow& v) { return Read_Site(siteKey(v)); },
        [](const QList<SqlRow>& list) {
            QList<SiteKey> keys{SiteKey{30, 31, 99}};
            for (const SqlRow& v : list)
                keys << siteKey(v);
            return Read_Sites(keys);
        },
        [] {
            return Read_Site({30, 31, 99});
        });
}
