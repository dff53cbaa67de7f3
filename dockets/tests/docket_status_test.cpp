// The docket status rules every docket operation shares: what a close writes, what counts as closed,
// and the manual docket numbers.

#include "dockets/docket_status.h"

#include <gtest/gtest.h>

// The thousands are dropped and the last digit becomes 9, while tens and hundreds stay: 1218 loses
// 1000 to give 218, then ends as 219.
TEST(DocketStatus, CloseKeepsInvoiceDigitsAndDropsTheSentMark) {
    struct Case {
        int status, closed;
    } cases[] = {{2, 9}, {1002, 9}, {1022, 29}, {1025, 29}, {0, 9}, {8, 9}, {1218, 219}, {2005, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(Close_Status(c.status), c.closed) << c.status;
}

// The row with -9 shows why the sign matters: its last digit is nine, yet it does not count as
// closed.
TEST(DocketStatus, AlreadyClosedNeedsLastDigitNineAndAStatusAboveZero) {
    struct Case {
        int status;
        bool closed, endsClosed;
    } cases[] = {{9, true, true},    {999, true, true},    {29, true, true},  {1029, true, true},
                 {0, false, false},  {1002, false, false}, {8, false, false}, {1008, false, false},
                 {-9, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Is_Already_Closed(c.status), c.closed) << c.status;
        EXPECT_EQ(Ends_Closed(c.status), c.endsClosed) << c.status;
    }
}

// The phase is the last digit, so 1024 gives 4. A manual number is the entered one plus
// 1000000000; the bare offset, which would stand for number 0, is not a manual number.
TEST(DocketStatus, PhaseUnsentAndManualNumbers) {
    EXPECT_EQ(Trip_Phase(1024), 4);
    EXPECT_EQ(Trip_Phase(DocketStatus::Void), DocketStatus::Closed);
    EXPECT_EQ(Unsent_Status(1002), 2);
    EXPECT_EQ(Unsent_Status(2), 2);
    EXPECT_EQ(Unsent_Status(1029), 29);
    EXPECT_EQ(Manual_Docket_Number(4711), 1000004711);
    EXPECT_TRUE(Is_Manual_Docket_Number(1000004711));
    EXPECT_FALSE(Is_Manual_Docket_Number(1000000000));
    EXPECT_FALSE(Is_Manual_Docket_Number(999999999));
}
