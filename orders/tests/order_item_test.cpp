// The item of an order: the production item and ratio of an item stocked as a base item, the
// scheduled quantity, the customer's alias, and typed codes that find nothing.

#include "core/db/db_statements.h"
#include "orders/entry/order_item.h"
#include "orders/tests/cus_order_fixture.h"
#include "orders/tests/orders_fixture.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QLabel>

namespace order_item_test {

// Covers the choice of an order's item. Choose_Order_Item turns a typed code into a result, a
// production item, a ratio and a proposed alias; the ratio feeds Scheduled_Quantity, and
// Order_Item_Alias falls back on the proposal when the customer has no alias at the site. SetUp
// provides BAG with a factor to its base item, LOOSE without one, and NOUNIT without a unit. The
// form test further down runs the same chain through the fields of the order form.
class OrderItemTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // Cubic metres (1) and tonnes (2), without a conversion between them.
        putValueLine(301, 1, "m3", {{"DENSITY_FACTOR", 0.0}});
        putValueLine(301, 2, "ton", {{"DENSITY_FACTOR", 0.0}});
        item("BASE", "Base mix", 1, 0, "", 0);
        item("BAG", "Bagged mix", 2, 1, "BASE", 2.4);
        item("LOOSE", "Loose mix", 2, 1, "BASE", 0);
        item("NOUNIT", "No unit", 0, 0, "", 0);
    }
    void item(const char* code, const char* desc, int unit, int invCalc, const char* base, double qnt) {
        insertRow("XQ_ITEMS",
                  {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE", "ITM_INV_CALC", "ITM_BASE_ITEM_INV",
                   "ITM_BASE_ITEM_QNT_INV"},
                  {code, desc, unit, invCalc, base, qnt});
    }
};
SOVRANE_DB_TEST(OrderItemTest);

TEST_P(OrderItemTest, TheProductionItemAndRatioFollowTheBaseItem) {
    using R = OrderItemChoice::Result;
    // Codes are matched trimmed and in capitals, so " bag " finds BAG. An item with a base is
    // produced as that base and proposes its description as alias; B30 is its own production item
    // and proposes nothing. Results other than Found leave the production item empty and the ratio
    // at 1. The text with quotes is looked up as one plain code and finds no item.
    const struct {
        const char* typed;
        R result;
        const char* production;
        double ratio;
        const char* proposal;
    } cases[] = {
        {"B30", R::Found, "B30", 1, ""},
        {" bag ", R::Found, "BASE", 2.4, "Base mix"},
        {"LOOSE", R::Found, "BASE", 1, "Base mix"}, // no factor, no conversion between the units: 1
        {"NOUNIT", R::NoUnit, "", 1, ""},
        {"NONE", R::NotFound, "", 1, ""},
        {"B30' or '1'='1", R::NotFound, "", 1, ""},
        {"  ", R::Empty, "", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const OrderItemChoice choice = Choose_Order_Item(c.typed);
        EXPECT_EQ(choice.result, c.result);
        EXPECT_EQ(choice.productionItem, c.production);
        EXPECT_DOUBLE_EQ(choice.productionRatio, c.ratio);
        EXPECT_EQ(choice.aliasProposal, c.proposal);
    }
    const OrderItemChoice bag = Choose_Order_Item("BAG");
    EXPECT_EQ(bag.unitDescription, "ton");
    EXPECT_EQ(bag.productionUnitDescription, "m3");
    // 10 tonnes at a ratio of 2.4 schedule 24 m3. The next check shows rounding to two decimals:
    // 0.125 is exact in binary, so it is a true half and goes up.
    EXPECT_DOUBLE_EQ(Scheduled_Quantity(10, bag.productionRatio), 24);
    EXPECT_DOUBLE_EQ(Scheduled_Quantity(0.125, 1), 0.13) << "half up";
}

TEST_P(OrderItemTest, TheCustomersAliasAtTheSiteIsShownElseTheProposal) {
    insertRow("XQ_ITEM_ALIAS", {"ITA_ITEM_CODE", "ITA_CUST_CODE", "ITA_SITE_NUMBER", "ITA_ITEM_DESCRIPTION"},
              {"BAG", 41, 2, "Our sack mix"});
    const OrderItemChoice bag = Choose_Order_Item("BAG");
    const struct {
        int customer, site;
        const char* alias;
        bool found;
    } cases[] = {{41, 2, "Our sack mix", true}, {41, 3, "Base mix", false}, {0, 0, "Base mix", false}};
    for (const auto& c : cases) {
        // Reset for each case, since found is what tells a stored alias from the proposal: site 3
        // has no alias row, so Base mix is shown.
        bool found = false;
        EXPECT_EQ(Order_Item_Alias(bag, c.customer, c.site, found), c.alias);
        EXPECT_EQ(found, c.found);
    }
}

class OrderItemFormTest : public CusOrderFormTest {
protected:
    void SetUp() override {
        CusOrderFormTest::SetUp();
        putValueLine(301, 2, "ton", {{"DENSITY_FACTOR", 0.0}});
        insertRow("XQ_ITEMS",
                  {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE", "ITM_INV_CALC", "ITM_BASE_ITEM_INV",
                   "ITM_BASE_ITEM_QNT_INV"},
                  {"BAG", "Bagged mix", 2, 1, "B30", 2.4});
        insertRow("XQ_ITEM_ALIAS",
                  {"ITA_ITEM_CODE", "ITA_CUST_CODE", "ITA_SITE_NUMBER", "ITA_ITEM_DESCRIPTION"},
                  {"BAG", 41, 2, "Our sack mix"});
    }
};
SOVRANE_DB_TEST(OrderItemFormTest);

TEST_P(OrderItemFormTest, AnItemStockedAsABaseItemSchedulesAndLabelsTheBaseQuantity) {
    auto f = form();
    f->In_Show = true;
    // Customer and site go in before the item, so that the alias of customer 41 at site 2 can be
    // looked up when the code field is left.
    ctl<QLineEdit>(f, "Edt_Cus_Code")->setText("41");
    f->customer()->Edt_Cus_CodeExit();
    ctl<QLineEdit>(f, "Select_Site")->setText("2");
    f->site()->Select_SiteExit();
    ctl<QLineEdit>(f, "Edt_Item_Id")->setText("bag");
    f->item()->Edt_Item_IdExit();
    EXPECT_EQ(ctl<QLabel>(f, "lbl_item_desc")->text(), "Bagged mix");
    EXPECT_EQ(f->item()->productionItem(), "B30");
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Item")->text(), "Our sack mix");
    EXPECT_TRUE(f->item()->aliasFound());
    EXPECT_FALSE(f->item()->aliasModified());
    // keyClicks types like a user and, unlike setText, raises textEdited. The 24 is checked before
    // the exit handler runs, so the scheduled quantity has to follow the typing; the label in base
    // units is checked after it.
    QTest::keyClicks(ctl<QLineEdit>(f, "Edt_Quantity"), "10");
    EXPECT_EQ(ctl<QLineEdit>(f, "edt_schdld_qnt")->text(), "24");
    f->item()->Edt_QuantityExit();
    EXPECT_EQ(ctl<QLabel>(f, "lbl_prod_qnt")->text(), "(24 Cubic metre)");

    sink->messages.clear();
    ctl<QLineEdit>(f, "Edt_Item_Id")->setText("B30' or '1'='1");
    f->item()->Edt_Item_IdExit();
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Item_Id")->text(), "") << "not found: emptied";
    EXPECT_TRUE(sink->messages.isEmpty());
}

} // namespace order_item_test
