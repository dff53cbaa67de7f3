// The start of a load on a batch unit and its hand-off to the controller, on the test plant: what the
// request, the unit's silos and the controller see. IP messages go to a real UDP socket on loopback.

#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/values/packed_record.h"
#include "links/yzo_udp.h"
#include "plant/batchunit/load/load_handoff.h"
#include "plant/batchunit/load/load_start.h"
#include "plant/batchunit/load/stop_continue.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/load_end.h"
#include "plant/batchunit/unit/unit_link.h"
#include "plant/batchunit/unit/unit_requests.h"
#include "plant/forms/batch_unit_tab.h"
#include "plant/forms/frm_modifications.h"
#include "plant/plant_context.h"
#include "plant/tests/request_card.h"
#include "platform/codepage.h"
#include "screens/data/value_tables.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "testsupport/event_pump.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/value_lines.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QUdpSocket>
#include <stdexcept>

namespace load_start_test {

// A unit that counts the dialogs it was asked to open and answers them at once.
class OperatorUnit : public ::BatchUnit {
public:
    int dialogs = 0;
    bool answer = true;
    void Show_Modifications(int, std::function<void(bool)> done) override {
        ++dialogs;
        done(answer);
    }
};

class LoadStart : public PlantTest {
protected:
    // The operator starts a request the station has prepared.
    int loadRequestStatus() const override { return 99; }
    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "LOG_BATCH", path("batch.log"));
        Put_INI("GENERAL", "LOG_IP_LOG", path("ip.log"));
        // A window shown loads the general settings, which need a translation file.
        Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", "OK==OK\n"));
        const int groups[] = {0, 2, 1, 1, 3};
        for (int rm = 1; rm <= 4; ++rm)
            exec(QStringLiteral("update XQ_RAW_MAT set RM_GROUP = %1, RM_USAGE_UNIT = 4, RM_MIX_UNIT = 4, "
                                "RM_STOCK_UNIT = 4 where RM_CODE = %2")
                     .arg(groups[rm])
                     .arg(rm));
        Insert_Row("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_GRADE_TYPE"}, {1, 0});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_WEIGH_ON_EXIT"},
                   {kItem, "Concrete B30", "F"});
        Insert_Row("XQ_BBK_MIX_TICKETS",
                   {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                    "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE", "BBM_BASE_ITEM", "BBM_WEIGH_ORDER",
                    "BBM_GRD_SPEC"},
                   {1, 0, 0, kItem, 0, 0, 1, plantNow().addDays(-10).days(), "", 0, 0});
        const std::pair<int, double> comps[] = {{1, 300}, {2, 800}, {3, 1000}, {4, 150}};
        for (const auto& [rm, qnt] : comps)
            Insert_Row("XQ_BBK_MIX_COMP",
                       {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                        "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                       {1, 0, 0, kItem, 0, 0, 1, rm, 0, qnt});
        exec("update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1");
        Put_Value_Line(3100, 0, "No grading", {{"SCREENS_TBL", 0}, {"DESIGN", ""}});
        restartProcessState();
        ASSERT_TRUE(controller.bind(QHostAddress("127.0.0.1"), 0));
    }

    // The office stores the card of a request when it releases it.
    void storeCard(int requestNumber) { RequestCard::Store(requestNumber); }

    // A unit of the plant, built as its tab builds it but without a window, in operator mode; a type-1
    // unit talks to the test's controller socket.
    std::unique_ptr<OperatorUnit> unit(int number) {
        auto q = Open_Sql("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = :N",
                          {{"P", kPlant}, {"N", number}});
        auto u = std::make_unique<OperatorUnit>();
        u->Bu_Plant = kPlant;
        u->Bu_Type = int(q->FieldByName("BTU_PRODUCTION_TYPE").AsInteger());
        u->Bu_Num = number;
        u->Bu_terminal = number;
        u->Bu_Serial = 1;
        u->Bu_Batch_size = 3;
        u->Start_Build(*q);
        Read_Link_Settings(*u);
        if (u->Bu_Type == 1) {
            u->bu_IP_Port = controller.localPort();
            Build_Link(*u);
        }
        u->Build_Channels(600);
        u->Loaded_fromSrvr = false;
        u->Shd_Temp_Disp = kDispatcher;
        u->Shd_Temp_No = requestNumberOf(number);
        return u;
    }
    QVariant request(int number, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_SHD_TEMP where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                          .arg(QLatin1String(column))
                          .arg(kDispatcher)
                          .arg(number));
    }
    void setRequest(int number, const QString& assignments) {
        exec(QStringLiteral("update XQ_SHD_TEMP set %1 where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                 .arg(assignments)
                 .arg(kDispatcher)
                 .arg(number));
    }
    double siloColumn(int unitNumber, int silo, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_BU_SILOS where BUS_PLANT = %2 and BUS_BU_NUMBER = %3 "
                                     "and BUS_NUM = %4")
                          .arg(QLatin1String(column))
                          .arg(kPlant)
                          .arg(unitNumber)
                          .arg(silo))
            .toDouble();
    }
    // The messages the controller received, without their closing zero byte.
    QStringList received(int atLeast) {
        QStringList got;
        pumpUntil(
            [&] {
                while (controller.hasPendingDatagrams()) {
                    QByteArray data = controller.receiveDatagram().data();
                    if (data.endsWith('\0'))
                        data.chop(1);
                    got << QString::fromLatin1(data);
                }
                return got.size() >= atLeast;
            },
            atLeast > 0 ? 5000 : 200);
        return got;
    }
    // A silo line of the unit's current load, as Load_silos leaves it.
    static TSilo_Obj& siloLine(::BatchUnit& u, int place) { return *u.Silos[size_t(place)]; }
    // A start whose card asks nothing of the unit's silos: the item's mix has no quantities yet, and the
    // terminal keeps a card's zero lines (it offers the modifications dialog, left with Continue).
    std::unique_ptr<OperatorUnit> startWithNoQuantities(int number) {
        exec("update XQ_BBK_MIX_COMP set BBC_QNT = 0");
        storeCard(requestNumberOf(number));
        Load_Start_Settings().Modif_Type = 1;
        auto u = unit(number);
        Start(*u);
        return u;
    }
    // The silo line of the load's raw material.
    static TSilo_Obj& lineOf(::BatchUnit& u, int rawMat) {
        for (int i = 1; i <= u.No_Of_Silos; ++i)
            if (u.Silos[size_t(i)] && u.Silos[size_t(i)]->Raw_MAt == rawMat)
                return *u.Silos[size_t(i)];
        throw std::runtime_error("no silo line of the raw material");
    }
    void putPlantBookPeriod() {
        Insert_Row("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
                   {kPlant, plantNow().addDays(-5).days(), 1});
    }
    void putTechAddition(int unitNumber, double from, double to, double qnt) {
        Insert_Row("XQ_TECH_ADD",
                   {"TCA_PLANT", "TCA_START_DATE", "TCA_BU_NUMBER", "TCA_ADDITION_TYPE", "TCA_QNT",
                    "TCA_PERIOD_CODE", "TCA_PROD_QTY_FROM", "TCA_PROD_QTY_TO"},
                   {kPlant, plantNow().addDays(-5).days(), unitNumber, 7, qnt, 0, from, to});
    }
    static double perUnitOf(::BatchUnit& u, int rawMat) {
        for (const CardEntry& e : u.Ticket->Card_List)
            if (e.item->Raw_mat_code == rawMat)
                return e.item->Real_qnt;
        return -1;
    }

    QUdpSocket controller;
};

TEST_P(LoadStart, StartPreparesTheCardMarksTheRequestAndHandsItOver) {
    const int req = requestNumberOf(3);
    storeCard(req);
    auto u = unit(3);
    Start(*u);
    EXPECT_EQ(u->dialogs, 0); // the terminal asks for no modifications
    EXPECT_FALSE(u->Start_First_Time);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 199);
    EXPECT_EQ(request(req, "SDT_PROD_UNIT").toInt(), 3);
    EXPECT_EQ(request(req, "SDT_START_PROD").toDouble(), plantNow().days());
    EXPECT_EQ(request(req, "SDT_QNT_PROD").toDouble(), kLoadQnt);
    // The first physical ticket number of the plant.
    EXPECT_EQ(request(req, "SDT_PHYSICAL_NUM").toInt(), 1);
    EXPECT_EQ(u->Ul.Shd_Ul_ticket_num, 1);
    EXPECT_EQ(siloColumn(3, 1, "BUS_REQ_QNT"), 300 * kLoadQnt);
    EXPECT_EQ(u->No_Of_Silos, 4);
    // Handed to the weighing step: the first batch waits for the controller.
    EXPECT_EQ(u->bu_Status, 11);
    EXPECT_EQ(u->heartbeat_timer, 60);
    EXPECT_EQ(u->Wdog_Timer, 3);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(LoadStart, StartOfATakenLoadOnlyMarksAndHandsOver) {
    struct Case {
        const char* what;
        int status;
        bool withRequest;
        bool firstTime;
    } cases[] = {
        {"unit busy", 20, true, true},
        {"no current request", 0, false, true},
        {"card already sent", 0, true, false},
    };
    for (const Case& c : cases) {
        const int req = requestNumberOf(3);
        setRequest(req, "SDT_STATUS = 99");
        auto u = unit(3);
        u->Shd_Temp_No = c.withRequest ? req : 0;
        u->bu_Status = c.status;
        u->Start_First_Time = c.firstTime;
        // A card the start must leave as it is.
        u->Ticket->Prod_qnt = 5;
        u->Ticket->Item_Code = "KEEP";
        Start(*u);
        EXPECT_EQ(u->Ticket->Item_Code, "KEEP") << c.what;
        EXPECT_EQ(request(req, "SDT_STATUS").toInt(), c.withRequest ? 199 : 99) << c.what;
        if (c.withRequest) {
            EXPECT_EQ(request(req, "SDT_QNT_PROD").toDouble(), 5) << c.what;
        }
    }
    // The silo lines requested nothing: the request is marked but no weighing starts.
    EXPECT_EQ(sink->messages.count("No Quantities"), 3);
}

// Two starts of one request make one load with one ticket: a second program's unit that took the same
// request is refused and says so, and the load under way goes on; the operator's second press on the
// unit that started it hands the load over again, with its ticket and without a second start mark.
TEST_P(LoadStart, TwoStartsOfOneRequestMakeOneLoad) {
    const int req = requestNumberOf(3);
    storeCard(req);
    const struct {
        const char* what;
        bool sameUnit;
        bool refused;
        int secondStage; // of the unit pressed second, after its press
    } cases[] = {
        {"the operator presses Start again", true, false, 21},
        {"another program's unit starts it too", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setRequest(req, "SDT_STATUS = 99, SDT_PHYSICAL_NUM = 0");
        sink->messages.clear();
        auto first = unit(3);
        auto other = unit(3);
        Start(*first);
        ASSERT_EQ(request(req, "SDT_STATUS").toInt(), 199);
        const int ticket = request(req, "SDT_PHYSICAL_NUM").toInt();
        OperatorUnit& second = c.sameUnit ? *first : *other;
        Start(second);
        EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 199);
        EXPECT_EQ(request(req, "SDT_PHYSICAL_NUM").toInt(), ticket);
        EXPECT_EQ(Get_Counter(kPlant, 12), ticket) << "no ticket drawn after the load's";
        EXPECT_EQ(
            sink->messages.filter(QStringLiteral("Load already started, not started again: %1").arg(req))
                .size(),
            c.refused ? 1 : 0)
            << sink->messages.join('|').toStdString();
        EXPECT_EQ(first->Ul.Shd_Ul_ticket_num, ticket);
        if (c.refused) {
            EXPECT_EQ(first->bu_Status, 11) << "the load under way goes on";
        }
        EXPECT_EQ(second.bu_Status, c.secondStage);
        EXPECT_EQ(second.Shd_Temp_No, c.sameUnit ? req : 0);
    }
}

// After a forced end the operator types the material to add (per unit of product) on a silo line and
// presses Start again: the added quantity goes to the controller, the load keeps its ticket and its start
// mark. An IP controller gets it in its silo request, a UDP controller in the next batch's load message.
TEST_P(LoadStart, AfterForceEndTheAddedMaterialGoesOutWithStart) {
    for (const int number : {3, 1}) {
        SCOPED_TRACE(number);
        sink->messages.clear();
        const int req = requestNumberOf(number);
        setRequest(req, "SDT_STATUS = 99");
        storeCard(req);
        auto u = unit(number);
        u->Allow_manual_additions = true; // the operator ends the load with "End"
        Start(*u);
        ASSERT_EQ(request(req, "SDT_STATUS").toInt(), 199);
        const int ticket = request(req, "SDT_PHYSICAL_NUM").toInt();
        if (number == 1) {
            ASSERT_EQ(received(6).size(), 6); // the first silo request: L, four S and E
        }
        force_end(*u);
        ASSERT_EQ(u->bu_Status % 10, 5);
        TSilo_Obj& water = lineOf(*u, 4);
        EXPECT_TRUE(water.Req_Unit_Editable);
        water.edt_req_unit_onexit("10");
        EXPECT_EQ(water.Req_Unit_Text, "10") << "what the operator typed stays in the edit";
        Start(*u);
        EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 199);
        EXPECT_EQ(request(req, "SDT_PHYSICAL_NUM").toInt(), ticket);
        EXPECT_EQ(Get_Counter(kPlant, 12), ticket) << "one ticket";
        EXPECT_TRUE(sink->messages.filter("not started").isEmpty()) << sink->messages.join('|').toStdString();
        if (number == 1) {
            // Only the water line asks for something now: 10 a unit for a load of 8.
            const QString to = "127.0.0.1:" + QString::number(controller.localPort()) + ">";
            const QStringList sent = received(3);
            ASSERT_EQ(sent.size(), 3) << sent.join('|').toStdString();
            EXPECT_TRUE(sent[0].startsWith(to + "L01")) << sent[0].toStdString();
            EXPECT_TRUE(
                sent[1].startsWith(to + QStringLiteral("S01%1").arg(water.silo_Num, 2, 10, QChar('0'))))
                << sent[1].toStdString();
            EXPECT_TRUE(sent[1].endsWith("00080000")) << sent[1].toStdString();
            EXPECT_EQ(sent[2], to + "E01");
        } else {
            EXPECT_EQ(u->bu_Status, 21) << "the second batch";
            const QStringList fields = ZQ_Load_Req_Fields(*u);
            EXPECT_EQ(fields.filter(QRegularExpression("^QTY\\d+=")),
                      QStringList{QStringLiteral("QTY%1=10").arg(water.silo_Num)});
        }
    }
}

// A load whose silo lines ask for nothing: the start marks it and says "No Quantities", and the lines take
// the quantities the operator types (per unit of product); Start then hands the load over once, with the
// ticket and the start mark of the first press.
TEST_P(LoadStart, AfterNoQuantitiesTypedQuantitiesAndStartHandTheLoadOver) {
    const int req = requestNumberOf(3);
    auto u = startWithNoQuantities(3);
    ASSERT_EQ(sink->messages.count("No Quantities"), 1);
    ASSERT_EQ(request(req, "SDT_STATUS").toInt(), 199);
    const int ticket = request(req, "SDT_PHYSICAL_NUM").toInt();
    ASSERT_EQ(u->No_Of_Silos, 4);
    EXPECT_EQ(u->bu_Status, 0) << "nothing weighs yet";
    for (int i = 1; i <= u->No_Of_Silos; ++i)
        EXPECT_TRUE(siloLine(*u, i).Req_Unit_Editable) << i;
    lineOf(*u, 1).edt_req_unit_onexit("300");
    lineOf(*u, 4).edt_req_unit_onexit("150");
    Start(*u);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 199);
    EXPECT_EQ(request(req, "SDT_PHYSICAL_NUM").toInt(), ticket);
    EXPECT_EQ(Get_Counter(kPlant, 12), ticket) << "one ticket";
    EXPECT_EQ(u->bu_Status, 11) << "the first batch waits for the controller";
    EXPECT_EQ(ZQ_Load_Req_Fields(*u).filter(QRegularExpression("^QTY\\d+=")),
              (QStringList{QStringLiteral("QTY%1=300").arg(lineOf(*u, 1).silo_Num),
                           QStringLiteral("QTY%1=150").arg(lineOf(*u, 4).silo_Num)}));
    EXPECT_EQ(sink->messages.count("No Quantities"), 1);
    EXPECT_TRUE(sink->messages.filter("not started").isEmpty()) << sink->messages.join('|').toStdString();
}

// "End" of a load that "No Quantities" left with nothing weighed ends it as produced: the request ends
// with its docket number for the docket step, nothing is stored as used and no stock moves, and the unit
// is ready for its next load.
TEST_P(LoadStart, EndAfterNoQuantitiesEndsTheLoadWithNothingUsed) {
    Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
    const int req = requestNumberOf(3);
    auto u = startWithNoQuantities(3);
    ASSERT_EQ(request(req, "SDT_STATUS").toInt(), 199);
    End_Prod(*u);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 10100);
    EXPECT_GT(request(req, "SDT_SHD_NUM").toInt(), 0);
    EXPECT_EQ(request(req, "SDT_SHD_CREATED").toString(), "F");
    for (const char* table : {"XQ_SHD_PQNT", "XQ_SHD_BATCH_QNT", "XQ_SHD_BATCH_SCALE_QNT", "XQ_STOCK_TRAN"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(), 0)
            << table;
    EXPECT_EQ(u->bu_Status, 0);
    EXPECT_EQ(u->Shd_Temp_No, 0);
    EXPECT_TRUE(u->Start_First_Time);
}

TEST_P(LoadStart, TrimWaterByTheRequestsRatio) {
    const struct { double ratio, trim; } cases[] = {{0, 50}, {0.5, 25}, {2, 100}};
    const int req = requestNumberOf(3);
    storeCard(req);
    for (const auto& c : cases) {
        setRequest(req, QStringLiteral("SDT_TRIM_WATER = 50, SDT_PROD_TRIM_WATER_RATIO = %1, SDT_STATUS = 1")
                            .arg(c.ratio));
        auto u = unit(3);
        Start(*u);
        EXPECT_EQ(u->Ticket->Trim_water_per_unit, c.trim) << c.ratio;
    }
}

// The card's header comes from the request's own columns, each from its own.
TEST_P(LoadStart, CardHeaderTakesTheRequestsColumns) {
    const int req = requestNumberOf(3);
    storeCard(req);
    setRequest(req,
               QStringLiteral("SDT_ORDER_PLANT = 21, SDT_ORDER_NO = 22, SDT_TRANSPORTER = 23, "
                              "SDT_DRIVER_CODE = 24, SDT_DRIVER_NAME = 'Driver 25', SDT_RET_SHD_PLANT = 26, "
                              "SDT_RET_SHD_NO = 27, SDT_RET_QNT = 0.5, SDT_SCHDLD_LEAVE_PLANT = 46000.25, "
                              "SDT_SCHDLD_RETURN = 46000.75"));
    auto u = unit(3);
    Start(*u);
    const BatchCard& card = *u->Ticket;
    const struct {
        const char* what;
        double got, expected;
    } cases[] = {
        {"order plant", double(card.Order_plant), 21},
        {"order", double(card.Order_num), 22},
        {"transporter", double(card.Transporter), 23},
        {"driver", double(card.Driver_id), 24},
        {"returned from plant", double(card.Returned_From_shd_Plant), 26},
        {"returned from docket", double(card.Returned_From_shd_No), 27},
        {"returned quantity", card.Returned_Shd_Qnt, 0.5},
        {"trip time", u->Shd_expected_total_trip_time, 0.5},
        {"load", double(card.Date_time), double(req)},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(card.Driver_name, QStringLiteral("Driver 25"));
}

TEST_P(LoadStart, TechnicalAdditionsByTheirQuantityWindow) {
    putExtraWaterAddition(); // book 40: 10 more water per unit
    putPlantBookPeriod();
    const struct {
        double from, to, factor, load, water;
    } cases[] = {
        {0, 0, 1, 8, 160},   // no window: any quantity
        {2, 8, 1, 8, 160},   // inside, at its edge
        {2, 8, 1, 8.5, 150}, // outside
        {0, 0, 0, 8, 160},   // no factor counts as 1
        {0, 0, 2, 8, 170},
    };
    const int req = requestNumberOf(3);
    for (const auto& c : cases) {
        // Each case starts from the request's own card: a start stores the card it prepared.
        storeCard(req);
        exec("delete from XQ_TECH_ADD");
        putTechAddition(3, c.from, c.to, c.factor);
        putTechAddition(2, 0, 0, 1); // another unit's
        setRequest(req, QStringLiteral("SDT_QNT_PROD = %1, SDT_STATUS = 1").arg(c.load));
        auto u = unit(3);
        Start(*u);
        EXPECT_EQ(u->Ticket->Prod_qnt, c.load);
        EXPECT_EQ(perUnitOf(*u, 4), c.water) << c.from << "-" << c.to << " " << c.load;
    }
}

TEST_P(LoadStart, VirtualLoadGetsNoTicketNumber) {
    const int req = requestNumberOf(3);
    storeCard(req);
    setRequest(req, "SDT_PHYSICAL_NUM = 0");
    Load_Start_Settings().Virtual_Production = true;
    auto u = unit(3);
    Start(*u);
    EXPECT_LE(request(req, "SDT_PHYSICAL_NUM").toInt(), 0);
    EXPECT_EQ(Get_Counter(kPlant, 12), -1);                 // never asked
    EXPECT_FALSE(Load_Start_Settings().Virtual_Production); // one load only
    // Nothing goes to the controller; the virtual load is discharged and ended at once.
    EXPECT_EQ(u->Wdog_Timer, -1);
    EXPECT_TRUE(readLines(path("batch.log")).filter("Load: Load#" + QString::number(req)).size() == 1);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 10000);
    EXPECT_EQ(u->bu_Status, 0);
    EXPECT_FALSE(u->Bu_Virtual_production);
}

TEST_P(LoadStart, ModificationsDialogDecidesTheStart) {
    const int req = requestNumberOf(3);
    storeCard(req);
    Load_Start_Settings().Modif_Type = 1;
    for (const bool answer : {false, true}) {
        setRequest(req, "SDT_STATUS = 99");
        auto u = unit(3);
        u->answer = answer;
        if (!answer)
            sink->willAnswer(MessageSink::Ok); // the return asks first
        Start(*u);
        EXPECT_EQ(u->dialogs, 1);
        EXPECT_FALSE(u->Waiting_For_Operator);
        EXPECT_EQ(request(req, "SDT_STATUS").toInt(), answer ? 199 : 1) << answer;
        EXPECT_EQ(u->Shd_Temp_No, answer ? req : 0);
    }
}

TEST_P(LoadStart, StartButtonWaitsForTheOperatorsDialog) {
    const int req = requestNumberOf(3);
    storeCard(req);
    Load_Start_Settings().Modif_Type = 1;
    auto q =
        Open_Sql("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = 3", {{"P", kPlant}});
    TBatch_Unit tab;
    tab.resize(1000, 600);
    tab.Bu_Plant = kPlant;
    tab.Bu_Type = 3;
    tab.Bu_Num = 3;
    tab.Bu_terminal = 3;
    tab.Bu_Serial = 1;
    ASSERT_TRUE(tab.Build(nullptr, *q, false));
    tab.Shd_Temp_Disp = kDispatcher;
    tab.Shd_Temp_No = req;
    tab.Btn_Start->OnClick(tab.Btn_Start);
    ASSERT_NE(tab.Modifications_Dialog, nullptr);
    EXPECT_TRUE(tab.Modifications_Dialog->isVisible());
    EXPECT_TRUE(tab.Waiting_For_Operator);
    // Nothing is marked while the operator decides, and a second press does nothing.
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 99);
    auto* dialog = qobject_cast<Tfrm_Modifications*>(tab.Modifications_Dialog.data());
    ASSERT_NE(dialog, nullptr);
    tab.Btn_Start->OnClick(tab.Btn_Start);
    EXPECT_EQ(tab.findChildren<Tfrm_Modifications*>().size(), 1);
    dialog->findChild<TXQ_PIC_BTN*>("Btn_Continue")->click();
    EXPECT_FALSE(tab.Waiting_For_Operator);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 199);
    EXPECT_EQ(tab.bu_Status, 11);
    EXPECT_FALSE(tab.Btn_Start->isEnabled());
    EXPECT_TRUE(tab.Btn_Return_to_wait->isEnabled());
}

TEST_P(LoadStart, RequestMovedToAnotherTerminalIsNotStarted) {
    const int req = requestNumberOf(3);
    storeCard(req);
    setRequest(req, "SDT_REQ_BATCH_TERMINAL = 2");
    auto u = unit(3);
    sink->willAnswer(MessageSink::Ok);
    Start(*u);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 1); // given back
    EXPECT_EQ(u->Shd_Temp_No, 0);
    EXPECT_TRUE(u->Start_First_Time);
}

TEST_P(LoadStart, IpMessagesToTheController) {
    auto u = unit(1);
    const struct {
        const char* op;
        QList<IpMsgField> fields;
        QString sent;
    } cases[] = {
        {"R", {{7, 2}}, "R07"},
        {"R", {{123, 2}}, "R123"},                 // longer than its width: whole
        {"S", {{1, 2}, {5, 0}, {9, 3}}, "S01009"}, // a width of 0 leaves the field out
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Send_msg_to_controller(*u, c.op, c.fields));
        EXPECT_EQ(received(1),
                  QStringList{"127.0.0.1:" + QString::number(controller.localPort()) + ">" + c.sent});
    }
    // No address: nothing sent, nothing logged.
    u->bu_IP_Address.clear();
    EXPECT_FALSE(Send_msg_to_controller(*u, "R", {{7, 2}}));
    EXPECT_TRUE(readLines(path("err.log")).filter("No comm to Batch unit").isEmpty());
    // No socket: a failed send.
    u->bu_IP_Address = "127.0.0.1";
    u->Ip.msg_tcp_udp.reset();
    EXPECT_FALSE(Send_msg_to_controller(*u, "R", {{7, 2}}));
    EXPECT_EQ(readLines(path("err.log")).filter("No comm to Batch unit : 1, Plant : 7").size(), 1);
    EXPECT_EQ(u->last_rcvd_msg_for_display, "No Comm with Driver");
}

TEST_P(LoadStart, ResetOfTheController) {
    auto u = unit(1);
    u->bu_Status = 23;
    u->PhYsical_status = 23;
    sink->willAnswer(MessageSink::No);
    reset_controller(*u);
    EXPECT_EQ(u->bu_Status, 0);
    EXPECT_EQ(u->PhYsical_status, 0);
    EXPECT_TRUE(received(0).isEmpty());
    sink->willAnswer(MessageSink::Yes);
    reset_controller(*u);
    EXPECT_EQ(received(1), QStringList{"127.0.0.1:" + QString::number(controller.localPort()) + ">R01"});
    EXPECT_EQ(sink->questions, QStringList(2, "Are You Sure You Want to Reset the Controller?"));
}

TEST_P(LoadStart, ReturnResetsAControllerInError) {
    auto u = unit(1);
    for (const int error : {0, 5}) {
        u->Shd_Temp_No = requestNumberOf(1);
        u->error_code = error;
        sink->willAnswer(MessageSink::Ok);
        Return_to_wait(*u);
        EXPECT_EQ(received(error > 0 ? 1 : 0).size(), error > 0 ? 1 : 0) << error;
    }
}

TEST_P(LoadStart, AlarmRowsOfTheLoad) {
    auto u = unit(3);
    u->bu_Status = 37;
    Write_alarm_Msg(*u, 2, 55);
    u->Shd_Temp_No = 0;
    u->bu_Status = 0;
    Write_alarm_Msg(*u, 0, 56);
    auto rows =
        Open_Sql("select SBM_PLANT, SBM_SHD_NUMBER, SBM_BATCH_UNIT, SBM_BATCH_ID, SBM_SILO, SBM_ERROR_CODE, "
                 "SBM_DATETIME from XQ_SHD_BATCH_MSG order by SBM_ERROR_CODE");
    const QList<QList<double>> expected = {{kDispatcher, double(requestNumberOf(3)), 3, 3, 2, 55},
                                           {kPlant, 3, 3, 0, 0, 56}};
    int i = 0;
    for (rows->First(); !rows->Eof(); rows->Next(), ++i) {
        ASSERT_LT(i, expected.size());
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(rows->Fields(c).AsFloat(), expected[i][c]) << i << " " << c;
        EXPECT_EQ(rows->Fields(6).AsFloat(), plantNow().days());
    }
    EXPECT_EQ(i, 2);
}

TEST_P(LoadStart, WeighOnExitOfAnItem) {
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_WEIGH_ON_EXIT"}, {"SAND", "Sand", "T"});
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_WEIGH_ON_EXIT"}, {"O'NEIL", "Quoted", "T"});
    const struct {
        const char* item;
        bool weighed;
    } cases[] = {{"SAND", true}, {"B30", false}, {"NONE", false}, {"O'NEIL", true}, {"x' or '1'='1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Check_Itm_Weigh_On_Exit(c.item), c.weighed) << c.item;
}

struct SiloSpec {
    int place;
    double req;
    QChar type = QLatin1Char('A');
    qint64 mult = 1, div = 1;
};

// Silo lines of a load as the split leaves them: silo number = place, channel 1, logical place = place.
void putSiloLines(::BatchUnit& u, std::initializer_list<SiloSpec> specs, double prodQnt) {
    u.Ticket->Prod_qnt = prodQnt;
    for (const SiloSpec& sp : specs) {
        auto s = std::make_unique<TSilo_Obj>();
        s->silo_Num = sp.place;
        s->S_Channel_num = 1;
        s->S_Bu_Logical_Num = sp.place;
        s->Raw_MAt_type = sp.type;
        s->W_order = sp.place;
        s->D_method = 2;
        s->Qnt_Req = sp.req;
        s->S_Mult = sp.mult;
        s->S_Div = sp.div;
        s->S_Batch_unit_owner = &u;
        s->Req_Unit_Text = Unit_Num_Text(prodQnt > 0 ? sp.req / prodQnt : sp.req);
        s->S_Batch_req[1] = sp.req;
        u.Silos[size_t(sp.place)] = std::move(s);
        u.No_Of_Silos = std::max(u.No_Of_Silos, sp.place);
    }
}

// A unit holds its prepared load while the request may go meanwhile (a day-old request the docket
// step's clean-up gives back and removes). A start marks the request; when nothing was there to mark no
// load starts: the unit drops the request and its silo requests, and says so.
TEST_P(LoadStart, AStartWhoseRequestIsGoneStartsNoLoad) {
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "request gone" : "request there");
        const int req = requestNumberOf(3);
        setRequest(req, "SDT_STATUS = 99");
        exec("update XQ_BU_SILOS set BUS_REQ_QNT = 2400 where BUS_BU_NUMBER = 3 and BUS_NUM = 1");
        auto u = unit(3);
        u->Start_First_Time = false; // the card was sent before
        putSiloLines(*u, {{1, 2400}}, 8);
        if (gone)
            exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(req));
        Start(*u);
        EXPECT_EQ(u->bu_Status, gone ? 0 : 11);
        EXPECT_EQ(u->Shd_Temp_No, gone ? 0 : req);
        EXPECT_EQ(siloColumn(3, 1, "BUS_REQ_QNT"), gone ? 0 : 2400);
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DATE = %1").arg(req)).toInt(),
            gone ? 0 : 1);
        EXPECT_EQ(sink->messages.filter("not started").size(), gone ? 1 : 0);
        EXPECT_EQ(readLines(path("batch.log")).filter(QStringLiteral("Load#%1 is gone").arg(req)).size(),
                  gone ? 1 : 0);
    }
}

TEST_P(LoadStart, UdpLoadMessageFields) {
    auto u = unit(3);
    u->Ul.Shd_Ul_ticket_num = 77;
    u->Ticket->Item_Code = "B30";
    u->Ticket->item_desc = "Concrete B30";
    u->Ticket->Truck_No = "11-101";
    putSiloLines(*u, {{1, 2400}, {2, 9000}, {3, 80}, {4, 0}, {5, 160, 'A', 0, 0}}, 8);
    const QStringList expected = {
        "CMD=21",       "LOADID=77",   "QTY=8",      "MIX=B30",     "MIX_DESC=Concrete B30",
        "TRUCK=11-101", "QTY1=300",    "WORDER=1",   "DISCHARGE=2", "QTY2=1125",
        "WORDER=2",     "DISCHARGE=2", "QTY3=10",    "WORDER=3",    "DISCHARGE=2",
        "QTY5=20",      "WORDER=5",    "DISCHARGE=2"};
    EXPECT_EQ(ZQ_Load_Req_Fields(*u), expected);
    // A factor of 0 went out as 1 and stays 1.
    EXPECT_EQ(u->Silos[5]->S_Mult, 1);
    EXPECT_EQ(u->Silos[5]->S_Div, 1);
    // Rounding steps: whole units above 1000 a unit, 0.1 above 100 requested, else 0.01.
    const struct {
        double req;
        const char* sent;
    } steps[] = {{2403.68, "QTY1=300.5"}, {8004.4, "QTY1=1001"}, {80.3, "QTY1=10.04"}};
    for (const auto& c : steps) {
        u->Silos[1]->Qnt_Req = c.req;
        EXPECT_EQ(ZQ_Load_Req_Fields(*u).at(6), c.sent) << c.req;
    }
    u->Ticket->Truck_id = 101;
    EXPECT_EQ(ZQ_Load_Req_Fields(*u).at(5), "TRUCK=101");
    EXPECT_TRUE(send_ZQ_load_req(*u));
    u->Bu_Type = 1;
    EXPECT_FALSE(send_ZQ_load_req(*u));
}

TEST_P(LoadStart, SiloRequestToAnIpController) {
    auto u = unit(1);
    u->Ticket->Returned_Shd_Qnt = 0.5;
    putSiloLines(*u, {{1, 2400, 'R'}, {2, 0, 'A'}, {3, 1234.5, 'X', 0, 0}, {4, 150, 'W', 2, 4}}, 8.5);
    EXPECT_TRUE(xmt_silo_request(*u));
    const QString to = "127.0.0.1:" + QString::number(controller.localPort()) + ">";
    EXPECT_EQ(received(5),
              (QStringList{to + "L010000080000000300", to + "S0101010141202400000",
                           to + "S0103010303201234500", to + "S0104010494200075000", to + "E01"}));
    EXPECT_EQ(u->Silos[3]->S_Div, 1);
    // The first refused message ends the sequence.
    u->Ip.msg_tcp_udp.reset();
    EXPECT_FALSE(xmt_silo_request(*u));
    EXPECT_EQ(readLines(path("err.log")).filter("No comm to Batch unit").size(), 1);
}

TEST_P(LoadStart, EachBatchFromTheSecondWritesTheTotalsSoFar) {
    auto u = unit(3);
    putSiloLines(*u, {{1, 2400}, {2, 800}}, 8);
    exec("update XQ_BU_SILOS set BUS_REQ_QNT = 11, BUS_REQ_QNT_TOTAL = 12, BUS_ACTUAL_QNT_TOTAL = 13 "
         "where BUS_BU_NUMBER = 3");
    Whgt(*u, nullptr);
    EXPECT_EQ(u->bu_Status, 11);
    EXPECT_EQ(u->Batch_id[1], 1);
    EXPECT_TRUE(u->Silos[1]->Req_Read_Only);
    EXPECT_EQ(siloColumn(3, 1, "BUS_REQ_QNT_TOTAL"), 12); // nothing written yet
    // The totals so far include the new batch's request, and the weighed quantities of the first.
    // The controller weighed the first batch.
    u->Silos[1]->s_Batch_qnt[1] = 2398.456;
    u->Silos[1]->s_Batch_Target[1] = 2400;
    u->Silos[2]->s_Batch_qnt[1] = 801;
    Whgt(*u, nullptr);
    EXPECT_EQ(u->bu_Status, 21);
    EXPECT_EQ(u->last_batch_started, 2);
    EXPECT_EQ(u->Batch_id[2], 2);
    EXPECT_EQ(u->Silos[1]->S_Batch_req[2], 2400);
    const struct {
        int silo;
        const char* column;
        double value;
    } cases[] = {{1, "BUS_REQ_QNT_TOTAL", 4800},    {1, "BUS_ACTUAL_QNT_TOTAL", 2398.46},
                 {1, "BUS_TARGET_QNT_TOTAL", 2400}, {1, "BUS_REQ_QNT", 0},
                 {2, "BUS_ACTUAL_QNT_TOTAL", 801},  {2, "BUS_ACTUAL_QNT", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(siloColumn(3, c.silo, c.column), c.value) << c.silo << " " << c.column;
}

TEST_P(LoadStart, WeighStartsTheBatchOnAnIpController) {
    auto u = unit(1);
    putSiloLines(*u, {{1, 2400}}, 8);
    Whgt(*u, nullptr);
    EXPECT_EQ(received(1), QStringList{"127.0.0.1:" + QString::number(controller.localPort()) + ">G01"});
    EXPECT_EQ(u->Wdog_Timer, 3);
    // Without its controller the batch is weighed by hand: the failed start turns the load manual, and the
    // step's end walks the manual load on.
    u->Ip.msg_tcp_udp.reset();
    Whgt(*u, nullptr);
    EXPECT_EQ(sink->messages, QStringList{"No Communication With Driver on start command "});
    EXPECT_TRUE(u->bu_Manual);
    EXPECT_EQ(readLines(path("batch.log")).filter("Manual Mode: Load#").size(), 2);
}

TEST_P(LoadStart, StopAndContinue) {
    auto u = unit(1);
    const QString to = "127.0.0.1:" + QString::number(controller.localPort()) + ">";
    u->bu_Status = 22;
    u->bu_Manual = true;
    stop_proc(*u, nullptr);
    continue_proc(*u, nullptr);
    EXPECT_TRUE(received(0).isEmpty());
    EXPECT_EQ(u->bu_Status, 22);
    u->bu_Manual = false;
    stop_proc(*u, nullptr);
    continue_proc(*u, nullptr);
    EXPECT_EQ(received(2), (QStringList{to + "P01", to + "N01"}));
    EXPECT_EQ(readLines(path("batch.log")).filter("Continue: Load#1001").size(), 2);
    auto udp = unit(3);
    udp->bu_Status = 22;
    stop_proc(*udp, nullptr);
    EXPECT_EQ(udp->bu_Status, 29);
}

TEST_P(LoadStart, SendFileLinesFromTheTemplate) {
    const int req = requestNumberOf(4);
    setRequest(req, "SDT_PHYSICAL_NUM = 12, SDT_TRUCK_NO = 'AB', SDT_DRIVER_NAME = '[FQTY,3]'");
    auto q =
        Open_Sql(QStringLiteral("select SDT_PHYSICAL_NUM as QTY, SDT_TRUCK_NO as NAME, SDT_DRIVER_NAME as "
                                "DRIVER, SDT_QNT_PROD as QLOAD from XQ_SHD_TEMP where SDT_DATE = %1")
                     .arg(req));
    q->First();
    const struct {
        const char* line;
        const char* written;
    } cases[] = {
        {"[FQTY,6];[FNAME,5]", "000012;AB   "},
        {"[FQLOAD,5]", "00008"},
        {"[FQTY,1]", "12"},                     // longer than its width: whole
        {"<[FNOPE,3]>", "<   >"},               // no such column: blanks of its width
        {"[FQTY,4] [FNAME,2", "0012 [FNAME,2"}, // no closing bracket: the rest as it stands
        {"[FDRIVER,9]|", "[FQTY,3] |"},         // a value's own placeholder is not filled
        {"no fields", "no fields"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Trn_Qnt(c.line, *q, 0), c.written) << c.line;
    setRequest(req, "SDT_PHYSICAL_NUM = 1234567");
    q = Open_Sql(
        QStringLiteral("select SDT_PHYSICAL_NUM as QTY from XQ_SHD_TEMP where SDT_DATE = %1").arg(req));
    q->First();
    EXPECT_EQ(Trn_Qnt("[FQTY,4]", *q, 0), "1234567");
}

TEST_P(LoadStart, SendFileOfTheFileExchange) {
    // The unit's send view: its four parameters are the plant, the unit and the request's key.
    constexpr int kSendView = 9301;
    Insert_Row("XQTBLDEF", {"TABLEID", "OBJECTTYPE", "TABLETYPE", "KINDID", "TABLEDESCRIPTION"},
               {kSendView, 0, "SQL Table", 0, "Send file"});
    QStringList datas;
    ASSERT_TRUE(Split_Sql_To_Stored_Lines(
        "select SDT_PHYSICAL_NUM as QTY, SDT_TRUCK_NO as NAME, SDT_REQ_PLANT as PLANT from XQ_SHD_TEMP "
        "where SDT_REQ_PLANT = [&0] and SDT_PROD_UNIT = [&1] and SDT_DISPATCHER = [&2] and SDT_DATE = [&3]",
        datas));
    for (int i = 0; i < datas.size(); ++i)
        Insert_Values_Line(kSendView, {QString::number(i + 1), ""}, datas[i]);
    const int req = requestNumberOf(4);
    setRequest(req, "SDT_PHYSICAL_NUM = 12, SDT_TRUCK_NO = 'AB'");
    auto u = unit(4);
    u->Send_tbl = kSendView;
    ASSERT_EQ(u->Comm_dir, exchangeDir());
    {
        QFile templ(u->Comm_dir + "/send.tpl");
        ASSERT_TRUE(templ.open(QIODevice::WriteOnly));
        templ.write(
            Encode_Code_Page(QString::fromUtf8("LOAD [FQTY,6];[FNAME,5]\r\nPLANT=[FPLANT,3] \u05d0\n")));
    }
    Create_Send_File(*u);
    QFile sent(u->Comm_dir + "/load.txt");
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(),
              Encode_Code_Page(QString::fromUtf8("LOAD 000012;AB   \r\nPLANT=007 \u05d0\r\n")));
    // Without its template nothing is written and the caller hears of it.
    QFile::remove(u->Comm_dir + "/send.tpl");
    EXPECT_THROW(Create_Send_File(*u), std::runtime_error);
}

SOVRANE_DB_TEST(LoadStart);

} // namespace load_start_test
