// A quote's price lines and additional information as written: the checks of a line in their order,
// empty codes saved as 0, an update that keeps the key, the item look-up, the rows made from the
// quote type's definition table once and in line order, and each input type's stored value.

#include "core/db/db_statements.h"
#include "customers/quotes/quote_info.h"
#include "customers/quotes/quote_lines.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace quote_lines_test {

// Checks, saves, updates and deletes the price lines of one quote, and fills and updates its
// additional information, reading the tables back after each step. A line is keyed by quote, plant
// and item, and Check_Quote_Line judges the typed texts before Save_Quote_Line stores them. The
// additional information takes another path: Quote_Trailer_Table finds the definition table of a
// quote type, Make_Quote_Trailers copies its lines into rows, and Trailer_Value turns typed input
// into the text and number that Update_Quote_Trailer stores. Every test starts with one line
// already stored.
class QuoteLinesTest : public DbTest {
protected:
    static constexpr int kQuote = 501;
    // The stored line, item C30 at plant 3, is what the duplicate check runs into and what the
    // update test changes.
    void SetUp() override {
        DbTest::SetUp();
        Insert_Row("XQ_QUOTE_LINES", {"QTL_ID", "QTL_BRANCH", "QTL_ITEM_CODE", "QTL_ITEM_PRICE"},
                   {kQuote, 3, "C30", 80.0});
    }
    // The remaining fields stay as QuoteLine sets them, so a test fills only the ones it is about.
    static QuoteLine line(const QString& branch, const QString& item) {
        QuoteLine l;
        l.branch = branch;
        l.item = item;
        return l;
    }
    // Reads by the full key of quote, plant and item, so the same item at another plant cannot be
    // picked up by mistake.
    QVariant lineValue(int branch, const QString& item, const QString& column) {
        return scalar(QString("select %1 from XQ_QUOTE_LINES where QTL_ID = %2 and QTL_BRANCH = %3 and "
                              "QTL_ITEM_CODE = '%4'")
                          .arg(column)
                          .arg(kQuote)
                          .arg(branch)
                          .arg(item));
    }
};
SOVRANE_DB_TEST(QuoteLinesTest);

TEST_P(QuoteLinesTest, TheChecksOfALine) {
    // A duplicate is the same item at the same plant: C30 is refused at 3 and accepted at 4. With
    // newLine false the line would only meet itself, so that check does not apply. Levels 50 and
    // 20 are refused, 50 and 50 pass, and a second level of 0 turns the comparison off.
    const struct {
        const char* what;
        const char* branch;
        const char* item;
        const char* base;
        const char* level1;
        const char* level2;
        bool newLine;
        const char* message;
        QuoteLineField field;
    } cases[] = {
        {"plant not a number", "x", "C30", "", "", "", true, "Invalid Data in Branch Number Field!",
         QuoteLineField::Branch},
        {"negative plant", "-1", "C30", "", "", "", true, "Invalid Data in Branch Number Field!",
         QuoteLineField::Branch},
        {"no item", "3", " ", "", "", "", true, "Item Is Missing", QuoteLineField::Item},
        {"same item, same plant", "3", "C30", "", "", "", true, "Duplicate Item!", QuoteLineField::Item},
        {"same item, another plant", "4", "C30", "", "", "", true, "", QuoteLineField::None},
        {"same item updated in place", "3", "C30", "", "", "", false, "", QuoteLineField::None},
        {"base contract not a number", "4", "C30", "x", "", "", true, "Invalid Data in Base Contract Field!",
         QuoteLineField::BaseContract},
        {"level 2 below level 1", "4", "C30", "", "50", "20", true,
         "Level1 (Qnt) Must to Be Less or Equal Than Level2 (Qnt)!", QuoteLineField::Levels},
        {"level 2 of 0: no level check", "4", "C30", "", "50", "0", true, "", QuoteLineField::None},
        {"level 2 equal to level 1", "4", "C30", "", "50", "50", true, "", QuoteLineField::None},
    };
    for (const auto& c : cases) {
        QuoteLine l = line(c.branch, c.item);
        l.baseContract = c.base;
        l.level1 = c.level1;
        l.level2 = c.level2;
        const QuoteLineCheck check = Check_Quote_Line(kQuote, l, c.newLine);
        EXPECT_EQ(check.message, c.message) << c.what;
        EXPECT_EQ(check.field, c.field) << c.what;
        // Only a duplicate asks for the item to be cleared; a missing item or a wrong number
        // leaves it as typed.
        EXPECT_EQ(check.clearItem, QString(c.message) == "Duplicate Item!") << c.what;
    }
}

TEST_P(QuoteLinesTest, PricesAndReductionsMustBeNumbers) {
    // Grouped thousands, negative amounts and an empty box are accepted. 1e308 and 99999999999 are
    // readable numbers but are still refused, so there is a limit on size besides the check of the
    // text.
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {
        {"80.5", true},         {"1,380.59", true}, {"", true},     {"-12", true},    {"1e308", false},
        {"nan", false},         {"inf", false},     {"12a", false}, {"1.2.3", false}, {"abc", false},
        {"99999999999", false},
    };
    for (const auto& c : cases) {
        for (int box = 0; box < 6; ++box) {
            // A new line for each box keeps the other five amounts empty, so the result depends on
            // this box alone. Plant 4 avoids the duplicate check, which would refuse C30 at plant
            // 3.
            QuoteLine l = line("4", "C30");
            QString* boxes[] = {&l.itemPrice,  &l.reduction,  &l.itemPrice1,
                                &l.reduction1, &l.itemPrice2, &l.reduction2};
            *boxes[box] = c.typed;
            const QuoteLineCheck check = Check_Quote_Line(kQuote, l, true);
            EXPECT_EQ(check.ok(), c.accepted) << c.typed << " in box " << box;
            if (!c.accepted) {
                EXPECT_EQ(check.field, QuoteLineField::Amounts);
                // Two wordings are possible: one quotes the typed text, the other names the
                // allowed range. Either will do, as the cases do not say which one applies.
                EXPECT_TRUE(check.message.contains(QString("\"%1\"").arg(c.typed)) ||
                            check.message.contains("must be a number from"))
                    << check.message.toStdString();
            }
        }
    }
}

TEST_P(QuoteLinesTest, EmptyCodesAreSavedAsZeroAndTheReductionTypeInAllThreeColumns) {
    // The plant is left empty and the row is looked up under plant 0 below, so an empty plant is
    // stored as 0 even though it is part of the key.
    QuoteLine l = line("", "B20");
    l.reductionType = 2;
    l.reduction = "7.5";
    l.itemPrice = "";
    ASSERT_TRUE(Check_Quote_Line(kQuote, l, true).ok());
    Save_Quote_Line(kQuote, l, true, 0);
    // Expected values mix whole numbers and 7.5, so both sides are compared as doubles.
    const struct {
        const char* column;
        QVariant expected;
    } cases[] = {{"QTL_BASE_CONTRACT", 0},    {"QTL_REDUCTION_TYPE", 2}, {"QTL_REDUCTION_TYPE_1", 2},
                 {"QTL_REDUCTION_TYPE_2", 2}, {"QTL_REDUCTION", 7.5},    {"QTL_ITEM_PRICE", 0},
                 {"QTL_LEVEL1", 0},           {"QTL_LEVEL2", 0},         {"QTL_PAY_TERMS", 0},
                 {"QTL_ITEM_PRICE_2", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(lineValue(0, "B20", c.column).toDouble(), c.expected.toDouble()) << c.column;
}

TEST_P(QuoteLinesTest, AnUpdateChangesTheValuesOfTheSelectedLineOnly) {
    Insert_Row("XQ_QUOTE_LINES", {"QTL_ID", "QTL_BRANCH", "QTL_ITEM_CODE", "QTL_ITEM_PRICE"},
               {kQuote, 4, "C30", 90.0});
    QuoteLine l = line("3", "C30");
    l.itemPrice = "85";
    // The false asks for an update, and the last argument, 3, is the plant of the line being
    // changed.
    Save_Quote_Line(kQuote, l, false, 3);
    EXPECT_EQ(lineValue(3, "C30", "QTL_ITEM_PRICE").toDouble(), 85);
    // The same item at plant 4 keeps its 90. An update that matched on quote and item alone would
    // have changed it to 85.
    EXPECT_EQ(lineValue(4, "C30", "QTL_ITEM_PRICE").toDouble(), 90);
    Delete_Quote_Line(kQuote, 3, "C30");
    // The deletion matches the plant too: of the two C30 lines only the one at plant 4 is left.
    EXPECT_EQ(scalar("select count(*) from XQ_QUOTE_LINES").toInt(), 1);
}

TEST_P(QuoteLinesTest, TheItemCodeIsLookedUpWithoutCase) {
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"C30AB", "Concrete C30", 1});
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"X1", "No unit", 0});
    // An item with unit code 0 is found and has its description, but is marked noUnit. An unknown
    // or empty code is not found, and its description is empty.
    const struct {
        const char* typed;
        bool found, noUnit;
        const char* description;
    } cases[] = {{"c30ab", true, false, "Concrete C30"},
                 {"X1", true, true, "No unit"},
                 {"Z9", false, false, ""},
                 {"", false, false, ""}};
    for (const auto& c : cases) {
        const QuoteItemCheck check = Check_Quote_Item(c.typed);
        EXPECT_EQ(check.found, c.found) << c.typed;
        EXPECT_EQ(check.noUnit, c.noUnit) << c.typed;
        EXPECT_EQ(check.description, c.description) << c.typed;
    }
}

TEST_P(QuoteLinesTest, AdditionalInformationIsMadeOnceInLineOrder) {
    Put_Value_Line(181, 5, "Site offer", {{"TRAILER_TBL", 6182}});
    Put_Value_Line(181, 6, "No extras", {});
    // The lines are put in as 9, 2, 4, away from their numeric order, and their numbers become
    // QTR_TR_TYPE of the rows.
    Put_Value_Line(6182, 9, "Night pours", {{"TRAILER_TYPE", 8}, {"TRAILER_SELECT", 0}});
    Put_Value_Line(6182, 2, "Currency", {{"TRAILER_TYPE", 7}, {"TRAILER_SELECT", 1}});
    Put_Value_Line(6182, 4, "Notes", {{"TRAILER_TYPE", 4}, {"TRAILER_SELECT", 3}});
    EXPECT_EQ(Quote_Trailer_Table(5), 6182);
    // Quote type 6 names no definition table, and any result of 0 or less stands for that.
    EXPECT_LE(Quote_Trailer_Table(6), 0);
    EXPECT_EQ(Make_Quote_Trailers(kQuote, 6182), 3);
    const auto q = Open_Sql("select QTR_TR_TYPE, QTR_TR_TYPE_DESC, QTR_TR_INPUT_TYPE, QTR_TR_SELECT_TBL, "
                            "QTR_STR_VALUE, QTR_VALUE from XQ_QUOTE_TRAILERS order by QTR_TR_TYPE");
    // Input type 7 keeps its select table 1, while Notes, of type 4, gets 0 although its line says
    // 3. Night pours, of type 8, starts with the text F; the others start empty.
    const struct {
        int type;
        const char* desc;
        int input, select;
        const char* text;
    } rows[] = {{2, "Currency", 7, 1, ""}, {4, "Notes", 4, 0, ""}, {9, "Night pours", 8, 0, "F"}};
    q->First();
    for (const auto& r : rows) {
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->Fields(0).AsInteger(), r.type);
        EXPECT_EQ(q->Fields(1).AsString(), r.desc);
        EXPECT_EQ(q->Fields(2).AsInteger(), r.input) << r.desc;
        EXPECT_EQ(q->Fields(3).AsInteger(), r.select) << r.desc << ": only codes keep their table";
        EXPECT_EQ(q->Fields(4).AsString(), r.text) << r.desc;
        EXPECT_EQ(q->Fields(5).AsFloat(), 0) << r.desc;
        q->Next();
    }
    // The definition table grows after the rows were made. The second call must return 0 and leave
    // the three rows as they are, so later lines do not reach this quote.
    Put_Value_Line(6182, 1, "Added later", {{"TRAILER_TYPE", 1}});
    EXPECT_EQ(Make_Quote_Trailers(kQuote, 6182), 0) << "made once per quote";
    EXPECT_EQ(scalar("select count(*) from XQ_QUOTE_TRAILERS").toInt(), 3);
}

TEST_P(QuoteLinesTest, ARefusedRowLeavesTheQuoteWithoutAdditionalInformation) {
    Put_Value_Line(6182, 1, "First", {{"TRAILER_TYPE", 1}});
    Put_Value_Line(6182, 2, "Second", {{"TRAILER_TYPE", 1}});
    refuseWrites("insert", "XQ_QUOTE_TRAILERS", "NEW.QTR_TR_TYPE = 2");
    EXPECT_THROW(Make_Quote_Trailers(kQuote, 6182), DbError);
    EXPECT_EQ(scalar("select count(*) from XQ_QUOTE_TRAILERS").toInt(), 0);
}

TEST_P(QuoteLinesTest, EachInputTypeStoresItsValue) {
    // Types 1, 2 and 7 store a number both as text and as value, with 0 for empty or unreadable
    // input, and 1,250.5 loses its comma. Type 4 trims the text and has value 0. Types 8 and 9
    // look at the tick and give T and 1 or F and 0. Type 3 stores nothing, whatever is typed or
    // ticked.
    const struct {
        int input;
        const char* typed;
        bool ticked;
        const char* text;
        double value;
    } cases[] = {
        {1, "42", false, "42", 42},
        {1, "4x", false, "0", 0},
        {2, "2.5", false, "2.5", 2.5},
        {2, "1,250.5", false, "1250.5", 1250.5}, // grouped as the amount boxes show it
        {4, "  gate B ", false, "gate B", 0},
        {7, "12", false, "12", 12},
        {7, "", false, "0", 0},
        {8, "", true, "T", 1},
        {8, "", false, "F", 0},
        {9, "", true, "T", 1},
        {3, "5", true, "", 0},
    };
    for (const auto& c : cases) {
        const TrailerValue v = Trailer_Value(c.input, c.typed, c.ticked);
        EXPECT_EQ(v.text, c.text) << c.input << c.typed;
        EXPECT_EQ(v.value, c.value) << c.input << c.typed;
    }
    // The row has to exist before the update. It is also the only one in the table, so the queries
    // below need no condition.
    Insert_Row("XQ_QUOTE_TRAILERS", {"QTR_QT_ID", "QTR_TR_TYPE", "QTR_TR_INPUT_TYPE"}, {kQuote, 2, 7});
    Update_Quote_Trailer(kQuote, 2, "agreed", Trailer_Value(7, "12", false));
    EXPECT_EQ(scalar("select QTR_STR_VALUE from XQ_QUOTE_TRAILERS").toString(), "12");
    EXPECT_EQ(scalar("select QTR_VALUE from XQ_QUOTE_TRAILERS").toDouble(), 12);
    EXPECT_EQ(scalar("select QTR_REMARK from XQ_QUOTE_TRAILERS").toString(), "agreed");
}

} // namespace quote_lines_test
