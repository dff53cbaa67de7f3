/*
 * Checks small calculations against fixed examples: mask scores, compact date and time texts, and
 * a random draw derived from the clock. The random test needs TestEnv for its settable clock,
 * which makes a draw repeatable, and works out the expected number itself.
 */
#include "core/runtime/small_calcs.h"

#include "testsupport/qt_print.h"
#include "testsupport/test_env.h"

TEST(SmallCalcs, MatchItemMask) {
    struct Case {
        const char* code;
        const char* mask;
        int score;
    } cases[] = {
        {"B30-12", "B30-??", 4}, {"B30-12", "B40-??", -1}, {"B30", "B30", 16},  {"B30", "B31", 0},
        {"B30-12", "??0-1?", 3}, {"B3", "B30-??", 2},      {"B30-12", "B?", 1}, {"", "??", 0},
        {"b30", "B3?", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Match_Item_Mask(QString::fromLatin1(c.code), QString::fromLatin1(c.mask)), c.score)
            << c.code << " vs " << c.mask;
}

TEST(SmallCalcs, CompactDateAndTimeTexts) {
    QString s;
    Date_To_Str8(QString(), s, DateTime::encode(2024, 3, 5, 14, 5, 9));
    EXPECT_EQ(s, "20240305");
    // The year is not padded, so 987 gives seven characters.
    Date_To_Str8(QString(), s, DateTime::encode(987, 12, 31));
    EXPECT_EQ(s, "9871231");
    Date_To_Str8(QStringLiteral("dd/mm/yy"), s, DateTime::encode(2024, 3, 5));
    EXPECT_EQ(s, "05/03/24");
    Time_To_Str6(QString(), s, DateTime::encode(2024, 3, 5, 14, 5, 9));
    EXPECT_EQ(s, "140509");
    Time_To_Str6(QString(), s, DateTime(0.5));
    EXPECT_EQ(s, "120000");
    Time_To_Str6(QStringLiteral("hh:nn"), s, DateTime::encode(2024, 3, 5, 7, 45));
    EXPECT_EQ(s, "07:45");
    EXPECT_EQ(Base_Date().toDate(), QDate(2000, 1, 1));
    EXPECT_EQ(Bool_Val(true), 1);
    EXPECT_EQ(Bool_Val(false), 0);
}

class TimeRandom : public TestEnv {};

TEST_F(TimeRandom, DrawsFromTheClockWithinRange) {
    // 09:05:03.007 is 0.378506... of a day: v = 378506, reversed 605873, ln(1/0.605873) = 0.5010...
    clock->set(QDateTime(QDate(2025, 1, 1), QTime(9, 5, 3, 7)));
    const double frac = DateTime::fromQDateTime(clock->now()).timeFraction();
    const qint64 v = qint64(std::floor(frac * 1000000.0));
    QString rev = QString::number(v);
    std::reverse(rev.begin(), rev.end());
    const double l = std::log(1.0 / (rev.toDouble() / 1000000.0));
    // Dropping the whole part of l keeps the result below the range: 0.5010 * 1000 gives 501.
    EXPECT_EQ(Time_Random(1000), int(std::floor(1000 * (l - std::floor(l)))));
    for (int ms = 0; ms < 86400000; ms += 7777777) {
        clock->set(QDateTime(QDate(2025, 1, 1), QTime::fromMSecsSinceStartOfDay(ms)));
        const int r = Time_Random(10);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 10);
    }
    // Here v is 0 and the formula above would divide by zero, so the result is pinned separately.
    clock->set(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(Time_Random(10), 0); // midnight: nothing to draw from
}
