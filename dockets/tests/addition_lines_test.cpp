// The docket addition grids' rules: each member's checks on Add/Update, the code's item, the quantity
// on leaving its field, and deleting with the lines below moving up.

#include "dockets/addition_lines.h"
#include "dockets/tests/docket_fixture.h"

namespace addition_lines_test {

// Two value tables feed the grids: 3203 holds the customer codes and 3604 the carrier codes. The
// codes differ in what they carry, so a case picks the rule it tests by its code.
class AdditionLinesTest : public DocketTest {
protected:
    void SetUp() override {
        DocketTest::SetUp();
        // Only code 1 of this table has a maximum. Code 2 has no item in either table and code 3
        // has one in both, so code 3 can be added in customer and carrier grids alike.
        putValueLine(3203, 1, "Pump", {{"ITEM_CODE", "PUMP"}, {"MAX_QTY", 2.0}});
        putValueLine(3203, 2, "Retarder", {});
        putValueLine(3203, 3, "Fibre", {{"ITEM_CODE", "FIBRE"}});
        putValueLine(3604, 1, "Fuel", {{"ITEM_CODE", "FUEL"}});
        putValueLine(3604, 2, "Wash", {});
        putValueLine(3604, 3, "Tolls", {{"ITEM_CODE", "TOLL"}});
        insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"PUMP", "Pumping"});
    }
    static AdditionEditor line(int code, const char* qnt, const char* explain = "") {
        return AdditionEditor{QString::number(code), QString(), QString::fromLatin1(qnt),
                              QString::fromLatin1(explain)};
    }
};

// A quantity equal to the maximum of 2 is allowed and 3 is refused. Zero is refused even where
// there is no maximum. Letters and an empty text both count as a missing code, each grid having
// its own wording.
TEST_P(AdditionLinesTest, CloseChecksOfALine) {
    struct Case {
        const AdditionGridKind* kind;
        AdditionEditor e;
        const char* message;
    } cases[] = {
        {&Close_Customer_Additions(), line(1, "3"), "Qty too high !"},
        {&Close_Customer_Additions(), line(1, "2"), ""},
        {&Close_Customer_Additions(), line(2, "30"), ""}, // no maximum
        {&Close_Customer_Additions(), line(2, "0"), "Qty Must be different then 0"},
        {&Close_Customer_Additions(), {"x", "", "1", ""}, "Addition Code Is Missing"},
        {&Credit_Additions(), {"", "", "1", ""}, "Additional Code Is Missing"},
        {&Credit_Additions(), line(1, "30"), ""}, // only the close page knows maxima
    };
    for (const Case& c : cases) {
        // A new grid for each case keeps an accepted line from making the next one a duplicate.
        AdditionLines l(*c.kind);
        l.load({});
        EXPECT_EQ(l.addOrUpdate(c.e), QString::fromLatin1(c.message))
            << c.e.code.toStdString() << " " << c.e.qnt.toStdString();
        EXPECT_EQ(l.lines().size(), *c.message ? 0 : 1);
    }
}

// The rule is the same for the four kinds, but the wording differs and only the two close grids
// report an added line as a change.
TEST_P(AdditionLinesTest, OneLinePerCodeInEveryMember) {
    struct Case {
        const AdditionGridKind* kind;
        const char* message;
        bool marksChanged;
    } cases[] = {{&Close_Customer_Additions(), "Same addition not allowed twice", true},
                 {&Close_Carrier_Additions(), "Same transporter addition not allowed twice", true},
                 {&Credit_Additions(), "Additional Code EXIST ", false},
                 {&Change_Dest_Additions(), "Additional Code EXIST ", false}};
    for (const Case& c : cases) {
        AdditionLines l(*c.kind);
        l.load({});
        ASSERT_EQ(l.addOrUpdate(line(3, "1", "first")), "");
        EXPECT_EQ(l.changed(), c.marksChanged);
        // Starting a new line makes the second entry of code 3 an addition, which the duplicate
        // check then refuses.
        l.startNew();
        EXPECT_EQ(l.addOrUpdate(line(3, "1")), QString::fromLatin1(c.message));
        EXPECT_EQ(l.lines().size(), 1);
        // Updating the line with its own code is accepted.
        l.undo();
        // After the undo the same code replaces the explanation and the quantity in place, so the
        // count stays 1.
        ASSERT_EQ(l.addOrUpdate(line(3, "2", "again")), "");
        EXPECT_EQ(l.lines().size(), 1);
        EXPECT_EQ(l.lines()[0].explain, "again");
        EXPECT_EQ(l.lines()[0].qnt, "2");
    }
}

// A code with an item locks the item field. A customer code without one is still found and leaves
// the field open, while a carrier code without one is cleared just like an unknown code.
TEST_P(AdditionLinesTest, TheCodesItem) {
    struct Case {
        const AdditionGridKind* kind;
        int code;
        bool found, locked, cleared;
        const char *item, *desc;
    } cases[] = {
        {&Close_Customer_Additions(), 1, true, true, false, "PUMP", "Pump"},
        {&Close_Customer_Additions(), 2, true, false, false, "", "Retarder"},
        {&Close_Carrier_Additions(), 1, true, true, false, "FUEL", "Fuel"},
        {&Close_Carrier_Additions(), 2, false, true, true, "", "(Empty)"}, // a carrier code needs its item
        {&Close_Carrier_Additions(), 9, false, true, true, "", "(Empty)"}, // nor may it be unknown
        {&Credit_Additions(), 2, true, false, false, "", "Retarder"},
    };
    for (const Case& c : cases) {
        AdditionLines l(*c.kind);
        const CodeExit x = l.codeExit(QString::number(c.code));
        EXPECT_EQ(x.found, c.found) << c.code;
        EXPECT_EQ(x.itemLocked, c.locked) << c.code;
        EXPECT_EQ(x.cleared, c.cleared) << c.code;
        EXPECT_EQ(x.item, QString::fromLatin1(c.item)) << c.code;
        EXPECT_EQ(x.codeDesc, QString::fromLatin1(c.desc)) << c.code;
    }
}

// Only text that is not a number holds the focus; a zero is reported but lets the user leave. A
// comma works as the decimal sign. An empty text passes in the change of destination but is
// treated like zero in the carrier grid.
TEST_P(AdditionLinesTest, QuantityOnLeavingItsField) {
    struct Case {
        const AdditionGridKind* kind;
        const char* qnt;
        const char* message;
        bool keepFocus;
    } cases[] = {{&Change_Dest_Additions(), "abc", "Invalid Float Number", true},
                 {&Change_Dest_Additions(), "", "", false},
                 {&Change_Dest_Additions(), "2,5", "", false},
                 {&Close_Customer_Additions(), "0", "Qty must be different then 0", false},
                 {&Close_Carrier_Additions(), "", "Qty must be different then 0", false},
                 {&Credit_Additions(), "1.5", "", false}};
    for (const Case& c : cases) {
        AdditionLines l(*c.kind);
        // Starting from the opposite of the expected answer proves that quantityExit sets the flag
        // in each case and does not merely leave it alone.
        bool keep = !c.keepFocus;
        EXPECT_EQ(l.quantityExit(QString::fromLatin1(c.qnt), keep), QString::fromLatin1(c.message)) << c.qnt;
        EXPECT_EQ(keep, c.keepFocus) << c.qnt;
    }
}

TEST_P(AdditionLinesTest, DeletingMovesTheLinesBelowUp) {
    AdditionLines l(Close_Customer_Additions());
    QList<AdditionGridLine> four;
    for (int code : {1, 2, 3, 4})
        four << AdditionGridLine{code,      QString(),           QString(),
                                 QString(), QStringLiteral("1"), QString::number(code)};
    l.load(four);
    // select() and current() count the lines from 1, lines() from 0. Loading this kind of grid
    // selects its first line.
    EXPECT_EQ(l.current(), 1);
    EXPECT_FALSE(l.newLineMode());
    l.select(2);
    ASSERT_TRUE(l.removeCurrent());
    ASSERT_EQ(l.lines().size(), 3);
    EXPECT_EQ(l.lines()[1].code, 3);
    EXPECT_EQ(l.lines()[2].code, 4);
    // The codes are now 1, 3 and 4. The position stays 2 and so points at code 3, which has moved
    // up.
    EXPECT_EQ(l.current(), 2);
    EXPECT_TRUE(l.changed());
    // The last line: the one above becomes current.
    l.select(3);
    ASSERT_TRUE(l.removeCurrent());
    EXPECT_EQ(l.current(), 2);

    // The only line: an empty grid waiting for a new line.
    AdditionLines one(Credit_Additions());
    one.load({four[0]});
    EXPECT_EQ(one.current(), 1);
    ASSERT_TRUE(one.removeCurrent());
    EXPECT_TRUE(one.lines().isEmpty());
    EXPECT_TRUE(one.newLineMode());
    // Removing a line does not mark a credit grid as changed, just as adding one does not.
    EXPECT_FALSE(one.changed());
    EXPECT_FALSE(one.removeCurrent());
}

TEST_P(AdditionLinesTest, DocketLinesAndRows) {
    docket(12, 1004);
    addition(12, "C", 1, 2);
    addition(12, "C", 2, 1.5);
    // This row has code 1 as well but type P, so the read for type C must leave it out and find
    // two lines.
    addition(12, "P", 1, 1);
    exec("update XQ_SHD_ADDITION set SDA_ITEM = 'PUMP', SDA_EXPLAIN = 'long hose' where SDA_CODE = 1 and "
         "SDA_TYPE = 'C'");
    AdditionLines l(Credit_Additions());
    l.load(AdditionLines::Docket_Lines(kPlant, 12, QLatin1Char('C'), 3203));
    ASSERT_EQ(l.lines().size(), 2);
    EXPECT_EQ(l.current(), 2); // the credit selects the last line
    EXPECT_EQ(l.lines()[0].codeDesc, "Pump");
    // The two descriptions have different sources: Pump is the text of code 1 in table 3203,
    // Pumping that of item PUMP in XQ_ITEMS.
    EXPECT_EQ(l.lines()[0].itemDesc, "Pumping");
    EXPECT_EQ(l.lines()[0].explain, "long hose");
    EXPECT_EQ(l.lines()[1].qnt, "1.5");
    // rows() turns the text of the grid back into numbers, here "1.5" into 1.5.
    const QList<DocketAdditionLine> rows = l.rows();
    EXPECT_EQ(rows[1].code, 2);
    EXPECT_DOUBLE_EQ(rows[1].qnt, 1.5);
}

SOVRANE_DB_TEST(AdditionLinesTest);

} // namespace addition_lines_test
