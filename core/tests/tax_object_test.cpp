/*
 * Checks ttax_object against a test database, from the rates of a tax code to the rows stored for
 * an invoice. The fixture's helpers write tax codes, item tax methods, item taxes and exemptions.
 * Build_Object then loads what applies to one code and customer, insert_line adds records that
 * carry the item taxes, Calc_Total_Tax_by_lines works out general taxes, total and discount, and
 * save_tax_to_db stores the item taxes. Rows have to be in place before the build that reads them,
 * and lines belong to the build they were inserted under.
 */
#include "core/money/tax_object.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "testsupport/dispatch_fixture.h"

#include <gtest/gtest.h>

namespace tax_object_test {

// Rates are in ten-thousandths of a percent, so 170000 is 17 % and gives a multiplier of 0.17. A
// flag such as t2o1 means that tax 2 is also charged on tax 1. The cases fill this struct by
// position, so a field added or moved here silently shifts their values.
struct Rates {
    int r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    bool t1o0 = false, t2o0 = false, t2o1 = false, t3o0 = false, t3o1 = false, t3o2 = false;
    int itemsTable = 0;
};

class TaxObjectTest : public DispatchTest {
protected:
    // Writes the code as a line of value table 2. A non-zero itemsTable names the table where the
    // item tax groups of this code are looked up; with 0 the code has general taxes only.
    void taxCode(int code, const Rates& r) {
        putValueLine(2, code, QStringLiteral("code %1").arg(code),
                     {{"RATE", r.r0},
                      {"RATE1", r.r1},
                      {"RATE2", r.r2},
                      {"RATE3", r.r3},
                      {"TAX_DESC", QStringLiteral("VAT")},
                      {"TAX_DESC1", QStringLiteral("Levy")},
                      {"TAX_DESC2", QStringLiteral("L2")},
                      {"TAX_DESC3", QStringLiteral("L3")},
                      {"TAX1_OVER_TAX", r.t1o0},
                      {"TAX2_OVER_TAX", r.t2o0},
                      {"TAX2_OVER_TAX1", r.t2o1},
                      {"TAX3_OVER_TAX", r.t3o0},
                      {"TAX3_OVER_TAX1", r.t3o1},
                      {"TAX3_OVER_TAX2", r.t3o2},
                      {"ITEMS_TAX_TABLE", r.itemsTable}});
    }
    // Item tax group `group` of method table 500: its item taxes in table 600 + group.
    void itemMethod(int group, bool notTaxed, bool withTaxes) {
        putValueLine(500, group, QStringLiteral("group"),
                     {{"ITEM_TAX_GROUP", group},
                      {"ITEM_TAXS_LIST", withTaxes ? 600 + group : 0},
                      {"ITEM_NOT_TAXED", notTaxed}});
    }
    // The tax is mult / dev of the amount, or of the quantity when byQty is set, plus a fixed part
    // in cents: 10, 100, 200 is 10 % plus 2.00. The group must also have been given to itemMethod
    // with withTaxes set, or nothing points to table 600 + group.
    void itemTax(int group, int line, int code, int mult, int dev, int fixedCents, bool byQty, bool overTax) {
        putValueLine(600 + group, line, QStringLiteral("item tax"),
                     {{"TAX_CODE", code},
                      {"TAX_OVER_TAX", overTax},
                      {"TAX_BY_QTY", byQty},
                      {"BREAK_BY_LINE", false},
                      {"MULTIPLIER", mult},
                      {"DEVIDER", dev},
                      {"FIXED_AMOUNT", fixedCents},
                      {"PRINTED_PERCENTAGE", 1.5}});
    }
    // The four characters of flags stand for taxes 0 to 3, T for exempt, and all four must be
    // present because each is read by index. Customer 0 makes the row apply to everyone, group 0
    // to all items.
    void exemption(int cust, int group, const char* flags) {
        insertRow("XQ_TAX_EXEMPTIONS",
                  {"TXE_TAX_CODE", "TXE_CUST_CODE", "TXE_WALKIN_CUST", "TXE_SITE_NUM", "TXE_ITEM_TAX_GRP",
                   "TXE_TAX0_EXMPTED", "TXE_TAX1_EXMPTED", "TXE_TAX2_EXMPTED", "TXE_TAX3_EXMPTED"},
                  {0, cust, 0, 0, group, QString(flags[0]), QString(flags[1]), QString(flags[2]),
                   QString(flags[3])});
    }
};

// A tax charged on others is multiplied by one plus their multipliers, which may be compounded
// themselves. For "tax 2 on 0 and 1", tax 1 is 0.05 x 1.1 = 0.055 and tax 2 is 0.01 x (1 + 0.1 +
// 0.055) = 0.01155. In "tax 3 on all" taxes 1 and 2 stand alone, so tax 3 is 0.03 x 1.16 = 0.0348.
TEST_P(TaxObjectTest, CompoundingMultipliers) {
    struct Case {
        const char* name;
        Rates rates;
        double m0, m1, m2, m3;
    } cases[] = {
        {"one tax", {170000}, 0.17, 0, 0, 0},
        {"tax 1 on tax 0", {170000, 20000, 0, 0, true}, 0.17, 0.0234, 0, 0},
        {"tax 1 alone", {170000, 20000}, 0.17, 0.02, 0, 0},
        {"tax 2 on 0 and 1", {100000, 50000, 10000, 0, true, true, true}, 0.1, 0.055, 0.01155, 0},
        {"tax 3 on 0 only", {100000, 0, 0, 30000, false, false, false, true}, 0.1, 0, 0, 0.033},
        {"tax 3 on all",
         {100000, 50000, 10000, 30000, false, false, false, true, true, true},
         0.1,
         0.05,
         0.01,
         0.0348},
        {"negative rate unused", {-5, 20000}, 0, 0.02, 0, 0},
    };
    // Each case gets a tax code of its own, from 11 up, so no case can be answered with rates read
    // for another.
    int code = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taxCode(++code, c.rates);
        ttax_object tax;
        ASSERT_TRUE(tax.Build_Object(code, 0, 0, 0, false));
        EXPECT_NEAR(tax.Tax_multiplier[0], c.m0, 1e-12);
        EXPECT_NEAR(tax.Tax_multiplier[1], c.m1, 1e-12);
        EXPECT_NEAR(tax.Tax_multiplier[2], c.m2, 1e-12);
        EXPECT_NEAR(tax.Tax_multiplier[3], c.m3, 1e-12);
        // The total is the plain sum, because compounding is already inside the single
        // multipliers.
        EXPECT_NEAR(tax.Tax_Multiplier_Total, c.m0 + c.m1 + c.m2 + c.m3, 1e-12);
    }
}

// Invoices worked by hand: 17 % tax 0, and 2 % tax 1 charged on top of tax 0 where named.
TEST_P(TaxObjectTest, TotalsTaxesAndDiscount) {
    taxCode(1, {170000});
    taxCode(2, {170000, 20000, 0, 0, true});
    Rates withMethods{170000};
    // Code 3 has the same 17 % as code 1 but knows item tax groups, which the untaxed lines need.
    withMethods.itemsTable = 500;
    taxCode(3, withMethods);
    itemMethod(4, true, false); // untaxed group
    struct Line {
        int group;
        double amount;
    };
    // A given total of 0 means that it is worked out from the lines. Otherwise the tax is scaled
    // to the given total and the discount closes the gap: for 110 the tax is 17 x 110 / 117 =
    // 15.98, and 100 + 15.98 - 110 leaves a discount of 5.98. With an untaxed line the same
    // scaling gives 17 x 160 / 167 = 16.29.
    struct Case {
        const char* name;
        int code;
        std::vector<Line> lines;
        double total, discount; // given
        const char* rule;
        // The total is rounded to a multiple of this step before the taxes are split out of it.
        // With step 1, 117.234 becomes 117 under rule R, and the 0.20 that the lines and tax
        // exceed it by shows up as discount.
        double step;
        double tax0, tax1, expTotal, expDiscount;
    } cases[] = {
        {"total from lines", 1, {{0, 100}}, 0, 0, "R", 0.01, 17.00, 0, 117.00, 0},
        {"total given as computed", 1, {{0, 100}}, 117, 0, "R", 0.01, 17.00, 0, 117, 0},
        {"total given lower", 1, {{0, 100}}, 110, 0, "R", 0.01, 15.98, 0, 110, 5.98},
        {"discount given", 1, {{0, 100}}, 0, 10, "R", 0.01, 15.30, 0, 105.30, 10},
        // 399.99 x 1.1934 = 477.348066 -> 477.35; split back: 67.9986 -> 68.00 and 9.3598 -> 9.36.
        {"two lines, compounded", 2, {{0, 250}, {0, 149.99}}, 0, 0, "R", 0.01, 68.00, 9.36, 477.35, 0},
        // 100.20 x 1.17 = 117.234; rounded up to 118 the discount is negative.
        {"rule U step 1", 1, {{0, 100.20}}, 0, 0, "U", 1, 17.15, 0, 118, -0.65},
        {"unknown rule is R", 1, {{0, 100.20}}, 0, 0, "X", 1, 17.00, 0, 117, 0.20},
        {"step 0 is 1", 1, {{0, 100.20}}, 0, 0, "R", 0, 17.00, 0, 117, 0.20},
        // 100 taxed + 50 untaxed: 17 tax, nothing rounded away, no discount.
        {"untaxed line", 3, {{0, 100}, {4, 50}}, 0, 0, "R", 0.01, 17.00, 0, 167.00, 0},
        {"untaxed line, total given", 3, {{0, 100}, {4, 50}}, 160, 0, "R", 0.01, 16.29, 0, 160, 6.29},
        {"credit invoice", 1, {{0, -100}}, 0, 0, "R", 0.01, -17.00, 0, -117.00, 0},
        {"no lines", 1, {}, 50, 5, "R", 0.01, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ttax_object tax;
        ASSERT_TRUE(tax.Build_Object(c.code, 0, 0, 0, false));
        // Set after the build, so nothing the build does to the rounding fields can replace the
        // values of the case.
        tax.Tax_round_rule = QString::fromLatin1(c.rule);
        tax.tax_round_number = c.step;
        int n = 0;
        for (const Line& l : c.lines)
            tax.insert_line(++n, l.group, 1, l.amount);
        // Both values are read as input and overwritten with the result, so the call works on
        // copies and the case keeps what was given.
        double total = c.total, discount = c.discount;
        tax.Calc_Total_Tax_by_lines(total, discount);
        EXPECT_NEAR(tax.Tax_Ammount[0], c.tax0, 1e-9);
        EXPECT_NEAR(tax.Tax_Ammount[1], c.tax1, 1e-9);
        EXPECT_NEAR(total, c.expTotal, 1e-9);
        EXPECT_NEAR(discount, c.expDiscount, 1e-9);
        EXPECT_NEAR(tax.Tax_total, c.tax0 + c.tax1, 1e-9);
    }
}

// Item taxes are worked out per line and returned by insert_line. A percentage is added to a net
// price, 118 x 0.18 = 21.24, but taken out of an inclusive one, 118 x 18 / 118 = 18.00. A fixed
// part leaves an inclusive price first: 112 - 2 = 110 holds 10.00 of percentage tax, 12.00 in all.
// A tax by quantity is the same in both modes, 3 x 5 = 15.00.
TEST_P(TaxObjectTest, ItemTaxMethods) {
    Rates r{170000};
    r.itemsTable = 500;
    taxCode(1, r);
    itemMethod(1, false, true);
    itemTax(1, 1, 71, 18, 100, 0, false, false); // 18 %
    itemMethod(2, false, true);
    itemTax(2, 1, 72, 5, 1, 0, true, false); // 5 per unit
    itemMethod(3, false, true);
    itemTax(3, 1, 73, 5, 0, 150, false, false); // devider 0 read as 1: 5 times the amount, plus 1.50
    itemMethod(6, false, true);
    itemTax(6, 1, 76, 10, 100, 200, false, false); // 10 % plus 2.00
    itemMethod(7, false, true);
    itemTax(7, 1, 77, 10, 100, 0, false, true); // 10 %, bears the general tax
    struct Case {
        const char* name;
        bool inclusive;
        int group;
        double qty, amount, itemTax;
    } cases[] = {
        {"percentage, tax-inclusive", true, 1, 1, 118, 18.00},
        {"percentage, without tax", false, 1, 1, 118, 21.24},
        {"by quantity, without tax", false, 2, 3, 40, 15.00},
        {"by quantity, tax-inclusive", true, 2, 3, 40, 15.00},
        {"devider 0 is 1, fixed", false, 3, 1, 2, 11.50},
        {"fixed, without tax", false, 6, 1, 200, 22.00},
        {"fixed, tax-inclusive", true, 6, 1, 112, 12.00},
        {"no method", false, 9, 1, 100, 0},
        {"rounded half up", false, 1, 1, 0.25, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ttax_object tax;
        ASSERT_TRUE(tax.Build_Object(1, 0, 0, 0, c.inclusive));
        // Group 9 has no line in the method table, which gives an item tax of 0 and not a failure.
        EXPECT_NEAR(tax.insert_line(1, c.group, c.qty, c.amount), c.itemTax, 1e-9);
    }

    // An item tax that bears the general tax: 100 + 10 item tax, 17 % of 110.
    ttax_object tax;
    ASSERT_TRUE(tax.Build_Object(1, 0, 0, 0, false));
    tax.insert_line(1, 7, 1, 100);
    double total = 0, discount = 0;
    tax.Calc_Total_Tax_by_lines(total, discount);
    EXPECT_NEAR(tax.Tax_Ammount[0], 18.70, 1e-9);
    // The total holds the item tax as well as the general tax: 100 + 10 + 18.70.
    EXPECT_NEAR(total, 128.70, 1e-9);
    EXPECT_NEAR(discount, 0, 1e-9);

    // Replacing and removing lines.
    tax.insert_line(2, 1, 1, 50); // item tax 9.00
    // Inserting an existing line number replaces that line with its item taxes. Two lines of one
    // base record and one item tax record make 4 records; 6 would mean the old ones stayed.
    tax.insert_line(2, 1, 1, 100);
    EXPECT_EQ(tax.Tax_Records_for_lines.size(), 4u);
    tax.remove_line(1);
    ASSERT_EQ(tax.Tax_Records_for_lines.size(), 2u);
    EXPECT_NEAR(tax.Tax_Records_for_lines[1].Tx_tax_amount, 18.00, 1e-9);
    // Line numbers start at 1, and 0 removes all lines.
    tax.remove_line(0);
    EXPECT_TRUE(tax.Tax_Records_for_lines.empty());
}

// Exemptions for all items drop a tax from the whole invoice, while those for one item tax group
// have to be applied line by line. The two rates of 17 % and 2 % do not compound here, so an
// exemption from one leaves the other unchanged.
TEST_P(TaxObjectTest, Exemptions) {
    taxCode(1, {170000, 20000});
    exemption(5, 0, "TFFF");  // customer 5: tax 0 for all items
    exemption(6, 5, "TFFF");  // customer 6: tax 0 for item tax group 5
    exemption(0, 8, "FTFF");  // everyone: tax 1 for item tax group 8 (one T among the rows counts)
    exemption(77, 8, "FFFF"); // customer 77's own row does not lift it

    {
        SCOPED_TRACE("all items");
        // A total given as 102 is just what the 2 % left over yields, so it must end in the same
        // figures as a total worked out from the lines.
        for (double given : {0.0, 102.0}) {
            ttax_object tax;
            ASSERT_TRUE(tax.Build_Object(1, 5, 0, 0, false));
            tax.insert_line(1, 0, 1, 100);
            double total = given, discount = 0;
            tax.Calc_Total_Tax_by_lines(total, discount);
            EXPECT_EQ(tax.Tax_Ammount[0], 0);
            EXPECT_NEAR(tax.Tax_Ammount[1], 2.00, 1e-9);
            EXPECT_NEAR(total, 102.00, 1e-9);
            EXPECT_NEAR(discount, 0, 1e-9);
            // The result is a fraction of the price and not an amount, here the 2 % that remains.
            EXPECT_NEAR(tax.Calc_Tax_for_item(0, {}), 0.02, 1e-12);
        }
    }
    {
        SCOPED_TRACE("one item tax group");
        ttax_object tax;
        ASSERT_TRUE(tax.Build_Object(1, 6, 0, 0, false));
        tax.insert_line(1, 0, 1, 100);
        tax.insert_line(2, 5, 1, 100);
        double total = 250, discount = 3; // ignored: worked out from the lines
        tax.Calc_Total_Tax_by_lines(total, discount);
        EXPECT_TRUE(tax.Tax_item_specific_exemptions_exist);
        EXPECT_NEAR(tax.Tax_Ammount[0], 17.00, 1e-9);
        EXPECT_NEAR(tax.Tax_Ammount[1], 4.00, 1e-9);
        EXPECT_NEAR(total, 221.00, 1e-9);
        EXPECT_EQ(discount, 0);
        EXPECT_NEAR(tax.Tax_total, 21.00, 1e-9);
        EXPECT_NEAR(tax.Calc_Tax_for_item(5, {}), 0.02, 1e-12);
        EXPECT_NEAR(tax.Calc_Tax_for_item(4, {}), 0.19, 1e-12);

        // Without the exempt line the flag goes and the total is split again.
        tax.remove_line(2);
        // The total still holds 221 from the call before. Left there it would count as a given
        // total, now that no line has an exemption of its own, and the result would not be 119.
        total = 0;
        tax.Calc_Total_Tax_by_lines(total, discount);
        EXPECT_FALSE(tax.Tax_item_specific_exemptions_exist);
        EXPECT_NEAR(total, 119.00, 1e-9);
    }
    {
        SCOPED_TRACE("exemption rows of everyone, the strongest flag counts");
        // Two rows match customer 77 and group 8, and a T in either exempts, so 0.19 falls to
        // 0.17. Group 1 matches neither row and keeps both taxes.
        EXPECT_NEAR(Calc_Item_Tax(1, 77, 0, 0, 8, {}, false), 0.17, 1e-12);
        EXPECT_NEAR(Calc_Item_Tax(1, 77, 0, 0, 1, {}, false), 0.19, 1e-12);
    }
}

// A build that cannot read the exemptions has to fail, since going on would charge tax to a
// customer who may be exempt. The message goes to the user's sink and to err.log.
TEST_P(TaxObjectTest, UnreadableExemptionsFailTheBuildAndAreReported) {
    taxCode(1, {170000});
    exemption(5, 0, "TFFF");
    exec("alter table XQ_TAX_EXEMPTIONS rename to XQ_TAX_EXEMPTIONS_AWAY");
    ttax_object tax;
    EXPECT_FALSE(tax.Build_Object(1, 5, 0, 0, false));
    EXPECT_TRUE(sink->messages.join("\n").contains("Tax exemptions cannot be read (tax code 1, customer 5)"));
    EXPECT_TRUE(readLines(path("err.log")).join("\n").contains("Tax exemptions cannot be read"));

    // A failed build is not kept: once the rows are back the customer is exempt again.
    exec("alter table XQ_TAX_EXEMPTIONS_AWAY rename to XQ_TAX_EXEMPTIONS");
    // The same object and the same keys as in the failed build, so an answer taken from that build
    // would show up here.
    ASSERT_TRUE(tax.Build_Object(1, 5, 0, 0, false));
    tax.insert_line(1, 0, 1, 100);
    double total = 0, discount = 0;
    tax.Calc_Total_Tax_by_lines(total, discount);
    EXPECT_EQ(tax.Tax_Ammount[0], 0);
}

// A build is kept as long as its keys and price mode stay the same. The mode counts because it
// changes the item tax of the same line: 118 holds 18.00 when tax is included and bears 21.24 when
// it is not.
TEST_P(TaxObjectTest, BuildCacheAndPriceMode) {
    Rates r{170000};
    r.itemsTable = 500;
    taxCode(1, r);
    itemMethod(1, false, true);
    itemTax(1, 1, 71, 18, 100, 0, false, false);
    ttax_object tax;
    ASSERT_TRUE(tax.Build_Object(1, 3, 0, 0, false));
    EXPECT_NEAR(tax.insert_line(1, 1, 1, 118), 21.24, 1e-9);
    // Same keys, other price mode: rebuilt in that mode, lines dropped.
    ASSERT_TRUE(tax.Build_Object(1, 3, 0, 0, true));
    EXPECT_TRUE(tax.Items_Prices_Include_Tax);
    EXPECT_TRUE(tax.Tax_Records_for_lines.empty());
    EXPECT_NEAR(tax.insert_line(1, 1, 1, 118), 18.00, 1e-9);
    // Same keys and mode: nothing reloaded, the lines stay.
    const qint64 before = TQZRZQQuery::statementCount();
    ASSERT_TRUE(tax.Build_Object(1, 3, 0, 0, true));
    EXPECT_EQ(TQZRZQQuery::statementCount(), before);
    EXPECT_EQ(tax.Tax_Records_for_lines.size(), 2u);
}

TEST_P(TaxObjectTest, UnknownTaxCodeAndItemGroupFromItem) {
    taxCode(1, {170000});
    ttax_object tax;
    EXPECT_FALSE(tax.Build_Object(99, 0, 0, 0, false));
    // The failure value is -1, because 0 is a valid answer for an untaxed item.
    EXPECT_EQ(Calc_Item_Tax(99, 0, 0, 0, 0, {}, false), -1);
    EXPECT_FALSE(sink->messages.isEmpty()); // the value readers name the missing row

    Rates r{170000};
    r.itemsTable = 500;
    taxCode(3, r);
    itemMethod(4, true, false);
    insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_TAX_CODE"}, {QStringLiteral("SAND"), 4});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_TAX_CODE"}, {QStringLiteral("C30"), 0});
    // Group -1 has the group read from the item's own row: SAND is in group 4, which is not taxed,
    // and C30 has group 0 and bears the general 17 %.
    EXPECT_EQ(Calc_Item_Tax(3, 0, 0, 0, -1, QStringLiteral("SAND"), false), 0); // untaxed group
    EXPECT_NEAR(Calc_Item_Tax(3, 0, 0, 0, -1, QStringLiteral("C30"), false), 0.17, 1e-12);
}

TEST_P(TaxObjectTest, MissingTaxCodeRowIsReadOncePerBuildAndFoundOnceAdded) {
    taxCode(0, {});
    ttax_object warm;
    // Code 98 is missing too, and is used in place of 99 so that the row of 99 has not been asked
    // for before the count starts.
    ASSERT_FALSE(warm.Build_Object(98, 0, 0, 0, false)); // line 0 of the table is cached from here on
    // Drops the reports about code 98, so that those checked below can come only from the build of
    // 99.
    sink->messages.clear();

    // The exemptions, the table's kind and the missing row: each field of the row is reported, but
    // the row is asked for once.
    const qint64 before = TQZRZQQuery::statementCount();
    ttax_object tax;
    EXPECT_FALSE(tax.Build_Object(99, 0, 0, 0, false));
    EXPECT_EQ(TQZRZQQuery::statementCount() - before, 3);
    const QString reported = sink->messages.join(QLatin1Char('\n'));
    EXPECT_TRUE(reported.contains(QStringLiteral("ITEMS_TAX_TABLE"))) << reported.toStdString();
    EXPECT_TRUE(reported.contains(QStringLiteral("RATE"))) << reported.toStdString();

    // A row added later is found by the next build: the miss was not kept past the build.
    taxCode(99, {170000});
    ASSERT_TRUE(tax.Build_Object(99, 0, 0, 0, false));
    EXPECT_NEAR(Calc_Item_Tax(99, 0, 0, 0, 0, {}, false), 0.17, 1e-12);
}

// Item taxes are stored and general taxes are not. The records are cleared only when their rows
// are sure to stay, so a failed save can be repeated with the same object.
TEST_P(TaxObjectTest, SaveItemTaxes) {
    Rates r{170000};
    r.itemsTable = 500;
    taxCode(1, r);
    itemMethod(1, false, true);
    itemTax(1, 1, 71, 18, 100, 0, false, false);
    itemTax(1, 2, 72, 5, 1, 0, true, false);
    auto rows = [this](int no) {
        return scalar(
                   QStringLiteral("select count(*) from XQ_INVOICES_TAX where INVTX_INVOICE_NO = %1").arg(no))
            .toInt();
    };

    ttax_object tax;
    ASSERT_TRUE(tax.Build_Object(1, 0, 0, 0, false));
    // Without an item tax the line has nothing to store, yet the save counts as done and clears
    // it.
    tax.insert_line(1, 0, 1, 100); // base record only
    tax.save_tax_to_db(1, 2, 300, 1);
    EXPECT_EQ(rows(300), 0);
    EXPECT_TRUE(tax.Tax_Records_for_lines.empty());

    tax.insert_line(1, 1, 2, 100);
    tax.insert_line(2, 0, 1, 50);
    tax.save_tax_to_db(1, 2, 301, 2);
    EXPECT_EQ(rows(301), 2);
    EXPECT_NEAR(scalar("select INVTX_TAX_AMOUNT from XQ_INVOICES_TAX where INVTX_INVOICE_NO = 301 and "
                       "INVTX_TAX_CODE = 72")
                    .toDouble(),
                10.00, 1e-9);
    EXPECT_NEAR(scalar("select INVTX_CALC_PERCENTAGE from XQ_INVOICES_TAX where INVTX_INVOICE_NO = 301 and "
                       "INVTX_TAX_CODE = 71")
                    .toDouble(),
                18, 1e-9);
    EXPECT_TRUE(tax.Tax_Records_for_lines.empty());

    // A row that cannot be stored: nothing of the invoice is written, the lines stay for a retry.
    insertRow("XQ_INVOICES_TAX",
              {"INVTX_TYPE", "INVTX_BRANCH", "INVTX_INVOICE_NO", "INVTX_LINE_NO", "INVTX_TAX_CODE"},
              {1, 2, 302, 2, 72});
    tax.insert_line(1, 1, 1, 100);
    tax.insert_line(2, 1, 1, 100);
    EXPECT_THROW(tax.save_tax_to_db(1, 2, 302, 2), DbError);
    EXPECT_EQ(rows(302), 1);
    EXPECT_EQ(tax.Tax_Records_for_lines.size(), 6u);

    // Inside a document's save that fails after the taxes were written: the rows go with the save,
    // the lines stay, and the next try writes them.
    {
        // Left without a commit, so the end of the block rolls back what was written inside it.
        // The save joins this outer transaction, and must not clear its records before that one is
        // committed.
        DbTransaction save;
        tax.save_tax_to_db(1, 2, 303, 2);
        EXPECT_EQ(rows(303), 4);
    }
    EXPECT_EQ(rows(303), 0);
    ASSERT_EQ(tax.Tax_Records_for_lines.size(), 6u);
    tax.save_tax_to_db(1, 2, 303, 2);
    EXPECT_EQ(rows(303), 4);
    EXPECT_TRUE(tax.Tax_Records_for_lines.empty());
}

SOVRANE_DB_TEST(TaxObjectTest);

} // namespace tax_object_test
