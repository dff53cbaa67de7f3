// The item picker's lists on a real database of each kind: which items a search text, a group or the
// client's price list brings up.

#include "masterdata/items/item_picker_sql.h"
#include "masterdata/tests/item_tree_fixture.h"

#include "core/db/db_query.h"
#include "core/services/contract_service.h"
#include "customers/contracts/contract_store.h"

#include <QSqlQuery>

// Runs the select texts built for the picker and compares the codes they return with a small known
// tree. Most builders take their values as arguments and put them into the text, so quotes in a
// search or a group code are tested as well. The by-client select instead takes the customer and
// site as query parameters and depends on the contract service that is set when its text is built.
class ItemPickerSqlTest : public ItemTreeTest {
protected:
    // The descriptions cover the search cases: ab at the start, ab inside a word, mixed case and
    // an apostrophe. 01003 alone has unit 0, and the last number of each group is its type, which
    // the unit filter looks at.
    void SetUp() override {
        ItemTreeTest::SetUp();
        group("01", "", 3, "T", 0, 0, 0, 1);
        group("02", "", 3, "F", 0, 0, 0, 0);
        group("02001", "02", 2, "T", 0, 0, 0, 0);
        group("02002", "02", 2, "T", 0, 0, 0, 2);
        item("01001", "01", "abc mix");
        item("01002", "01", "Xab pump");
        item("01003", "01", "ABle", 0);
        item("01004", "01", "It's done");
        item("01005", "01", "zzz");
        item("0200101", "02001", "grey");
    }
    // Sorts by default so that a test does not depend on row order; pass false for sorted where
    // the order itself is being checked.
    QStringList codes(const QString& sql, const char* column = "ITEM_CODE", bool sorted = true) {
        TQZRZQQuery q;
        q.setSqlText(sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName(QString::fromLatin1(column)).AsString();
        if (sorted)
            out.sort();
        return out;
    }
};
SOVRANE_DB_TEST(ItemPickerSqlTest);

TEST_P(ItemPickerSqlTest, SearchTextsFindTheItemsTheUnitFilterAllows) {
    // Unit 0 lists all items, 1 those without a unit and 2 those with one: ab gives 01001 and
    // 01003 under 0, but just 01001 under 2.
    const struct {
        const char* text;
        int unit;
        bool byCode;
        bool caseSensitive;
        QStringList found;
    } cases[] = {
        {"*", 2, false, false, {"01001", "01002", "01004", "01005", "0200101"}},
        {"*", 1, false, false, {"01003"}},
        {"*", 0, false, false, {"01001", "01002", "01003", "01004", "01005", "0200101"}},
        {"*ab", 0, false, false, {"01001", "01002", "01003"}},
        {"ab", 0, false, false, {"01001", "01003"}},
        {"ab", 2, false, false, {"01001"}},
        {"AB", 0, false, true, {"01001", "01003"}},
        {"  ab  ", 1, false, false, {"01003"}},
        {"It's", 0, false, false, {"01004"}},
        {"*'", 0, false, false, {"01004"}},
        {"' or 1=1 or ''='", 0, false, false, {}},
        {"0100", 0, true, false, {"01001", "01002", "01003", "01004", "01005"}},
        {"*05", 2, true, false, {"01005"}},
        {"02", 2, true, false, {"0200101"}},
    };
    // Blanks around the text are dropped, and a quote is matched as a character. By code the same
    // star rule holds: 02 finds 0200101 but not 01002, where 02 stands at the end. With
    // caseSensitive set, AB still finds abc mix.
    for (const auto& c : cases) {
        ItemSearch s;
        s.text = QString::fromLatin1(c.text);
        s.unitCode = c.unit;
        s.byCode = c.byCode;
        s.caseSensitive = c.caseSensitive;
        EXPECT_EQ(codes(Picker_Search_Sql(s)), c.found) << '"' << c.text << "\" unit " << c.unit;
    }
    // A search without text gives an empty string, so there is no statement to run.
    EXPECT_EQ(Picker_Search_Sql({}), QString());
}

TEST_P(ItemPickerSqlTest, AliasesAreSearchedForTheirCustomerSiteOnly) {
    // Both aliases start with Our and belong to customer 7, so the site number alone keeps them
    // apart.
    exec("insert into XQ_ITEM_ALIAS values ('01005', 7, 2, '', 'Our grey mix')");
    exec("insert into XQ_ITEM_ALIAS values ('01001', 7, 3, '', 'Our other mix')");
    ItemSearch s;
    s.byAlias = true;
    s.custCode = 7;
    s.siteCode = 2;
    s.unitCode = 2;
    // *GREY finds the alias of 01005 and not item 0200101, whose own description is grey: the
    // aliases are searched and not the descriptions.
    for (const char* text : {"our", "*GREY", "*"}) {
        s.text = QString::fromLatin1(text);
        EXPECT_EQ(codes(Picker_Search_Sql(s)), QStringList({"01005"})) << text;
    }
    // Without a star the text must begin the alias, and Our grey mix merely ends in it.
    s.text = "mix";
    EXPECT_EQ(codes(Picker_Search_Sql(s)), QStringList());
    EXPECT_EQ(codes(Picker_Alias_Sql(7, 3, 2)), QStringList({"01001"}));
    // Unit 1 asks for items without a unit, and 01001 has one.
    EXPECT_EQ(codes(Picker_Alias_Sql(7, 3, 1)), QStringList());
}

TEST_P(ItemPickerSqlTest, GroupLevelsAndGroupItemsFollowTheUnitFilter) {
    // Below the top, unit filter 2 lists only groups of a type above 0.
    EXPECT_EQ(codes(Picker_Groups_Sql("", 2, "GROUP_CODE"), "GROUP_CODE", false), QStringList({"01", "02"}));
    // 02001 has type 0 and drops out, while 02002 has type 2. At the top level 02 was listed in
    // spite of its type 0.
    EXPECT_EQ(codes(Picker_Groups_Sql("02", 2, "GROUP_CODE"), "GROUP_CODE"), QStringList({"02002"}));
    EXPECT_EQ(codes(Picker_Groups_Sql("02", 0, "GROUP_CODE"), "GROUP_CODE"), QStringList({"02001", "02002"}));
    // The quote must stay part of the code; if it ended the literal, the condition would become
    // true and bring up groups.
    EXPECT_EQ(codes(Picker_Groups_Sql("02' or ''='", 0, "GROUP_CODE"), "GROUP_CODE"), QStringList());
    EXPECT_EQ(codes(Picker_Father_Sql("02", 0), "GROUP_CODE"), QStringList({"02"}));
    // The unit filter applies to the group asked for as well: 02 has type 0, so filter 2 leaves no
    // row.
    EXPECT_EQ(codes(Picker_Father_Sql("02", 2), "GROUP_CODE"), QStringList());
    // By name: the order follows the descriptions.
    EXPECT_EQ(codes(Picker_Group_Items_Sql("01", 2, "DESCRIPTION"), "ITEM_CODE", false),
              QStringList({"01001", "01004", "01002", "01005"}));
    // The same four items in another order: by code 01002 precedes 01004, by name It's done
    // precedes Xab pump. 01003 is missing from both because it has no unit.
    EXPECT_EQ(codes(Picker_Group_Items_Sql("01", 2, "ITEM_CODE"), "ITEM_CODE", false),
              QStringList({"01001", "01002", "01004", "01005"}));
    EXPECT_EQ(codes(Picker_Group_Items_Sql("01", 1, "ITEM_CODE")), QStringList({"01003"}));
}

TEST_P(ItemPickerSqlTest, ByClientListsThePriceListsIncludingItemsAndWhatTheyInclude) {
    // Must come before the text is built, because the price list is reached through this service.
    Install_Contract_Service();
    // Customer 7's site 2 points to contract 50, whose price list names a single item, 01002.
    exec("insert into XQ_SITES (SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, SITE_CONTRACT) values (0, 7, "
         "2, 50)");
    exec("insert into XQ_PRICE_LIST (PRC_NUMBER, PRC_VER, PRC_ITEM, PRC_BRANCH) values (50, 1, '01002', 0)");
    // From 01002 the list goes up to 01001, which includes it, and down again to 01005, which
    // 01001 also includes. 01004 and 01003 are linked only to each other, so they stay out.
    exec("insert into XQ_ITEMS_INCLUDE (ITMI_MAIN_ITEM_CODE, ITMI_INCLUDED_ITEM) values ('01001', '01002')");
    exec("insert into XQ_ITEMS_INCLUDE (ITMI_MAIN_ITEM_CODE, ITMI_INCLUDED_ITEM) values ('01001', '01005')");
    exec("insert into XQ_ITEMS_INCLUDE (ITMI_MAIN_ITEM_CODE, ITMI_INCLUDED_ITEM) values ('01004', '01003')");
    const struct {
        int cust, site;
        QStringList found;
    } cases[] = {
        {7, 2, {"01001", "01002", "01005"}},
        {7, 0, {}},
        {0, 2, {}},
        {7, 3, {}},
    };
    // Site 2 gives the three linked items. A zero customer, a zero site and a site with no row,
    // such as 3, each give an empty list and no error.
    for (const auto& c : cases) {
        TQZRZQQuery q;
        q.setSqlText(Picker_By_Client_Sql());
        q.ParamByName("cust_code").setAsInteger(c.cust);
        q.ParamByName("site_code").setAsInteger(c.site);
        q.Open();
        QStringList found;
        for (q.First(); !q.Eof(); q.Next()) {
            found << q.FieldByName("ITEM_CODE").AsString();
            // The row carries the item's own group, which OK hands back.
            EXPECT_EQ(q.FieldByName("GROUP_CODE").AsString(), "01");
        }
        found.sort();
        EXPECT_EQ(found, c.found) << c.cust << '/' << c.site;
    }
    // Without the customers' contract service the list is empty, and its select still runs.
    Set_Contract_Service(nullptr);
    // Asks again for customer 7 and site 2, which gave three items above, so the empty result
    // comes from the absent service. The text is built anew and takes the same two parameters.
    TQZRZQQuery q;
    q.setSqlText(Picker_By_Client_Sql());
    q.ParamByName("cust_code").setAsInteger(7);
    q.ParamByName("site_code").setAsInteger(2);
    q.Open();
    EXPECT_TRUE(q.Eof());
}
