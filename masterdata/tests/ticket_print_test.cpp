// The plant mapping and print format matrices on a real database of each kind: what loads into which
// cell, and what a Save writes, updates, deletes or leaves alone.

#include "masterdata/plants/ticket_print.h"

#include "core/db/db_statements.h"
#include "core/dispatch/silo_stock.h"
#include "masterdata/tests/item_update_fixture.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

class TicketPrintTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        for (const auto& [number, name, company, zone] :
             {std::tuple{1, "Beta Company", "T", 0}, std::tuple{2, "Alpha Company", "T", 0},
              std::tuple{10, "Quarry plant", "F", 1}, std::tuple{20, "Invoicing plant", "F", 0}})
            Insert_Sql_Row(
                "XQ_BR_PL",
                {{"B_P_NUM", number}, {"B_P_NAME", name}, {"B_P_IS_COMPANY", company}, {"B_P_ZONE", zone}});
    }
    static QStringList mapRows() {
        return Row_Texts(
            "select PLM_COMPANY || '/' || PLM_ITEM_GROUP_TYPE || ':' || PLM_LOGICAL_PLANT || ',' || "
            "PLM_CONVERTED_ITEM_G_TYPE || ',' || PLM_PRINTER_NUMBER || ',' || PLM_EXTRA_CODE from "
            "XQ_PLANT_MAPPING where PLM_PHYSICAL_PLANT = 10 order by PLM_COMPANY, PLM_ITEM_GROUP_TYPE");
    }
    static QStringList formatRows() {
        return Row_Texts(
            "select SFS_SITE_TYPE || '/' || SFS_ITEM_GROUP_TYPE || ':' || SFS_SHD_PRINT_FORMAT || ',' || "
            "SFS_SHD_PRINTER_NUMBER from XQ_PRINT_FRMT_SLCT_SHD order by SFS_SITE_TYPE, "
            "SFS_ITEM_GROUP_TYPE");
    }
};
SOVRANE_DB_TEST(TicketPrintTest);

TEST_P(TicketPrintTest, TheMappingMatrixHasCompaniesByNameAndTypesAboveZero) {
    exec("insert into XQ_PLANT_MAPPING values (10, 2, 1, 0, 20, 3, 7, 0, 0)");
    exec("insert into XQ_PLANT_MAPPING values (10, 2, 99, 0, 20, 3, 7, 0, 0)"); // a company no longer listed
    PlantMapMatrix m;
    EXPECT_EQ(m.Load(10), "");
    ASSERT_EQ(m.companies().size(), 2);
    EXPECT_EQ(m.companies()[0].name, "Alpha Company");
    ASSERT_FALSE(m.types().isEmpty());
    EXPECT_EQ(m.types()[0].key, 1); // no column for type 0
    const Tplant_map_obj& stored = m.cell(1, 1);
    EXPECT_TRUE(stored.Exists_in_db);
    EXPECT_EQ(stored.PLM_COMPANY, 1);
    EXPECT_EQ(stored.PLM_LOGICAL_PLANT, 20);
    EXPECT_EQ(m.cellText(1, 1), "Invoicing plant,Additions->7");
    EXPECT_EQ(m.cellText(0, 1), "");

    exec("delete from XQ_BR_PL where B_P_IS_COMPANY = 'T'");
    EXPECT_EQ(m.Load(10), "No Companies found");
    EXPECT_FALSE(m.loaded());
    m.Update(0, 0, "20", "1", "1");
    m.Save();
    EXPECT_EQ(mapRows().size(), 2);
}

TEST_P(TicketPrintTest, SavingTheMappingInsertsUpdatesAndDeletesByCell) {
    exec("insert into XQ_PLANT_MAPPING values (10, 1, 2, 0, 20, 0, 4, 0, 0)"); // Alpha, type 1
    exec("insert into XQ_PLANT_MAPPING values (10, 2, 2, 0, 20, 0, 5, 0, 0)"); // Alpha, type 2
    PlantMapMatrix m;
    ASSERT_EQ(m.Load(10), "");
    const struct {
        int row, column;
        const char *logical, *type, *printer;
    } updates[] = {
        {0, 0, "0", "x", ""},     // stored, now all zeros: deleted
        {0, 1, "0", "0", "-3"},   // stored, a negative printer: updated
        {1, 0, "0", "0", "0"},    // not stored, all zeros: nothing
        {1, 1, "-4", "-1", "-2"}, // not stored, only negatives: nothing
        {1, 2, "20", "2", "9"},   // not stored: inserted
    };
    for (const auto& u : updates)
        m.Update(u.row, u.column, u.logical, u.type, u.printer);
    m.Save();
    EXPECT_EQ(mapRows(), QStringList({"1/3:20,2,9,0", "2/2:0,0,-3,0"}));
    // A second Save writes the same cells again without doubling or reviving a row.
    m.Save();
    EXPECT_EQ(mapRows(), QStringList({"1/3:20,2,9,0", "2/2:0,0,-3,0"}));
    // A deleted cell set again is inserted, not updated into nothing.
    m.Update(0, 0, "20", "0", "1");
    m.Save();
    EXPECT_EQ(mapRows(), QStringList({"1/3:20,2,9,0", "2/1:20,0,1,0", "2/2:0,0,-3,0"}));
}

TEST_P(TicketPrintTest, WhatTheMappingSavesTheDocketReadsBack) {
    exec("insert into XQ_ITEM_GROUPS (GROUP_CODE, OBJECT_TYPE) values ('01', 2)");
    exec("insert into XQ_ITEMS (ITEM_CODE, GROUP_CODE) values ('0101', '01')");
    PlantMapMatrix m;
    ASSERT_EQ(m.Load(10), "");
    // Beta (row 1), Pumping (column 1): show under plant 20 as Additions on printer 4.
    m.Update(1, 1, "20", "3", "4");
    m.Save();
    int printer = -1, type = -1, logical = -1;
    EXPECT_TRUE(Get_Plant_Mapping(10, 1, "0101", printer, type, logical));
    EXPECT_EQ(logical, 20);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(printer, 4);
    // Another company has no row: the physical plant and the item's own type.
    EXPECT_FALSE(Get_Plant_Mapping(10, 2, "0101", printer, type, logical));
    EXPECT_EQ(logical, 10);
    EXPECT_EQ(type, 2);
}

TEST_P(TicketPrintTest, TheFormatMatrixHasEverySiteTypeAndSavesLikeTheMapping) {
    PrintFormatMatrix f;
    exec("delete from XQVALUES where TABLEID = 3209");
    EXPECT_EQ(f.Load(), "No site types defined");
    Put_Value_Line(3209, 0, "Regular site", {{"TICKET_PRINT_FORMAT", 0}});
    Put_Value_Line(3209, 1, "Public works", {{"TICKET_PRINT_FORMAT", 1}});
    exec("insert into XQ_PRINT_FRMT_SLCT_SHD values (0, 1, 0, 1, 3, 0, 0)");
    exec("insert into XQ_PRINT_FRMT_SLCT_SHD values (1, 1, 0, 2, 0, 0, 0)");
    ASSERT_EQ(f.Load(), "");
    ASSERT_EQ(f.siteTypes().size(), 2);
    EXPECT_EQ(f.siteTypes()[0].key, 0);
    EXPECT_EQ(f.types()[0].key, 1);
    EXPECT_TRUE(f.cell(0, 0).exists_in_db);
    EXPECT_EQ(f.cellText(0, 0), "Docket with mix details->3");

    f.Update(0, 0, "0", "-1"); // stored, a negative printer: updated
    f.Update(1, 0, "", "0");   // stored, all zeros: deleted
    f.Update(1, 1, "2", "0");  // new: inserted
    f.Update(0, 1, "0", "0");  // new, all zeros: nothing
    f.Save();
    f.Save();
    EXPECT_EQ(formatRows(), QStringList({"0/1:0,-1", "1/2:2,0"}));

    exec("delete from XQVALUES where TABLEID = 321");
    EXPECT_EQ(f.Load(), "No Item group type found");
}
