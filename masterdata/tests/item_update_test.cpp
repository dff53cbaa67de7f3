// The item details' own decisions and its satellite writes: the checks of Ok, the stored values of
// its entries, and the property values and aliases on a real database of each kind.

#include "masterdata/items/item_update.h"

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "masterdata/tests/item_update_fixture.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

// Checks the rules behind the item details without a screen. The plain tests feed small tables of
// entries to the functions that refuse or convert them, while the ItemUpdateTest ones put rows in
// the database, read them as lines, change the lines, save them and compare the table. Property
// values and aliases are saved as a whole list, so a stored row missing from the list is gone
// afterwards. A save that throws DbError must leave the earlier rows in place.
TEST(ItemUpdateOk, BaseQuantitiesAndProductionCode) {
    const QString sale = "Sale Price calculation:  Base Item Quantity must be > 0 !";
    const QString saleInv = "Sale Inventory calculation:  Base Item Quantity must be > 0 !";
    const QString purchase = "Purchase Price calculation:  Base Item Quantity must be > 0 !";
    const QString purchaseInv = "Purchase Inventory calculation:  Base Item Quantity must be > 0 !";
    // The quantities stand in the order sale price, sale inventory, purchase price, purchase
    // inventory, and are checked in that order. The production code comes last: when it and the
    // fourth quantity are both empty, the quantity's message wins.
    const struct {
        std::array<QString, 4> quantities;
        const char* production;
        QString message;
    } cases[] = {
        {{"1", "1", "1", "1"}, "1", ""},
        {{"0.0", "00", " 0", "2.5"}, "1", ""}, // only an exact "0" is refused
        {{"", "1", "1", "1"}, "1", sale},
        {{"1", "0", "0", "1"}, "1", saleInv}, // the first failure is shown
        {{"1", "1", "0", "1"}, "1", purchase},
        {{"1", "1", "1", ""}, "", purchaseInv},
        {{"1", "1", "1", "1"}, "", "Production code must be defined !"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Item_Update_Refusal(c.quantities, c.production), c.message)
            << c.quantities[0].toStdString();

    // An empty or zero quantity is shown as 1, so an item stored that way can be saved without
    // touching the box. "0.0" is not an exact "0" and stays as it is, just as the check above lets
    // it through.
    EXPECT_EQ(Item_Shown_Base_Quantity(""), "1");
    EXPECT_EQ(Item_Shown_Base_Quantity("0"), "1");
    EXPECT_EQ(Item_Shown_Base_Quantity("0.0"), "0.0");

    // An entry that is not a whole number counts as 0, and so does -1. Other negatives are kept,
    // as -2 shows.
    const struct {
        const char* text;
        int stored;
    } units[] = {{"3", 3}, {"-1", 0}, {"-2", -2}, {"2.5", 0}, {"", 0}, {"x", 0}};
    for (const auto& u : units)
        EXPECT_EQ(Item_Unit_Entry(u.text), u.stored) << u.text;

    // The "?" makes the code a pattern: 01?1 keeps its flag 5, whereas 0101 gets 100 whatever it
    // had.
    EXPECT_EQ(Item_Modif_Flag("0101", 5), 100);
    EXPECT_EQ(Item_Modif_Flag("01?1", 5), 5);
}

TEST(ItemUpdateOk, CalculationOptions) {
    const ItemCalcOption typed{1, "0102", 2.5};
    const ItemCalcOption stored{2, "", 0};
    const struct {
        // Option 1 takes the typed item and quantity, options 0 and 2 clear both. With -1, the id
        // a QButtonGroup gives when no button is checked, the stored option is kept whole.
        int chosen;
        ItemCalcOption expected;
    } cases[] = {{0, {0, "", 0}}, {1, {1, "0102", 2.5}}, {2, {2, "", 0}}, {-1, stored}};
    for (const auto& c : cases) {
        const ItemCalcOption got = Item_Calc_Option(c.chosen, typed, stored);
        EXPECT_EQ(got.option, c.expected.option) << c.chosen;
        EXPECT_EQ(got.baseItem, c.expected.baseItem) << c.chosen;
        EXPECT_EQ(got.quantity, c.expected.quantity) << c.chosen;
    }
}

class ItemUpdateTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // OBJECT_NO 540 links the item to the value table filled below; the lines of that table
        // decide which properties the item has.
        exec("insert into XQ_ITEMS (ITEM_CODE, GROUP_CODE, DESCRIPTION, OBJECT_NO) values ('0101', '01', "
             "'C20', 540)");
        Put_Value_Line(540, 1, "Strength", {});
        Put_Value_Line(540, 2, "Slump", {});
        Put_Value_Line(540, 3, "Aggregate", {});
    }
};
SOVRANE_DB_TEST(ItemUpdateTest);

TEST_P(ItemUpdateTest, SpecificationsShowEveryLineAndSaveTheFilledOnes) {
    exec("insert into XQ_ITEM_SPECIFICATIONS values ('0101', 2, 12.3456789, 'measured')");
    exec("insert into XQ_ITEM_SPECIFICATIONS values ('0101', 9, 1, 'a line no longer in the table')");
    QList<ItemSpecLine> lines = Read_Item_Specifications("0101");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value, "");
    EXPECT_EQ(lines[1].value, "12.34568"); // half up to 0.00001
    EXPECT_EQ(lines[1].remark, "measured");

    lines[0].value = "25";
    lines[1].value = "";
    lines[1].remark = "";
    lines[2].remark = "rounded";
    Save_Item_Specifications("0101", lines);
    EXPECT_EQ(
        Row_Texts(
            "select ITS_SPEC_ID, ITS_VALUE, ITS_REMARK from XQ_ITEM_SPECIFICATIONS order by ITS_SPEC_ID"),
        QStringList({"1|25|", "3||rounded"}));

    // A refused row leaves the rows as they were.
    lines[2].remark = QString(251, u'x');
    EXPECT_THROW(Save_Item_Specifications("0101", lines), DbError);
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_SPECIFICATIONS").toInt(), 2);
}

TEST_P(ItemUpdateTest, AnAliasWhoseSiteIsGoneIsNotShownAndGoesAtTheNextSave) {
    // An alias is listed only when its site exists. This customer and site 1 give the first alias
    // its names; site 2 has no row, so the second alias stays out of the list.
    exec("insert into XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME) values (200, 'Builder')");
    exec("insert into XQ_SITES (SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, SITE_DESCRIPTION) values "
         "(0, 200, 1, 'Tower')");
    exec("insert into XQ_ITEM_ALIAS (ITA_ITEM_CODE, ITA_CUST_CODE, ITA_SITE_NUMBER, ITA_ITEM_MIX, "
         "ITA_ITEM_DESCRIPTION) values ('0101', 200, 1, 'B20', 'Builder''s C20')");
    exec("insert into XQ_ITEM_ALIAS (ITA_ITEM_CODE, ITA_CUST_CODE, ITA_SITE_NUMBER, ITA_ITEM_MIX, "
         "ITA_ITEM_DESCRIPTION) values ('0101', 200, 2, 'OLD', 'gone site')");
    QList<ItemAliasLine> lines = Read_Item_Aliases("0101");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].custName, "Builder");
    EXPECT_EQ(lines[0].siteDescription, "Tower");
    // The apostrophe was doubled only for the SQL text. It comes back single, and the save below
    // must store it again unharmed.
    EXPECT_EQ(lines[0].description, "Builder's C20");

    lines.append({"200", "", "3", "", "", ""}); // neither mix nor description: not written
    // The name and site description stay empty, as a save needs just the codes. A description
    // without a mix is enough for a row.
    lines.append({"200", "", "4", "", "", "Plain"});
    Save_Item_Aliases("0101", lines);
    EXPECT_EQ(
        Row_Texts(
            "select ITA_CUST_CODE, ITA_SITE_NUMBER, ITA_ITEM_MIX, ITA_ITEM_DESCRIPTION from XQ_ITEM_ALIAS "
            "order by ITA_SITE_NUMBER"),
        QStringList({"200|1|B20|Builder's C20", "200|4||Plain"}));

    // The customer code is not a number, so the save throws. The good lines before it must not be
    // half written: the two rows of the last save remain.
    lines.append({"x", "", "5", "", "M", ""});
    EXPECT_THROW(Save_Item_Aliases("0101", lines), DbError);
    EXPECT_EQ(scalar("select count(*) from XQ_ITEM_ALIAS").toInt(), 2);
}

TEST_P(ItemUpdateTest, DetailsSavedReadBackFieldByField) {
    // Every field a value of its own, so a field read from another column shows.
    ItemDetails d;
    d.itemCode = "0101";
    d.description = "C20 mix";
    d.descriptionEng = "C20 english";
    d.shortDescription = "C20";
    d.shortDescriptionEng = "C20e";
    d.unitCode = 3;
    d.taxCode = 4;
    d.unTaxed = true;
    d.weighOnExit = false;
    d.weighOnEntry = true;
    d.baseFactor = 1.5;
    d.maxQnt = 12.25;
    d.minQnt = 0.5;
    d.sellUnit = 5;
    d.sellPkgSize = 6;
    d.purchaseUnit = 7;
    d.purchasePkgSize = 8;
    d.trnsGrpC = 9;
    d.trnsGrpT = 10;
    d.productionCode = 11;
    d.modifFlag = 100;
    // The last group has option 0 together with an item and a quantity. Saving keeps all three, so
    // clearing unused entries is the work of Item_Calc_Option, before the details get here.
    d.calc = {{{1, "0201", 2.5}, {2, "0202", 3.5}, {1, "0203", 4.5}, {0, "0204", 5.5}}};
    Save_Item_Details(d);

    // The blanks around the code are deliberate: the lookup trims it and finds 0101.
    const std::optional<ItemDetails> got = Read_Item_Details(" 0101 ");
    // A failed read stops the test here, before the optional is dereferenced.
    ASSERT_TRUE(got.has_value());
    const ItemDetails& r = *got;
    EXPECT_EQ(r.itemCode, d.itemCode);
    EXPECT_EQ(QStringList({r.description, r.descriptionEng, r.shortDescription, r.shortDescriptionEng}),
              QStringList({d.description, d.descriptionEng, d.shortDescription, d.shortDescriptionEng}));
    EXPECT_EQ(QList<bool>({r.unTaxed, r.weighOnExit, r.weighOnEntry}), QList<bool>({true, false, true}));
    EXPECT_EQ(QList<double>({r.baseFactor, r.maxQnt, r.minQnt}), QList<double>({1.5, 12.25, 0.5}));
    EXPECT_EQ(QList<int>({r.unitCode, r.taxCode, r.sellUnit, r.sellPkgSize, r.purchaseUnit, r.purchasePkgSize,
                          r.trnsGrpC, r.trnsGrpT, r.productionCode, r.modifFlag}),
              QList<int>({3, 4, 5, 6, 7, 8, 9, 10, 11, 100}));
    for (int i = 0; i < Item_Base_Quantity_Count; ++i) {
        EXPECT_EQ(r.calc[i].option, d.calc[i].option) << i;
        EXPECT_EQ(r.calc[i].baseItem, d.calc[i].baseItem) << i;
        EXPECT_EQ(r.calc[i].quantity, d.calc[i].quantity) << i;
    }
    // An unknown code gives no value at all, so a caller can tell it from an item whose fields are
    // empty.
    EXPECT_FALSE(Read_Item_Details("0199").has_value());
}

TEST(ItemQuantities, BoxesThatAreNotANumberFromZeroUpAreRefusedByName) {
    // A comma is accepted as the decimal sign and an empty box is allowed. Negative numbers, nan
    // and a number followed by text are refused, and so is 1e308: it fits a double but is still
    // too large for the box.
    const struct {
        const char* base;
        const char* max;
        const char* min;
        const char* refusedField; // nullptr: accepted
    } cases[] = {
        {"1", "12.5", "0,5", nullptr},    {"", "", "", nullptr},
        {"1", "abc", "", "Max Qnt"},      {"1", "", "x1", "Min Qnt"},
        {"1e308", "", "", "Base Factor"}, {"1", "-2", "", "Max Qnt"},
        {"1", "nan", "", "Max Qnt"},      {"1", "12 m3", "", "Max Qnt"},
    };
    for (const auto& c : cases) {
        // The refusal opens with the name of the box at fault, and just that beginning is
        // compared.
        const QString refusal = Item_Quantities_Refusal(c.base, c.max, c.min);
        if (c.refusedField)
            EXPECT_TRUE(refusal.startsWith(QString(c.refusedField) + " must be a number"))
                << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }
    // The conversion follows the same rules as the check: "12,5" reads as 12.5 and an empty box as
    // 0.
    EXPECT_DOUBLE_EQ(Item_Quantity_Entry("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(Item_Quantity_Entry(""), 0);
}
