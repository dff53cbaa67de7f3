// The discharge step of a load and manual weighing on the test plant: the stopped load, a load that has
// its docket, the materials added by hand, the discharge by link type, a UL controller's result record
// matched to its load or to a request the controller produced on its own, and the manual walk through
// the stages.

#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "links/ul_client.h"
#include "plant/batchunit/base/ul_records.h"
#include "plant/batchunit/load/loading.h"
#include "plant/batchunit/load/truck_check.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/load_end.h"
#include "plant/batchunit/unit/unit_requests.h"
#include "plant/forms/frm_manual_wght.h"
#include "plant/plant_context.h"
#include "plant/tests/test_unit.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/recording_sink.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace loading_test {

// A unit whose operator is played by the test: the truck dialog and the manual-material dialog.
class OperatedUnit : public ::BatchUnit {
public:
    int truckDialogs = 0;
    bool confirmTruck = true;
    int manualDialogs = 0;
    std::function<void()> pendingManual; // the manual-material dialog, open until the test closes it
    int forcedEnds = 0;

    void Check_Truck_Dialog(const TruckChoice& asked, std::function<void(const TruckChoice&)> done) override {
        ++truckDialogs;
        TruckChoice c = asked;
        c.Truck_selected_ok = confirmTruck;
        if (holdTruck)
            pendingTruck = [c, done = std::move(done)] { done(c); };
        else
            done(c);
    }
    bool holdTruck = false;
    std::function<void()> pendingTruck; // the truck dialog, open until the test closes it
    void Show_Manual_Weighing(std::function<void()> done) override {
        ++manualDialogs;
        pendingManual = std::move(done);
    }
};

class Loading : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "LOG_BATCH", path("batch.log"));
        Put_INI("GENERAL", "LOG_UL_LOG", path("ul.log"));
        // The end of a load waits for its docket on the test's clock, not in real time.
        Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
    }

    std::unique_ptr<OperatedUnit> unit(int number) {
        auto u = TestUnit::Build<OperatedUnit>(number, number);
        u->Shd_Temp_Disp = kDispatcher;
        u->Shd_Temp_No = requestNumberOf(number);
        u->Ticket->Prod_qnt = kLoadQnt;
        u->Ticket->Truck_No.clear(); // no truck: the operator's dialog decides
        return u;
    }
    // One silo of the unit fed by hand (on no weighing channel), with a request.
    void handFed(int unitNumber, int silo) {
        exec(QStringLiteral(
                 "update XQ_BU_SILOS set BUS_WGH_CHN_NUM = 0, BUS_REQ_QNT = 24, BUS_RAW_MAT_PERCENT = 100 "
                 "where BUS_PLANT = %1 and BUS_BU_NUMBER = %2 and BUS_NUM = %3")
                 .arg(kPlant)
                 .arg(unitNumber)
                 .arg(silo));
    }
    double actualTotal(int unitNumber, int silo) {
        return scalar(QStringLiteral("select BUS_ACTUAL_QNT_TOTAL from XQ_BU_SILOS where BUS_PLANT = %1 and "
                                     "BUS_BU_NUMBER = %2 and BUS_NUM = %3")
                          .arg(kPlant)
                          .arg(unitNumber)
                          .arg(silo))
            .toDouble();
    }
    bool errorLogged(const QString& text) { return !readLines(path("err.log")).filter(text).isEmpty(); }
};

// The test plant's units by number: 1 IP messages, 2 UL, 3 UDP, 4 files, 5 database.
constexpr int kUdpUnit = 3;
constexpr int kUlUnit = 2;
constexpr int kFileUnit = 4;

TEST_P(Loading, AStoppedLoadOnlyAsksToReactivate) {
    auto u = unit(kUdpUnit);
    for (int answer : {MessageSink::No, MessageSink::Yes}) {
        u->bu_Status = 29;
        u->error_desc = "stopped";
        sink->willAnswer(answer);
        Load(*u, nullptr);
        EXPECT_EQ(u->bu_Status, 29);
        EXPECT_EQ(u->truckDialogs, 0);
        EXPECT_EQ(u->manualDialogs, 0);
        // Only a Yes goes on with the load, which clears the stop's error.
        EXPECT_EQ(u->error_desc.isEmpty(), answer == MessageSink::Yes);
    }
    EXPECT_EQ(sink->questions, QStringList(2, "Process is Stopped, Reactivate ?"));
}

TEST_P(Loading, TheTruckCheckDecidesTheDischarge) {
    const struct {
        const char* what;
        int unit;
        bool confirm;
        int docket; // SDT_SHD_NUM of the request
        int dialogs;
        int stage; // after the step
    } cases[] = {
        {"UDP unit, truck confirmed", kUdpUnit, true, 0, 1, 4},
        {"UDP unit, truck refused", kUdpUnit, false, 0, 1, 3},
        {"the request has its docket: no check", kUdpUnit, false, 55, 0, 4},
        {"file exchange", kFileUnit, true, 0, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("update XQ_SHD_TEMP set SDT_SHD_NUM = %1").arg(c.docket));
        auto u = unit(c.unit);
        u->confirmTruck = c.confirm;
        u->bu_Status = 13;
        Load(*u, nullptr);
        EXPECT_EQ(u->truckDialogs, c.dialogs);
        EXPECT_EQ(u->bu_Status, 10 + c.stage) << "the check itself leaves the stage as it was";
        EXPECT_EQ(u->manualDialogs, 0) << "every silo of the test plant is on a weighing channel";
    }
}

TEST_P(Loading, ALoadWithItsDocketPastWeighingSkipsTheChecks) {
    handFed(kUdpUnit, 2);
    auto u = unit(kUdpUnit);
    u->bu_Status = 14;
    u->Bu_Shd_number = 77;
    Load(*u, nullptr);
    EXPECT_EQ(u->truckDialogs, 0);
    EXPECT_EQ(u->manualDialogs, 0);
    EXPECT_EQ(u->bu_Status, 14);
}

TEST_P(Loading, MaterialsAddedByHandAreAskedForBeforeTheDischarge) {
    handFed(kUdpUnit, 2);
    auto u = unit(kUdpUnit);
    u->bu_Status = 13;
    Load(*u, nullptr);
    ASSERT_EQ(u->manualDialogs, 1);
    EXPECT_EQ(u->bu_Status, 13) << "the discharge waits for the dialog";
    u->pendingManual();
    EXPECT_EQ(u->bu_Status, 14);

    // What the dialog writes: a number above 0 only; "*" and 0 leave the silo as it was.
    const QList<HandFedSilo> silos = Hand_Fed_Silos(kPlant, kUdpUnit);
    ASSERT_EQ(silos.size(), 1);
    EXPECT_EQ(silos[0].siloNum, 2);
    EXPECT_EQ(silos[0].qntReq, 24);
    exec(QStringLiteral(
             "update XQ_BU_SILOS set BUS_ACTUAL_QNT_TOTAL = 5 where BUS_PLANT = %1 and BUS_BU_NUMBER = %2")
             .arg(kPlant)
             .arg(kUdpUnit));
    for (const char* entry : {"*", "0", "-3", "abc"}) {
        Save_Hand_Fed_Quantities(kPlant, kUdpUnit, silos, {QString::fromLatin1(entry)});
        EXPECT_EQ(actualTotal(kUdpUnit, 2), 5) << entry;
    }
    Save_Hand_Fed_Quantities(kPlant, kUdpUnit, silos, {"23.5"});
    EXPECT_EQ(actualTotal(kUdpUnit, 2), 23.5);
    EXPECT_EQ(actualTotal(kUdpUnit, 1), 5) << "other silos keep theirs";
}

TEST_P(Loading, ManualWeighingWalksTheStages) {
    auto idle = unit(kUdpUnit);
    idle->Shd_Temp_No = 0;
    Man(*idle, nullptr);
    EXPECT_TRUE(idle->bu_Manual);
    EXPECT_EQ(idle->bu_Status, 0) << "without a request only the manual flag changes";

    auto u = unit(kUdpUnit);
    const int walk[] = {11, 12, 13};
    for (int expected : walk) {
        Man(*u, nullptr);
        EXPECT_EQ(u->bu_Status, expected);
    }
    // From 3 the load is discharged; a manual load ends at once.
    Man(*u, nullptr);
    EXPECT_EQ(u->truckDialogs, 1);
    EXPECT_GE(u->bu_Status % 10, 5);
}

// A UL unit matches the controller's result record to its load, or takes the request the controller
// produced on its own; a record it cannot place is logged and dropped.
TEST_P(Loading, UlResultRecordsAreMatchedOrAdopted) {
    const int other = 4100;
    putLoadRequest(other, 1, 1);
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_SHD_NUM = 0, SDT_PHYSICAL_NUM = 0, SDT_ITEM = '%1', "
                        "SDT_ITEM_PROD = '%1'")
             .arg(kItem));
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_PHYSICAL_NUM = 42 where SDT_DATE = %1").arg(other));
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "ITM_WEIGH_ON_EXIT"}, {kItem, "F"});
    const struct {
        const char* what;
        QString ticket;
        int ownTicket; // the unit's Ul.Shd_Ul_ticket_num
        bool weighOnExit;
        bool matched;
        int adoptedStatus; // of request `other`, 0: unchanged
        const char* logged;
    } cases[] = {
        {"ticket 0", "0", 7, false, false, 0, "Rcvd Ticket Record with Ticket # 0"},
        {"unknown ticket", "43", 7, false, false, 0, "Phisical Ticket #43 Was not found in the DataBase"},
        {"another request's ticket", "42", 7, false, true, 10000, ""},
        {"a weigh-on-exit item", "42", 7, true, true, 9999, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("err.log"));
        exec(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = 1, SDT_SHD_NUM = 0 where SDT_DATE = %1")
                 .arg(other));
        exec(QStringLiteral("update XQ_ITEMS set ITM_WEIGH_ON_EXIT = '%1' where ITEM_CODE = '%2'")
                 .arg(c.weighOnExit ? "T" : "F", kItem));
        auto u = unit(kUlUnit);
        Load_UL_Field_Set(u->Ul.UL_Fields);
        u->Ul.Shd_Ul_ticket_num = c.ownTicket;
        u->bu_Status = 13;
        auto record = std::make_unique<TUL_Msg>();
        record->Msg_type = 13;
        QStringList lines(kUlResultMinLines, QStringLiteral("0"));
        lines[0] = "T014";
        lines[1] = c.ticket;
        lines[2] = "7.25";
        record->Data_fields = lines;
        u->Ul.BU_UL_client = std::make_unique<TUL_Client>(); // the link itself is not started
        u->Ul.BU_UL_client->RCV_Buff.push_back(std::move(record));
        u->Ul.BU_UL_client->Data_avail = true;
        Load(*u, nullptr);
        EXPECT_EQ(u->truckDialogs, 0);
        if (*c.logged) {
            EXPECT_TRUE(errorLogged(QString::fromLatin1(c.logged)));
        }
        if (c.matched) {
            // The adopted load ran to its end: the request carries the controller's end of production.
            EXPECT_EQ(
                scalar(QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DATE = %1").arg(other))
                    .toInt(),
                c.adoptedStatus);
            EXPECT_EQ(u->bu_Status, 0) << "a matched ticket is discharged, its load ended";
        } else {
            EXPECT_EQ(u->Ul.UL_Last_msg_rcvd, nullptr) << "a record that matches nothing is dropped";
            EXPECT_EQ(u->bu_Status, 13);
        }
    }
}

TEST_P(Loading, TheManualMaterialDialogWritesWhatWasEntered) {
    // A shown window loads the general settings, which need a translation file.
    Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", "OK==OK\n"));
    {
        Tfrm_manual_wght none;
        none.Plant_num = kPlant;
        none.Bu_num = kUdpUnit;
        none.show();
        QTRY_VERIFY(!none.isVisible()); // nothing fed by hand: it closes by itself
    }
    handFed(kUdpUnit, 2);
    Tfrm_manual_wght dialog;
    dialog.Plant_num = kPlant;
    dialog.Bu_num = kUdpUnit;
    dialog.prod_qnt = kLoadQnt;
    dialog.show();
    ASSERT_EQ(dialog.no_of_silos, 1);
    auto text = [&](const char* name) {
        auto* e = dialog.findChild<QLineEdit*>(QLatin1String(name));
        return e ? e->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(text("REQUNIT_1"), "3");
    EXPECT_EQ(text("REQ_1"), "24");
    EXPECT_EQ(text("Pnl_ACTUAL_1"), "*");
    dialog.findChild<QLineEdit*>("Pnl_ACTUAL_1")->setText("12.5");
    QTest::mouseClick(dialog.BTN_EXIT, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(actualTotal(kUdpUnit, 2), 12.5);
}

// A UL load in automatic operation ends with the quantities of the result record matched to it; a silo
// the record does not hold keeps what it had, and the record is let go.
TEST_P(Loading, UlEndOfProductionTakesTheMatchedRecordsQuantities) {
    auto u = unit(kUlUnit);
    // Two lines of the load over the unit's first two silos.
    std::vector<TSilo_Obj*> lines;
    auto q = Open_Sql(
        "select BUS_NUM, PHS_RAW_MAT_CODE from XQ_BU_SILOS, XQ_PHIS_SILOS where BUS_PLANT = :P and "
        "BUS_BU_NUMBER = :U and PHS_PLANT = BUS_PLANT and PHS_NUM = BUS_PHISICAL_SILO_NUM order by BUS_NUM",
        {{"P", kPlant}, {"U", kUlUnit}});
    for (int i = 1; i <= 2 && !q->Eof(); ++i, q->Next()) {
        u->Silos[size_t(i)] = std::make_unique<TSilo_Obj>();
        TSilo_Obj& s = *u->Silos[size_t(i)];
        s.S_BU_Num = kUlUnit;
        s.silo_Num = int(q->FieldByName("BUS_NUM").AsInteger());
        s.Raw_MAt = int(q->FieldByName("PHS_RAW_MAT_CODE").AsInteger());
        lines.push_back(&s);
    }
    u->No_Of_Silos = int(lines.size());
    ASSERT_EQ(lines.size(), 2u);
    TSilo_Obj& held = *lines[0];
    TSilo_Obj& other = *lines[1];
    exec(QStringLiteral("update XQ_BU_SILOS set BUS_ACTUAL_QNT_TOTAL = 5, BUS_HUMIDITY_PERCENT = 0 where "
                        "BUS_PLANT = %1 and BUS_BU_NUMBER = %2")
             .arg(kPlant)
             .arg(kUlUnit));
    Tul_rcv_field_def f;
    f.UL_field_num = 20;
    f.Ul_Target_offset = 1;
    f.Ul_Moisture_Offset = 2;
    f.UL_Rm_code = held.Raw_MAt;
    f.UL_Silo_num = held.silo_Num;
    u->Ul.UL_Fields.Rcv_Fields.push_back(f);
    auto record = std::make_unique<TUL_Msg>();
    record->Msg_type = 13;
    QStringList values(kUlResultMinLines, QStringLiteral("0"));
    values[19] = "812.5";
    values[20] = "800";
    values[21] = "3.57";
    record->Data_fields = values;
    u->Ul.UL_Last_msg_rcvd = std::move(record);
    u->bu_Status = 14;

    End_Prod(*u);

    auto silo = [&](const TSilo_Obj& s, const char* column) {
        return scalar(QStringLiteral(
                          "select %1 from XQ_BU_SILOS where BUS_PLANT = %2 and BUS_BU_NUMBER = %3 and "
                          "BUS_NUM = %4")
                          .arg(QLatin1String(column))
                          .arg(kPlant)
                          .arg(kUlUnit)
                          .arg(s.silo_Num))
            .toDouble();
    };
    EXPECT_EQ(silo(held, "BUS_ACTUAL_QNT_TOTAL"), 812.5);
    EXPECT_EQ(silo(held, "BUS_ACTUAL_QNT"), 812.5);
    EXPECT_EQ(silo(held, "BUS_TARGET_QNT_TOTAL"), 800);
    EXPECT_EQ(silo(held, "BUS_HUMIDITY_PERCENT"), 357);
    EXPECT_EQ(silo(other, "BUS_ACTUAL_QNT_TOTAL"), 5);
    EXPECT_EQ(u->Ul.UL_Last_msg_rcvd, nullptr);
    // The production rows carry the record's quantity for the silo's material.
    EXPECT_EQ(scalar(QStringLiteral("select sum(SDQ_REAL_QNT) from XQ_SHD_PQNT where SDQ_RAW_MAT = %1")
                         .arg(held.Raw_MAt))
                  .toDouble(),
              812.5);
}

// A UL load sent back to the waiting list cancels its ticket at the controller; one without a ticket
// number sends nothing.
TEST_P(Loading, UlReturnToWaitCancelsTheTicket) {
    for (const int ticket : {0, 66}) {
        auto u = unit(kUlUnit);
        u->Ul.BU_UL_client = std::make_unique<TUL_Client>(); // the link itself is not started
        u->Ul.Shd_Ul_ticket_num = ticket;
        u->bu_Status = 13;
        sink->willAnswer(MessageSink::Ok);
        Return_to_wait(*u);
        ASSERT_EQ(u->Ul.BU_UL_client->XMT_Buff.size(), ticket ? 1u : 0u) << ticket;
        if (ticket) {
            const TUL_Msg& m = *u->Ul.BU_UL_client->XMT_Buff.front();
            EXPECT_EQ(m.Msg_type, 21);
            EXPECT_EQ(m.Ack_msg, "T017");
            EXPECT_EQ(m.Nack_msg, "T021");
            EXPECT_TRUE(m.Data_rec.contains("T00666")) << m.Data_rec.toStdString();
        }
        EXPECT_EQ(u->bu_Status, 0);
    }
}

// While the truck dialog is open the unit waits: a further discharge does nothing and the stage shows
// the check; the dialog's close goes on with the step.
TEST_P(Loading, TheUnitWaitsForTheOpenTruckDialog) {
    auto u = unit(kUdpUnit);
    u->holdTruck = true;
    u->bu_Status = 13;
    Load(*u, nullptr);
    ASSERT_TRUE(u->pendingTruck);
    EXPECT_TRUE(u->Waiting_For_Operator);
    EXPECT_EQ(u->bu_Status, 14);
    Load(*u, nullptr);
    EXPECT_EQ(u->truckDialogs, 1);
    auto close = std::move(u->pendingTruck);
    close();
    EXPECT_FALSE(u->Waiting_For_Operator);
    EXPECT_EQ(u->bu_Status, 14); // discharging: the controller was told
    EXPECT_EQ(u->truckDialogs, 1);
}

SOVRANE_DB_TEST(Loading);

} // namespace loading_test
