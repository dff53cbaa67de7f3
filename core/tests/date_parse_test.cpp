// Reading dates and times typed in the process's formats.
#include "core/types/format_settings.h"
#include "testsupport/test_env.h"

namespace date_parse_test {

class DateParse : public TestEnv {};

TEST_F(DateParse, DatesInThePatternsOrder) {
    // The separators in the text need not match the pattern's and outer blanks are ignored, so "
    // 01.03.24 " reads under dd/mm/yyyy. The century of a two-digit year depends on its value: 24
    // gives 2024 but 75 gives 1975.
    struct Case {
        const char* text;
        const char* pattern;
        QDate expected; // invalid: refused
    } cases[] = {
        {"01/03/2024", "dd/mm/yyyy", QDate(2024, 3, 1)},
        {"1/3/2024", "dd/mm/yyyy", QDate(2024, 3, 1)},
        {" 01.03.24 ", "dd/mm/yyyy", QDate(2024, 3, 1)},
        {"01/03/75", "dd/mm/yyyy", QDate(1975, 3, 1)},
        {"03/01/2024", "mm/dd/yyyy", QDate(2024, 3, 1)},
        {"2024-03-01", "yyyy-mm-dd", QDate(2024, 3, 1)},
        {"29/02/2023", "dd/mm/yyyy", QDate()}, // no such day
        {"32/01/2024", "dd/mm/yyyy", QDate()},
        {"01/03", "dd/mm/yyyy", QDate()},
        {"1 March 2024", "dd/mm/yyyy", QDate()},
        {"", "dd/mm/yyyy", QDate()},
        {"01/03/2024", "dd/mm", QDate()}, // a pattern without a year reads nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse_Date_Pattern(QLatin1String(c.text), QLatin1String(c.pattern)), c.expected)
            << c.text << " " << c.pattern;
    // No pattern is passed here, so the order comes from the process's own short date format; 15
    // cannot be a month, so a month-first reading could not give this date.
    EXPECT_EQ(Parse_Short_Date("15/03/2023"), QDate(2023, 3, 15));
}

TEST_F(DateParse, Times) {
    // Hours and minutes are required, missing seconds count as zero and a fourth part is refused.
    // 24:00 is out of range, not midnight of the next day.
    struct Case {
        const char* text;
        QTime expected;
    } cases[] = {
        {"12:30", QTime(12, 30)},
        {"07:05:09", QTime(7, 5, 9)},
        {"23:59:59", QTime(23, 59, 59)},
        {"24:00", QTime()},
        {"12:60", QTime()},
        {"12", QTime()},
        {"1:2:3:4", QTime()},
        {"noon", QTime()},
        {"", QTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse_Long_Time(QLatin1String(c.text)), c.expected) << c.text;
}

} // namespace date_parse_test
