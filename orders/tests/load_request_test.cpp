// Where a load request may wait: a batch terminal's status range, read fresh from the database, and
// which requests the office may still withdraw.

#include "orders/requests/load_request.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

TEST(LoadRequest, OnlyRequestsNotYetTakenMayBeWithdrawn) {
    EXPECT_TRUE(Request_Can_Be_Withdrawn(98));
    EXPECT_FALSE(Request_Can_Be_Withdrawn(RequestStatus::TakenByPlant));
    EXPECT_FALSE(Request_Can_Be_Withdrawn(RequestStatus::BatchingStarted + 5));
}

class LoadRequestDbTest : public DbTest {};
SOVRANE_DB_TEST(LoadRequestDbTest);

TEST_P(LoadRequestDbTest, TerminalTakesTheStatusesOfItsRange) {
    Insert_Row("XQ_BATCH_TERMINALS", {"BTT_PLANT", "BTT_NUMBER", "BTT_SHT_STATUS_FROM", "BTT_SHT_STATUS_TO"},
               {3, 2, 10, 20});
    // The same terminal number of another plant has its own range.
    Insert_Row("XQ_BATCH_TERMINALS", {"BTT_PLANT", "BTT_NUMBER", "BTT_SHT_STATUS_FROM", "BTT_SHT_STATUS_TO"},
               {4, 2, 0, 5});
    EXPECT_EQ(Get_Terminal_Status_From(2, 3), 10);
    EXPECT_EQ(Get_Terminal_Status_To(2, 3), 20);
    const struct {
        int status, terminal, plant;
        bool fits;
    } cases[] = {
        {20, 2, 3, true}, // the upper end belongs to the range
        {21, 2, 3, false}, {10, 2, 3, true}, {9, 2, 3, false}, {5, 2, 4, true},
        {15, 2, 4, false}, {0, 9, 3, false}, // an unknown terminal takes nothing, not even status 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(Status_Fits_Terminal(c.status, c.terminal, c.plant), c.fits)
            << c.status << " on " << c.plant << "/" << c.terminal;
    EXPECT_EQ(Get_Terminal_Status_From(9, 3), 0);
    EXPECT_EQ(Get_Terminal_Status_To(9, 3), 0);
}

// A terminal entered in the System Tree has no range until one is typed in its details: it takes every
// request, or the first terminal of a new plant would refuse every load moved onto it.
TEST_P(LoadRequestDbTest, ATerminalWithoutARangeTakesEveryStatus) {
    Insert_Row("XQ_BATCH_TERMINALS", {"BTT_PLANT", "BTT_NUMBER", "BTT_DESCRIPTION"}, {3, 1, "Terminal 1"});
    // Only the upper end typed: from it up.
    Insert_Row("XQ_BATCH_TERMINALS", {"BTT_PLANT", "BTT_NUMBER", "BTT_SHT_STATUS_FROM"}, {3, 2, 10});
    const struct {
        int status, terminal;
        bool fits;
    } cases[] = {{0, 1, true},  {1, 1, true},  {99, 1, true},    {10000, 1, true},
                 {9, 2, false}, {10, 2, true}, {100000, 2, true}};
    for (const auto& c : cases)
        EXPECT_EQ(Status_Fits_Terminal(c.status, c.terminal, 3), c.fits)
            << c.status << " on 3/" << c.terminal;
    EXPECT_EQ(Get_Terminal_Status_From(1, 3), 0);
    EXPECT_GE(Get_Terminal_Status_To(1, 3), 10000);
}
