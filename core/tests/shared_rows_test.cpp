// The account, plant, item and site rows and their readers, read back column by column on both kinds.

#include "core/accounts/account_rows.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/sites/site_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

// Checks that the account, plant, item and site readers give back what the tables hold, whether
// asked by key, key list, range, filter or send mark. Most tests take a seed's generated row, let
// rowWith overwrite the columns the case turns on, insert it, and compare the read result with the
// stored row or with an expected list. Accounts and plants whose key is not set get seed * 10 as
// their number, and the expected numbers rest on that. The range and filter tests also count
// statements, so a reader that queried once per row would fail.
class SharedRowsTest : public DbTest {};
SOVRANE_DB_TEST(SharedRowsTest);

namespace shared_rows_test {

// The key type follows from the missing key: 999 makes a list of int, a QStringLiteral a list of
// QString.
template <class Key> QList<Key> keysOf(const QList<SqlRow>& list, const char* column, Key missing) {
    // The absent key goes first, so the list reader must cope with a key that has no row. The
    // braces matter: QList<int> keys(999) would be 999 zeros instead of the one key 999.
    QList<Key> keys{missing};
    for (const SqlRow& v : list)
        keys << Row_Value(v, QLatin1String(column)).template value<Key>();
    return keys;
}

SiteKey siteKey(const SqlRow& v) {
    // The key is filled by position as branch, account, number. All three are ints, so a swapped
    // pair would still compile.
    return {Row_Value(v, QStringLiteral("SITE_ACC_BRANCH")).toInt(),
            Row_Value(v, QStringLiteral("SITE_ACCOUNT_NO")).toInt(),
            Row_Value(v, QStringLiteral("SITE_NUMBER")).toInt()};
}

// Each call hands over a row shape and three readers: one row by its key, many rows by a key list,
// and a key that must have no row. The absent keys (999, NONE, site 30/31/99) must therefore stay
// clear of the generated ones.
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

// The distinct values of a seed's row with some columns set.
SqlRow rowWith(const QString& table, int seed, const SqlRow& set) {
    SqlRow row = Distinct_Row_Values(table, seed);
    // Column names match without regard to case, and when a column is given twice the later value
    // stands. A name that is not in the row changes nothing.
    for (auto& [name, value] : row)
        for (const auto& [column, wanted] : set)
            if (name.compare(column, Qt::CaseInsensitive) == 0)
                value = wanted;
    return row;
}

// Keeps the order of the rows, so comparing the result with an expected list checks the sort order
// as well as the choice of rows.
template <class Row> QList<int> numbersOf(const QList<Row>& rows, int Row::*member) {
    QList<int> numbers;
    for (const Row& r : rows)
        numbers << r.*member;
    return numbers;
}

TEST_P(SharedRowsTest, AccountRangeReadsOneKindInOrder) {
    const QString table = Account_Row_Shape().table();
    QHash<int, SqlRow> stored;
    // Codes 30, 40, 50, 60: 50 internal; names ordering 40, 60, 30.
    const QList<std::pair<QString, QString>> set{{"C", "F"}, {"A", "F"}, {"D", "T"}, {"B", "F"}};
    for (int seed = 3; seed <= 6; ++seed) {
        // Seeds 3 to 6 pick entries 0 to 3 of the set: seed 4 becomes account 40 with name A,
        // external. The set and the loop bounds must change together.
        const SqlRow row = rowWith(table, seed,
                                   {{QStringLiteral("NAME"), set[seed - 3].first},
                                    {QStringLiteral("INTERNAL_EXTERNAL"), set[seed - 3].second}});
        Insert_Sql_Row(table, row);
        stored.insert(seed * 10, row);
    }
    const struct {
        const char* name;
        int from, to;
        bool internal;
        QString order;
        QList<int> codes;
    } cases[] = {
        {"external of a range, by code", 30, 50, false, {}, {30, 40}},
        {"external, by name", 0, 100, false, QStringLiteral("NAME"), {40, 60, 30}},
        {"internal", 0, 100, true, {}, {50}},
        {"none in the range", 70, 80, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken just before the read, so the inserts above do not count and the difference is the
        // reader's own statements.
        const qint64 before = TQZRZQQuery::statementCount();
        const QList<AccountRow> rows = Read_Account_Range(c.from, c.to, c.internal, c.order);
        EXPECT_EQ(TQZRZQQuery::statementCount() - before, 1);
        EXPECT_EQ(numbersOf(rows, &AccountRow::code), c.codes);
        for (const AccountRow& row : rows)
            Expect_Row_Columns(Account_Row_Shape(), row, stored.value(row.code));
    }
    // The order column is written into the statement: only a column of the table is taken.
    EXPECT_THROW(Read_Account_Range(0, 100, false, QStringLiteral("NAME; delete from XQ_SUP_CUS")), DbError);
    // The three external accounts 30, 40 and 60 are still there after the refused order, and the
    // order argument may be left out.
    EXPECT_EQ(Read_Account_Range(0, 100, false).size(), 3);
}

TEST_P(SharedRowsTest, PlantFiltersReadTheirRowsByNumber) {
    const QString table = Plant_Row_Shape().table();
    QHash<int, SqlRow> stored;
    // Numbers 30, 40, 50, 60: 50 never processed; all but 40 keep walk-in customers of account 7. The
    // installation row 0 is left out of the ranges.
    const QList<std::pair<QVariant, int>> set{{46000.0, 7}, {46010.0, 8}, {QVariant(), 7}, {45990.0, 7}};
    for (int seed = 3; seed <= 6; ++seed) {
        const SqlRow row = rowWith(table, seed,
                                   {{QStringLiteral("B_P_LAST_DAILY_PROC"), set[seed - 3].first},
                                    {QStringLiteral("B_P_WALK_IN_CUST_NO"), set[seed - 3].second}});
        Insert_Sql_Row(table, row);
        stored.insert(seed * 10, row);
    }
    const struct {
        const char* name;
        // A function per case lets one table drive two readers with different arguments; the read
        // runs only when the loop calls it, between the two statement counts.
        std::function<QList<PlantRow>()> read;
        QList<int> numbers;
    } cases[] = {
        {"processed before, in a range",
         [] { return Read_Plants_Processed_Before(30, 50, DateTime(46005)); },
         {30}},
        {"processed before, all",
         [] { return Read_Plants_Processed_Before(1, 100, DateTime(46005)); },
         {30, 60}},
        {"processed before the earliest",
         [] { return Read_Plants_Processed_Before(1, 100, DateTime(45990)); },
         {}},
        {"walk-in account", [] { return Read_Walkin_Account_Plants(7); }, {30, 50, 60}},
        {"walk-in account of none", [] { return Read_Walkin_Account_Plants(9); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 before = TQZRZQQuery::statementCount();
        const QList<PlantRow> rows = c.read();
        EXPECT_EQ(TQZRZQQuery::statementCount() - before, 1);
        EXPECT_EQ(numbersOf(rows, &PlantRow::number), c.numbers);
        // Plant 50, stored with a null date, is checked by its number only; the others are
        // compared column by column.
        for (const PlantRow& row : rows)
            if (row.number != 50)
                Expect_Row_Columns(Plant_Row_Shape(), row, stored.value(row.number));
    }
}

// Only the accounts whose mark is the branch's are sent, in code order; a branch with none reads none.
TEST_P(SharedRowsTest, AccountCodesToSendAreThoseMarkedByTheBranch) {
    const struct { int code, mark; } accounts[] = {{40, 7}, {12, 7}, {25, 8}, {31, -1}, {18, 0}};
    int seed = 3;
    for (const auto& a : accounts)
        Insert_Sql_Row(Account_Row_Shape().table(),
                       rowWith(Account_Row_Shape().table(), seed++,
                               {{QStringLiteral("SUPPLIER_CUSTOMER_CODE"), a.code},
                                {QStringLiteral("CST_XMT_STATUS"), a.mark}}));
    // Account 40 is inserted before 12, so {12, 40} shows the sorting. Mark 0 is matched like
    // other marks: branch 0 gets account 18, and not account 31 with its mark of -1.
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
    // Each site becomes branch/account/number:mark, so one list comparison covers the keys, their
    // marks, the order and the count.
    QStringList got;
    for (const SiteSendMark& m : read)
        got << QStringLiteral("%1/%2/%3:%4")
                   .arg(m.key.branch)
                   .arg(m.key.account)
                   .arg(m.key.number)
                   .arg(m.status);
    // Site 0/50/2 was inserted first but follows 0/50/1, and branch 4 comes last although its
    // account 10 is the lowest: the branch sorts before the account.
    EXPECT_EQ(got, (QStringList{QStringLiteral("0/50/1:0"), QStringLiteral("0/50/2:3"),
                                QStringLiteral("4/10/1:12")}));
}

TEST_P(SharedRowsTest, KeptItemReadFindsWhatTheKeyReadFinds) {
    const SqlRow item =
        rowWith(Item_Row_Shape().table(), 3, {{QStringLiteral("ITEM_CODE"), QStringLiteral("MX30")}});
    Insert_Sql_Row(Item_Row_Shape().table(), item);
    // A second item, so that a read which ignored its code could pick the wrong row.
    Insert_Sql_Row(Item_Row_Shape().table(), Distinct_Row_Values(Item_Row_Shape().table(), 4));

    const std::optional<ItemRow> found = Read_Item_Kept(QStringLiteral("MX30"));
    ASSERT_TRUE(found.has_value());
    Expect_Row_Columns(Item_Row_Shape(), *found, item);
    // The prepared statement again with other values: each finds the item the key read finds.
    const struct {
        // Case and trailing blanks do not matter, while a mere beginning such as MX3 or an empty
        // code finds nothing. The code with apostrophes is compared as a plain value, so its "or"
        // has no effect.
        const char* code;
        bool found;
    } cases[] = {
        {"MX30", true}, {"mx30", true}, {"MX30  ", true},
        {"MX3", false}, {"", false},    {"MX30' or '1'='1", false},
    };
    for (const auto& c : cases) {
        const std::optional<ItemRow> kept = Read_Item_Kept(QLatin1String(c.code));
        EXPECT_EQ(kept.has_value(), c.found) << c.code;
        EXPECT_EQ(Lookup_Item_Code(QLatin1String(c.code)).has_value(), c.found) << c.code;
        // The row carries the code as stored, MX30, even when it was asked for as mx30 or with
        // blanks.
        if (kept)
            EXPECT_EQ(kept->itemCode, QStringLiteral("MX30")) << c.code;
    }
}

} // namespace shared_rows_test
