// Time frames of the period definitions, automatic additions, and what the pricing services answer
// before the pricing subsystem is installed.

#include "core/dispatch/time_frames.h"
#include "core/services/engine_services.h"
#include "testsupport/dispatch_fixture.h"

namespace time_frames_test {

// Provides frames that are valid from 2000 to 2100 and on days 1 to 31, so a test limits a frame
// only by what it passes: minutes of the day, weekdays and months.
class TimeFramesTest : public DispatchTest {
protected:
    // A frame of period definition 1; weekdays as seven flags from Sunday.
    void frame(int id, int code, int startMinute, int endMinute, const char* days = "TTTTTTT",
               int startMonth = 1, int endMonth = 12) {
        insertRow("XQ_TIME_FRAMES",
                  {"TFD_ID", "TFD_PRD_ID", "TFD_PERIOD_CODE", "TFD_STRAT_MONTH", "TFD_END_MONTH",
                   "TFD_START_DAY", "TFD_END_DAY", "TFD_START_TIME", "TFD_END_TIME", "TFD_START_PERIOD",
                   "TFD_END_PERIOD", "TFD_SUN_ACTIVE", "TFD_MON_ACTIVE", "TFD_TUE_ACTIVE", "TFD_WED_ACTIVE",
                   "TFD_THU_ACTIVE", "TFD_FRI_ACTIVE", "TFD_SAT_ACTIVE"},
                  {id, 1, code, startMonth, endMonth, 1, 31, startMinute, endMinute, at(2000, 1, 1).days(),
                   at(2100, 1, 1).days(), QString(days[0]), QString(days[1]), QString(days[2]),
                   QString(days[3]), QString(days[4]), QString(days[5]), QString(days[6])});
    }
};

// The answer is the period code plus one, which leaves 0 to mean that no frame matches: code 4
// answers 5. Times are minutes since midnight with the start included, so 1200 is 20:00 and 19:59
// falls outside. On Thursday at 21:30 frames 1 and 2 both match, and frame 1 is the one answered.
TEST_P(TimeFramesTest, FrameOfAMoment) {
    frame(1, 4, 1200, 1439);
    frame(2, 7, 0, 1439, "FFFFTFF");        // Thursdays
    frame(3, 9, 0, 1439, "TTTTTTT", 11, 2); // wraps the year: matches nothing
    // Plant 3 uses period definition 1, so asking by plant must give the same frame as asking by
    // definition.
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_PERIOD_DEF_ID"}, {3, 1});
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_PERIOD_DEF_ID"}, {4, 0});
    struct Case {
        const char* name;
        DateTime moment;
        int frame;
    };
    // 5 March 2026 is a Thursday, 3 March a Tuesday.
    for (const Case& c : {Case{"21:30 in the evening frame", at(2026, 3, 5, 21, 30), 5},
                          Case{"20:00 exactly", at(2026, 3, 5, 20, 0), 5},
                          Case{"19:59 on a Thursday", at(2026, 3, 5, 19, 59), 8},
                          Case{"19:59 on a Tuesday", at(2026, 3, 3, 19, 59), 0},
                          Case{"December on a Tuesday morning", at(2026, 12, 1, 9, 0), 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Dm_additions()->get_time_frame(1, c.moment), c.frame);
        EXPECT_EQ(Dm_additions()->get_time_frame_for_plant(3, c.moment), c.frame);
    }
    // A definition without frames answers 0, no match; -1 is kept for questions that could not be
    // answered.
    EXPECT_EQ(Dm_additions()->get_time_frame(2, at(2026, 3, 5, 21, 30)), 0);
    // A plant without a period definition, and one that does not exist.
    EXPECT_EQ(Dm_additions()->get_time_frame_for_plant(4, at(2026, 3, 5, 21, 30)), -1);
    EXPECT_EQ(Dm_additions()->get_time_frame_for_plant(9, at(2026, 3, 5, 21, 30)), -1);
}

// The table is dropped before the module is first asked for. Dm_additions() must still return an
// object that can be called, with the cause written to err.log.
TEST_P(TimeFramesTest, AModuleThatCannotReadItsTablesAnswersMinusOne) {
    exec("drop table XQ_TIME_FRAMES");
    EXPECT_EQ(Dm_additions()->get_time_frame(1, at(2026, 3, 5, 21, 30)), -1);
    EXPECT_EQ(Dm_additions()->get_time_frame_for_plant(3, at(2026, 3, 5, 21, 30)), -1);
    EXPECT_TRUE(readLines(path("err.log")).join("\n").contains("Failed to create DM additions:"));
}

TEST_P(TimeFramesTest, AModuleThatFailedAnswersOnceTheTableIsBack) {
    frame(1, 4, 1200, 1439);
    exec("alter table XQ_TIME_FRAMES rename to XQ_TIME_FRAMES_AWAY");
    EXPECT_EQ(Dm_additions()->get_time_frame(1, at(2026, 3, 5, 21, 30)), -1);
    // Asked twice, so that the failure is seen to last while the table is away and not to turn
    // into a false "no frame" of 0.
    EXPECT_EQ(Dm_additions()->get_time_frame(1, at(2026, 3, 5, 21, 30)), -1);
    exec("alter table XQ_TIME_FRAMES_AWAY rename to XQ_TIME_FRAMES");
    EXPECT_EQ(Dm_additions()->get_time_frame(1, at(2026, 3, 5, 21, 30)), 5);
    // The flag has to follow the recovery, not keep the result of the first attempt.
    EXPECT_TRUE(Dm_additions()->created_OK);
}

// Adds rules for automatic additions to the frames of the base fixture. A rule covers a range of
// plants and a range of zones, both ends included, and period 0 ties it to no time frame.
class AdditionsTest : public TimeFramesTest {
protected:
    void rule(int code, int fromPlant, int toPlant, int fromZone, int toZone, int period, double quantity) {
        insertRow("XQ_AUTO_ADDITIONS",
                  {"AAD_ADDITION_CODE", "AAD_FROM_PLANT", "AAD_TO_PLANT", "AAD_FROM_ZONE", "AAD_TO_ZONE",
                   "AAD_PERIOD_ID", "AAD_ADDITION_QNT"},
                  {code, fromPlant, toPlant, fromZone, toZone, period, quantity});
    }
    // Counts matching log lines instead of only finding one, so a test can tell a failure logged
    // once from one logged at each call.
    int errLines(const QString& text) {
        int n = 0;
        for (const QString& l : readLines(path("err.log")))
            n += l.contains(text) ? 1 : 0;
        return n;
    }
};

// The quantity is that of the rule matching addition, plant, zone and time, and 0 when none does.
// Rule 1 takes plants 1 to 9 in zones 2 to 4, so plant 12 and zone 5 both get 0.
TEST_P(AdditionsTest, QuantityOfAnAdditionForALoad) {
    frame(1, 4, 1200, 1439);
    rule(1, 1, 9, 2, 4, 0, 1.5);
    rule(2, 1, 9, 0, 9, 1, 2); // evenings only
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_ZONE"}, {3, 2});
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_ZONE"}, {5, 7});
    struct Case {
        const char* name;
        int plant, zone, code;
        DateTime moment;
        double quantity;
        int zoneAfter;
    };
    const DateTime evening = at(2026, 3, 5, 21, 30);
    for (const Case& c :
         {Case{"plant 3 in zone 2", 3, 2, 1, evening, 1.5, 2}, Case{"plant 12", 12, 2, 1, evening, 0, 2},
          Case{"the plant's zone read first", 3, -1, 1, evening, 1.5, 2},
          Case{"the plant's zone is outside", 5, -1, 1, evening, 0, 7},
          Case{"zone 5", 3, 5, 1, evening, 0, 5}, Case{"an addition without rule", 3, 2, 9, evening, 0, 2},
          Case{"in the rule's frame", 3, 2, 2, evening, 2, 2},
          Case{"outside the rule's frame", 3, 2, 2, at(2026, 3, 5, 19, 59), 0, 2}}) {
        SCOPED_TRACE(c.name);
        // The zone is passed by reference: -1 asks for the plant's own zone, which is written back
        // for the caller even when no rule covers it, as with zone 7 of plant 5.
        int zone = c.zone;
        EXPECT_EQ(Dm_additions()->get_addition_qnt(c.plant, zone, c.moment, c.code), c.quantity);
        EXPECT_EQ(zone, c.zoneAfter);
    }
    // A plant added since the rows were read.
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_ZONE"}, {6, 3});
    // Plant 6 was not there when the module read its rows, so its zone 3 can only come from a
    // fresh look at the table.
    int zone = -1;
    EXPECT_EQ(Dm_additions()->get_addition_qnt(6, zone, evening, 1), 1.5);
    EXPECT_EQ(zone, 3);
}

TEST_P(AdditionsTest, ALostConnectionIsNoticedAndTheRowsReadAgain) {
    rule(1, 1, 9, 0, 9, 0, 1.5);
    int zone = 2;
    // Has the module loaded and working first, so that what follows tests a connection lost later
    // and not a failed creation.
    ASSERT_EQ(Dm_additions()->get_addition_qnt(3, zone, at(2026, 3, 5, 21, 30), 1), 1.5);

    db->Disconnect();
    EXPECT_EQ(Dm_additions()->get_addition_qnt(3, zone, at(2026, 3, 5, 21, 30), 1), -1);
    EXPECT_EQ(Dm_additions()->get_time_frame(1, at(2026, 3, 5, 21, 30)), -1);
    // The loss itself is logged once. The second call already knows of it and goes straight to
    // reading again, which is why the other message appears twice.
    EXPECT_EQ(errLines("Failed to checking DM additions:"), 1);
    // Each failed read is logged, and tried again at the next call.
    EXPECT_EQ(errLines("Failed to fixing DM additions:"), 2);

    ASSERT_TRUE(db->Connect());
    // Added after the reconnect, so a quantity of 4 proves that the rows were read again and not
    // kept from before the loss.
    rule(2, 1, 9, 0, 9, 0, 4);
    EXPECT_EQ(Dm_additions()->get_addition_qnt(3, zone, at(2026, 3, 5, 21, 30), 2), 4);
    EXPECT_EQ(Dm_additions()->get_addition_qnt(3, zone, at(2026, 3, 5, 21, 30), 1), 1.5);
    EXPECT_TRUE(Dm_additions()->created_OK);
    EXPECT_TRUE(Dm_additions()->db_connection_ok);
    // Counts unchanged since the loss show that the recovery itself logged no further failure.
    EXPECT_EQ(errLines("Failed to checking DM additions:"), 1);
    EXPECT_EQ(errLines("Failed to fixing DM additions:"), 2);
}

// The same recovery as for the time frames, here with the additions table as the one that cannot
// be read at creation.
TEST_P(AdditionsTest, AModuleThatCouldNotReadItsAdditionsAnswersOnceItCan) {
    rule(1, 1, 9, 0, 9, 0, 1.5);
    exec("alter table XQ_AUTO_ADDITIONS rename to XQ_AUTO_ADDITIONS_AWAY");
    int zone = 2;
    EXPECT_EQ(Dm_additions()->get_addition_qnt(3, zone, at(2026, 3, 5, 21, 30), 1), -1);
    EXPECT_EQ(errLines("Failed to create DM additions:"), 1);
    exec("alter table XQ_AUTO_ADDITIONS_AWAY rename to XQ_AUTO_ADDITIONS");
    EXPECT_EQ(Dm_additions()->get_addition_qnt(3, zone, at(2026, 3, 5, 21, 30), 1), 1.5);
}

TEST(EngineServicesDefault, AnswersTheFailureValues) {
    UnavailableEngineServices s;
    auto card = s.Create_Batch_card();
    EXPECT_TRUE(card->Keep_Zero_qty);
    EXPECT_EQ(card->Plant_no, 0);
    EXPECT_EQ(card->Calc_qnt(), 99);
    EXPECT_FALSE(card->Save_batch_card(true, false));
    int contract = 5;
    double price = 1;
    EXPECT_GT(s.Get_Contract_Item_Price(ContractPriceRequest(), nullptr, contract, price), 10);
    EXPECT_EQ(price, 0);
    EXPECT_EQ(s.Open_Contract_Slot(nullptr, 5, DateTime()), 0);
    QList<double> prices{1}, costs{1};
    EXPECT_FALSE(s.Calc_Trans_Price_Cost(TransPriceRequest(), nullptr, nullptr, prices, costs));
    EXPECT_TRUE(prices.isEmpty());
    EXPECT_EQ(s.Get_Item_Trans_Cost(ItemTransCostRequest(), nullptr, nullptr), 0);
    EXPECT_EQ(s.Create_Contract_Cache(), nullptr);
    EXPECT_EQ(s.Create_Trans_Contract_Cache(), nullptr);
    // Has no result to check; the call only has to return without throwing.
    s.Calc_Supp_Dock_Prices({QStringLiteral("and SPD_DOCKET_NO = 1")}, true, true, false);
    s.start_global_progress(QStringLiteral("Export"));
    // progress() gives access to the shared state itself, so values set here are seen by later
    // calls.
    s.progress().jobId = 12;
    s.progress().total = 10;
    s.progress().done = 4;
    EXPECT_TRUE(s.progress().running);
    s.stop_global_progress();
    EXPECT_FALSE(s.progress().running);
    // Stopping ends the running state but keeps the counts, so the last progress can still be
    // read.
    EXPECT_EQ(s.progress().done, 4);
}

SOVRANE_DB_TEST(TimeFramesTest);
// A derived fixture is a suite of its own for googletest and needs its own line. The tests of
// TimeFramesTest are not run again under it.
SOVRANE_DB_TEST(AdditionsTest);

} // namespace time_frames_test
