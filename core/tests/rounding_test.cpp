#include "core/types/rounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(Rounding, RoundByRulesAndSteps) {
    struct Case {
        const char* rule;
        double value, step, expected;
    } cases[] = {
        {"R", 2.346, 0.01, 2.35},
        {"R", -2.346, 0.01, -2.35},
        {"D", 2.349, 0.01, 2.34},
        {"U", 2.341, 0.01, 2.35},
        {"R", 2.344, 0, 2.34},
        {"U", 10, 5, 15},
        {"U", 117.00, 1, 118},
        {"D", 2.34, 0.01, 2.34},
        {"U", 2.34, 0.01, 2.35},
        {"R", 2.345, 0.01, 2.35},
        {"R", 1.005, 0.01, 1.01},
        {"R", -1.005, 0.01, -1.01},
        {"N", 7.5, 1, 8},
        {"", 7.49, 1, 7},
        {"D", -7.26, 0.01, -7.26},
        {"D", 1234567.89, 0.01, 1234567.89},
        {"R", 0.285, 0.01, 0.29},
        {"D", 0.3, 0.1, 0.3},
        {"U", 0.29, 0.1, 0.3},
        {"R", 12.5, 5, 15},
        {"R", 0, 0.01, 0},
        {"D", 99.99, 0.05, 99.95},
        {"R", 2.346, -0.01, 2.35},
        {"R", 99999.995, 0.01, 100000.00},
        {"R", -99999.995, 0.01, -100000.00},
        {"R", 12345678.905, 0.01, 12345678.91},
        // Near a half or a whole step, but not within binary noise of it: the digits decide.
        {"R", 2.344999999999, 0.01, 2.34},
        {"R", 3.4999999999, 1, 3},
        {"D", 2.349999999999, 0.01, 2.34},
        {"U", 2.339999999999, 0.01, 2.34},
        {"R", -3.4999999999, 1, -3},
    };
    for (const Case& c : cases) {
        // Exact equality: the result must be the double that the decimal amount reads as.
        EXPECT_EQ(Round_By(QString::fromLatin1(c.rule), c.value, c.step), c.expected)
            << c.rule << " " << c.value << " step " << c.step;
    }
}

TEST(Rounding, DelphiRoundIsHalfToEven) {
    struct Case {
        double value;
        qint64 expected;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-2.5, -2},
                 {-3.5, -4},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-0.4, 0},
                 {0.145 * 100, 14},
                 {1e12 + 0.5, 1000000000000},
                 // Decimal halves that binary cannot hold exactly are still halves.
                 {2.345 * 100, 234},
                 {1.005 * 100, 100},
                 {0.285 * 100, 28},
                 // Near halves are not.
                 {3.4999999999, 3},
                 {2.5000000001, 3},
                 {-2.5000000001, -3},
                 {1e6 + 1.4999999, 1000001}};
    for (const Case& c : cases)
        EXPECT_EQ(Delphi_Round(c.value), c.expected) << c.value;
}

TEST(Rounding, TruncatingHundredthsLosesNoCent) {
    struct Case {
        double value;
        qint64 expected;
    } cases[] = {{7.26, 726},  {0.29, 29},       {1.15, 115}, {4.35, 435},          {-7.26, -726},
                 {7.269, 726}, {7.2699999, 726}, {0, 0},      {123456.78, 12345678}};
    for (const Case& c : cases)
        EXPECT_EQ(Trunc_Hundredths(c.value), c.expected) << c.value;
    EXPECT_EQ(Trunc_Exact(725.9999999999999), 726);
    EXPECT_EQ(Trunc_Exact(725.99), 725);
    EXPECT_EQ(Trunc_Exact(725.9999999999), 725); // a real shortfall, not noise
    EXPECT_EQ(Trunc_Hundredths(7.259999999999), 725);
    EXPECT_EQ(Trunc_Exact(-3.7), -3);
}

// A value typed or computed beyond the integer range, or not a number at all, still gives a defined
// integer: NaN 0, the rest the nearest end of the range.
TEST(Rounding, IntegerResultsAreDefinedForEveryDouble) {
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        qint64 expected;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {inf, top},
        {-inf, bottom},
        {1e308, top},
        {-1e308, bottom},
        {9223372036854775808.0, top},
        {-9223372036854775808.0, bottom},
        {1e18, 1000000000000000000LL},
        {-4611686018427387904.0, -4611686018427387904LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Delphi_Round(c.value), c.expected) << c.value;
        EXPECT_EQ(Trunc_Exact(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(Trunc_Hundredths(1e300), top);
}
