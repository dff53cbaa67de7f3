/*
 * Builds the test plant in two stages. SetUp runs first and fills the database, the clock and the
 * ini; the two optional writers, putItemMix and putExtraWaterAddition, are left for a suite to
 * call afterwards. The rows agree with one another because they are generated from the same
 * sources: the material and channel tables below, batchUnits, trucks and the header's constants.
 * Every date is an offset from plantNow, so no row depends on the day the tests run. Adding a
 * unit, truck or material therefore changes several tables at once.
 */
#include "testsupport/plant_fixture.h"

#include "core/money/customer_debt.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"

#include <QDir>

namespace {

// One raw material with its place on the weighing channels, the same for every unit. Gravel, for
// example, is material 3 in silo 3, second on channel 1 behind Sand.
struct Material {
    int code; // raw material, and the physical silo that holds it
    const char* name;
    int channel; // weighing channel of the units' silo
    int logical; // place of the silo on its channel
};
// The plant's physical silos hold one raw material each; every unit draws on all four.
const Material kMaterials[] = {
    {1, "Cement", 2, 1},
    {2, "Sand", 1, 1},
    {3, "Gravel", 1, 2},
    {4, "Water", 3, 1},
};

// A line of the channel value table. Its line number is what Material::channel refers to.
struct Channel {
    int line;
    const char* name;
};
// Each channel used in kMaterials needs its line here: Sand and Gravel share 1, Cement is on 2 and
// Water on 3.
const Channel kChannels[] = {{1, "Aggregates"}, {2, "Cement"}, {3, "Water"}};

// Describes a unit by its link type. Type 11 has no case of its own and takes the default, as
// would a new type added to batchUnits without a case here.
QString unitName(int linkType) {
    switch (linkType) {
    case 1:
        return QStringLiteral("IP messages unit");
    case 2:
        return QStringLiteral("UL unit");
    case 3:
        return QStringLiteral("UDP unit");
    case 10:
        return QStringLiteral("File exchange unit");
    default:
        return QStringLiteral("Database unit");
    }
}

} // namespace

// Each entry is number, link type, settings type. Units 1 to 3 share settings type 1, so only the
// unit number keeps their trailer keys apart. SetUp derives the request numbers from this list
// too: 1001 to 1005.
QList<PlantTest::BatchUnit> PlantTest::batchUnits() {
    return {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 10, 10}, {5, 11, 0}};
}

// The order matters: putTrucks gives the first truck the earliest return, and putLoadRequest picks
// by position, so adding a truck changes which one each request gets.
QList<PlantTest::Truck> PlantTest::trucks() {
    return {{101, QStringLiteral("11-101"), QStringLiteral("Dan Levi")},
            {102, QStringLiteral("11-102"), QStringLiteral("Ori Katz")}};
}

// A constant, not a reading of the clock. SetUp sets the test clock from it, so the rows and the
// programs agree on the present.
DateTime PlantTest::plantNow() {
    return DateTime::encode(2025, 3, 4, 8, 0);
}

// A negative count gives a past moment: -60 is 07:00. The count is widened before the
// multiplication, so a large one does not overflow an int.
DateTime PlantTest::minutesFromNow(int minutes) {
    return plantNow().addMSecs(qint64(minutes) * 60000);
}

// The folder name carries unit 4, the number batchUnits gives to link type 10; the two have to
// change together. The closing slash becomes part of the stored Comm_Dir setting.
QString PlantTest::exchangeDir() const {
    return path(QStringLiteral("exchange/unit4")) + QLatin1Char('/');
}

// Runs before each test. A suite that overrides it has to call this one first, as the optional
// writers update rows made here.
void PlantTest::SetUp() {
    DbTest::SetUp();
    // A fatal failure in the base only leaves the base's own function, so without this check the
    // inserts would go on without a usable fixture.
    if (HasFatalFailure())
        return;
    clock->set(plantNow().toQDateTime());
    // The unit's settings record only stores the path; the folder itself has to be made here.
    QDir().mkpath(exchangeDir());
    putPlantTree();
    putSilosAndMaterials();
    putTrucks();
    putOrder();
    // GoogleTest calls SetUp on the finished object, so loadRequestStatus reaches the suite's
    // override.
    for (const BatchUnit& u : batchUnits())
        putLoadRequest(requestNumberOf(u.number), u.number, loadRequestStatus());
    putSettings();
    // Nothing read while the plant was written may stay cached.
    restartProcessState();
}

// Writes the plant, its dispatchers and, for each unit, a unit row, a terminal row and at most one
// settings record.
void PlantTest::putPlantTree() {
    Insert_Row("XQ_BR_PL",
               {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_ZONE", "B_P_CLEAN_OUT_TIME",
                "B_P_PERIOD_DEF_ID"},
               {kPlant, "North plant", "F", kCompany, kZone, 120, 0});
    // The master dispatcher names itself as its master; the next line, dispatcher 2, names
    // dispatcher 1.
    Put_Value_Line(3208, kMasterDispatcher, "Main dispatcher",
                   {{"MASTER_DISPATCHER", kMasterDispatcher}, {"ZONE", kZone}, {"Plant", kPlant}});
    Put_Value_Line(3208, kDispatcher, "North dispatcher",
                   {{"MASTER_DISPATCHER", kMasterDispatcher}, {"ZONE", kZone}, {"Plant", kPlant}});

    for (const BatchUnit& u : batchUnits()) {
        // The last three zeros are the modification book, the channel table and the error table.
        // With no channel table named, the unit falls to kChannelTable, which putSilosAndMaterials
        // fills.
        Insert_Row("XQ_BATCH_UNITS",
                   {"BTU_PLANT", "BTU_NUMBER", "BTU_LOAD_TIME", "BTU_UNIT_BATCH_TIME",
                    "BTU_SETUP_TIME_FOR_LOAD", "BTU_PROD_QNT_PER_HOUR", "BTU_DESCRIPTION",
                    "BTU_PRODUCTION_TYPE", "BTU_BATCH_SIZE", "BTU_MODIF_BOOK", "BTU_CHANNEL_TBL",
                    "BTU_ERROR_TBL"},
                   {kPlant, u.number, 30, 60, 120, 120.0, unitName(u.linkType), u.linkType, 3.0, 0, 0, 0});
        // The terminal repeats the unit's number, and its status range of 1 to 99 takes in the
        // default request status of 1.
        Insert_Row("XQ_BATCH_TERMINALS",
                   {"BTT_PLANT", "BTT_NUMBER", "BTT_DESCRIPTION", "BTT_SHD_PRINTER", "BTT_SHT_STATUS_FROM",
                    "BTT_SHT_STATUS_TO"},
                   {kPlant, u.number, QStringLiteral("Terminal %1").arg(u.number), 0, 1, 99});
        // Object type 0: Pellux reads the units' settings under no object type of its own.
        const TTrlrID key{u.number, 0, u.settingsType, 0, kPlant};
        // The link type chooses the fields, while the key above carries the settings type. A new
        // link type needs both to fit.
        switch (u.linkType) {
        case 1:
            // Ports are built from the unit number so that no two units share one: unit 1 gets
            // 5001, while unit 2 gets 5002 and local port 6002.
            Put_Trailer_Record(key, {{"IP_PORT", 5000 + u.number},
                                     {"IP_ADDR", "127.0.0.1"},
                                     {"INTERNAL_ID", u.number},
                                     {"ENABLE_BATCHS", true},
                                     {"MANUAL_ADDITIONS", false},
                                     {"SCALE_INFO", true}});
            break;
        case 2:
            Put_Trailer_Record(key, {{"IP_PORT", 5000 + u.number},
                                     {"LOCAL_IP_PORT", 6000 + u.number},
                                     {"TIME_OUT", 3000},
                                     {"IP_ADDR", "127.0.0.1"},
                                     {"UL_ID", "UL2"},
                                     {"INTERNAL_ID", u.number}});
            break;
        case 3:
            Put_Trailer_Record(key, {{"IP_PORT", 5000 + u.number},
                                     {"LOCAL_IP_PORT", 6000 + u.number},
                                     {"TIME_OUT", 3000},
                                     {"ENABLE_BATCHS", true},
                                     {"IP_ADDR", "127.0.0.1"},
                                     {"MANUAL_ADDITIONS", true}});
            break;
        case 10:
            Put_Trailer_Record(key, {{"SEND_TBL", 0},
                                     {"Comm_Dir", exchangeDir()},
                                     {"Send_Template", "send.tpl"},
                                     {"Send_FName", "load.txt"},
                                     {"RCV_Template", "receive.tpl"},
                                     {"RCV_FName", "produced.txt"},
                                     {"W_END_FNAME", "weighed.txt"},
                                     {"RCV_FILE_TYPE", 0}});
            break;
        default:
            break; // the database-linked unit has no link settings
        }
    }
}

// Writes three channel lines, then for each material its own row, its physical silo and one silo
// row per unit: four materials on five units make 20 unit silos.
void PlantTest::putSilosAndMaterials() {
    for (const Channel& c : kChannels)
        Put_Value_Line(kChannelTable, c.line, c.name, {});
    for (const Material& m : kMaterials) {
        Insert_Row(
            "XQ_RAW_MAT",
            {"RM_CODE", "RM_DESCRIPTION", "RM_IN_SILO", "RM_IS_WEIGHED", "RM_EXIT_WEIGH", "RM_ITEM_CODE"},
            {m.code, m.name, "T", "T", "F", QStringLiteral("RM%1").arg(m.code)});
        // The silo takes the material's code as its number, which the unit silos below rely on.
        // Each starts with 40000 of at most 60000.
        Insert_Row(
            "XQ_PHIS_SILOS",
            {"PHS_PLANT", "PHS_NUM", "PHS_DESCRIPTION", "PHS_RAW_MAT_CODE", "PHS_RAW_MAT_QNT", "PHS_MAX_QNT"},
            {kPlant, m.code, QStringLiteral("Silo %1").arg(m.name), m.code, 40000.0, 60000.0});
        // The silo number, physical silo and raw material are all the material's code. The place
        // on the channel also serves as the weighing order, so Sand (1) comes before Gravel (2) on
        // channel 1.
        for (const BatchUnit& u : batchUnits())
            Insert_Row("XQ_BU_SILOS",
                       {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_PHISICAL_SILO_NUM", "BUS_LOGICAL_NUM",
                        "BUS_DESCRIPTION", "BUS_WGH_CHN_NUM", "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT",
                        "BUS_WGH_ORDER", "BUS_PROD_MULT", "BUS_PROD_DIV"},
                       {kPlant, u.number, m.code, m.code, m.logical, m.name, m.channel, m.code, 100,
                        m.logical, 1, 1});
    }
}

// Each truck gets a master row and a work-plan row, joined by the truck's id.
void PlantTest::putTrucks() {
    int sinceReturn = 60;
    for (const Truck& t : trucks()) {
        Insert_Row(
            "XQ_TRUCKS",
            {"TRU_ID", "TRU_NO", "TRU_DRIVER_CODE", "TRU_DRIVER_NAME", "TRU_NET_QNT", "TRU_TYPE",
             "TRU_MAX_WEIGHT", "TRU_TARA_WEIGHT", "TRU_CLEAN_TIME", "TRU_WASH_TIME", "TRU_STATUS",
             "TRU_DEF_PLANT", "TRU_DEF_DISPATCHER"},
            {t.id, t.number, 0, t.driver, 10.0, 0, 32000.0, 12000.0, 300, 600, 0, kPlant, kDispatcher});
        // At the plant with no trip; the first truck came back earlier.
        Insert_Row("XQ_TRC_WORK_PLAN",
                   {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_SD_PLANT", "TWP_SD_NUMBER",
                    "TWP_LAST_RETURN", "TWP_OUT_OF_PLANT", "TWP_DATE", "TWP_DISPATCHER", "TWP_CHECKIN_PLANT",
                    "TWP_DRIVER_NAME", "TWP_ORDER_PLANT", "TWP_ORDER_NUMBER", "TWP_TRIPS"},
                   {t.id, 0, 0, kPlant, 0, 0, minutesFromNow(-sinceReturn).days(), "F",
                    plantNow().datePart().days(), kDispatcher, kPlant, t.driver, 0, 0, 0});
        // Halving the minutes spaces the returns: truck 101 came back 60 minutes ago, at 07:00,
        // and truck 102 30 minutes ago, at 07:30.
        sinceReturn /= 2;
    }
}

// The order is requested for 09:00, with its next supply due at 08:30. It is written twice, as the
// order and as its queue entry, and the plant, number, dispatcher and requested date must match in
// both.
void PlantTest::putOrder() {
    const DateTime requested = minutesFromNow(60);
    const DateTime nextSupply = minutesFromNow(30);
    const int priority = 5;
    // Status 10 is an order being supplied, so it stands in the supply queue.
    Insert_Row("XQ_ORDERS", {"COR_PLANT",     "COR_NUMBER",       "COR_CREATE_DATE", "COR_DISPATCHER",
                             "COR_REQ_DATE",  "COR_FREQ",         "COR_PRIORITY",    "COR_CUST_CODE",
                             "COR_CONTRACT",  "COR_SITE",         "COR_DESTINATION", "COR_ITEM",
                             "COR_PROD_ITEM", "COR_QNT",          "COR_QNT_SUPP",    "COR_CURR_QNT",
                             "COR_LOAD_NUM",  "COR_STATUS",       "COR_ACTIVE",      "COR_AUTO_DISPATCH_MODE",
                             "COR_REQ_PLANT", "COR_WALKIN_BRANCH"},
               {kPlant,
                kOrder,
                plantNow().addDays(-1).days(),
                kDispatcher,
                requested.days(),
                20,
                priority,
                kCustomer,
                0,
                kSite,
                kDestination,
                kItem,
                kItem,
                kOrderQnt,
                0.0,
                0.0,
                0,
                10,
                "T",
                "F",
                kPlant,
                0});
    // The priority key is computed from the same priority and next supply time that the two rows
    // store, so changing either variable keeps them consistent.
    Insert_Row("XQ_ACTIVE_ORDER",
               {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_REQ_DATE", "ACO_REQ_PLANT",
                "ACO_NEXT_SUPP_REQ", "ACO_CALC_PRIORITY", "ACO_ACTIVE"},
               {kPlant, kOrder, kDispatcher, requested.days(), kPlant, nextSupply.days(),
                Calc_Order_Priority(priority, nextSupply), "T"});
}

// Number 40 links the book, its version 1, the operation and the value line. The version is dated
// 22 February, ten days before the test clock, so it has already begun. SetUp does not call this.
void PlantTest::putExtraWaterAddition() {
    Insert_Row("XQ_MODIF_BOOKS", {"MBK_NO", "MBK_OPER_TYPE"}, {40, "F"});
    Insert_Row("XQ_MODIF_TICKETS", {"MDT_NO", "MDT_VER", "MDT_ACTIVE_DATE"},
               {40, 1, plantNow().addDays(-10).days()});
    Insert_Row("XQ_MODIF_OPERATIONS",
               {"MDO_NO", "MDO_VER", "MDO_ITEM_MASK", "MDO_RAW_MAT_GRP", "MDO_MODIF_TYPE", "MDO_MODIF"},
               {40, 1, kItem, 4, "F", 10.0});
    Put_Value_Line(3205, 7, "Extra water", {{"OPERATION_BOOK_NUMBER", 40}});
}

// Writes the row with no docket made and batch book 0, whatever status is passed; a suite that
// needs more for a later stage has to update the row.
void PlantTest::putLoadRequest(int number, int unit, int status) {
    // The remainder spreads the requests over the trucks: units 1, 3 and 5 get position 1, truck
    // 102, and units 2 and 4 get truck 101.
    const Truck truck = trucks().at(unit % trucks().size());
    // Values are matched to columns by position. The request number is stored in SDT_DATE, while
    // the actual date goes to SDT_REQ_DATE; the unit fills both the terminal and the production
    // unit, as they share numbers.
    Insert_Row("XQ_SHD_TEMP", {"SDT_DISPATCHER",
                               "SDT_DATE",
                               "SDT_REQ_PLANT",
                               "SDT_PHYSICAL_NUM",
                               "SDT_REQ_BATCH_TERMINAL",
                               "SDT_PROD_UNIT",
                               "SDT_REQ_DATE",
                               "SDT_WALKIN_CUST_BR",
                               "SDT_CUST_CODE",
                               "SDT_CONTRACT",
                               "SDT_SITE",
                               "SDT_DEST_NUM",
                               "SDT_ORDER_PLANT",
                               "SDT_ORDER_NO",
                               "SDT_ITEM",
                               "SDT_ITEM_PROD",
                               "SDT_QNT",
                               "SDT_QNT_PROD",
                               "SDT_TRUCK_NO",
                               "SDT_TRUCK_ID",
                               "SDT_DRIVER_NAME",
                               "SDT_STATUS",
                               "SDT_BATCH_BOOK",
                               "SDT_SHD_CREATED",
                               "SDT_SHD_PLANT",
                               "SDT_SHD_NUM",
                               "SDT_ERR_CODE"},
               {kDispatcher,
                number,
                kPlant,
                0,
                unit,
                unit,
                plantNow().days(),
                0,
                kCustomer,
                0,
                kSite,
                kDestination,
                kPlant,
                kOrder,
                kItem,
                kItem,
                kLoadQnt,
                kLoadQnt,
                truck.number,
                truck.id,
                truck.driver,
                status,
                0,
                "F",
                0,
                0,
                0});
}

void PlantTest::putSettings() {
    const QString concrete = QStringLiteral("CONCRETE");
    Put_INI(concrete, QStringLiteral("Plant"), QString::number(kPlant));
    Put_INI(concrete, QStringLiteral("Dispatcher"), QString::number(kDispatcher));
    Put_INI(concrete, QStringLiteral("BATCH_TERMINAL"), QStringLiteral("0"));
    // 11 is the link type of unit 5 in batchUnits.
    Put_INI(concrete, QStringLiteral("KELVANE_BU_TYPE"), QStringLiteral("11"));
    Put_INI(concrete, QStringLiteral("P_Timer"), QStringLiteral("1000"));
    Put_INI(concrete, QStringLiteral("Comm_Stat_File"), QStringLiteral("comm_stat.txt"));
    // The board's views of its orders, trucks, dockets and load requests, as the installation ships them.
    const QString shipped = sourceDir() + QStringLiteral("/data/install/sovrane.ini");
    // The view table numbers are copied from the shipped ini in the source tree, so a change to
    // that file reaches the tests without an edit here.
    for (const char* key :
         {"DISP_AORDER_VIEW_TBL", "DISPATCH_W_Plan_tbl", "DISPATCH_SDK_TBL_NO", "SHD_TEMP_VIEW_TBL"})
        Put_INI(concrete, QString::fromLatin1(key),
                Read_INI_Entry(concrete, QString::fromLatin1(key), shipped));
    Put_INI(QStringLiteral("GENERAL"), QStringLiteral("Branch"), QString::number(kPlant));
    // No head-office exchange: an interval below 1 starts no transfer.
    Put_INI(QStringLiteral("XJT_FTP"), QStringLiteral("Interval"), QStringLiteral("0"));
    Put_INI(QStringLiteral("XJT_FTP"), QStringLiteral("LCLDIR"),
            path(QStringLiteral("exchange")) + QLatin1Char('/'));
}

// Call it after SetUp and after any extra putLoadRequest: it updates rows that already exist, and
// a request added later keeps batch book 0.
void PlantTest::putItemMix() {
    // Indexed by raw material code, so position 0 is only a filler: Cement gets group 2, Sand and
    // Gravel 1, Water 3.
    const int groups[] = {0, 2, 1, 1, 3};
    for (int rm = 1; rm <= 4; ++rm)
        exec(QStringLiteral("update XQ_RAW_MAT set RM_GROUP = %1, RM_USAGE_UNIT = 4, RM_MIX_UNIT = 4, "
                            "RM_STOCK_UNIT = 4 where RM_CODE = %2")
                 .arg(groups[rm])
                 .arg(rm));
    Insert_Row("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_GRADE_TYPE"}, {1, 0});
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_WEIGH_ON_EXIT"}, {kItem, "Concrete B30", "F"});
    // The mix's key is book, customer, site, item, plant, unit and version. The component rows
    // below repeat it, so a change to one has to be made in both.
    Insert_Row("XQ_BBK_MIX_TICKETS",
               {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE", "BBM_BASE_ITEM", "BBM_WEIGH_ORDER",
                "BBM_GRD_SPEC"},
               {1, 0, 0, kItem, 0, 0, 1, plantNow().addDays(-10).days(), "", 0, 0});
    const std::pair<int, double> comps[] = {{1, 300}, {2, 800}, {3, 1000}, {4, 150}};
    // Quantities are per unit of product, so a load of 8 calls for 8 x 300 = 2400 of Cement.
    for (const auto& [rm, qnt] : comps)
        Insert_Row("XQ_BBK_MIX_COMP",
                   {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                    "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                   {1, 0, 0, kItem, 0, 0, 1, rm, 0, qnt});
    exec("update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1");
    Put_Value_Line(3100, 0, "No grading", {{"SCREENS_TBL", 0}, {"DESIGN", ""}});
    // These rows came after SetUp's own restart, so anything cached since then has to be dropped
    // again.
    restartProcessState();
}
