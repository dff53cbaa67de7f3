/*
 * Checks stock helpers against rows with known answers: item replacement, plant mapping,
 * description lookups and rounding. The database tests insert their own rows through the fixture
 * and then call free functions that are handed no connection, so the rows must be in place before
 * the call. Results come back as a return value or through reference arguments. The rounding test
 * is a plain TEST, because it needs neither rows nor a fixture.
 */
#include "core/dispatch/silo_stock.h"

#include "testsupport/dispatch_fixture.h"

#include <gtest/gtest.h>

class SiloStockTest : public DispatchTest {};

TEST_P(SiloStockTest, ItemReplacements) {
    auto repl = [this](const char* main, const char* replaced) {
        insertRow("XQ_ITEMS_REPLACE", {"ITMR_MAIN_ITEM_CODE", "ITMR_REPLACED"},
                  {QString::fromLatin1(main), QString::fromLatin1(replaced)});
    };
    // The two rows chain C30 to C25 to C20, so C20 is accepted for C30 in two steps. The chain
    // runs one way: C30 is not accepted for C25.
    repl("C30", "C25");
    repl("C25", "C20");
    // Asking for X in place of L1 finds no match, and the circle never runs out of rows, so the
    // search has to notice that it is back where it began.
    repl("L1", "L2"); // a circle
    repl("L2", "L3");
    repl("L3", "L1");
    struct Case {
        const char *a, *b;
        bool expected;
    } cases[] = {
        {"C30", "C30", true}, {"C25", "C30", true}, {"C20", "C30", true}, {"C30", "C25", false},
        {"X", "C30", false},  {"L3", "L1", true},   {"L1", "L1", true},   {"X", "L1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Is_Same_Or_Replacement(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " for " << c.b;
}

TEST_P(SiloStockTest, PlantMapping) {
    insertRow("XQ_ITEM_GROUPS", {"GROUP_CODE", "OBJECT_TYPE"}, {QStringLiteral("CON"), 5});
    insertRow("XQ_ITEM_GROUPS", {"GROUP_CODE", "OBJECT_TYPE"}, {QStringLiteral("PMP"), 6});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "GROUP_CODE"}, {QStringLiteral("C30"), QStringLiteral("CON")});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "GROUP_CODE"}, {QStringLiteral("P1"), QStringLiteral("PMP")});
    insertRow("XQ_PLANT_MAPPING",
              {"PLM_PHYSICAL_PLANT", "PLM_COMPANY", "PLM_ITEM_GROUP_TYPE", "PLM_EXTRA_CODE",
               "PLM_LOGICAL_PLANT", "PLM_CONVERTED_ITEM_G_TYPE", "PLM_PRINTER_NUMBER"},
              {3, 1, 5, 0, 13, 0, 2});
    // A logical plant of 0 keeps the physical plant, and a converted type of 0 keeps the group's
    // own. P1 therefore gives type 8 and plant 3, while C30 above gives type 5 and plant 13.
    insertRow("XQ_PLANT_MAPPING",
              {"PLM_PHYSICAL_PLANT", "PLM_COMPANY", "PLM_ITEM_GROUP_TYPE", "PLM_EXTRA_CODE",
               "PLM_LOGICAL_PLANT", "PLM_CONVERTED_ITEM_G_TYPE", "PLM_PRINTER_NUMBER"},
              {3, 1, 6, 0, 0, 8, 4});
    struct Case {
        int plant, company;
        const char* item;
        bool found;
        int printer, type, logical;
    } cases[] = {
        {3, 1, "C30", true, 2, 5, 13},
        {3, 1, "P1", true, 4, 8, 3},
        {3, 2, "C30", false, 0, 5, 3},
        {3, 1, "NONE", false, 0, 0, 3},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that all three outputs are set even when no mapping is found: the
        // printer becomes 0, the logical plant the physical one, and the type that of the item's
        // group, or 0 for an unknown item.
        int printer = -1, type = -1, logical = -1;
        EXPECT_EQ(Get_Plant_Mapping(c.plant, c.company, QString::fromLatin1(c.item), printer, type, logical),
                  c.found)
            << c.item;
        EXPECT_EQ(printer, c.printer) << c.item;
        EXPECT_EQ(type, c.type) << c.item;
        EXPECT_EQ(logical, c.logical) << c.item;
    }
}

TEST_P(SiloStockTest, Descriptions) {
    insertRow("XQ_TESTS_DEF", {"TDF_ID", "TDF_DESC"}, {4, QStringLiteral("Slump")});
    insertRow("XQ_RAW_MAT", {"RM_CODE", "RM_DESCRIPTION"}, {30, QStringLiteral("Cement")});
    // The old text proves that an id without a row clears the result instead of leaving it alone.
    QString text = QStringLiteral("old");
    Get_Test_Desc(4, text);
    EXPECT_EQ(text, QStringLiteral("Slump"));
    Get_Test_Desc(5, text);
    EXPECT_TRUE(text.isEmpty());
    Get_Raw_Mat_Desc(30, text);
    EXPECT_EQ(text, QStringLiteral("Cement"));
    Get_Raw_Mat_Desc(31, text);
    EXPECT_TRUE(text.isEmpty());
}

SOVRANE_DB_TEST(SiloStockTest);

// Decimals shrink as the magnitude grows: 7.123456 keeps four, 123.456 two, 1234.56 one and
// 12345.6 none. The sign plays no part.
TEST(RoundBySize, StepGrowsWithTheValue) {
    struct Case {
        double value, expected;
    } cases[] = {{7.123456, 7.1235}, {10, 10},         {123.456, 123.46},
                 {1234.56, 1234.6},  {12345.6, 12346}, {-7.123456, -7.1235},
                 {1000.06, 1000.1}};
    for (const Case& c : cases)
        EXPECT_EQ(Round_By_Size(c.value), c.expected) << c.value;
}
