// The decisions of docket management apart from its widgets: which dispatcher may act on a docket,
// the sample presets, and rebuilding a produced docket's raw-material quantities on both kinds.

#include "dockets/shd_manag.h"
#include "dockets/tests/docket_fixture.h"

#include "core/runtime/ini.h"

// Calls the docket management functions directly and judges them by what they return and what the
// database holds afterwards. Parse_Docket_Id and Build_Batch_Qty answer with a message, where an
// empty text means success; Sample_Presets answers with a map that is empty when there is nothing
// to open. A build reads the docket, the mix of its item and its additions, then writes
// raw-material rows to XQ_SHD_PQNT, so mix, books and dockets have to be in place before the call.
class ShdManagTest : public DocketTest {};

TEST_P(ShdManagTest, DispatcherRule) {
    // Dispatcher 1 is the master of 7 and 8; 8 is nobody's master.
    struct Case {
        // local decides which rule applies: for the pair 1 and 7 the master is allowed when it is
        // false and refused when it is true. Equal numbers are allowed either way.
        int dispatcher, shdDispatcher;
        bool local, allowed;
    } cases[] = {
        {7, 7, true, true},   {7, 7, false, true},   // the same dispatcher
        {1, 7, true, false},                         // a local dispatcher, even the master
        {8, 7, true, false},  {1, 7, false, true},   // not local: only the docket dispatcher's master
        {8, 7, false, false}, {1, 99, false, false}, // no line for the docket's dispatcher
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dispatcher_Can_Cancel(c.dispatcher, c.shdDispatcher, c.local), c.allowed)
            << c.dispatcher << " on " << c.shdDispatcher << (c.local ? " local" : "");
}

TEST_P(ShdManagTest, IdentificationTexts) {
    struct Case {
        const char *plant, *number, *message;
    } cases[] = {{"3", "12", ""},
                 {" 3 ", "12", ""},
                 {"x", "12", "Invalid Plant"},
                 {"", "12", "Invalid Plant"},
                 {"3", "1.5", "Invalid Ship Dock Nr"},
                 {"3", "", "Invalid Ship Dock Nr"}};
    for (const Case& c : cases) {
        DocketId id;
        EXPECT_EQ(Parse_Docket_Id(QString::fromLatin1(c.plant), QString::fromLatin1(c.number), id),
                  QString::fromLatin1(c.message))
            << c.plant << "/" << c.number;
    }
    DocketId id;
    EXPECT_EQ(Parse_Docket_Id("3", "x", id, "Invalid Ship Dock No"), "Invalid Ship Dock No");
}

TEST_P(ShdManagTest, SamplePresetsOfADocket) {
    docket(12, 1004);
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO"}, {70, "T-7"});
    Put_INI("XJT_QCS", "DEF_FRESH_CONCRETE_SAMPLE_TYPE", "4");
    const QVariantMap p = Sample_Presets(kPlant, 12);
    EXPECT_TRUE(p.value("No_Data_Entry").toBool());
    EXPECT_EQ(p.value("Select_Manufacturing_Plant").toInt(), kPlant);
    EXPECT_EQ(p.value("Select_Prod_Unit").toInt(), kUnit);
    EXPECT_DOUBLE_EQ(p.value("Dtp_Date").toDouble(), ten(-120).datePart().days());
    EXPECT_NEAR(p.value("Dtp_time").toDouble(), 8.0 / 24, 1e-9);
    EXPECT_EQ(p.value("Select_Int_Ref_Number").toInt(), 12);
    EXPECT_EQ(p.value("Edt_External_Ref").toString(), "");
    EXPECT_EQ(p.value("Select_Truck_No").toInt(), 70);
    EXPECT_EQ(p.value("Truck_No_Text").toString(), "T-7");
    EXPECT_EQ(p.value("SMO_ITEM_CODE").toString(), "B30");
    EXPECT_EQ(p.value("Edt_Item_Id").toString(), "B30");
    EXPECT_EQ(p.value("Select_Type").toInt(), 4);

    // An unknown truck gives id 0; the type defaults to 1; no docket or no number: nothing to open.
    exec("delete from XQ_TRUCKS");
    Put_INI("XJT_QCS", "DEF_FRESH_CONCRETE_SAMPLE_TYPE", "");
    const QVariantMap q = Sample_Presets(kPlant, 12);
    EXPECT_EQ(q.value("Select_Truck_No").toInt(), 0);
    EXPECT_EQ(q.value("Select_Type").toInt(), 1);
    EXPECT_TRUE(Sample_Presets(kPlant, 13).isEmpty());
    EXPECT_TRUE(Sample_Presets(0, 12).isEmpty());
    EXPECT_TRUE(Sample_Presets(kPlant, 0).isEmpty());
}

TEST_P(ShdManagTest, BuildBatchQtyRefusesWithoutWriting) {
    mixOfB30();
    docket(20, 1002);
    insertRow("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_REQ_QNT"},
              {kPlant, 20, 10, 5.0});
    // The third argument is the produced quantity; 0 makes docket 21 exist without having been
    // produced. Docket 22 is never inserted.
    docket(21, 1002, 0);
    struct Case {
        int number;
        const char* message;
        int rowsAfter;
    } cases[] = {{20, "Batch Quantities allready exist", 1},
                 {21, "This Ticket was not Produced", 0},
                 {22, "Ticket Does not Exist", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Build_Batch_Qty(kPlant, c.number), QString::fromLatin1(c.message)) << c.number;
        EXPECT_EQ(rawQntRows(c.number), c.rowsAfter) << c.number;
    }
    EXPECT_DOUBLE_EQ(rawQnt(20, 10), 5.0);

    // An item without a mix in force.
    exec("update XQ_SHIP_DOCK set SHD_ITEM = 'B40' where SHD_NUMBER = 21");
    // The quantity has to be above 0 here, or the build would stop at the not-produced check and
    // never look for the mix of B40.
    exec("update XQ_SHIP_DOCK set SHD_QNT_PROD = 1 where SHD_NUMBER = 21");
    EXPECT_EQ(Build_Batch_Qty(kPlant, 21), "Could not Build Batch Quantities");
    EXPECT_EQ(rawQntRows(21), 0);
}

TEST_P(ShdManagTest, BuildBatchQtyAppliesEachAdditionBookOnce) {
    mixOfB30();
    addingBook(61, 10, 7);
    addingBook(62, 20, 3);
    // Each line ties an addition code to an operation book: 1 to book 61, 2 to book 62, and 3 to
    // none, as its book number is 0.
    putValueLine(3203, 1, "Retarder", {{"OPERATION_BOOK_NUMBER", 61}});
    putValueLine(3203, 2, "Fibre", {{"OPERATION_BOOK_NUMBER", 62}});
    putValueLine(3203, 3, "Pump", {{"OPERATION_BOOK_NUMBER", 0}});
    docket(30, 1002);
    docket(31, 1002);
    addition(31, "C", 1, 2);
    addition(31, "C", 2, 1);
    addition(31, "C", 3, 5);
    // Only customer additions bring their book.
    addition(31, "P", 1, 4);
    ASSERT_EQ(Build_Batch_Qty(kPlant, 30), "");
    ASSERT_EQ(Build_Batch_Qty(kPlant, 31), "");
    ASSERT_EQ(rawQntRows(30), 2);
    // Docket 30 has no additions and serves as the baseline. Docket 31 adds book 61's 7 times the
    // quantity 2, so 14 of material 10, and book 62's 3 once for material 20. Counting the P line
    // of 4 would add 28 more.
    EXPECT_DOUBLE_EQ(rawQnt(31, 10), rawQnt(30, 10) + 2 * 7);
    EXPECT_DOUBLE_EQ(rawQnt(31, 20), rawQnt(30, 20) + 1 * 3);
    EXPECT_GT(rawQnt(30, 10), 0);
    EXPECT_EQ(
        scalar("select count(*) from XQ_SHD_PQNT where SDQ_REAL_QNT <> 0 or SDQ_TARGET_QNT <> 0").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_PQNT where SDQ_BASE_QNT <> SDQ_REQ_QNT").toInt(), 0);
    // A second build finds them.
    EXPECT_EQ(Build_Batch_Qty(kPlant, 31), "Batch Quantities allready exist");
}

TEST_P(ShdManagTest, BuildBatchQtyResendsFromAPlantStationOnly) {
    mixOfB30();
    // Plant 3 in the setting takes 1000 off the status, 1002 to 2; with 0 or nothing set, the
    // quantities are built and the status stays.
    struct Case {
        const char* plant;
        int statusAfter;
    } cases[] = {{"3", 2}, {"0", 1002}, {"", 1002}};
    // Each case needs a docket of its own, because a second build of the same one is refused.
    int number = 40;
    for (const Case& c : cases) {
        Put_INI("CONCRETE", "PLANT", c.plant);
        docket(number, 1002);
        ASSERT_EQ(Build_Batch_Qty(kPlant, number), "") << c.plant;
        EXPECT_EQ(docketValue("SHD_STATUS", number).toInt(), c.statusAfter) << c.plant;
        EXPECT_EQ(rawQntRows(number), 2);
        ++number;
    }
}

TEST_P(ShdManagTest, BuildBatchQtyTakesThePlantsFirstUnitWhenTheDocketNamesNone) {
    mixOfB30();
    insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER"}, {kPlant, 1});
    // Unit 1's silos hold raw material 10 only: the split puts it there.
    insertRow("XQ_BU_SILOS",
              {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_PHISICAL_SILO_NUM", "BUS_WGH_CHN_NUM",
               "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT"},
              {kPlant, 1, 5, 15, 1, 10, 100});
    insertRow("XQ_PHIS_SILOS", {"PHS_PLANT", "PHS_NUM", "PHS_RAW_MAT_CODE"}, {kPlant, 15, 10});
    // The fourth argument is the docket's unit; 0 means that it names none, and the build falls
    // back on unit 1 inserted above.
    docket(50, 2, 1, 0);
    ASSERT_EQ(Build_Batch_Qty(kPlant, 50), "");
    // The code stored is the unit's own silo number BUS_NUM, 5, and not the physical silo 15.
    EXPECT_EQ(scalar(QStringLiteral("select SDQ_SILO_CODE from XQ_SHD_PQNT where SDQ_NUMBER = 50 and "
                                    "SDQ_RAW_MAT = 10"))
                  .toInt(),
              5);
}

SOVRANE_DB_TEST(ShdManagTest);
