// The docket step on the test plant: a produced load request becomes its docket once, whatever runs
// the step again, and the load's rows, truck, order and customer follow it once.

#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "core/values/value_readers.h"
#include "plant/plant_context.h"
#include "plant/ship_dockets.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/value_lines.h"

#include <QFile>

namespace {

class ShipDockets : public PlantTest {
protected:
    static constexpr int kDocket = 5001;

    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        // The plant server logs what it cannot do.
        Set_Value_Err_Msg_Mode(1);
    }

    // The request of the unit, produced with the docket number given.
    int produce(int unit, int docket, const QString& more = QString()) {
        const int req = requestNumberOf(unit);
        setRequest(req, QStringLiteral("SDT_STATUS = 10000, SDT_SHD_PLANT = %1, SDT_SHD_NUM = %2, "
                                       "SDT_TRANSPORTER = 1, SDT_SHD_CREATED = 'F'")
                            .arg(kPlant)
                            .arg(docket));
        if (!more.isEmpty())
            setRequest(req, more);
        return req;
    }
    void setRequest(int number, const QString& assignments) {
        exec(QStringLiteral("update XQ_SHD_TEMP set %1 where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                 .arg(assignments)
                 .arg(kDispatcher)
                 .arg(number));
    }
    QVariant docket(int number, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_SHIP_DOCK where SHD_PLANT = %2 and SHD_NUMBER = %3")
                          .arg(QLatin1String(column))
                          .arg(kPlant)
                          .arg(number));
    }
    QVariant request(int number, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_SHD_TEMP where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                          .arg(QLatin1String(column))
                          .arg(kDispatcher)
                          .arg(number));
    }
    QVariant order(const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_ORDERS where COR_PLANT = %2 and COR_NUMBER = %3")
                          .arg(QLatin1String(column))
                          .arg(kPlant)
                          .arg(kOrder));
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    int dockets() { return count("select count(*) from XQ_SHIP_DOCK"); }
    bool errorLogged(const QString& text) { return !readLines(path("err.log")).filter(text).isEmpty(); }
};

} // namespace

TEST_P(ShipDockets, ProducedRequestBecomesOneDocket) {
    struct Case {
        const char* name;
        bool online;
        int unit;
        bool rowDeleted; // else it stays with its docket built
    };
    const Case cases[] = {
        {"online the row stays for the unit and the head office", true, 1, false},
        {"offline the row goes", false, 2, true},
        {"offline a database-linked unit's row waits for its end report", false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        exec("update XQ_ORDERS set COR_LOAD_NUM = 0, COR_QNT_SUPP = 0, COR_PROD_QTY_SUPP = 0");
        const int number = kDocket + c.unit;
        const int req = produce(c.unit, number);
        EXPECT_EQ(Do_Shd(c.online), QStringLiteral("Building Ship Doc. #7/%1").arg(number))
            << readLines(path("err.log")).join("\n").toStdString();
        // A second pass finds nothing to build.
        EXPECT_EQ(Do_Shd(c.online), QString());
        EXPECT_EQ(dockets(), 1);
        EXPECT_EQ(order("COR_LOAD_NUM").toInt(), 1);
        EXPECT_DOUBLE_EQ(order("COR_QNT_SUPP").toDouble(), kLoadQnt);
        EXPECT_EQ(docket(number, "SHD_LOAD_NUM").toInt(), 1);
        EXPECT_DOUBLE_EQ(docket(number, "SHD_QNT").toDouble(), kLoadQnt);
        if (c.rowDeleted) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)),
                      0);
        } else {
            EXPECT_EQ(request(req, "SDT_SHD_CREATED").toString(), "T");
            exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(req));
        }
    }
}

TEST_P(ShipDockets, StatusTripAndDate) {
    struct Case {
        const char* name;
        QString request;
        int status;
        bool tripStarted;
        bool datedByRequest;
    };
    const Case cases[] = {
        {"no transporter closes at once", "SDT_TRANSPORTER = 0", 9, false, false},
        {"no truck closes at once", "SDT_TRUCK_ID = 0", 9, false, false},
        {"a produced load", "SDT_STATUS = 10000", 1, true, false},
        {"a load not yet reported produced", "SDT_STATUS = 9999", 0, true, false},
        {"an outside supplier's load", "SDT_STATUS = 200, SDT_EXTERNAL_SUPP = 4", 1, true, true},
    };
    // The trucks report to the tracking server, so the step announces the trip and moves no status.
    Plant().settings.Truck_Tracking_Mode = 2;
    exec("update XQ_TRC_WORK_PLAN set TWP_GPS_CODE = 40");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        exec("update XQ_TRC_WORK_PLAN set TWP_TRIPS = 0, TWP_SD_NUMBER = 0");
        const int req =
            produce(1, kDocket,
                    c.request + ", SDT_REQ_DATE = " + QString::number(minutesFromNow(-90).days(), 'g', 17));
        QList<int> announced;
        ShipDockLinks links;
        links.startTrip = [&](int plant, int number, int flag) { announced << plant << number << flag; };
        Do_Shd(true, links);
        EXPECT_EQ(docket(kDocket, "SHD_STATUS").toInt(), c.status);
        EXPECT_EQ(announced, c.tripStarted ? QList<int>({kPlant, kDocket, 1}) : QList<int>());
        const int truck = request(req, "SDT_TRUCK_ID").toInt();
        EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_TRC_WORK_PLAN where TWP_SD_NUMBER = %1 and "
                                       "TWP_TRIPS = 1 and TWP_TRUCK_ID = %2")
                            .arg(kDocket)
                            .arg(truck)) == 1,
                  c.tripStarted);
        EXPECT_EQ(errorLogged("SHIP DOCK 5001 CLOSED: TRANSPORTER="), c.status == 9);
        if (c.datedByRequest)
            EXPECT_NEAR(docket(kDocket, "SHD_DATE").toDouble(), minutesFromNow(-90).days(), 1e-6);
        else
            EXPECT_NEAR(docket(kDocket, "SHD_DATE").toDouble(), plantNow().days(), 1e-3);
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(req));
        putLoadRequest(req, 1, 1);
        QFile::remove(path("err.log"));
    }
}

TEST_P(ShipDockets, LoadRowsMoveOntoTheDocket) {
    const int req = produce(2, kDocket, "SDT_DRIVER_CODE = 0, SDT_DRIVER_NAME = 'Guest driver'");
    Insert_Row("XQ_SHD_BATCH_QNT", {"SBQ_PLANT", "SBQ_SHD_NUMBER", "SBQ_BATCH_ID", "SBQ_SILO", "SBQ_RM_CODE"},
               {-kDispatcher, -req, 1, 1, 1});
    Insert_Row("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_SILO_CODE", "SDQ_REAL_QNT"},
               {-kDispatcher, -req, 1, 1, 300.0});
    Insert_Row("XQ_SHDT_ADDITION",
               {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_ITEM", "SDAT_QNT",
                "SDAT_MANUAL"},
               {kDispatcher, req, "A", 1, "PUMP", 1.0, 0});
    Insert_Row("XQ_SHDT_ADDITION",
               {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_ITEM", "SDAT_QNT",
                "SDAT_MANUAL"},
               {kDispatcher, req, "A", 2, "WAIT", 1.0, 1});
    Do_Shd(true);
    EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_SHD_BATCH_QNT where SBQ_PLANT = %1 and "
                                   "SBQ_SHD_NUMBER = %2")
                        .arg(kPlant)
                        .arg(kDocket)),
              1);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from XQ_SHD_PQNT where SDQ_PLANT = %1 and SDQ_NUMBER = %2")
                  .arg(kPlant)
                  .arg(kDocket)),
        1);
    EXPECT_EQ(scalar("select SDD_DRIVER_NAME from XQ_SHD_DRIVERS where SDD_NUMBER = 5001").toString(),
              "Guest driver");
    // Only the addition not entered by hand goes onto the docket, and it leaves the request.
    EXPECT_EQ(
        scalar("select SDA_ITEM from XQ_SHD_ADDITION where SDA_NUMBER = 5001 and SDA_CODE = 1").toString(),
        "PUMP");
    EXPECT_EQ(count("select count(*) from XQ_SHD_ADDITION where SDA_CODE = 2"), 0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from XQ_SHDT_ADDITION where SDAT_DATETIME = %1").arg(req)), 1);
}

TEST_P(ShipDockets, OrderFollowUp) {
    struct Case {
        const char* name;
        QString order;
        QString request;
        int loadNum;
        double totalSupplied;
        bool closed;
    };
    const Case cases[] = {
        {"the load that reaches an order of exact quantity closes it",
         "COR_QNT_SUPP = 24, COR_LOAD_NUM = 3, "
         "COR_TERMINATION = '='",
         "", 4, 32, true},
        {"an order to be exceeded closes too", "COR_QNT_SUPP = 24, COR_LOAD_NUM = 3, COR_TERMINATION = '>'",
         "", 4, 32, true},
        {"an open-ended order stays", "COR_QNT_SUPP = 24, COR_LOAD_NUM = 3, COR_TERMINATION = '+'", "", 4, 32,
         false},
        {"a walk-in branch's order stays",
         "COR_QNT_SUPP = 24, COR_LOAD_NUM = 3, COR_TERMINATION = '=', "
         "COR_WALKIN_BRANCH = 2",
         "", 4, 32, false},
        {"a load short of the quantity", "COR_QNT_SUPP = 8, COR_LOAD_NUM = 1, COR_TERMINATION = '='", "", 2,
         16, false},
        {"a request without an order counts alone", "COR_QNT_SUPP = 24, COR_LOAD_NUM = 3", "SDT_ORDER_NO = 0",
         1, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        exec("update XQ_ORDERS set COR_STATUS = 10, COR_ACTIVE = 'T', COR_WALKIN_BRANCH = 0");
        exec("update XQ_ORDERS set " + c.order);
        exec("update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'T'");
        const int req =
            produce(1, kDocket, c.request.isEmpty() ? QStringLiteral("SDT_BATCHER = 0") : c.request);
        Do_Shd(true);
        EXPECT_EQ(docket(kDocket, "SHD_LOAD_NUM").toInt(), c.loadNum);
        EXPECT_DOUBLE_EQ(docket(kDocket, "SHD_TOTAL_QTY_SUPP").toDouble(), c.totalSupplied);
        EXPECT_EQ(order("COR_STATUS").toInt() == 100, c.closed);
        EXPECT_EQ(scalar("select ACO_ACTIVE from XQ_ACTIVE_ORDER").toString() == "C", c.closed);
        if (c.closed) {
            EXPECT_EQ(order("COR_UPDATE_CENTER").toString(), "G");
        }
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(req));
        putLoadRequest(req, 1, 1);
    }
}

TEST_P(ShipDockets, FailingRequestWaitsAndOthersGoOn) {
    // A docket of that number already exists: the request's insert fails.
    Insert_Row("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_STATUS", "SHD_ITEM"},
               {kPlant, kDocket, 0, kItem});
    Set_Value_Err_Msg_Mode(1);
    const int bad = produce(1, kDocket);
    const int good = produce(2, kDocket + 1);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Do_Shd(true);
        EXPECT_EQ(request(bad, "SDT_SHD_CREATED").toString(), "F") << "waits for the next pass";
        EXPECT_EQ(request(good, "SDT_SHD_CREATED").toString(), "T");
        EXPECT_EQ(dockets(), 2);
        EXPECT_EQ(order("COR_LOAD_NUM").toInt(), 1) << "only the good load counts";
    }
    EXPECT_TRUE(errorLogged("Error on DO_SHD:"));
}

TEST_P(ShipDockets, PrintsOnTheTerminalsPrinterAfterTheCommit) {
    // A terminal's printer is stored by its number.
    exec("update XQ_BATCH_TERMINALS set BTT_SHD_PRINTER = 100 + BTT_NUMBER");
    exec("insert into XQ_BATCH_TERMINALS (BTT_PLANT, BTT_NUMBER, BTT_SHD_PRINTER) values (7, 0, 50)");
    struct Case {
        int terminal;
        QString printer;
    };
    const Case cases[] = {{10003, "103"}, {-4, "50"}, {2, "102"}, {9, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        exec("delete from XQ_SHIP_DOCK");
        const int req = produce(1, kDocket, QStringLiteral("SDT_REQ_BATCH_TERMINAL = %1").arg(c.terminal));
        QString printed;
        int docketsSeen = -1;
        ShipDockLinks links;
        links.print = [&](int, int number, const QString& printer) {
            printed = printer + "#" + QString::number(number);
            docketsSeen = dockets();
        };
        Do_Shd(true, links);
        EXPECT_EQ(printed, c.printer + "#5001");
        EXPECT_EQ(docketsSeen, 1);
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(req));
        putLoadRequest(req, 1, 1);
    }
}

TEST_P(ShipDockets, WeighedQuantityAndFixedPrices) {
    if (count(QStringLiteral("select count(*) from XQ_ITEMS where ITEM_CODE = '%1'").arg(kItem)) == 0)
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {kItem, "Concrete B30"});
    exec(QStringLiteral("update XQ_ITEMS set ITM_WEIGH_ON_EXIT = 'T' where ITEM_CODE = '%1'").arg(kItem));
    // The scale weighs in kilograms: the docket holds tonnes. The fixed prices travel in the water
    // columns of the request.
    produce(1, kDocket,
            "SDT_TOTAL_WGT = 31500, SDT_TARA_WGT = 12000, SDT_FIXED_PRICE = 'T', SDT_TRIM_WATER = 55.5, "
            "SDT_FIXED_TRANS_PRICE = 'T', SDT_ADD_WATER_ON_SITE = 120.25, SDT_PROD_TRIM_WATER_RATIO = 2");
    Do_Shd(true);
    EXPECT_DOUBLE_EQ(docket(kDocket, "SHD_QNT").toDouble(), 19.5);
    EXPECT_EQ(docket(kDocket, "SHD_TARA_WGT").toInt(), 12000);
    EXPECT_EQ(docket(kDocket, "SHD_FIXED_PRICE").toString(), "T");
    EXPECT_EQ(docket(kDocket, "SHD_FIXED_TRANS_PRICE").toString(), "T");
    EXPECT_NEAR(docket(kDocket, "SHD_PROD_TRIM_WATER").toDouble(), 2 * (120.25 + 55.5), 1e-9);
    EXPECT_DOUBLE_EQ(order("COR_QNT_SUPP").toDouble(), 19.5) << "the order counts the weighed quantity";
}

TEST_P(ShipDockets, OldRequestsAreRemovedButNotAnUnbuiltLoad) {
    const QString twoDaysAgo = QString::number(plantNow().addDays(-2).days(), 'g', 17);
    const int old = requestNumberOf(1), unbuilt = requestNumberOf(2), fresh = requestNumberOf(3);
    setRequest(old, "SDT_REQ_DATE = " + twoDaysAgo);
    produce(2, kDocket, "SDT_REQ_DATE = " + twoDaysAgo);
    for (const int req : {old, fresh})
        for (const int manual : {0, 1})
            Insert_Row(
                "XQ_SHDT_ADDITION",
                {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_QNT", "SDAT_MANUAL"},
                {kDispatcher, req, "A", 1 + manual, 1.0, manual});
    Do_Shd(true);
    EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DATE = %1").arg(old)), 0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from XQ_SHDT_ADDITION where SDAT_DATETIME = %1").arg(old)), 1)
        << "the addition entered by hand stays";
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from XQ_SHDT_ADDITION where SDAT_DATETIME = %1").arg(fresh)),
        2);
    EXPECT_EQ(request(unbuilt, "SDT_SHD_CREATED").toString(), "T") << "the produced load got its docket";
    EXPECT_EQ(dockets(), 1);
}

TEST_P(ShipDockets, OldPlannedWorkPlanRowsClose) {
    Insert_Row("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_DATE"},
               {101, 1, 0, plantNow().datePart().addDays(-1).days()});
    Insert_Row("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_DATE"},
               {101, 2, 0, plantNow().datePart().days()});
    Close_Old_Work_Plan_Rows();
    EXPECT_EQ(scalar("select TWP_STATUS from XQ_TRC_WORK_PLAN where TWP_SERIAL = 1").toInt(), 100);
    EXPECT_EQ(scalar("select TWP_STATUS from XQ_TRC_WORK_PLAN where TWP_SERIAL = 2").toInt(), 0);
    EXPECT_EQ(
        scalar("select count(*) from XQ_TRC_WORK_PLAN where TWP_SERIAL = 0 and TWP_STATUS = 100").toInt(), 0);
}

TEST_P(ShipDockets, AnotherStepThatTookTheRequestFirstBuildsItAlone) {
    const int first = produce(1, kDocket), second = produce(2, kDocket + 1);
    // While the first docket prints, another docket step on the database builds the second load.
    QString other;
    ShipDockLinks links;
    links.print = [&](int, int number, const QString&) {
        if (other.isEmpty())
            other = Do_Shd(true);
    };
    const QString last = Do_Shd(true, links);
    EXPECT_FALSE(other.isEmpty());
    EXPECT_EQ(dockets(), 2);
    EXPECT_EQ(order("COR_LOAD_NUM").toInt(), 2) << "each load counted once";
    EXPECT_DOUBLE_EQ(order("COR_QNT_SUPP").toDouble(), 2 * kLoadQnt);
    EXPECT_EQ(request(first, "SDT_SHD_CREATED").toString(), "T");
    EXPECT_EQ(request(second, "SDT_SHD_CREATED").toString(), "T");
    EXPECT_NE(last, other) << "the pass that lost the claim did not report that docket";
}

TEST_P(ShipDockets, DueTrucksMoveByTrackingMode) {
    struct Case {
        int mode;
        int gpsCode;
        bool moved;
    };
    const Case cases[] = {{0, 0, false}, {1, 40, true}, {2, 0, true}, {2, 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " unit " << c.gpsCode);
        exec("delete from XQ_SHIP_DOCK");
        exec("delete from XQ_SHD_TEMP where SDT_DATE = " + QString::number(requestNumberOf(1)));
        putLoadRequest(requestNumberOf(1), 1, 1);
        Plant().settings.Truck_Tracking_Mode = 0;
        exec("update XQ_TRC_WORK_PLAN set TWP_GPS_CODE = 0, TWP_TRIPS = 0");
        produce(1, kDocket);
        Do_Shd(true);
        const int truck = request(requestNumberOf(1), "SDT_TRUCK_ID").toInt();
        const QString where =
            QStringLiteral(" from XQ_TRC_WORK_PLAN where TWP_SERIAL = 0 and TWP_TRUCK_ID = %1").arg(truck);
        exec("update XQ_TRC_WORK_PLAN set TWP_NEXT_STATUS_TIME = " +
             QString::number(minutesFromNow(-5).days(), 'g', 17) +
             ", TWP_GPS_CODE = " + QString::number(c.gpsCode) +
             ", TWP_DISPATCHER = " + QString::number(kDispatcher) + " where TWP_SERIAL = 0");
        const int before = scalar("select TWP_STATUS" + where).toInt();
        Plant().settings.Truck_Tracking_Mode = c.mode;
        Advance_Due_Trucks(kDispatcher);
        EXPECT_EQ(scalar("select TWP_STATUS" + where).toInt() != before, c.moved) << before;
    }
}

SOVRANE_DB_TEST(ShipDockets);
