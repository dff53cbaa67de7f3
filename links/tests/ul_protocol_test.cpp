// The UL link's record layer: framing, the time text, status letters and codes, and the retry rule
// read from the unit's error table.

#include "links/ul_protocol.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <gtest/gtest.h>

TEST(UlProtocol, RecordsAreFramedByteForByte) {
    EXPECT_EQ(UL_Data_Record("T013"), QByteArray("\x16\x16\x02T013\x03\x04\r"));
    EXPECT_EQ(UL_Poll_Record("  1"), QByteArray("\x16\x16\x05  1\x04"));
    // A driver's name in Hebrew goes out as "?".
    EXPECT_EQ(UL_Data_Record(QString::fromUtf8("T007D=אבי")), QByteArray("\x16\x16\x02T007D=???\x03\x04\r"));
}

TEST(UlProtocol, TimeTextUsesTheControllersMonths) {
    const struct {
        QDateTime at;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2024, 6, 5), QTime(14, 7)), "W00105-Jum-2024 14:07"},
        {QDateTime(QDate(2025, 1, 31), QTime(0, 0, 59)), "W00131-Jan-2025 00:00"},
        {QDateTime(QDate(2026, 12, 9), QTime(23, 59)), "W00109-Dec-2026 23:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UL_Time_Text(c.at), QString::fromLatin1(c.text)) << c.text;
}

TEST(UlProtocol, StatusLettersAndTheReplacementRule) {
    const struct {
        char letter;
        int code;
        bool waiting;
    } letters[] = {{'A', 1, false}, {'B', 2, false}, {'c', 3, true}, {'a', 1, true}, {'@', 0, false}};
    for (const auto& l : letters) {
        bool waiting = !l.waiting;
        EXPECT_EQ(UL_Status_Letter_Code(QLatin1Char(l.letter), &waiting), l.code) << l.letter;
        EXPECT_EQ(waiting, l.waiting) << l.letter;
    }
    const struct {
        int current, incoming, result;
    } rules[] = {
        {0, 1, 1}, {0, 3, 3}, {1, 2, 2},  {1, 1, 1},  {3, 2, 3},
        {3, 1, 3}, {2, 5, 2}, {90, 1, 1}, {92, 3, 3}, {99, 0, 0},
    };
    for (const auto& r : rules)
        EXPECT_EQ(UL_Replace_Status_Code(r.current, r.incoming), r.result)
            << r.current << " <- " << r.incoming;
}

class UlRetryTest : public DbTest {};

TEST_P(UlRetryTest, FailuresFollowTheErrorTable) {
    constexpr int kErrors = 3590;
    Put_Value_Line(kErrors, 2, "Refused",
                   {{"NUM_OF_RETRIES", 2}, {"WAIT_FOR_RETRY", 30}, {"RESET_COMM", false}});
    Put_Value_Line(kErrors, 90, "No answer",
                   {{"NUM_OF_RETRIES", 1}, {"WAIT_FOR_RETRY", 0}, {"RESET_COMM", true}});
    const struct {
        int code, before;
        bool drop, reset;
        int wait;
    } cases[] = {
        // Two retries: dropped at the fourth failure, after waits of the row's 30 s.
        {2, 0, false, false, 30},
        {2, 1, false, false, 30},
        {2, 2, false, false, 30},
        {2, 3, true, false, 30},
        // One retry and a reset: the third failure drops the record and resets the link; 0 s waits 10.
        {90, 1, false, false, 10},
        {90, 2, true, true, 10},
        // No row: tried once more after 10 s, dropped at the second failure.
        {92, 0, false, false, 10},
        {92, 1, true, false, 10},
    };
    for (const auto& c : cases) {
        const UlRetry r = UL_Retry_Rule(kErrors, c.code, c.before);
        EXPECT_EQ(r.failures, c.before + 1);
        EXPECT_EQ(r.drop, c.drop) << c.code << "/" << c.before;
        EXPECT_EQ(r.resetLink, c.reset) << c.code << "/" << c.before;
        EXPECT_EQ(r.waitSeconds, c.wait) << c.code << "/" << c.before;
    }
}

SOVRANE_DB_TEST(UlRetryTest);
