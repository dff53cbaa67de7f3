// The shared test plant: on either database kind every table it writes reads back as the plant it
// describes, and the readers the plant program and the board share find their plant in it.

#include "core/dispatch/trip_times.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/trucks/trucks.h"
#include "core/values/value_readers.h"
#include "testsupport/plant_fixture.h"

#include <variant>

// Checks the test plant that other suites build on, so that a fault in its data shows here first.
// The first test reads the tables with plain SQL, the later ones go through the program's own
// readers for settings, trucks and unit links. The readers report trouble as messages, so an empty
// message list is part of the result. A second suite at the end changes the status of the load
// requests and checks that the rest of the fixture follows it.
class PlantFixture : public PlantTest {};

TEST_P(PlantFixture, EveryTableItWroteReadsBack) {
    // expected is text because counts and names are both compared as strings, so one table of
    // cases serves both.
    struct Case {
        const char* what;
        const char* sql;
        QString expected;
    };
    // Joins check that rows meant to meet do: a unit's silo over the physical silo of its raw
    // material, a request on its unit's terminal for the order.
    const Case cases[] = {
        {"plant", "select B_P_NAME from XQ_BR_PL where B_P_NUM = 7 and B_P_ZONE = 1", "North plant"},
        {"dispatchers", "select count(*) from XQVALUES where TABLEID = 3208 and LINEID in (1, 2)", "2"},
        {"batch units of every link type",
         "select sum(BTU_PRODUCTION_TYPE) from XQ_BATCH_UNITS where BTU_PLANT = 7 and BTU_NUMBER between 1 "
         "and 5",
         "27"},
        {"link settings of the linked units",
         "select count(*) from XQ_TRLR_DATA t join XQ_BATCH_UNITS u on u.BTU_PLANT = t.OBJECT_BRANCH and "
         "u.BTU_NUMBER = t.OBJECT_CODE where t.OBJECT_TYPE_9001 = 0 and t.RECORD_ID = 0 and "
         "t.RECORD_TYPE = case when u.BTU_PRODUCTION_TYPE = 10 then 10 else 1 end",
         "4"},
        {"terminals",
         "select count(*) from XQ_BATCH_TERMINALS where BTT_PLANT = 7 and BTT_SHT_STATUS_TO = 99", "5"},
        {"unit silos",
         "select count(*) from XQ_BU_SILOS b join XQ_PHIS_SILOS p on p.PHS_PLANT = b.BUS_PLANT and "
         "p.PHS_NUM = b.BUS_PHISICAL_SILO_NUM and p.PHS_RAW_MAT_CODE = b.BUS_RAW_MAT where b.BUS_PLANT = 7",
         "20"},
        {"physical silos",
         "select count(*) from XQ_PHIS_SILOS p join XQ_RAW_MAT r on r.RM_CODE = p.PHS_RAW_MAT_CODE "
         "where p.PHS_PLANT = 7 and r.RM_IN_SILO = 'T'",
         "4"},
        {"raw materials", "select RM_DESCRIPTION from XQ_RAW_MAT where RM_CODE = 4", "Water"},
        {"weighing channels",
         "select count(*) from XQVALUES where TABLEID = 3570 and LINEID in "
         "(select distinct BUS_WGH_CHN_NUM from XQ_BU_SILOS)",
         "3"},
        {"trucks", "select count(*) from XQ_TRUCKS where TRU_DEF_PLANT = 7 and TRU_DEF_DISPATCHER = 2", "2"},
        {"work plan, longest back first",
         "select TWP_TRUCK_ID from XQ_TRC_WORK_PLAN where TWP_SERIAL = 0 and TWP_STATUS = 0 and TWP_PLANT = "
         "7 "
         "order by TWP_LAST_RETURN",
         "101"},
        {"order",
         "select COR_QNT from XQ_ORDERS where COR_PLANT = 7 and COR_NUMBER = 501 and COR_ACTIVE = 'T'", "30"},
        {"supply queue",
         "select ACO_ACTIVE from XQ_ACTIVE_ORDER where ACO_PLANT = 7 and ACO_NUMBER = 501 and ACO_DISPATCHER "
         "= 2",
         "T"},
        {"load requests",
         "select count(*) from XQ_SHD_TEMP s join XQ_BATCH_TERMINALS t on t.BTT_PLANT = s.SDT_REQ_PLANT and "
         "t.BTT_NUMBER = s.SDT_REQ_BATCH_TERMINAL where s.SDT_PROD_UNIT = t.BTT_NUMBER and s.SDT_STATUS = 1 "
         "and "
         "s.SDT_ORDER_PLANT = 7 and s.SDT_ORDER_NO = 501 and s.SDT_DISPATCHER = 2",
         "5"},
    };
    // A row without its partner drops out of a join and lowers the count. The link settings give 4
    // for five units because the database-linked unit has none, and the 20 unit silos match 5
    // units over 4 physical silos.
    for (const Case& c : cases)
        EXPECT_EQ(scalar(QLatin1String(c.sql)).toString(), c.expected) << c.what;
}

TEST_P(PlantFixture, TheSharedReadersFindThePlant) {
    // The program's clock must stand at the plant's own time, or times in the plant's rows would
    // not fit the readers' idea of now.
    EXPECT_EQ(Now().toQDateTime(), plantNow().toQDateTime());
    EXPECT_EQ(Get_INI_Int("CONCRETE", "Plant", 0, true), kPlant);
    EXPECT_EQ(Get_INI_Int("CONCRETE", "Dispatcher", 0, true), kDispatcher);
    EXPECT_EQ(Get_INI_Int("GENERAL", "Branch", 0, true), kPlant);
    // The setting ends in a slash, which path() does not add.
    EXPECT_EQ(Get_INI("XJT_FTP", "LCLDIR"), path("exchange") + "/");
    // The board's view keys name views the fresh database holds.
    for (const char* key :
         {"DISP_AORDER_VIEW_TBL", "DISPATCH_W_Plan_tbl", "DISPATCH_SDK_TBL_NO", "SHD_TEMP_VIEW_TBL"}) {
        // The default 0 makes a missing key fail the next check instead of passing as a view
        // number.
        const int view = Get_INI_Int("CONCRETE", key, 0, true);
        EXPECT_GT(view, 0) << key;
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*) from XQTBLDEF where TABLEID = %1").arg(view)).toInt(), 1)
            << key;
    }

    QString name;
    Get_Branch_Name(kPlant, name);
    EXPECT_EQ(name, "North plant");
    // Both start at 0, so a reader that reports success without writing a value is noticed.
    int master = 0, plant = 0;
    EXPECT_TRUE(Get_Val_Fld_Int(3208, kDispatcher, "MASTER_DISPATCHER", master));
    EXPECT_TRUE(Get_Val_Fld_Int(3208, kDispatcher, "Plant", plant));
    EXPECT_EQ(master, kMasterDispatcher);
    EXPECT_EQ(plant, kPlant);

    // Every unit batches 60 s a cube after 120 s of setup and loads 30 s a cube: 8 cubes take 840 s.
    EXPECT_EQ(Get_Production_Time(0, kPlant, 0, kLoadQnt), 840);
    TruckDetails truck;
    // Ends the test if the truck is not found, as the fields read below would then mean nothing.
    ASSERT_TRUE(Get_Truck_Details("11-102", truck));
    EXPECT_EQ(truck.id, 102);
    EXPECT_EQ(truck.driverName, "Ori Katz");
    EXPECT_EQ(truck.netQnt, 10.0);
    // One check for the calls above: none of them may have reported a problem.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(PlantFixture, EachUnitFindsItsLinkSettings) {
    struct Case {
        int unit;
        int recordType;
        const char* field;
        // The type held here also chooses the reader: an int is read with Get_Trlr_Int, a text
        // with Get_Trlr_Str.
        std::variant<int, QString> expected;
    };
    // Unit 4 exchanges files and keeps its settings under record type 10; units 1 to 3 use type 1.
    // The record type must match the unit, or the reader finds no settings.
    const Case cases[] = {
        {1, 1, "IP_PORT", 5001},
        {1, 1, "IP_ADDR", QStringLiteral("127.0.0.1")},
        {2, 1, "UL_ID", QStringLiteral("UL2")},
        {2, 1, "TIME_OUT", 3000},
        {3, 1, "LOCAL_IP_PORT", 6003},
        {4, 10, "Comm_Dir", exchangeDir()},
        {4, 10, "RCV_FName", QStringLiteral("produced.txt")},
        {4, 10, "RCV_FILE_TYPE", 0},
    };
    for (const Case& c : cases) {
        // get_if gives null when the case holds a text, which leads to the other branch.
        if (const int* number = std::get_if<int>(&c.expected)) {
            // None of the cases expects -7, so a value left untouched cannot pass, not even for
            // RCV_FILE_TYPE, where 0 is expected.
            int value = -7;
            EXPECT_TRUE(Get_Trlr_Int(c.unit, 0, c.recordType, value, c.field, kPlant, 0)) << c.field;
            EXPECT_EQ(value, *number) << c.unit << " " << c.field;
        } else {
            QString value;
            EXPECT_TRUE(Get_Trlr_Str(c.unit, 0, c.recordType, value, c.field, kPlant, 0)) << c.field;
            EXPECT_EQ(value, std::get<QString>(c.expected)) << c.unit << " " << c.field;
        }
    }
    // Has to come before the failing read below, which leaves a report of its own.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();

    // The database-linked unit has no settings record: the reader's default and its report.
    int port = 0;
    // On failure the reader returns false and still writes to port: the 0 becomes -1. A caller
    // that ignores the result therefore works with -1, not with its own starting value.
    EXPECT_FALSE(Get_Trlr_Int(5, 0, 1, port, "IP_PORT", kPlant, 0));
    EXPECT_EQ(port, -1);
}

SOVRANE_DB_TEST(PlantFixture);

// A suite asks for the stage its loads are at; the plant is the same.
class PreparedPlant : public PlantTest {
protected:
    // Replaces the status the fixture gives its load requests, which is 1 in the suite above, as
    // its load request case shows.
    int loadRequestStatus() const override { return 99; }
};

TEST_P(PreparedPlant, ItsLoadRequestsStandAtTheStatusAsked) {
    // There is one request for each batch unit, so the count must equal the number of units.
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_TEMP where SDT_STATUS = 99").toInt(),
              int(batchUnits().size()));
    // Together with the count above this proves that no request kept another status. It must run
    // before the next call, which adds a request with status 10000.
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_TEMP where SDT_STATUS <> 99").toInt(), 0);
    // The query below shows where the arguments go: 2001 is the request's SDT_DATE, 5 its
    // production unit and 10000 its status. The status given here is stored as it is, and the
    // override's 99 does not replace it.
    putLoadRequest(2001, 5, 10000);
    EXPECT_EQ(scalar("select SDT_PROD_UNIT from XQ_SHD_TEMP where SDT_DISPATCHER = 2 and SDT_DATE = 2001 and "
                     "SDT_STATUS = 10000")
                  .toInt(),
              5);
}

SOVRANE_DB_TEST(PreparedPlant);
