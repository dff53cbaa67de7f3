// The lines of a manual invoice: grid rows from docket lines, the line editor's checks and
// arithmetic, deleting with the later lines moved up and taxed again, and the totals with a requested
// discount or grand total.

#include "billing/invoices/invoice_lines.h"
#include "core/money/tax_object.h"
#include "engines/runs/inv_items.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace invoice_lines_test {

// Checks how the rows of an invoice are built, edited, deleted and totalled, with each test
// working on an InvoiceDetails and the tax object given to it. Rows come from docket items through
// buildFromItems or from an editor's text through addOrUpdate, and recalc then gives the totals.
// The tax object must be loaded first and outlive the details, which keep their line records in
// it. Calls number the rows from 1, while lines() is indexed from 0.
class InvoiceLines : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Put_Tax_Code_Line(1, 170000); // 17 %
        for (const auto& [code, group] : {std::pair{"B30", 0}, {"PUMP", 0}, {"WAIT", 0}})
            Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_TAX_CODE"},
                       {code, QString("%1 description").arg(code), group});
    }
    // A gtest ASSERT returns without a value, so it cannot stand in a function that returns the
    // tax object. With EXPECT a failed load is reported, but the test goes on.
    ttax_object taxed(bool pricesIncludeVat) {
        ttax_object tax;
        EXPECT_TRUE(tax.Build_Object(1, 15, 0, -1, pricesIncludeVat));
        return tax;
    }
    // The amount is in hundredths and for the whole quantity: 100000 is 1000.00. Branch 3 differs
    // from the 1 that manual() sets, so a row shows where its branch came from.
    static TMyItem docketItem(const char* code, double quantity, qint64 amountNet) {
        TMyItem item;
        item.ITEM_CODE_I = QString::fromLatin1(code);
        item.Quantity = quantity;
        item.Amount_Net = amountNet;
        item.Branch_No = 3;
        item.ref_type_2 = 1;
        return item;
    }
    // The discounts are "0" and not empty because an empty discount box makes addOrUpdate refuse
    // the line. A total of "0" means that none was typed, so it follows from price, quantity and
    // discount.
    static InvoiceLineEditor manual(const char* item, const char* price, const char* quantity,
                                    const char* remark = "") {
        InvoiceLineEditor e;
        e.item = QString::fromLatin1(item);
        e.price = QString::fromLatin1(price);
        e.quantity = QString::fromLatin1(quantity);
        e.discountPercent = e.discountAmount = QStringLiteral("0");
        e.total = QStringLiteral("0");
        e.branch = 1;
        e.remark = QString::fromLatin1(remark);
        return e;
    }
};
SOVRANE_DB_TEST(InvoiceLines);

TEST_P(InvoiceLines, DocketLinesBecomeRowsAtHalfUpCents) {
    struct Case {
        bool pricesIncludeVat;
        double price, total;
    } cases[] = {
        {false, 333.33, 1000.00}, // 1000.00 over 3
        {true, 284.90, 854.70},   // 1000.00 / 1.17 over 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pricesIncludeVat);
        ttax_object tax = taxed(c.pricesIncludeVat);
        TMyItemLines items;
        items.add("a", docketItem("PUMP", 0, 5000)); // no quantity: no row, but its number is used up
        // With VAT included, 1000.00 / 1.17 gives 854.70 net, or 284.90 a unit. Without it the
        // total stays 1000.00, although 3 times the shown 333.33 is only 999.99.
        items.add("b", docketItem("B30", 3, 100000));
        InvoiceDetails details(tax, c.pricesIncludeVat);
        details.buildFromItems(items);
        ASSERT_EQ(details.lines().size(), 1);
        const InvoiceDetailLine& line = details.lines()[0];
        EXPECT_EQ(line.number, 2);
        EXPECT_DOUBLE_EQ(line.price, c.price);
        EXPECT_DOUBLE_EQ(line.total, c.total);
        EXPECT_EQ(line.description, "B30 description");
        EXPECT_TRUE(line.fromDockets);
        EXPECT_EQ(line.branch, 3);
        EXPECT_DOUBLE_EQ(details.recalc(0).itemsTaxed, c.total);
    }
}

// A line made from dockets carries the dockets' priced amount, by hand and in the periodic run alike;
// only the unit price shown is rounded, each path by its own rule (half up by hand, to even in the run).
TEST_P(InvoiceLines, ADocketLineKeepsItsPricedAmountByHandAndInThePeriodicRun) {
    // A total recomputed from the shown price would fail here: 7 times 142.86 is 1000.02, not
    // 1000.00. In the fourth case 500.01 / 2 is 250.005, which becomes 250.01 by hand and 250.00
    // in the run, while both totals stay 500.01.
    struct Case {
        double quantity;
        qint64 amount; // hundredths, as priced on the dockets
        bool pricesIncludeVat;
        double handPrice, runPrice, total;
    } cases[] = {
        {3, 100000, false, 333.33, 333.33, 1000.00}, // a fixed price of 1000.00 for 3 units
        {7, 100000, false, 142.86, 142.86, 1000.00},
        {3, 117000, true, 333.33, 333.33, 1000.00}, // 1170.00 gross at 17 %
        {2, 50001, false, 250.01, 250.00, 500.01},  // 250.005
        {1, 117000, true, 1000.00, 1000.00, 1000.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quantity << " for " << c.amount);
        ttax_object tax = taxed(c.pricesIncludeVat);
        TMyItemLines items;
        items.add("a", docketItem("B30", c.quantity, c.amount));
        InvoiceDetails details(tax, c.pricesIncludeVat);
        details.buildFromItems(items);
        ASSERT_EQ(details.lines().size(), 1);
        EXPECT_DOUBLE_EQ(details.lines()[0].price, c.handPrice) << "by hand";
        EXPECT_DOUBLE_EQ(details.lines()[0].total, c.total) << "by hand";

        // The run gets the same item and tax multiplier as the manual path, so only the
        // calculation can differ. Its amount is in hundredths, its unit price is not.
        const PeriodicLineAmounts run =
            Periodic_Line_Amounts(items.line(0), 0, c.pricesIncludeVat, tax.Tax_Multiplier_Total);
        EXPECT_DOUBLE_EQ(run.unitPrice, c.runPrice) << "in the run";
        EXPECT_DOUBLE_EQ(double(run.amount) / 100, c.total) << "in the run";
    }
}

TEST_P(InvoiceLines, AddRefusesALineWithoutItsNecessaryFields) {
    // Each case starts from a complete line and spoils at most one field, so a refusal points to
    // that field. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(InvoiceLineEditor&);
        bool added;
    } cases[] = {
        {"complete", [](InvoiceLineEditor&) {}, true},
        {"no item", [](InvoiceLineEditor& e) { e.item = " "; }, false},
        {"no price", [](InvoiceLineEditor& e) { e.price.clear(); }, false},
        {"negative price", [](InvoiceLineEditor& e) { e.price = "-1"; }, false},
        {"no quantity", [](InvoiceLineEditor& e) { e.quantity.clear(); }, false},
        {"percent below -100", [](InvoiceLineEditor& e) { e.discountPercent = "-100.5"; }, false},
        {"empty discount box", [](InvoiceLineEditor& e) { e.discountAmount.clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ttax_object tax = taxed(false);
        InvoiceDetails details(tax, false);
        InvoiceLineEditor e = manual("WAIT", "50", "2");
        c.spoil(e);
        // Row 0 adds a new line, while a row from 1 up changes that line. A refused line must
        // leave no row behind.
        EXPECT_EQ(details.addOrUpdate(0, e, "WAIT description"), c.added);
        EXPECT_EQ(details.lines().size(), c.added ? 1 : 0);
    }
}

TEST_P(InvoiceLines, AnUnknownItemHasNoPriceSoAddRefusesIt) {
    ttax_object tax = taxed(false);
    const InvoiceItemChoice choice = Choose_Invoice_Item("NOPE", 0, 1, DateTime(46000), tax, false);
    EXPECT_FALSE(choice.known);
    EXPECT_TRUE(choice.description.isEmpty());
    InvoiceDetails details(tax, false);
    InvoiceLineEditor e = manual("NOPE", "", "1");
    e.price = choice.price;
    EXPECT_FALSE(details.addOrUpdate(0, e, choice.description));
}

TEST_P(InvoiceLines, ATypedLineTotalBecomesAUnitDiscount) {
    // 4 at 100 make 400, so a typed 360 takes off 40, which is 10 a unit or 10 percent of the
    // price.
    const UnitDiscount d = Discount_From_Line_Total(100, 360, 4);
    EXPECT_DOUBLE_EQ(d.amount, 10);
    EXPECT_DOUBLE_EQ(d.percent, 10);
    ttax_object tax = taxed(false);
    InvoiceDetails details(tax, false);
    InvoiceLineEditor e = manual("WAIT", "100", "4");
    e.total = "360";
    ASSERT_TRUE(details.addOrUpdate(0, e, {}));
    EXPECT_DOUBLE_EQ(details.lines()[0].discountAmount, 10);
    EXPECT_DOUBLE_EQ(details.lines()[0].total, 360);
    // Without a typed total the total follows the unit discount.
    e.total = "0";
    // 100 less 5 is 95, and 4 of them make 380. Row 1 is changed in place, so the earlier 360 and
    // its discount of 10 must not linger.
    e.discountAmount = "5";
    ASSERT_TRUE(details.addOrUpdate(1, e, {}));
    EXPECT_DOUBLE_EQ(details.lines()[0].total, 380);
}

TEST_P(InvoiceLines, DeletingAMiddleLineMovesTheNextUpTaxedUnderItsOwnItem) {
    // Set before the lines are added, so that WAIT's group differs from the 0 of B30 and PUMP. If
    // the moved line took over the tax record of the deleted PUMP, its group would read 0 and not
    // 7.
    exec("update XQ_ITEMS set ITM_TAX_CODE = 7 where ITEM_CODE = 'WAIT'");
    ttax_object tax = taxed(false);
    InvoiceDetails details(tax, false);
    ASSERT_TRUE(details.addOrUpdate(0, manual("B30", "100", "1", "first"), {}));
    ASSERT_TRUE(details.addOrUpdate(0, manual("PUMP", "200", "1", "second"), {}));
    ASSERT_TRUE(details.addOrUpdate(0, manual("WAIT", "40", "2", "third"), {}));
    EXPECT_EQ(details.deleteLine(2), InvoiceDetails::DeleteRefusal::None);

    ASSERT_EQ(details.lines().size(), 2);
    const InvoiceDetailLine& moved = details.lines()[1];
    EXPECT_EQ(moved.number, 2);
    EXPECT_EQ(moved.item, "WAIT");
    EXPECT_EQ(moved.remark, "third");
    // The tax object holds one record per row, the moved one under row 2 with its own group.
    ASSERT_EQ(tax.Tax_Records_for_lines.size(), 2u);
    bool found = false;
    // The record is found by its row number, whatever its place in the container. Without the flag
    // the loop would pass silently if no record carried row 2.
    for (const TTax_record_for_line& r : tax.Tax_Records_for_lines)
        if (r.tx_line_num == 2) {
            found = true;
            EXPECT_EQ(r.tx_item_tax_group, 7);
            EXPECT_DOUBLE_EQ(r.Tx_tax_amount, 80);
        }
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(details.recalc(0).itemsTaxed, 180);
}

TEST_P(InvoiceLines, DocketLinesStayButTheirPriceCanChange) {
    ttax_object tax = taxed(false);
    TMyItemLines items;
    items.add("a", docketItem("B30", 3, 100000));
    InvoiceDetails details(tax, false);
    details.buildFromItems(items);
    EXPECT_EQ(details.deleteLine(1), InvoiceDetails::DeleteRefusal::SystemLine);
    EXPECT_EQ(details.deleteLine(0), InvoiceDetails::DeleteRefusal::Title);

    // The editor asks for another item, quantity and branch, but a docket line takes only the
    // price: 3 times 300 is 900. addOrUpdate still returns true, so the caller is not told that
    // the rest was ignored.
    InvoiceLineEditor e = manual("PUMP", "300", "9");
    e.branch = 8;
    ASSERT_TRUE(details.addOrUpdate(1, e, {}));
    const InvoiceDetailLine& line = details.lines()[0];
    EXPECT_EQ(line.item, "B30");
    EXPECT_DOUBLE_EQ(line.quantity, 3);
    EXPECT_EQ(line.branch, 3);
    EXPECT_DOUBLE_EQ(line.price, 300);
    EXPECT_DOUBLE_EQ(line.total, 900);
}

TEST_P(InvoiceLines, ARequestedDiscountOrGrandTotalSetsTheOther) {
    ttax_object tax = taxed(false);
    InvoiceDetails details(tax, false);
    ASSERT_TRUE(details.addOrUpdate(0, manual("B30", "1000", "1"), {}));

    details.requestDiscountPercent(10);
    InvoiceTotals t = details.recalc(0);
    EXPECT_DOUBLE_EQ(t.discount, 100);
    EXPECT_DOUBLE_EQ(t.total, 1053); // 900 and 17 %
    EXPECT_DOUBLE_EQ(details.requestedDiscountAmount(), 100);

    // The percent follows a line added after it was asked for.
    ASSERT_TRUE(details.addOrUpdate(0, manual("PUMP", "1000", "1"), {}));
    EXPECT_DOUBLE_EQ(details.recalc(0).discount, 200);

    // A typed grand total clears both requests and implies the discount.
    t = details.recalc(2106);
    EXPECT_DOUBLE_EQ(t.total, 2106);
    // 2106 / 1.17 is 1800 net, so the 2000 of the two lines needs a discount of 200. Working back
    // from the gross total divides by 1.17, hence the tolerance of half a cent.
    EXPECT_NEAR(t.discount, 200, 0.005);
    EXPECT_DOUBLE_EQ(details.requestedDiscountAmount(), 0);
    EXPECT_DOUBLE_EQ(details.requestedDiscountPercent(), 0);
    // An argument of 0 means no typed grand total. With both requests cleared, the implied 200
    // does not carry over to this call.
    EXPECT_DOUBLE_EQ(details.recalc(0).discount, 0);
}

} // namespace invoice_lines_test
