/*
 * Checks how dates and numbers become text, and how typed numbers are read back. The format
 * settings are shared by the whole process, so the fixture resets the application context before
 * and after each test. This keeps the decimal comma set in one test out of the others.
 */
#include "core/runtime/app_context.h"
#include "core/types/format_settings.h"

#include "testsupport/qt_print.h"

#include <gtest/gtest.h>

class Formats : public ::testing::Test {
protected:
    void SetUp() override { appContext().reset(); }
    void TearDown() override { appContext().reset(); }
};

TEST_F(Formats, DateTimeFormatStrings) {
    // Single-digit parts show the padding: day 5 gives 05 for dd but 5 for d. The letters mm mean
    // the month, 03, except after hours, where they give the minutes, 07.
    const DateTime v = DateTime::encode(2024, 3, 5, 14, 7, 9, 45);
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"hh:nn:ss", "14:07:09"},
        {"d/m/yy", "5/3/24"},
        {"hh:mm", "14:07"},
        {"yyyymmdd", "20240305"},
        {"ddd d mmm", "Tue 5 Mar"},
        {"dddd, mmmm", "Tuesday, March"},
        {"h:nn am/pm", "2:07 pm"},
        {"zzz", "045"},
        {"'at' hh\"h\"", "at 14h"},
        {"DD.MM.YYYY", "05.03.2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDateTime(QString::fromLatin1(c.format), v), QString::fromLatin1(c.expected))
            << c.format;
    EXPECT_EQ(formatDateTime(formats().shortDateFormat, v), QStringLiteral("05/03/2024"));
    EXPECT_EQ(formatDateTime(formats().longTimeFormat, v), QStringLiteral("14:07:09"));
}

TEST_F(Formats, NumbersReadWithEitherSeparator) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"2.5", true, 2.5},  {"2,5", true, 2.5}, {" -0.125 ", true, -0.125}, {"1,234.5", false, 0},
        {"1.2.3", false, 0}, {"", false, 0},     {"abc", false, 0},          {"7", true, 7},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(parseNumber(QString::fromLatin1(c.text), v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Only formatNumber follows this setting; shortestNumberText keeps the point.
    mutableFormats().decimalSeparator = QLatin1Char(',');
    EXPECT_EQ(formatNumber(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(shortestNumberText(2.5), QStringLiteral("2.5"));
}
