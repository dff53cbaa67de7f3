// Time frames of the period definitions, and what the pricing services answer before the pricing
// subsystem is installed.

#include "core/dispatch/time_frames.h"
#include "core/services/engine_services.h"
#include "testsupport/dispatch_fixture.h"

namespace {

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

TEST_P(TimeFramesTest, FrameOfAMoment) {
    frame(1, 4, 1200, 1439);
    frame(2, 7, 0, 1439, "FFFFTFF");        // Thursdays
    frame(3, 9, 0, 1439, "TTTTTTT", 11, 2); // wraps the year: matches nothing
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
    EXPECT_EQ(Dm_additions()->get_time_frame(2, at(2026, 3, 5, 21, 30)), 0);
    // A plant without a period definition, and one that does not exist.
    EXPECT_EQ(Dm_additions()->get_time_frame_for_plant(4, at(2026, 3, 5, 21, 30)), -1);
    EXPECT_EQ(Dm_additions()->get_time_frame_for_plant(9, at(2026, 3, 5, 21, 30)), -1);
}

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
    EXPECT_EQ(Dm_additions()->get_time_frame(1, at(2026, 3, 5, 21, 30)), -1);
    exec("alter table XQ_TIME_FRAMES_AWAY rename to XQ_TIME_FRAMES");
    EXPECT_EQ(Dm_additions()->get_time_frame(1, at(2026, 3, 5, 21, 30)), 5);
    EXPECT_TRUE(Dm_additions()->created_OK);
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
    s.start_global_progress(12);
    s.progress().total = 10;
    s.progress().done = 4;
    EXPECT_TRUE(s.progress().running);
    s.stop_global_progress();
    EXPECT_FALSE(s.progress().running);
    EXPECT_EQ(s.progress().done, 4);
}

SOVRANE_DB_TEST(TimeFramesTest);

} // namespace
