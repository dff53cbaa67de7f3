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

namespace {

// A row of the table with distinct values whose named columns are set as given.
SqlRow rowWith(const QString& table, int seed, const SqlRow& set) {
    SqlRow row = Distinct_Row_Values(table, seed);
    for (auto& [name, value] : row)
        for (const auto& [column, wanted] : set)
            if (name.compare(column, Qt::CaseInsensitive) == 0)
                value = wanted;
    return row;
}

} // namespace

// Only the accounts whose mark is the branch's are sent, in code order; a branch with none reads none.
TEST_P(SharedRowsTest, AccountCodesToSendAreThoseMarkedByTheBranch) {
    const struct { int code, mark; } accounts[] = {{40, 7}, {12, 7}, {25, 8}, {31, -1}, {18, 0}};
    int seed = 3;
    for (const auto& a : accounts)
        Insert_Sql_Row(Account_Row_Shape().table(),
                       rowWith(Account_Row_Shape().table(), seed++,
                               {{QStringLiteral("SUPPLIER_CUSTOMER_CODE"), a.code},
                                {QStringLiteral("CST_XMT_STATUS"), a.mark}}));
    const struct {
        int branch;
        QList<int> codes;
    } cases[] = {{7, {12, 40}}, {8, {25}}, {0, {18}}, {9, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(Read_Account_Codes_To_Send(c.branch), c.codes) << c.branch;
}

// Sites of a mark of 0 or more are sent with the mark they were read with, in key order; a negative
// mark (sent) or none (null) is left out.
TEST_P(SharedRowsTest, SitesToSendAreThoseMarkedWithTheirMark) {
    const struct {
        int branch, account, number;
        QVariant mark;
    } sites[] = {{0, 50, 2, 3}, {0, 50, 1, 0}, {4, 10, 1, 12}, {0, 60, 1, -1}, {0, 70, 1, QVariant()}};
    int seed = 3;
    for (const auto& s : sites)
        Insert_Sql_Row(Site_Row_Shape().table(), rowWith(Site_Row_Shape().table(), seed++,
                                                         {{QStringLiteral("SITE_ACC_BRANCH"), s.branch},
                                                          {QStringLiteral("SITE_ACCOUNT_NO"), s.account},
                                                          {QStringLiteral("SITE_NUMBER"), s.number},
                                                          {QStringLiteral("SITE_XMT_STATUS"), s.mark}}));
    const std::vector<SiteSendMark> read = Read_Sites_To_Send();
    QStringList got;
    for (const SiteSendMark& m : read)
        got << QStringLiteral("%1/%2/%3:%4")
                   .arg(m.key.branch)
                   .arg(m.key.account)
                   .arg(m.key.number)
                   .arg(m.status);
    EXPECT_EQ(got, (QStringList{QStringLiteral("0/50/1:0"), QStringLiteral("0/50/2:3"),
                                QStringLiteral("4/10/1:12")}));
}
