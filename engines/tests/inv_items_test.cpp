// Invoice lines from priced dockets: which money becomes which line, how lines of several dockets
// merge, and which dockets the invoice records.

#include "core/db/db_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/items/item_rows.h"
#include "engines/runs/inv_items.h"
#include "engines/tests/pricing_fixture.h"

namespace inv_items_test {

// Item B30 (tax group 4, untaxed) of transport group 2, whose transport is billed on the item itself;
// group 3 bills transport on TRANS. Waiting is billed on WAIT, short loads on SHORT.
class InvItemsTest : public PricingTest {
protected:
    // Tax groups and untaxed flags differ between the items, so a line's flags show which item
    // they were read from. Each item's last argument is its transport group, the line of table 311
    // that names the items for transport, waiting and short loads.
    void SetUp() override {
        PricingTest::SetUp();
        item("B30", 4, "T", 2);
        item("B40", 4, "F", 3);
        item("WAIT", 6, "F", 0);
        item("TRANS", 7, "F", 0);
        item("SHORT", 8, "F", 0);
        item("PUMP", 9, "T", 0);
        Put_Value_Line(311, 2, "own item",
                       {{"ITEM_CODE", "*"}, {"ITEM_WAIT", "WAIT"}, {"ITEM_PART", "SHORT"}});
        Put_Value_Line(311, 3, "transport item",
                       {{"ITEM_CODE", "TRANS"}, {"ITEM_WAIT", ""}, {"ITEM_PART", ""}});
    }
    void item(const QString& code, int taxGroup, const QString& untaxed, int group) {
        insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_TAX_CODE", "UN_TAXED", "ITM_TRNS_GRP_C"},
                  {code, taxGroup, untaxed, group});
    }
    // Money is stored in hundredths, so 200000 is 2000.00. All prices but the item's start at 0,
    // so a test sees only the money it sets itself.
    void docket(int number, double quantity, qint64 itemPrice, const QString& itemCode = "B30") {
        insertRow("XQ_SHIP_DOCK",
                  {"SHD_PLANT", "SHD_NUMBER", "SHD_CUST_CODE", "SHD_CONTRACT", "SHD_ITEM", "SHD_QNT",
                   "SHD_STATUS", "SHD_ITEM_PRICE", "SHD_ITEM_PRICE_BASE", "SHD_WAIT_PRICE", "SHD_TRANS_PRICE",
                   "SHD_EXTRA_PRICE", "SHD_ADDITIONALS_PRICE"},
                  {3, number, 500, 40, itemCode, quantity, 9, itemPrice, 25000, 0, 0, 0, 0});
    }
    // The assignments go into the statement as SQL text, so strings in them need their own quotes.
    void set(int number, const QString& assignments) {
        exec(QStringLiteral("update XQ_SHIP_DOCK set %1 where SHD_NUMBER = %2").arg(assignments).arg(number));
    }
    // Docket and item are both built from one joined row, so the docket's item must exist in
    // XQ_ITEMS. The results pile up in trans and lines from call to call; the return value is the
    // docket's money in whole units.
    double take(int number, bool includeZero = false, bool perDocket = false) {
        auto q =
            Open_Sql(QStringLiteral("select * from XQ_SHIP_DOCK, XQ_ITEMS where SHD_ITEM = ITEM_CODE and "
                                    "SHD_NUMBER = :N"),
                     {{"N", number}});
        const DocketRow docket = RowBuilder<DocketRow>(Docket_Row_Shape(), *q).build();
        const ItemRow item = RowBuilder<ItemRow>(Item_Row_Shape(), *q).build();
        return Shd_To_Inv_Items(trans, lines, docket, item, includeZero, perDocket);
    }
    // The lines as "item quantity amount kind" texts.
    QStringList shown() const {
        QStringList out;
        for (int i = 0; i < lines.Count(); ++i) {
            const TMyItem& l = lines.line(i);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(l.ITEM_CODE_I)
                       .arg(l.Quantity)
                       .arg(l.Amount_Net)
                       .arg(l.ref_type_2);
        }
        return out;
    }

    // Both lists live as long as the test, which is what lets dockets merge. A test that starts
    // over has to clear the two together.
    TMyTranList trans;
    TMyItemLines lines;
};

TEST_P(InvItemsTest, EqualLinesOfTwoDocketsMerge) {
    docket(1, 8, 200000);
    docket(2, 6, 150000);
    EXPECT_DOUBLE_EQ(take(1), 2000);
    EXPECT_DOUBLE_EQ(take(2), 1500);
    // Quantities and amounts are added: 8 + 6 = 14 and 200000 + 150000 = 350000.
    EXPECT_EQ(shown(), (QStringList{"B30 14 350000 1"}));
    // Lines merge when their keys are equal: customer, contract, plant and item.
    EXPECT_EQ(lines.key(0), "500&40&3&B30");
    // Merging touches the lines only; each docket is still recorded on its own.
    EXPECT_EQ(trans.Count(), 2);
    EXPECT_TRUE(trans.tran(1).Tran_OK);

    lines.clear();
    trans.clear();
    take(1, false, true);
    take(2, false, true);
    EXPECT_EQ(shown(), (QStringList{"B30 8 200000 1", "B30 6 150000 1"}));
    // Asked for lines per docket, the key is extended and ends with the docket number, so equal
    // items no longer meet.
    EXPECT_EQ(lines.key(1), "500&40&3&B30&3&2");
    EXPECT_EQ(lines.line(1).ref_code_2, 2);
}

TEST_P(InvItemsTest, WhichMoneyBecomesWhichLine) {
    struct Case {
        const char* name;
        QString assignments;
        // The last number of each text is the kind of line: 1 item, 2 waiting, 3 transport, 4
        // short load, 5 addition.
        QStringList lines;
        double total;
    };
    for (const Case& c : {
             // Transport group 2 bills on the docket's own item, so 200000 + 12000 end up in one
             // line and the quantity stays 8.
             Case{"a \"*\" transport joins the item line",
                  "SHD_TRANS_PRICE = 12000",
                  {"B30 8 212000 1"},
                  2120},
             Case{"alone, it is a line of the item with quantity 1",
                  "SHD_ITEM_PRICE = 0, SHD_TRANS_PRICE = 12000",
                  {"B30 1 12000 3"},
                  120},
             Case{"a transport item of its own",
                  "SHD_ITEM = 'B40', SHD_TRANS_PRICE = 12000",
                  {"B40 8 200000 1", "TRANS 1 12000 3"},
                  2120},
             Case{"45 waiting minutes are 0.75 hours",
                  "SHD_WAIT_PRICE = 5000, SHD_CUST_WAIT_TIME = 45",
                  {"B30 8 200000 1", "WAIT 0.75 5000 2"},
                  2050},
             Case{"a short load",
                  "SHD_EXTRA_PRICE = 3000, SHD_PARTIAL_TRAN_CUST = 1.5",
                  {"B30 8 200000 1", "SHORT 1.5 3000 4"},
                  2030},
             Case{"a group without a waiting item adds nothing",
                  "SHD_ITEM = 'B40', SHD_WAIT_PRICE = 5000, SHD_CUST_WAIT_TIME = 45",
                  {"B40 8 200000 1"},
                  2000},
             Case{"an addition without a calculated quantity counts 1",
                  "SHD_ADDITIONALS_PRICE = 4000",
                  {"B30 8 200000 1", "PUMP 1 4000 5"},
                  2040},
         }) {
        SCOPED_TRACE(c.name);
        // Every case reuses docket number 1, so rows and lists of the case before must go first.
        exec("delete from XQ_SHIP_DOCK");
        exec("delete from XQ_SHD_ADDITION");
        lines.clear();
        trans.clear();
        docket(1, 8, 200000);
        set(1, c.assignments);
        // The addition row is there in every case but gives a line only where the docket's
        // SHD_ADDITIONALS_PRICE is set.
        insertRow("XQ_SHD_ADDITION",
                  {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE", "SDA_ITEM", "SDA_CALC_QNT",
                   "SDA_AMMOUNT", "SDA_AMMOUNT_BASE"},
                  {3, 1, "C", -7, "PUMP", 0, 4000, 4000});
        EXPECT_DOUBLE_EQ(take(1), c.total);
        EXPECT_EQ(shown(), c.lines);
    }
}

TEST_P(InvItemsTest, EveryNewLineCarriesItsItemsTaxFlags) {
    docket(1, 8, 200000);
    set(1, "SHD_WAIT_PRICE = 5000, SHD_CUST_WAIT_TIME = 30");
    take(1);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_TRUE(lines.line(0).Item_untaxed);
    EXPECT_EQ(lines.line(0).Item_taxation_grp, 4);
    EXPECT_FALSE(lines.line(1).Item_untaxed) << "WAIT is taxed";
    EXPECT_EQ(lines.line(1).Item_taxation_grp, 6);
    // With -1 as the tax group the flags come from the item's row: PUMP is untaxed and of group 9,
    // whatever the call passed. The 700 hundredths come back as 7.
    EXPECT_DOUBLE_EQ(Add_Item_To_Inv_List(lines, 500, 40, false, false, -1, "PUMP", 2, 100, 700, 1, 3, 5), 7);
    EXPECT_TRUE(lines.line(2).Item_untaxed) << "read from the item";
    EXPECT_EQ(lines.line(2).Item_taxation_grp, 9);
}

TEST_P(InvItemsTest, ADocketOfNoMoneyIsRecordedOnlyWhenAsked) {
    docket(1, 8, 0);
    // Without the flag a docket worth nothing leaves both lists empty, although it delivered 8
    // units. That also lets the same docket be taken again below.
    EXPECT_DOUBLE_EQ(take(1), 0);
    EXPECT_EQ(trans.Count(), 0);
    EXPECT_EQ(lines.Count(), 0);
    take(1, true);
    ASSERT_EQ(trans.Count(), 1);
    EXPECT_EQ(shown(), (QStringList{"B30 8 0 1"}));
}

SOVRANE_DB_TEST(InvItemsTest);

} // namespace inv_items_test
