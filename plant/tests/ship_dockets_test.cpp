// The docket step on the test plant: a produced load request becomes its docket once, whatever runs
// the step again, and the load's rows, truck, order and customer follow it once.

#include "core/db/db_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/money/customer_debt.h"
#include "core/orders/load_request_codes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/services/report_service.h"
#include "core/values/value_readers.h"
#include "links/tests/udp_peer.h"
#include "plant/plant_context.h"
#include "plant/ship_dockets.h"
#include "plant/truck_client.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/recording_sink.h"
#include "testsupport/value_lines.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace ship_dockets_test {

// Drives the docket step, Do_Shd, against a test database and checks the rows it leaves behind. A
// test puts load requests into the produced state, runs the step for a plant, and reads docket,
// order, work plan and request back through small query helpers. Printing and trip announcements
// are caught through the callbacks of ShipDockLinks or through the plant program's own links.
// Cases in one test share the same order and truck rows, so loops reset them and restore the
// request between cases. A derived fixture runs the step in child processes, to check that kills
// and parallel runs still count a load once.
class ShipDockets : public PlantTest {
protected:
    // First docket number of a test; further loads add a small offset. Several checks spell it out
    // as 5001 or 5002 in SQL, printed text and log text, so a change here has to be carried into
    // those as well.
    static constexpr int kDocket = 5001;

    void SetUp() override {
        PlantTest::SetUp();
        // The test of prepared requests that were never started reads this file back and counts
        // its lines, so the log has to go where path() finds it.
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        // The plant server logs what it cannot do.
        Set_Value_Err_Msg_Mode(1);
    }

    // The request of the unit, produced with the docket number given.
    int produce(int unit, int docket, const QString& more = QString()) {
        // This updates a request row that must already exist. After a case has deleted its
        // request, putLoadRequest has to create it again, or the update matches nothing and the
        // step has no load to build.
        const int req = requestNumberOf(unit);
        // A docket number together with SDT_SHD_CREATED = 'F' makes the load one that waits for
        // its docket. The tests then look for that flag turning to 'T'.
        setRequest(req, QStringLiteral("SDT_STATUS = 10000, SDT_SHD_PLANT = %1, SDT_SHD_NUM = %2, "
                                       "SDT_TRANSPORTER = 1, SDT_SHD_CREATED = 'F'")
                            .arg(kPlant)
                            .arg(docket));
        // Applied as a second update, so that it can override what the first one set. A case
        // passing "SDT_TRANSPORTER = 0", for example, wins over the 1 above.
        if (!more.isEmpty())
            setRequest(req, more);
        return req;
    }
    // The assignments are pasted into the statement as SQL, so text values need their own quotes.
    // They are filled in first and the later arg calls scan the result again, so a percent sign
    // followed by a digit inside them would be taken for a placeholder. SDT_DATE holds the request
    // number, not a date.
    void setRequest(int number, const QString& assignments) {
        exec(QStringLiteral("update XQ_SHD_TEMP set %1 where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                 .arg(assignments)
                 .arg(kDispatcher)
                 .arg(number));
    }
    // Looks the docket up under kPlant. That also fits loads released to another plant in these
    // tests, because produce writes kPlant as the docket's plant in each case.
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
    // A null result, such as a sum over no rows, comes out as 0 through toInt.
    int count(const QString& sql) { return scalar(sql).toInt(); }
    int dockets() { return count("select count(*) from XQ_SHIP_DOCK"); }
    // Matches the text anywhere in a line, over all that was logged since the file began. A loop
    // that expects the text in some cases and not in others has to remove err.log between them.
    bool errorLogged(const QString& text) { return !readLines(path("err.log")).filter(text).isEmpty(); }
};

// Runs the step twice per case: the first pass must build and report the docket, the second must
// report nothing and leave the order's totals as they were. The cases differ in what becomes of
// the request row, which depends on the online flag and on the unit.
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
        // Without this reset the second case would find load number 2 and 16 supplied instead of 1
        // and 8, since the three loads belong to the same order.
        exec("update XQ_ORDERS set COR_LOAD_NUM = 0, COR_QNT_SUPP = 0, COR_PROD_QTY_SUPP = 0");
        const int number = kDocket + c.unit;
        const int req = produce(c.unit, number);
        EXPECT_EQ(Do_Shd(kPlant, c.online), QStringLiteral("Building Ship Doc. #7/%1").arg(number))
            << readLines(path("err.log")).join("\n").toStdString();
        // A second pass finds nothing to build.
        EXPECT_EQ(Do_Shd(kPlant, c.online), QString());
        EXPECT_EQ(dockets(), 1);
        EXPECT_EQ(order("COR_LOAD_NUM").toInt(), 1);
        EXPECT_DOUBLE_EQ(order("COR_QNT_SUPP").toDouble(), kLoadQnt);
        EXPECT_EQ(docket(number, "SHD_LOAD_NUM").toInt(), 1);
        EXPECT_DOUBLE_EQ(docket(number, "SHD_QNT").toDouble(), kLoadQnt);
        if (c.rowDeleted) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)),
                      0);
        } else {
            // The row that stays is marked as built, which is what keeps the second pass from
            // building it again.
            EXPECT_EQ(request(req, "SDT_SHD_CREATED").toString(), "T");
            exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(req));
        }
    }
}

// Several plants share one database: each plant's step takes the loads released to its own plant, so
// the docket prints where the load was made and one stopped step holds up no other plant.
TEST_P(ShipDockets, EachPlantsStepBuildsItsOwnPlantsLoads) {
    constexpr int kOtherPlant = kPlant + 1;
    produce(1, kDocket);
    // Only the plant the load is released to changes. The docket's own plant stays kPlant, which
    // is why the other plant's step below still reports "#7/5002".
    const int other = produce(2, kDocket + 1, QStringLiteral("SDT_REQ_PLANT = %1").arg(kOtherPlant));
    QList<int> printed;
    ShipDockLinks links;
    links.print = [&](int, int number, const QString&) { printed << number; };
    EXPECT_EQ(Do_Shd(kPlant, true, links), QStringLiteral("Building Ship Doc. #7/%1").arg(kDocket));
    EXPECT_EQ(printed, QList<int>{kDocket});
    EXPECT_EQ(dockets(), 1);
    // The first plant's pass must leave this load untouched, still waiting for the step of the
    // plant it was released to.
    EXPECT_EQ(request(other, "SDT_SHD_CREATED").toString(), "F");

    printed.clear();
    EXPECT_EQ(Do_Shd(kOtherPlant, true, links), QStringLiteral("Building Ship Doc. #7/%1").arg(kDocket + 1));
    EXPECT_EQ(printed, QList<int>{kDocket + 1});
    EXPECT_EQ(dockets(), 2);
}

// A request without a walk-in branch (NULL) gets a docket that says 0, the value every reader of the
// docket takes for "no walk-in branch".
TEST_P(ShipDockets, ARequestWithoutAWalkInBranchGivesADocketOfNone) {
    const int number = kDocket + 1;
    produce(1, number, "SDT_WALKIN_CUST_BR = null");
    EXPECT_EQ(Do_Shd(kPlant, true), QStringLiteral("Building Ship Doc. #7/%1").arg(number));
    const QVariant walkin = docket(number, "SHD_WALKIN_CUST_BR");
    // Checked before the value, because a null also reads as 0 through toInt and would pass the
    // next line.
    EXPECT_FALSE(walkin.isNull());
    EXPECT_EQ(walkin.toInt(), 0);
}

// Checks three decisions of the step for one load: the docket's first status, whether the truck's
// trip starts, and whether the docket is dated now or by the request. The cases without a truck
// are the ones expected to close at once; a missing transporter alone does not close a docket.
TEST_P(ShipDockets, StatusTripAndDate) {
    struct Case {
        const char* name;
        QString request;
        int status;
        bool tripStarted;
        bool datedByRequest;
    };
    const Case cases[] = {
        {"no truck closes at once", "SDT_TRUCK_ID = 0", 9, false, false},
        {"no truck and no transporter closes at once", "SDT_TRUCK_ID = 0, SDT_TRANSPORTER = 0", 9, false,
         false},
        // The company's own truck has no owner: its load is a trip like a carrier's.
        {"a truck without an owner", "SDT_TRANSPORTER = 0", 1, true, false},
        {"a truck without an owner on a price with transport", "SDT_TRANSPORTER = -1", 1, true, false},
        {"a produced load", "SDT_STATUS = 10000", 1, true, false},
        {"a load not yet reported produced", "SDT_STATUS = 9999", 0, true, false},
        {"an outside supplier's load", "SDT_STATUS = 200, SDT_EXTERNAL_SUPP = 4", 1, true, true},
    };
    // The trucks report to the tracking server, so the step announces the trip and moves no status.
    Plant().settings.Truck_Tracking_Mode = 2;
    // A tracking unit on the work plan rows goes with mode 2 here: DueTrucksMoveByTrackingMode
    // shows that a truck without one would be moved by the plant itself.
    exec("update XQ_TRC_WORK_PLAN set TWP_GPS_CODE = 40");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        // Clears the previous case's trip, which would otherwise still match the docket number and
        // spoil the count of trips below.
        exec("update XQ_TRC_WORK_PLAN set TWP_TRIPS = 0, TWP_SD_NUMBER = 0");
        // The request is dated 90 minutes back, 0.0625 of a day, so the two possible sources of
        // the docket's date can be told apart. The check against now allows 0.001 of a day, about
        // 86 seconds.
        const int req =
            produce(1, kDocket,
                    c.request + ", SDT_REQ_DATE = " + QString::number(minutesFromNow(-90).days(), 'g', 17));
        QList<int> announced;
        ShipDockLinks links;
        links.startTrip = [&](int plant, int number, int flag) { announced << plant << number << flag; };
        Do_Shd(kPlant, true, links);
        EXPECT_EQ(docket(kDocket, "SHD_STATUS").toInt(), c.status);
        // The link receives plant, docket number and a flag of 1. An empty list also proves that
        // no trip was announced for a docket closed at once.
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
        // The first two cases log a closed docket. If their lines stayed, the later cases, which
        // expect no such line, would fail.
        QFile::remove(path("err.log"));
    }
}

// Follows the rows that belong to a load from the request to the docket: batches, raw material
// quantities, additions and the name of a driver without a code.
TEST_P(ShipDockets, LoadRowsMoveOntoTheDocket) {
    const int req = produce(2, kDocket, "SDT_DRIVER_CODE = 0, SDT_DRIVER_NAME = 'Guest driver'");
    // Before the docket exists, production rows carry the negated dispatcher and the negated
    // request number as their key. The step has to rekey them to the docket's plant and number.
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
    Do_Shd(kPlant, true);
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
    // Two additions went in and one is left: the one entered by hand stays with the request.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from XQ_SHDT_ADDITION where SDAT_DATETIME = %1").arg(req)), 1);
}

// Checks how a built load changes its order. A load is 8, so 24 supplied becomes 32 and reaches
// the order's quantity, while 8 becomes 16 and falls short. Reaching it closes the order for the
// terminations '=' and '>', but not for '+' or for a walk-in branch's order.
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
        // Undoes a closing by the previous case. COR_TERMINATION is not reset, so a case that
        // depends on it must name it; the last case runs with the '=' left by the one before.
        exec("update XQ_ORDERS set COR_STATUS = 10, COR_ACTIVE = 'T', COR_WALKIN_BRANCH = 0");
        // Runs after the reset, so that a case can set the walk-in branch again.
        exec("update XQ_ORDERS set " + c.order);
        exec("update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'T'");
        const int req =
            produce(1, kDocket, c.request.isEmpty() ? QStringLiteral("SDT_BATCHER = 0") : c.request);
        Do_Shd(kPlant, true);
        EXPECT_EQ(docket(kDocket, "SHD_LOAD_NUM").toInt(), c.loadNum);
        EXPECT_DOUBLE_EQ(docket(kDocket, "SHD_TOTAL_QTY_SUPP").toDouble(), c.totalSupplied);
        EXPECT_EQ(order("COR_STATUS").toInt() == 100, c.closed);
        // The active order row must follow the order itself: 'C' when the order closes, and still
        // not 'C' when it stays open.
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
    // The second pass meets the failing request again. It shows that the request is retried, that
    // it does not hold up the rest, and that the good load is not counted a second time.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Do_Shd(kPlant, true);
        EXPECT_EQ(request(bad, "SDT_SHD_CREATED").toString(), "F") << "waits for the next pass";
        EXPECT_EQ(request(good, "SDT_SHD_CREATED").toString(), "T");
        // One docket is the row inserted by hand above, the other the good load's.
        EXPECT_EQ(dockets(), 2);
        EXPECT_EQ(order("COR_LOAD_NUM").toInt(), 1) << "only the good load counts";
    }
    EXPECT_TRUE(errorLogged("Error on DO_SHD:"));
}

TEST_P(ShipDockets, PrintsOnTheTerminalsPrinterAfterTheCommit) {
    // A terminal's printer is stored by its number.
    exec("update XQ_BATCH_TERMINALS set BTT_SHD_PRINTER = 100 + BTT_NUMBER");
    // Terminal 0 gets a printer for the case of terminal -4, which is expected to fall back to it.
    exec("insert into XQ_BATCH_TERMINALS (BTT_PLANT, BTT_NUMBER, BTT_SHD_PRINTER) values (7, 0, 50)");
    struct Case {
        int terminal;
        QString printer;
    };
    // Terminal 10003 resolves to terminal 3 and its printer 100 + 3 = 103, and -4 takes terminal
    // 0's printer 50. Terminal 9 finds no printer, yet the print link is still called, with an
    // empty name.
    const Case cases[] = {{10003, "103"}, {-4, "50"}, {2, "102"}, {9, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        exec("delete from XQ_SHIP_DOCK");
        const int req = produce(1, kDocket, QStringLiteral("SDT_REQ_BATCH_TERMINAL = %1").arg(c.terminal));
        QString printed;
        // Starts at -1 so that a print link that was not called differs from one that was called
        // before a docket row existed.
        int docketsSeen = -1;
        ShipDockLinks links;
        links.print = [&](int, int number, const QString& printer) {
            printed = printer + "#" + QString::number(number);
            // Counted inside the callback, because the order matters: the docket row must already
            // be there when printing begins.
            docketsSeen = dockets();
        };
        Do_Shd(kPlant, true, links);
        EXPECT_EQ(printed, c.printer + "#5001");
        EXPECT_EQ(docketsSeen, 1);
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(req));
        putLoadRequest(req, 1, 1);
    }
}

TEST_P(ShipDockets, WeighedQuantityAndFixedPrices) {
    // The update below changes nothing if the fixture has no such item, so the item is added first
    // when it is missing.
    if (count(QStringLiteral("select count(*) from XQ_ITEMS where ITEM_CODE = '%1'").arg(kItem)) == 0)
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {kItem, "Concrete B30"});
    exec(QStringLiteral("update XQ_ITEMS set ITM_WEIGH_ON_EXIT = 'T' where ITEM_CODE = '%1'").arg(kItem));
    // The scale weighs in kilograms: the docket holds tonnes. The fixed prices travel in the water
    // columns of the request.
    produce(1, kDocket,
            "SDT_TOTAL_WGT = 31500, SDT_TARA_WGT = 12000, SDT_FIXED_PRICE = 'T', SDT_TRIM_WATER = 55.5, "
            "SDT_FIXED_TRANS_PRICE = 'T', SDT_ADD_WATER_ON_SITE = 120.25, SDT_PROD_TRIM_WATER_RATIO = 2");
    Do_Shd(kPlant, true);
    // 31500 - 12000 = 19500 kilograms, which is 19.5 tonnes. This replaces the requested quantity
    // on the docket and in the order's total, while the tare stays in kilograms.
    EXPECT_DOUBLE_EQ(docket(kDocket, "SHD_QNT").toDouble(), 19.5);
    EXPECT_EQ(docket(kDocket, "SHD_TARA_WGT").toInt(), 12000);
    EXPECT_EQ(docket(kDocket, "SHD_FIXED_PRICE").toString(), "T");
    EXPECT_EQ(docket(kDocket, "SHD_FIXED_TRANS_PRICE").toString(), "T");
    // Both water columns count, even though they carry prices here: 2 * (120.25 + 55.5) = 351.5.
    EXPECT_NEAR(docket(kDocket, "SHD_PROD_TRIM_WATER").toDouble(), 2 * (120.25 + 55.5), 1e-9);
    EXPECT_DOUBLE_EQ(order("COR_QNT_SUPP").toDouble(), 19.5) << "the order counts the weighed quantity";
}

// Sets three requests side by side: an old one without a docket, an old one that is produced but
// not built, and a fresh one. One pass has to remove the first, build the second and leave the
// third alone, with the additions following the same lines.
TEST_P(ShipDockets, OldRequestsAreRemovedButNotAnUnbuiltLoad) {
    // Seventeen significant digits carry a double through text without loss. The default of six
    // would cut the time of day off a day number of this size.
    const QString twoDaysAgo = QString::number(plantNow().addDays(-2).days(), 'g', 17);
    const int old = requestNumberOf(1), unbuilt = requestNumberOf(2), fresh = requestNumberOf(3);
    setRequest(old, "SDT_REQ_DATE = " + twoDaysAgo);
    produce(2, kDocket, "SDT_REQ_DATE = " + twoDaysAgo);
    // Each of the two requests gets one addition by the plant and one entered by hand, so that the
    // clean-up can be seen to spare the manual one and the fresh request's pair.
    for (const int req : {old, fresh})
        for (const int manual : {0, 1})
            Insert_Row(
                "XQ_SHDT_ADDITION",
                {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_QNT", "SDAT_MANUAL"},
                {kDispatcher, req, "A", 1 + manual, 1.0, manual});
    Do_Shd(kPlant, true);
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

// A request a day old goes, unless a unit has it: prepared, in production, or produced and waiting
// for its number. Removing one of those would lose a load the plant is making or has made.
TEST_P(ShipDockets, OldRequestsGoButNotALoadAUnitHas) {
    // The age is given in days: two days is past the limit and half a day is within it. The last
    // two cases differ only in the built flag, so a load still to build must survive the very pass
    // that builds its docket, while one already built goes.
    struct Case {
        const char* name;
        int status;
        double daysOld;
        int docket;
        const char* built;
        bool kept;
    } cases[] = {
        {"waiting, two days old", 0, 2, 0, "T", false},
        {"released, two days old", 1, 2, 0, "T", false},
        {"released, today", 1, 0.5, 0, "T", true},
        {"discharge reported, not yet numbered", 100, 2, 0, "T", true},
        {"started by the operator", 199, 2, 0, "T", true},
        {"produced, weighed on exit", 9999, 2, 0, "T", true},
        {"produced, its docket built", 10100, 2, kDocket, "T", false},
        {"produced, its docket to build", 10100, 2, kDocket, "F", true},
    };
    // A number of its own for each case, counted up before use, so the first request is 7001.
    int req = 7000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHD_TEMP");
        exec("delete from XQ_SHIP_DOCK");
        putLoadRequest(++req, 5, c.status);
        setRequest(req, QStringLiteral("SDT_REQ_DATE = %1, SDT_SHD_PLANT = %2, SDT_SHD_NUM = %3, "
                                       "SDT_SHD_CREATED = '%4'")
                            .arg(plantNow().days() - c.daysOld, 0, 'g', 17)
                            .arg(kPlant)
                            .arg(c.docket)
                            .arg(QLatin1String(c.built)));
        Do_Shd(kPlant, true);
        EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)),
                  c.kept ? 1 : 0);
    }
}

// A day-old request a unit prepared and never started has an end: prepared a day ago or more (or with
// no time of preparation) it goes back to wait, logged and off its unit so that no unit prepares it
// again, and the next pass removes it as an old waiting request. One prepared within the day may be at
// its controller and stays.
TEST_P(ShipDockets, ADayOldPreparedRequestNeverStartedGoesBackToWaitThenGoes) {
    const double now = plantNow().days();
    const struct Case {
        const char* name;
        // Held as SQL text rather than as a number, so that a case can write null into the column.
        QString startProd;
        bool returned;
    } cases[] = {
        {"prepared two days ago", QString::number(now - 2, 'g', 17), true},
        {"no time of preparation", "0", true},
        {"no time of preparation, empty", "null", true},
        {"prepared an hour ago", QString::number(now - 1.0 / 24, 'g', 17), false},
    };
    int req = 7100;
    // All requests are put in before a single pass, so the prepared one that stays is judged
    // alongside those that are returned.
    for (const Case& c : cases) {
        putLoadRequest(++req, 5, RequestStatus::TakenByPlant);
        setRequest(req, QStringLiteral("SDT_REQ_DATE = %1, SDT_PHYSICAL_NUM = 44, SDT_START_PROD = %2")
                            .arg(now - 2, 0, 'g', 17)
                            .arg(c.startProd));
    }
    Do_Shd(kPlant, true);
    // The check loops count from the same start as the loop that created the requests, so case and
    // number match again: 7101 to 7104 in the order of the table.
    req = 7100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++req;
        EXPECT_EQ(request(req, "SDT_STATUS").toInt(),
                  c.returned ? RequestStatus::Returned : RequestStatus::TakenByPlant);
        EXPECT_EQ(request(req, "SDT_PHYSICAL_NUM").toInt(), c.returned ? 0 : 44);
        EXPECT_EQ(request(req, "SDT_PROD_UNIT").toInt(), c.returned ? 0 : 5);
        // The exact count matters: a returned request is logged once, and one that stays is not
        // logged at all.
        EXPECT_EQ(readLines(path("zolt.log"))
                      .filter(QStringLiteral("prepared a day ago and never started: Req#%1/%2")
                                  .arg(kDispatcher)
                                  .arg(req))
                      .size(),
                  c.returned ? 1 : 0);
    }
    // The returned requests are now waiting and still dated two days back, so this pass removes
    // them. The one prepared an hour ago is as old by its request date but stays.
    Do_Shd(kPlant, true);
    req = 7100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++req;
        EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)),
                  c.returned ? 0 : 1);
    }
}

TEST_P(ShipDockets, OldPlannedWorkPlanRowsClose) {
    Insert_Row("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_DATE"},
               {101, 1, 0, plantNow().datePart().addDays(-1).days()});
    // Dated at today's midnight, the earliest time that still counts as today, so the row must
    // keep its status.
    Insert_Row("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_DATE"},
               {101, 2, 0, plantNow().datePart().days()});
    Close_Old_Work_Plan_Rows();
    EXPECT_EQ(scalar("select TWP_STATUS from XQ_TRC_WORK_PLAN where TWP_SERIAL = 1").toInt(), 100);
    EXPECT_EQ(scalar("select TWP_STATUS from XQ_TRC_WORK_PLAN where TWP_SERIAL = 2").toInt(), 0);
    // The rows with serial 0 are the trucks' current ones, used by the docket step; closing
    // planned rows must leave them alone.
    EXPECT_EQ(
        scalar("select count(*) from XQ_TRC_WORK_PLAN where TWP_SERIAL = 0 and TWP_STATUS = 100").toInt(), 0);
}

// Puts a second docket step inside the first one, at a moment when the first has built one load
// and has not finished its pass. Each load must still be built, and counted on the order, by one
// of them alone.
TEST_P(ShipDockets, AnotherStepThatTookTheRequestFirstBuildsItAlone) {
    const int first = produce(1, kDocket), second = produce(2, kDocket + 1);
    // While the first docket prints, another docket step on the database builds the second load.
    QString other;
    ShipDockLinks links;
    links.print = [&](int, int number, const QString&) {
        // Runs the nested step once, until it has reported a docket. That call passes no links, so
        // it does not come back into this callback.
        if (other.isEmpty())
            other = Do_Shd(kPlant, true);
    };
    const QString last = Do_Shd(kPlant, true, links);
    // Makes sure the nested step really built a load; otherwise the test would pass without any
    // overlap.
    EXPECT_FALSE(other.isEmpty());
    EXPECT_EQ(dockets(), 2);
    EXPECT_EQ(order("COR_LOAD_NUM").toInt(), 2) << "each load counted once";
    EXPECT_DOUBLE_EQ(order("COR_QNT_SUPP").toDouble(), 2 * kLoadQnt);
    EXPECT_EQ(request(first, "SDT_SHD_CREATED").toString(), "T");
    EXPECT_EQ(request(second, "SDT_SHD_CREATED").toString(), "T");
    EXPECT_NE(last, other) << "the pass that lost the claim did not report that docket";
}

// Checks who moves a truck whose next step is due. Mode 0 moves none here, mode 1 moves by the
// plant's own times, and mode 2 moves only the truck without a tracking unit, since a truck with
// one is left to the tracking server.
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
        // The docket is built with mode 0 and no tracking unit, so that each case starts from the
        // same trip. The mode under test is set later, just before the trucks are advanced.
        Plant().settings.Truck_Tracking_Mode = 0;
        exec("update XQ_TRC_WORK_PLAN set TWP_GPS_CODE = 0, TWP_TRIPS = 0");
        produce(1, kDocket);
        Do_Shd(kPlant, true);
        const int truck = request(requestNumberOf(1), "SDT_TRUCK_ID").toInt();
        const QString where =
            QStringLiteral(" from XQ_TRC_WORK_PLAN where TWP_SERIAL = 0 and TWP_TRUCK_ID = %1").arg(truck);
        // A next status time five minutes back makes the step due, and the dispatcher must match
        // the one passed to Advance_Due_Trucks.
        exec("update XQ_TRC_WORK_PLAN set TWP_NEXT_STATUS_TIME = " +
             QString::number(minutesFromNow(-5).days(), 'g', 17) +
             ", TWP_GPS_CODE = " + QString::number(c.gpsCode) +
             ", TWP_DISPATCHER = " + QString::number(kDispatcher) + " where TWP_SERIAL = 0");
        // Read here rather than assumed, because building the docket may already have moved the
        // truck. The check is whether the status changes from this point on.
        const int before = scalar("select TWP_STATUS" + where).toInt();
        Plant().settings.Truck_Tracking_Mode = c.mode;
        Advance_Due_Trucks(kDispatcher);
        EXPECT_EQ(scalar("select TWP_STATUS" + where).toInt() != before, c.moved) << before;
    }
}

TEST_P(ShipDockets, EveryColumnOfTheDocketRow) {
    const auto at = [](int minutes) { return QString::number(minutesFromNow(minutes).days(), 'g', 17); };
    // Gives the order totals that can be told apart from the load's own values: the docket becomes
    // load 3, with 16 + 7.456 supplied. The '+' keeps the order open.
    exec("update XQ_ORDERS set COR_LOAD_NUM = 2, COR_QNT_SUPP = 16, COR_TERMINATION = '+'");
    // The trip goes to the tracking server, which moves the truck and its docket later.
    Plant().settings.Truck_Tracking_Mode = 2;
    exec("update XQ_TRC_WORK_PLAN set TWP_GPS_CODE = 40");
    // Every column the docket takes from its request holds a value of its own.
    produce(
        1, kDocket,
        "SDT_PHYSICAL_NUM = 4411, SDT_CONTRACT = 12, SDT_ORDER_SUPP_QNT = 16.5, SDT_ITEM_PROD = 'B30X', "
        "SDT_QNT = 7.456, SDT_QNT_PROD = 7.5, SDT_TRIM_WATER = 55.5, SDT_PROD_TRIM_WATER_RATIO = 2, "
        "SDT_ADD_WATER_ON_SITE = 120.25, SDT_EXTRA_FACTOR = 3, SDT_REQ_DATE = " +
            at(-90) + ", SDT_START_PROD = " + at(-20) + ", SDT_END_PROD = " + at(-10) +
            ", SDT_RET_PLANT_NUM = 8, SDT_TRAILER_NO = 'TR-9', SDT_DRIVER_CODE = 44, SDT_TRANSPORT = 'O', "
            "SDT_TARA_WGT = 12000, SDT_TOTAL_WGT = 31000, SDT_DISP_EMP_CODE = 17, SDT_BATCHER = 5, "
            "SDT_BATCH_BOOK = -6, SDT_RET_SHD_PLANT = 7, SDT_RET_SHD_NO = 4000, SDT_RET_QNT = 1.5, "
            "SDT_FIXED_PRICE = 'T', SDT_FIXED_TRANS_PRICE = 'T', SDT_ELEMENT = 9, SDT_FICTIVE = 1, "
            "SDT_SCHDLD_LEAVE_PLANT = " +
            at(10) + ", SDT_SCHDLD_ON_SITE = " + at(40) + ", SDT_SCHDLD_START_POUR = " + at(45) +
            ", SDT_SCHDLD_END_POUR = " + at(60) + ", SDT_SCHDLD_LEAVE_SITE = " + at(65) +
            ", SDT_SCHDLD_RETURN = " + at(95));
    Do_Shd(kPlant, true);
    // The request refers to the truck by its id, while the docket holds the truck's number.
    const QString truckNo = trucks().at(1).number;
    const double now = plantNow().days();
    const QVariant z = 0;
    // The quantity 7.456 is rounded to 7.46 on the docket, but the order's total and the price use
    // it unrounded: 55.5 * 7.456 = 413.808, which gives 41380. The transport price is 120.25 in
    // hundredths, not multiplied by the quantity. Batch book -6 arrives as 6.
    const struct {
        const char* column;
        QVariant value;
    } columns[] = {
        {"SHD_PLANT", kPlant},
        {"SHD_NUMBER", kDocket},
        {"SHD_DATE", now},
        {"SHD_PHIS_PLANT", kPlant},
        {"SHD_PHYSICAL_NUM", 4411},
        {"SHD_WALKIN_CUST_BR", 0},
        {"SHD_CUST_CODE", kCustomer},
        {"SHD_CONTRACT", 12},
        {"SHD_SITE", kSite},
        {"SHD_DEST_NUM", kDestination},
        {"SHD_ORDER_PLANT", kPlant},
        {"SHD_ORDER_NO", kOrder},
        {"SHD_ORDER_SUPP_QNT", 16.5},
        {"SHD_ITEM", kItem},
        {"SHD_ITEM_PROD", "B30X"},
        {"SHD_QNT", 7.46},
        {"SHD_QNT_PROD", 7.5},
        {"SHD_TRIM_WATER", 55.5},
        {"SHD_PROD_TRIM_WATER", 2 * (120.25 + 55.5)},
        {"SHD_WATER_ADDED_ON_SITE", z},
        {"SHD_EXTRA_FACTOR", 3},
        {"SHD_REQ_TIME", minutesFromNow(-90).days()},
        {"SHD_START_PROD", minutesFromNow(-20).days()},
        {"SHD_END_PROD", minutesFromNow(-10).days()},
        {"SHD_ARRIVE", z},
        {"SHD_START_PLACING", z},
        {"SHD_LEAVE_SITE", z},
        {"SHD_RET_TO_PLANT", z},
        {"SHD_RET_PLANT_NUM", 8},
        {"SHD_TRUCK_NO", truckNo},
        {"SHD_TRAILER_NO", "TR-9"},
        {"SHD_DRIVER_CODE", 44},
        {"SHD_TRANSPORTER", 1},
        {"SHD_TRANSPORT", "O"},
        {"SHD_TARA_WGT", 12000},
        {"SHD_TOTAL_WGT", 31000},
        {"SHD_DISPATCHER", kDispatcher},
        {"SHD_DISP_EMP_CODE", 17},
        {"SHD_BATCHER", 5},
        {"SHD_PROD_UNIT", 1},
        {"SHD_STATUS", 1},
        {"SHD_INVOICE_BRANCH", z},
        {"SHD_INVOICE_NO", z},
        {"SHD_CUST_DIST", z},
        {"SHD_PARTIAL_TRAN_CUST", z},
        {"SHD_PARTIAL_TRAN_TRNS", z},
        {"SHD_TRAN_DIST", z},
        {"SHD_CUST_WAIT_TIME", z},
        {"SHD_TRAN_WAIT_TIME", z},
        {"SHD_BATCH_BOOK", 6},
        {"SHD_EXTERNAL_SUPP", z},
        {"SHD_RET_SHD_PLANT", 7},
        {"SHD_RET_SHD_NO", 4000},
        {"SHD_RET_QNT", 1.5},
        {"SHD_ADD_WATER_ON_SITE", 120.25},
        {"SHD_CHANGED_DEST", "F"},
        {"SHD_CANCEL_REF", z},
        {"SHD_FIXED_PRICE", "T"},
        {"SHD_FIXED_TRANS_PRICE", "T"},
        // The fixed unit price times the unrounded quantity, in hundredths, truncated.
        {"SHD_ITEM_PRICE", 41380},
        {"SHD_TRANS_PRICE", 12025},
        {"SHD_FIXED_TRANS_COST", "F"},
        {"SHD_ELEMENT", 9},
        {"SHD_LOAD_NUM", 3},
        {"SHD_TOTAL_QTY_SUPP", 16 + 7.456},
        {"SHD_SCHDLD_LEAVE_PLANT", minutesFromNow(10).days()},
        {"SHD_SCHDLD_ON_SITE", minutesFromNow(40).days()},
        {"SHD_SCHDLD_START_POUR", minutesFromNow(45).days()},
        {"SHD_SCHDLD_END_POUR", minutesFromNow(60).days()},
        {"SHD_SCHDLD_LEAVE_SITE", minutesFromNow(65).days()},
        {"SHD_SCHDLD_RETURN", minutesFromNow(95).days()},
        {"SHD_PAID", "N"},
        {"SHD_AMOUNT_PAID", z},
        {"SHD_FICTIVE", 1},
    };
    for (const auto& c : columns) {
        const QVariant got = docket(kDocket, c.column);
        // A null would read as 0 and pass for the many columns expected to be zero, so it is ruled
        // out first. ASSERT stops at the first such column and names it.
        ASSERT_FALSE(got.isNull()) << c.column;
        // Text is trimmed, so the padding of a fixed-width column does not count as a difference.
        // Numbers and times share a tolerance of 1e-6, which for a time in days is less than a
        // tenth of a second.
        if (c.value.typeId() == QMetaType::QString)
            EXPECT_EQ(got.toString().trimmed(), c.value.toString()) << c.column;
        else
            EXPECT_NEAR(got.toDouble(), c.value.toDouble(), 1e-6) << c.column;
    }
    // The expected return is the trip's length after now.
    EXPECT_GE(docket(kDocket, "SHD_EXPCTD_RETURN").toDouble(), now - 1e-6);
    // The length of the trip is not fixed by this test, so the return is only bounded: not before
    // now and less than a day ahead.
    EXPECT_LT(docket(kDocket, "SHD_EXPCTD_RETURN").toDouble(), now + 1);
}

// Without a tracking server the docket step moves the truck one step before it prices the docket; the
// price run (which prices a docket whose site it finds) keeps what that step wrote on the docket. A
// status table without the new ticket's line closes the trip at once; a line moves the docket to the
// next line's phase and stamps its columns.
TEST_P(ShipDockets, ThePriceRunKeepsWhatTheTrucksFirstStepWrote) {
    // The price run prices a docket whose site it finds, so without this row it would have nothing
    // to overwrite and the test would prove nothing.
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, kCustomer, kSite});
    exec("delete from XQVALUES where TABLEID = 3230");
    Plant().settings.Truck_Tracking_Mode = 0;
    produce(1, kDocket);
    Do_Shd(kPlant, true);
    // Closing has to survive pricing as a whole: the status, the time of return and the plant
    // returned to, which comes from the request.
    EXPECT_EQ(docket(kDocket, "SHD_STATUS").toInt(), 9) << "closed with its trip";
    EXPECT_NEAR(docket(kDocket, "SHD_RET_TO_PLANT").toDouble(), plantNow().days(), 1e-6);
    EXPECT_EQ(docket(kDocket, "SHD_RET_PLANT_NUM").toInt(),
              request(requestNumberOf(1), "SDT_RET_PLANT_NUM").toInt());
}

TEST_P(ShipDockets, ThePriceRunKeepsTheDocketsNextPhase) {
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, kCustomer, kSite});
    // Taken from the settings, so that the two status lines below sit where the step looks for a
    // new ticket's status.
    const int onNewTicket = Dispatch_Settings().truckStatusOnNewTicket;
    Put_Value_Line(3230, onNewTicket, "Loading",
                   {{"NEXT_STATUS", onNewTicket + 1}, {"UPDATE_FIELDS", "SHD_LEAVE_PLANT"}});
    // The first line stamps the departure and leads to this one, which sets docket status 4 and
    // expects the arrival 600 seconds later. In days that is 600 / 86400, about 0.0069.
    Put_Value_Line(3230, onNewTicket + 1, "To site",
                   {{"NEXT_STATUS", onNewTicket + 2},
                    {"SHIP_DOCK_STATUS", 4},
                    {"EXPECTED_TIME_TO_END", 600},
                    {"UPDATE_EXPCTD_FIELDS", "SHD_EXPCTD_ON_SITE"}});
    Plant().settings.Truck_Tracking_Mode = 0;
    produce(1, kDocket);
    Do_Shd(kPlant, true);
    EXPECT_EQ(docket(kDocket, "SHD_STATUS").toInt(), 4);
    EXPECT_NEAR(docket(kDocket, "SHD_LEAVE_PLANT").toDouble(), plantNow().days(), 1e-6);
    EXPECT_NEAR(docket(kDocket, "SHD_EXPCTD_ON_SITE").toDouble(), plantNow().days() + 600 / 86400.0, 1e-6);
}

// A time the request never had stays unset on the docket, as when the stored column was copied.
TEST_P(ShipDockets, TimesTheRequestNeverHadStayUnset) {
    produce(1, kDocket,
            "SDT_START_PROD = null, SDT_END_PROD = null, SDT_SCHDLD_START_POUR = null, "
            "SDT_SCHDLD_END_POUR = null, SDT_SCHDLD_LEAVE_SITE = null, SDT_SCHDLD_RETURN = null");
    Do_Shd(kPlant, true);
    // These must be null, not 0, unlike columns such as SHD_ARRIVE, which
    // EveryColumnOfTheDocketRow expects as 0 on a new docket.
    for (const char* column : {"SHD_START_PROD", "SHD_END_PROD", "SHD_SCHDLD_START_POUR",
                               "SHD_SCHDLD_END_POUR", "SHD_SCHDLD_LEAVE_SITE", "SHD_SCHDLD_RETURN"})
        EXPECT_TRUE(docket(kDocket, column).isNull()) << column;
}

// Works out the delivered quantity from the scale's total and tare, with and without a tare on the
// request, and for scales that count in different units. The item is sold in tonnes, unit 92.
TEST_P(ShipDockets, WeighedQuantityByTareAndScaleUnit) {
    if (count(QStringLiteral("select count(*) from XQ_ITEMS where ITEM_CODE = '%1'").arg(kItem)) == 0)
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {kItem, "Concrete B30"});
    // Kilograms, tonnes and a scale that counts in hundreds of kilograms.
    Put_Value_Line(301, 91, "kg", {{"RATIO_MUL", 1}, {"RATIO_DIV", 1}});
    // The ratio leads to kilograms, so one tonne is 1000 and the next unit is 100.
    Put_Value_Line(301, 92, "t", {{"RATIO_MUL", 1000}, {"RATIO_DIV", 1}});
    Put_Value_Line(301, 93, "100 kg", {{"RATIO_MUL", 100}, {"RATIO_DIV", 1}});
    exec(QStringLiteral(
             "update XQ_ITEMS set ITM_WEIGH_ON_ENTRY = 'T', ITM_UNIT_CODE = 92 where ITEM_CODE = '%1'")
             .arg(kItem));
    // Tare weighings are stored under the truck's number, not its id.
    const QString truck = trucks().at(1).number;
    // The truck's last valid tare weighing, and an older one.
    for (const auto& [weight, daysAgo] : {std::pair{11800.0, 20}, std::pair{11900.0, 3}})
        Insert_Row("XQ_TARA_WGHT",
                   {"TARA_TRUCK", "TARA_PLANT", "TARA_DATE", "TARA_WGHT", "TARA_DONE", "TARA_NEXT"},
                   {truck, kPlant, plantNow().addDays(-daysAgo).days(), weight, "T",
                    plantNow().addDays(30 - daysAgo).days()});
    struct Case {
        const char* name;
        int scaleUnit;
        double total, tare;
        QString trailer;
        double qnt;
        int docketTare;
    };
    // The newer weighing, 11900, gives 31500 - 11900 = 19600 kilograms or 19.6 tonnes; the older
    // one would give 19.7. The last scale gives (315 - 120) * 100 / 1000 = 19.5. The docket's tare
    // stays in the scale's unit, so 120 is not converted.
    const Case cases[] = {
        {"kilograms make tonnes", -1, 31500, 12000, "", 19.5, 12000},
        {"no tare takes the truck's last valid weighing", -1, 31500, 0, "", 19.6, 11900},
        {"a trailer without a weighing of its own has no tare", -1, 31500, 0, "TR-9", 31.5, 0},
        {"a scale in the item's unit", 92, 19.5, 1, "", 18.5, 1},
        {"a scale in kilograms converts", 91, 31500, 12000, "", 19.5, 12000},
        {"a scale in hundreds of kilograms converts", 93, 315, 120, "", 19.5, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        // Here -1 means that no scale unit is set, and the weights are then taken as kilograms.
        Put_INI("CONCRETE", "SCALE_UOM_CODE", QString::number(c.scaleUnit));
        const int req = produce(1, kDocket,
                                QStringLiteral("SDT_TOTAL_WGT = %1, SDT_TARA_WGT = %2, SDT_TRAILER_NO = '%3'")
                                    .arg(c.total)
                                    .arg(c.tare)
                                    .arg(c.trailer));
        Do_Shd(kPlant, true);
        EXPECT_NEAR(docket(kDocket, "SHD_QNT").toDouble(), c.qnt, 1e-9);
        EXPECT_EQ(docket(kDocket, "SHD_TARA_WGT").toInt(), c.docketTare);
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(req));
        putLoadRequest(req, 1, 1);
    }
}

// Records the dockets printed through the report service.
class PrintRecorder : public UnavailableReportService {
public:
    // Keeps a reference to the caller's list, which must therefore outlive any print through this
    // service.
    explicit PrintRecorder(QStringList& out) : m_out(out) {}
    void Print_Ship_Dock(int plant, int number, int printMode, int printFormat, const QString& printerKey,
                         const QString& printerName, bool interactive, int copies) override {
        m_out << QStringLiteral("%1/%2 mode %3 format %4 key '%5' name '%6' %7 copies %8")
                     .arg(plant)
                     .arg(number)
                     .arg(printMode)
                     .arg(printFormat)
                     .arg(printerKey, printerName)
                     .arg(interactive ? "interactive" : "direct")
                     .arg(copies);
        // Thrown after the call has been recorded, so the test sees both the attempt and how the
        // step handles the failure.
        if (printerKey == QLatin1String("999"))
            throw std::runtime_error("printer offline");
    }

private:
    QStringList& m_out;
};

TEST_P(ShipDockets, PlantProgramPrintsThroughTheReportService) {
    QStringList printed;
    Set_Report_Service(std::make_unique<PrintRecorder>(printed));
    // Terminal 2's printer is out of order.
    exec("update XQ_BATCH_TERMINALS set BTT_SHD_PRINTER = 100 + BTT_NUMBER");
    // Must follow the update above, which gives all terminals a printer, this one included.
    exec("update XQ_BATCH_TERMINALS set BTT_SHD_PRINTER = 999 where BTT_NUMBER = 2");
    const int first = produce(1, kDocket), second = produce(2, kDocket + 1);
    // The step still returns docket 5002 as its last one, although its printing failed.
    EXPECT_EQ(Do_Shd(kPlant, true, Plant_Ship_Dock_Links()), "Building Ship Doc. #7/5002");
    EXPECT_EQ(printed, (QStringList{"7/5001 mode 0 format 0 key '101' name '' direct copies 0",
                                    "7/5002 mode 0 format 0 key '999' name '' direct copies 0"}));
    // A printer failure is logged; the docket stays built.
    EXPECT_TRUE(errorLogged("Print Error:printer offline:5002"));
    EXPECT_EQ(request(first, "SDT_SHD_CREATED").toString(), "T");
    EXPECT_EQ(request(second, "SDT_SHD_CREATED").toString(), "T");
    EXPECT_EQ(dockets(), 2);
}

TEST_P(ShipDockets, PlantProgramAnnouncesTripsOnTheTruckLink) {
    UdpPeer server;
    // The link is pointed at the test's own UDP peer. The port is written before the link is
    // started, so that the link can find it.
    Put_INI("TR_SRVR", "SERVER_PORT", QString::number(server.port()));
    Put_INI("GENERAL", "LOG_TR_CLI", path("tr.log"));
    Install_Truck_Link_Steps();
    Plant().steps.Start_Truck_Link(kDispatcher);
    ASSERT_NE(Truck_Link(), nullptr);
    struct Case {
        const char* name;
        int mode;
        int gpsCode;
        bool announced;
    };
    const Case cases[] = {
        {"a truck with a tracking unit under mode 2", 2, 40, true},
        {"a truck without one", 2, 0, false},
        {"tracking by the plant's own times", 1, 40, false},
    };
    // Counts up for each case, so the dockets become 5002 to 5004 and none has to be deleted in
    // between.
    int number = kDocket;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plant().settings.Truck_Tracking_Mode = c.mode;
        exec("update XQ_TRC_WORK_PLAN set TWP_GPS_CODE = " + QString::number(c.gpsCode));
        const int req = produce(1, ++number);
        // Drops what earlier cases and the start of the link have queued, so the messages found
        // below come from this pass.
        Truck_Link()->XMT_Buffer.clear();
        Do_Shd(kPlant, true, Plant_Ship_Dock_Links());
        QStringList trips;
        // Other messages may be queued as well, so only those whose first field is this command
        // are taken, and of them only the docket number.
        for (const auto& m : Truck_Link()->XMT_Buffer)
            if (m->Msg_Fields.value(0) == QLatin1String("CMD=23"))
                trips << m->Msg_Fields.filter(QStringLiteral("TNUM=")).join(",");
        EXPECT_EQ(trips, c.announced ? QStringList{"TNUM=" + QString::number(number)} : QStringList());
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(req));
        putLoadRequest(req, 1, 1);
    }
    delete Truck_Link();
}

// What a load's docket changed elsewhere, to compare before and after a pass.
struct LoadEffects {
    int orderLoads = 0;
    double orderSupplied = 0, debit = 0;
    int trips = 0;
    bool operator==(const LoadEffects&) const = default;
};

// Load n uses request 3000 + n and docket 5001 + n. produceLoad and expectBuiltOnce both work
// these out from n, so the two have to stay in step.
constexpr int kFirstFaultRequest = 3000;

// Repeats the docket step under faults. The step runs in a child process, which can be killed at a
// chosen pause point or run beside a second one, and the parent then compares the database with
// the effects it noted beforehand.
class DocketStepFaults : public ShipDockets {
protected:
    void SetUp() override {
        ShipDockets::SetUp();
        // The customer's debit is one of the effects compared, so the row must exist, starting
        // from zero.
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "DEBIT_SHIPING_DOCUMENTS"}, {kCustomer, 0.0});
        if (count(QStringLiteral("select count(*) from XQ_ITEMS where ITEM_CODE = '%1'").arg(kItem)) == 0)
            Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {kItem, "Concrete B30"});
        // An open-ended order: every load is planned on, none closes it.
        exec("update XQ_ORDERS set COR_TERMINATION = '+'");
    }

    // A produced load with everything the step moves: production rows, an addition, a driver without
    // a code, a remark and a fixed price that the debit counts.
    int produceLoad(int n) {
        const int req = kFirstFaultRequest + n;
        // Creates a request of its own, unlike produce, because the fault tests need many loads on
        // one unit.
        putLoadRequest(req, 1, 1);
        setRequest(req, QStringLiteral("SDT_STATUS = 10000, SDT_SHD_PLANT = %1, SDT_SHD_NUM = %2, "
                                       "SDT_TRANSPORTER = 1, SDT_DRIVER_CODE = 0, SDT_REMARK = 'Gate B', "
                                       "SDT_FIXED_PRICE = 'T', SDT_TRIM_WATER = 50")
                            .arg(kPlant)
                            .arg(kDocket + n));
        Insert_Row("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_SILO_CODE", "SDQ_REAL_QNT"},
                   {-kDispatcher, -req, 1, 1, 300.0});
        Insert_Row("XQ_SHDT_ADDITION",
                   {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_ITEM", "SDAT_QNT",
                    "SDAT_MANUAL"},
                   {kDispatcher, req, "A", 1, "PUMP", 1.0, 0});
        return req;
    }
    // Reads the running totals that a repeated build would raise twice. The rows of a single
    // docket are checked separately, in expectBuiltOnce.
    LoadEffects effects() {
        LoadEffects e;
        e.orderLoads = order("COR_LOAD_NUM").toInt();
        e.orderSupplied = order("COR_QNT_SUPP").toDouble();
        e.debit = scalar(QStringLiteral("select DEBIT_SHIPING_DOCUMENTS from XQ_SUP_CUS where "
                                        "SUPPLIER_CUSTOMER_CODE = %1")
                             .arg(kCustomer))
                      .toDouble();
        e.trips = count("select sum(TWP_TRIPS) from XQ_TRC_WORK_PLAN where TWP_SERIAL = 0");
        return e;
    }
    // Everything one built load leaves, checked against the state before it.
    void expectBuiltOnce(int n, const LoadEffects& before) {
        const int number = kDocket + n, req = kFirstFaultRequest + n;
        const auto onDocket = [&](const char* plantColumn, const char* numberColumn) {
            return QStringLiteral("%1 = %2 and %3 = %4")
                .arg(QLatin1String(plantColumn))
                .arg(kPlant)
                .arg(QLatin1String(numberColumn))
                .arg(number);
        };
        // The entries expecting 0 are as important as the others: they show that the rows were
        // moved from the request to the docket and not copied.
        const struct {
            const char* table;
            QString where;
            int rows;
        } rows[] = {
            {"XQ_SHIP_DOCK", onDocket("SHD_PLANT", "SHD_NUMBER"), 1},
            {"XQ_SHD_PQNT", onDocket("SDQ_PLANT", "SDQ_NUMBER"), 1},
            {"XQ_SHD_PQNT", QStringLiteral("SDQ_NUMBER = %1").arg(-req), 0},
            {"XQ_SHD_ADDITION", onDocket("SDA_PLANT", "SDA_NUMBER"), 1},
            {"XQ_SHD_DRIVERS", onDocket("SDD_PLANT", "SDD_NUMBER"), 1},
            {"XQ_SHD_REMARKS", onDocket("SDR_PLANT", "SDR_NUMBER"), 1},
            {"XQ_SHDT_ADDITION", QStringLiteral("SDAT_DATETIME = %1").arg(req), 0},
        };
        for (const auto& r : rows)
            EXPECT_EQ(
                count(
                    QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(r.table), r.where)),
                r.rows)
                << r.table << " " << r.where.toStdString();
        // The fixed price 50 times the quantity 8 is 400, held as 40000 hundredths. The right
        // value shows that the docket was priced too, and not just inserted.
        EXPECT_EQ(docket(number, "SHD_ITEM_PRICE").toLongLong(), 40000) << "no half docket";
        EXPECT_EQ(request(req, "SDT_SHD_CREATED").toString(), "T");
        const LoadEffects after = effects();
        EXPECT_EQ(after.orderLoads, before.orderLoads + 1);
        EXPECT_NEAR(after.orderSupplied, before.orderSupplied + kLoadQnt, 1e-9);
        // Get_Shd_Price is divided by 100 to match the debit. The following line rules out a price
        // of 0, with which this comparison would hold even if nothing was booked.
        EXPECT_NEAR(after.debit, before.debit + double(Get_Shd_Price(kPlant, number, true)) / 100, 1e-6);
        EXPECT_GT(after.debit, before.debit);
        EXPECT_EQ(after.trips, before.trips + 1);
    }

    // The same test program, started as the child that runs the docket step on this installation and
    // stops at the pause point given (0: none).
    std::unique_ptr<QProcess> startChild(int pauseAt) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SOVRANE_DOCKET_CHILD_INI"), iniPath());
        env.insert(QStringLiteral("SOVRANE_DOCKET_CHILD_PAUSE"), QString::number(pauseAt));
        // The child sets its clock to the parent's time. Otherwise its dates, and its judgement of
        // how old a request is, could differ from what the parent checks.
        env.insert(QStringLiteral("SOVRANE_DOCKET_CHILD_NOW"),
                   QString::number(clock->now().toMSecsSinceEpoch()));
        p->setProcessEnvironment(env);
        // Starts this same executable with a filter for the one child test. That test carries the
        // DISABLED_ prefix, so the first option is needed for it to run at all.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=DocketStepChild.DISABLED_RunUntilPaused")});
        return p;
    }
    // Waits until the child paused or ended: "PAUSED n", "DONE n", or what it wrote when it failed.
    static QString waitForChild(QProcess& p) {
        QElapsedTimer waited;
        waited.start();
        QByteArray out;
        // Returns the first line of the output so far that begins with the given word, or an empty
        // string. The whole output is searched each time, since a read may bring any number of
        // lines.
        const auto line = [&out](const char* start) {
            for (const QByteArray& l : out.split('\n'))
                if (l.startsWith(start))
                    return QString::fromLatin1(l.trimmed());
            return QString();
        };
        for (;;) {
            out += p.readAllStandardOutput();
            if (!line("PAUSED ").isEmpty())
                return line("PAUSED ");
            if (p.state() == QProcess::NotRunning) {
                // Output may arrive between the first read and the moment the process is seen to
                // have ended, so the rest is fetched before looking for the last line.
                out += p.readAllStandardOutput();
                const QString done = line("DONE ");
                return !done.isEmpty() ? done
                                       : QString::fromLocal8Bit(out + p.readAllStandardError().right(3000));
            }
            // Only a broken case takes this long: the child is stopped and its output shown.
            if (waited.elapsed() > 120000) {
                p.kill();
                p.waitForFinished();
                return QStringLiteral("NO ANSWER ") + QString::fromLocal8Bit(out);
            }
            // Waits for output at most 200 ms, so that the end of the child and the time limit are
            // noticed even if it writes nothing.
            p.waitForReadyRead(200);
        }
    }
};

TEST_P(DocketStepFaults, KilledAtEachPointTheLoadIsBuiltOnceOnRestart) {
    QString childEnd;
    int n = 0;
    // The child stops at the first point, then at the second, and so on until it gets through.
    for (int pauseAt = 1; pauseAt < 60; ++pauseAt) {
        SCOPED_TRACE(testing::Message() << "killed at point " << pauseAt);
        ++n;
        produceLoad(n);
        const LoadEffects before = effects();
        auto child = startChild(pauseAt);
        ASSERT_TRUE(child->waitForStarted());
        childEnd = waitForChild(*child);
        ASSERT_TRUE(childEnd.startsWith("PAUSED") || childEnd.startsWith("DONE")) << childEnd.toStdString();
        if (childEnd.startsWith("PAUSED")) {
            child->kill(); // SIGKILL: no handler, no rollback of its own
            ASSERT_TRUE(child->waitForFinished(30000));
            // Confirms that the child died from the kill while it was paused, and had not ended by
            // itself.
            EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
        }
        // The restarted step finishes what the killed one left.
        Do_Shd(kPlant, true);
        expectBuiltOnce(n, before);
        EXPECT_EQ(dockets(), n);
        if (childEnd.startsWith("DONE"))
            break;
    }
    EXPECT_TRUE(childEnd.startsWith("DONE")) << "the child never got through the request";
    // Guards the test itself: if the step stopped calling the pause hook, the first child would
    // get through and the loop would end after one round.
    EXPECT_GT(n, 10) << "a pause point after each write of the request";
}

TEST_P(DocketStepFaults, TwoStepsAtOnceBuildEachDocketOnce) {
    const int loads = 6;
    for (int n = 1; n <= loads; ++n)
        produceLoad(n);
    const LoadEffects before = effects();
    // Pause point 0 is not reached, because the child counts from 1, so both run to the end and
    // compete for the same six loads.
    auto a = startChild(0), b = startChild(0);
    for (auto* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        // The child is a test run of its own, so a failed check inside it shows here as a non-zero
        // exit code.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().right(2000).toStdString();
    }
    EXPECT_EQ(dockets(), loads);
    EXPECT_EQ(order("COR_LOAD_NUM").toInt(), before.orderLoads + loads);
    EXPECT_NEAR(order("COR_QNT_SUPP").toDouble(), before.orderSupplied + loads * kLoadQnt, 1e-9);
    EXPECT_EQ(count("select count(*) from XQ_SHD_ADDITION"), loads);
    EXPECT_EQ(count("select count(*) from XQ_SHD_REMARKS"), loads);
    // Together the two children must have left no load waiting; one that gave up a load to the
    // other must not leave it unbuilt.
    EXPECT_EQ(count("select count(*) from XQ_SHD_TEMP where SDT_SHD_CREATED = 'F' and SDT_SHD_NUM > 0"), 0);
}

// Run only as the child of the fault tests: runs the docket step on the installation it is given and,
// at the pause point asked for, says so and waits to be killed.
TEST(DocketStepChild, DISABLED_RunUntilPaused) {
    const QString ini = qEnvironmentVariable("SOVRANE_DOCKET_CHILD_INI");
    // With disabled tests switched on by hand this test would start without an installation to
    // work on, so it skips itself.
    if (ini.isEmpty())
        GTEST_SKIP() << "started only by the docket step's fault tests";
    const int pauseAt = qEnvironmentVariableIntValue("SOVRANE_DOCKET_CHILD_PAUSE");
    appContext().reset();
    appContext().setSink(std::make_shared<RecordingSink>());
    appContext().setClock(std::make_shared<FixedClock>(
        QDateTime::fromMSecsSinceEpoch(qEnvironmentVariable("SOVRANE_DOCKET_CHILD_NOW").toLongLong())));
    Reset_INI({QStringLiteral("child"), ini});
    Set_Value_Err_Msg_Mode(1);
    TZQ_DATABASE_OBJECT db;
    Set_ZQ_DATABASE_OBJECT(&db);
    ASSERT_TRUE(db.Connections_are_open);
    int points = 0;
    // Called by the step at its pause points. It returns at once except at the one asked for,
    // where it holds the step in the middle of its work until the parent kills the process.
    Plant().docketPausePoint = [&] {
        if (++points != pauseAt)
            return;
        // std::endl flushes, which is needed here: the parent reads through a pipe, and text still
        // in the buffer would be lost with the kill.
        std::cout << "PAUSED " << points << std::endl;
        // pause() returns after a handled signal, so the loop puts the process back to waiting.
        for (;;)
            ::pause();
    };
    // The plant the installation names, as the plant program reads it.
    Do_Shd(int(ini::concrete::plant()), true);
    std::cout << "DONE " << points << std::endl;
    // The hook refers to local variables of this test and the database object is local too, so
    // both are detached before they go out of scope.
    Plant().docketPausePoint = nullptr;
    Set_ZQ_DATABASE_OBJECT(nullptr);
}

// A TEST_P suite needs an instantiation to run. The derived fixture is a suite of its own, so it
// has a line of its own.
SOVRANE_DB_TEST(ShipDockets);
SOVRANE_DB_TEST(DocketStepFaults);

} // namespace ship_dockets_test
