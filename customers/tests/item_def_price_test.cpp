// An item's default prices in the general price lists of a contract type, on a real database of each
// kind: the version a list shows and saves, the cells that are refused, and what a save rewrites.

#include "customers/prices/item_def_price.h"

#include "core/db/db_statements.h"
#include "testsupport/db_test.h"

namespace item_def_price_test {

// A function, not a constant: the date conversion must not run before the program's start.
DateTime now() {
    return DateTime::encode(2026, 6, 15, 10, 0);
}

class ItemDefPriceTest : public DbTest {
protected:
    void plant(int number, const QString& name, const QString& company, int zone) {
        Insert_Sql_Row(
            "XQ_BR_PL",
            {{"B_P_NUM", number}, {"B_P_NAME", name}, {"B_P_IS_COMPANY", company}, {"B_P_ZONE", zone}});
    }
    void priceList(int number, int type, int activeVer, DateTime activeDate, int customer = 0) {
        Insert_Sql_Row("XQ_CONTRACTS", {{"CTR_NUMBER", number},
                                        {"CTR_DESCRIPTION", QStringLiteral("List %1").arg(number)},
                                        {"CTR_CUSTOMER", customer},
                                        {"CTR_TYPE", type},
                                        {"CTR_ACTIVE_VER", activeVer},
                                        {"CTR_ACTIVE_VER_DATE", activeDate.days()},
                                        {"CTR_XMT_STATUS", -1}});
    }
    void price(int number, int ver, DateTime date, const QString& item, int branch, double value) {
        Insert_Sql_Row("XQ_PRICE_LIST", {{"PRC_NUMBER", number},
                                         {"PRC_VER", ver},
                                         {"PRC_DATE", date.days()},
                                         {"PRC_ITEM", item},
                                         {"PRC_BRANCH", branch},
                                         {"PRC_ITEM_PRICE", value}});
    }
    QStringList prices(int number) {
        const auto q =
            Open_Sql("select PRC_VER, PRC_BRANCH, PRC_ITEM_PRICE, PRC_DATE from XQ_PRICE_LIST where "
                     "PRC_NUMBER = :N and PRC_ITEM = '0101' order by PRC_VER, PRC_BRANCH",
                     {{"N", number}});
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << QStringLiteral("v%1 p%2 %3 %4")
                       .arg(q->Fields(0).AsInteger())
                       .arg(q->Fields(1).AsInteger())
                       .arg(q->Fields(2).AsFloat())
                       .arg(q->Fields(3).AsDateTime().toDate().toString("yyyy-MM-dd"));
        return out;
    }
    // Two price lists of type 4: list 10 active since January, list 11 with version 3 from August.
    void twoLists() {
        const DateTime jan = DateTime::encode(2026, 1, 1), mar = DateTime::encode(2026, 3, 1),
                       aug = DateTime::encode(2026, 8, 1);
        priceList(10, 4, 1, jan);
        priceList(11, 4, 3, aug);
        priceList(12, 5, 0, jan);      // another type
        priceList(13, 4, 0, jan, 200); // a customer's contract
        price(10, 1, jan, "0101", 0, 80);
        price(10, 1, jan, "0101", 2, 85);
        price(10, 1, jan, "0101", 9, 99); // a plant not in the matrix
        price(10, 0, DateTime::encode(2025, 1, 1), "0101", 0, 70);
        price(11, 2, mar, "0101", 0, 60);
        price(11, 3, aug, "0101", 0, 65);
    }
};
SOVRANE_DB_TEST(ItemDefPriceTest);

TEST_P(ItemDefPriceTest, AFutureActiveVersionShowsAndSavesTheVersionInForceToday) {
    twoLists();
    const QList<DefPriceList> lists = Def_Price_Lists(4, now());
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0].ctr_ver, 1);
    EXPECT_FALSE(lists[0].futureActive);
    EXPECT_EQ(Def_Price_Period(lists[0]), "01/01/2026->");
    EXPECT_EQ(lists[1].ctr_ver, 2);
    EXPECT_EQ(Def_Price_Period(lists[1]), "01/03/2026->01/08/2026");
    EXPECT_EQ(Def_Prices(lists[1], "0101"), (QMap<int, double>{{0, 60}}));

    Save_Def_Prices(4, "0101", {{lists[1], {{0, "62.5"}}}});
    EXPECT_EQ(prices(11), QStringList({"v2 p0 62.5 2026-03-01", "v3 p0 65 2026-08-01"}));
}

TEST_P(ItemDefPriceTest, ASaveRewritesTheShownVersionPlantByPlant) {
    twoLists();
    plant(1, "Company", "T", 0);
    plant(2, "North", "F", 1);
    plant(3, "South", "F", 2);
    plant(4, "Logical", "F", 0);
    const QList<DefPricePlant> plants = Def_Price_Plants();
    ASSERT_EQ(plants.size(), 2);
    EXPECT_EQ(plants[0].name, "North");

    const QList<DefPriceList> lists = Def_Price_Lists(4, now());
    // All plants emptied, North typed 0, South with stray characters read as the number they hold.
    Save_Def_Prices(4, "0101",
                    {{lists[0], {{0, ""}, {2, "0"}, {3, "9a1"}}}, {lists[1], {{0, " "}, {2, "50"}}}});
    EXPECT_EQ(prices(10), QStringList({"v0 p0 70 2025-01-01", "v1 p3 91 2026-01-01"}));
    EXPECT_EQ(prices(11), QStringList({"v2 p2 50 2026-03-01", "v3 p0 65 2026-08-01"}));
    EXPECT_EQ(scalar("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 10 and PRC_ITEM = '0101' and "
                     "PRC_EXTRA_COST = 0 and PRC_INDEX_PERCENT = 0 and PRC_VER = 1")
                  .toInt(),
              1);
    // The general lists of the type are marked to be sent; the others are not.
    EXPECT_EQ(scalar("select count(*) from XQ_CONTRACTS where CTR_XMT_STATUS = 0").toInt(), 2);
}

TEST_P(ItemDefPriceTest, WrongCellsAndAFailedSaveLeaveThePricesAsTheyWere) {
    const DefPriceList list{10, "List", 1, DateTime::encode(2026, 1, 1), DateTime::encode(2026, 1, 1), false};
    const struct {
        const char* what;
        QList<DefPriceColumn> columns;
        QPair<int, int> wrong;
    } cases[] = {
        {"all right", {{list, {{0, "10"}, {2, ""}, {3, "0"}, {4, "-5"}}}}, {-1, -1}},
        {"a typed -1", {{list, {{0, "10"}, {2, "-1"}}}}, {0, 1}},
        {"letters only", {{list, {{0, "abc"}}}}, {0, 0}},
        {"the last one is selected", {{list, {{0, "x"}}}, {list, {{0, "1"}, {2, "-1"}}}}, {1, 1}},
        {"two separators", {{list, {{0, "1.2.3"}}}}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Def_Price_Wrong_Cell(c.columns), c.wrong) << c.what;

    // The second list's second line is refused (the same plant twice): the first list's rewrite is
    // undone with it.
    twoLists();
    const QList<DefPriceList> lists = Def_Price_Lists(4, now());
    EXPECT_ANY_THROW(Save_Def_Prices(4, "0101", {{lists[0], {{0, "1"}}}, {lists[1], {{0, "5"}, {0, "6"}}}}));
    EXPECT_EQ(prices(10), QStringList({"v0 p0 70 2025-01-01", "v1 p0 80 2026-01-01", "v1 p2 85 2026-01-01",
                                       "v1 p9 99 2026-01-01"}));
    EXPECT_EQ(prices(11), QStringList({"v2 p0 60 2026-03-01", "v3 p0 65 2026-08-01"}));
    EXPECT_EQ(scalar("select count(*) from XQ_CONTRACTS where CTR_XMT_STATUS = 0").toInt(), 0);
}

} // namespace item_def_price_test
