// The exchange files' line layouts and field conversions as texts: fitting and placing fields, joining
// and cutting delimited lines, number pictures, date parts, hexadecimal numbers, booleans and the old
// code page with its visual order.

#include "core/runtime/ini.h"
#include "core/types/datetime.h"
#include "reports/exchange/ascii_convert.h"
#include "reports/exchange/ascii_layout.h"
#include "testsupport/test_env.h"

#include <QDate>
#include <gtest/gtest.h>

namespace ascii_layout_test {

// Checks how exchange lines are built and taken apart, text in and text or typed value out, mostly
// as tables of cases run through one function each. Export goes from a field text fitted to its
// width, or a number put through a picture, to a fixed or delimited line; import goes from a cut
// piece or column to a date or typed value. The old code page sits on both paths: characters are
// shifted by the mapping's offset, and visual order is a separate step. Only the last test depends
// on settings and on messages gathered in the shared sink, so it clears the sink and rewrites the
// settings for each case.
class AsciiLayout : public TestEnv {};

// Sets just name, place, width and type; date parts, the hexadecimal flag and the true text keep
// their defaults until a test fills them. Locations count from 1, so location 1 is the first
// character of the line.
AsciiField fixedField(int location, int len, int type) {
    AsciiField f;
    f.fieldName = QStringLiteral("F");
    f.location = location;
    f.len = len;
    f.type = type;
    return f;
}

// Which end is padded and which is cut depends on the type. Numbers are padded and cut on the
// left: 0001234.50 has ten characters, so width 8 drops two leading zeros. Text is padded and cut
// on the right. A date mixes the two: width 10 puts two blanks before 20240315, while width 4
// keeps its first four characters, 2024.
TEST_F(AsciiLayout, FieldsAreFittedToTheirWidthByType) {
    struct Case {
        const char* text;
        int len;
        int type;
        const char* fitted;
    } cases[] = {
        {"abcde", 8, AsciiType::Text, "abcde   "},
        {"0001234.50", 8, AsciiType::Real, "01234.50"},
        {"42", 5, AsciiType::Integer, "   42"},
        {"123456", 4, AsciiType::IntegerLike, "3456"},
        {"123456", 4, AsciiType::ScreenCode25, "3456"},
        {"abcdef", 4, AsciiType::Text, "abcd"},
        {"20240315", 10, AsciiType::Date, "  20240315"},
        {"20240315", 4, AsciiType::Date, "2024"},
        {"T", 3, AsciiType::Boolean, "T  "},
        {"101500", 8, AsciiType::Time, "  101500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fit_Ascii_Field(c.text, c.len, c.type), QString(c.fitted)) << c.text << " in " << c.len;
}

// In a picture, 0 forces a digit and # shows one only when it is there, so 0.5 gives .5 with #.##
// while 2 loses its whole fraction with 0.##. Semicolons separate the pictures for positive,
// negative and zero values, and the negative one brings its own sign: -12 with 0;(0) prints (12)
// without a minus. The value 0.125 is exact in binary, so it is a real tie, and rounding half to
// even would give 0.12.
TEST_F(AsciiLayout, NumberPicturesFormatAsTheOfficeWritesThem) {
    struct Case {
        double value;
        const char* picture;
        const char* text;
    } cases[] = {
        {1234.5, "0000000.00", "0001234.50"},
        {1234.5, "#,##0.00", "1,234.50"},
        {1234567, "#,##0", "1,234,567"},
        {0.125, "0.00", "0.13"}, // half away from zero
        {-0.125, "0.00", "-0.13"},
        {2.5, "0.##", "2.5"},
        {2, "0.##", "2"},
        {0.5, "#.##", ".5"},
        {-12, "0;(0)", "(12)"},
        {0, "0.00;-0.00;zero", "zero"},
        {42, "00000", "00042"},
        {7, "'No. '000", "No. 007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format_Number_Picture(c.value, c.picture), QString(c.text)) << c.picture;
}

// Each text is fitted first and then written at its location. In the first case the number fills
// columns 9 to 13 as three blanks and 42, which after the three padding blanks of abcde makes six
// blanks in a row. Fields are placed in list order, so where two overlap the later one wins.
TEST_F(AsciiLayout, FixedLinesPlaceFieldsByLocation) {
    struct Case {
        const char* name;
        std::vector<AsciiField> fields;
        QStringList texts;
        const char* line;
    } cases[] = {
        {"text padded, number right-aligned, no trailing blanks",
         {fixedField(1, 8, AsciiType::Text), fixedField(9, 5, AsciiType::Integer)},
         {"abcde", "42"},
         "abcde      42"},
        {"a gap stays blank and a last text loses its padding",
         {fixedField(3, 2, AsciiType::Integer), fixedField(8, 6, AsciiType::Text)},
         {"7", "ab"},
         "   7   ab"},
        {"a later field overwrites an earlier one",
         {fixedField(1, 6, AsciiType::Text), fixedField(3, 2, AsciiType::Text)},
         {"aaaaaa", "XY"},
         "aaXYaa"},
        {"a field past the buffer is appended",
         {fixedField(1, 1, AsciiType::Text), fixedField(2000, 3, AsciiType::Text)},
         {"a", "end"},
         nullptr},
    };
    for (const Case& c : cases) {
        const QString line = Cut_Trailing_Blanks(Build_Fixed_Line(c.fields, c.texts));
        // The null line marks the case whose expected text depends on the buffer size. A field at
        // location 2000 does not land in column 2000: it follows directly after the
        // kAsciiFixedBuffer characters, of which the first is the a and the rest are blanks.
        if (c.line)
            EXPECT_EQ(line, QString(c.line)) << c.name;
        else
            EXPECT_EQ(line, u'a' + QString(kAsciiFixedBuffer - 1, u' ') + QStringLiteral("end")) << c.name;
    }
}

TEST_F(AsciiLayout, DelimitedLinesAreJoinedWithoutQuotingAndCutByTheFirstDelimiterCharacter) {
    EXPECT_EQ(Cut_Trailing_Blanks(Build_Delimited_Line({"a", "", "c"}, ";")), QString("a;;c;"));
    // A tab is a blank: the final tab and empty last fields go with the trailing blanks.
    EXPECT_EQ(Cut_Trailing_Blanks(Build_Delimited_Line({"a", "", "c", "", ""}, "\t")), QString("a\t\tc"));
    // The delimiter is also written after the last value, and one inside a value is left as it is.
    // These two values therefore give the same line as the three values x, y and z would.
    EXPECT_EQ(Cut_Trailing_Blanks(Build_Delimited_Line({"x;y", "z"}, ";")), QString("x;y;z;"));

    // The closing delimiter of a;;c; leaves an empty fourth piece. With the delimiter || only one
    // character goes at the cut, so the second bar stays at the head of the next piece. An empty
    // delimiter leaves the line whole.
    struct Case {
        const char* line;
        const char* delimiter;
        QStringList pieces;
    } cases[] = {
        {"a;;c;", ";", {"a", "", "c", ""}},      {"a||b", "||", {"a", "|b"}}, {";x", ";", {"", "x"}},
        {"no delimiter", ";", {"no delimiter"}}, {"a;b", "", {"a;b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cut_Delimited_Line(c.line, c.delimiter), c.pieces) << c.line;

    // At most 254 cuts: the rest of a longer line is its last piece.
    const QStringList many = Cut_Delimited_Line(QString(300, u';'), ";");
    // The 254 cuts yield 254 empty pieces, and the remaining 46 semicolons form piece 255, which
    // must equal kAsciiPiecePlaces - 1.
    ASSERT_EQ(many.size(), kAsciiPiecePlaces - 1);
    EXPECT_EQ(many.last(), QString(300 - 254, u';'));
}

// A column reaching past the end gives what is left, so four characters come from location 4 with
// length 10. A start beyond the seven characters or a length of 0 gives an empty text, and
// location 0 reads like location 1.
TEST_F(AsciiLayout, FixedFieldsTakeWhatTheLineHolds) {
    struct Case {
        int location, len;
        const char* text;
    } cases[] = {{1, 3, "abc"}, {4, 10, "defg"}, {8, 2, ""}, {0, 2, "ab"}, {2, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Fixed_Field_Text("abcdefg", c.location, c.len), QString(c.text)) << c.location;
}

TEST_F(AsciiLayout, DatePartsReadDatesOfBothLayouts) {
    const auto day = [](int y, int m, int d) { return DateTime::fromDate(QDate(y, m, d)).days(); };
    // Part positions count from 1 within the field's own text: 150324 splits into day 15, month 03
    // and year 24. The fields plain and stamp set no parts, so their texts are read in one row as
    // year, month, day and, for stamp, hour and minute.
    AsciiField parts = fixedField(1, 6, AsciiType::Date);
    parts.dayFrom = 1;
    parts.dayLen = 2;
    parts.monthFrom = 3;
    parts.monthLen = 2;
    parts.yearFrom = 5;
    parts.yearLen = 2;
    AsciiField plain = fixedField(1, 8, AsciiType::Date);
    AsciiField stamp = fixedField(1, 12, AsciiType::DateTime);
    AsciiField timed = fixedField(1, 12, AsciiType::DateTime);
    timed.hourFrom = 1;
    timed.hourLen = 2;
    timed.minuteFrom = 3;
    timed.minuteLen = 2;
    timed.dayFrom = 5;
    timed.dayLen = 2;
    timed.monthFrom = 7;
    timed.monthLen = 2;
    timed.yearFrom = 9;
    timed.yearLen = 4;
    // Times are fractions of a day: 10:15 is 615 of 1440 minutes, about 0.427.
    const double tenFifteen = (10 * 60 + 15) / 1440.0;
    struct Case {
        const char* name;
        const AsciiField& field;
        const char* text;
        bool delimited;
        double value;
    } cases[] = {
        {"two-digit year, fixed", parts, "150324", false, day(2024, 3, 15)},
        {"two-digit year, delimited", parts, "150324", true, day(2024, 3, 15)},
        {"a year of the last century, fixed", parts, "150375", false, day(1975, 3, 15)},
        {"a year of the last century, delimited", parts, "150375", true, day(2075, 3, 15)},
        {"whole date", plain, "20240315", false, day(2024, 3, 15)},
        {"30 February is the zero date", plain, "20240230", false, 0},
        {"no digits is the zero date", plain, "abcdefgh", true, 0},
        {"date and time in a row", stamp, "202403151015", false, day(2024, 3, 15) + tenFifteen},
        {"date and time by parts", timed, "101515032024", true, day(2024, 3, 15) + tenFifteen},
        {"an invalid time is midnight", stamp, "202403152599", false, day(2024, 3, 15)},
    };
    // The delimited flag matters for two-digit years: 75 becomes 1975 in a fixed line but 2075 in
    // a delimited one, while 24 is 2024 in both. Bad input raises nothing here: an impossible date
    // gives 0, and the time 25:99 drops out and leaves the date. The tolerance of 1e-9 days is
    // below a tenth of a millisecond.
    for (const Case& c : cases)
        EXPECT_NEAR(Import_Ascii_Date(c.field, c.text, c.delimited), c.value, 1e-9) << c.name;
}

// Number fields filter rather than refuse: " -1 2x" keeps -, 1 and 2 and becomes -12, and with
// nothing left the value is 0, still present. Absence is told by the has flag alone, here for the
// integer-like type.
TEST_F(AsciiLayout, ImportedTextsBecomeTypedValues) {
    AsciiField boolean = fixedField(1, 1, AsciiType::Boolean);
    boolean.booleanTrue = QStringLiteral("Y");
    AsciiField hex = fixedField(1, 4, AsciiType::Integer);
    hex.isHex = true;
    AsciiField integer = fixedField(1, 6, AsciiType::Integer);
    AsciiField real = fixedField(1, 8, AsciiType::Real);
    AsciiField text = fixedField(1, 8, AsciiType::Text);
    AsciiField none = fixedField(1, 8, AsciiType::IntegerLike);
    const AsciiMapping off;
    struct Case {
        const char* name;
        const AsciiField& field;
        const char* text;
        QVariant value; // null: no value
    } cases[] = {
        {"true text", boolean, "Y", "T"},
        {"true text compared with case", boolean, "y", "F"},
        {"hexadecimal", hex, "1F", qint64(31)},
        {"hexadecimal in capitals only", hex, "1f", qint64(1)},
        {"integer keeps digits and minus", integer, " -1 2x", qint64(-12)},
        {"integer of nothing", integer, "   ", qint64(0)},
        {"real", real, " 1234.5", 1234.5},
        {"empty real", real, "", 0.0},
        {"text without trailing blanks", text, "  ab   ", "  ab"},
        {"a blank piece is an empty text", text, " ", ""},
        {"integer-like types give no value", none, "77", QVariant()},
    };
    for (const Case& c : cases) {
        const AsciiValue v = Import_Ascii_Value(c.field, c.text, false, false, off, 0);
        EXPECT_EQ(v.has, !c.value.isNull()) << c.name;
        // Values are compared as texts, so these cases do not pin down which numeric type the
        // variant holds.
        if (v.has)
            EXPECT_EQ(v.value.toString(), c.value.toString()) << c.name;
    }

    // A default date is a day number; one that is not a number fails.
    AsciiField date = fixedField(1, 8, AsciiType::Date);
    // The fraction .75 is dropped because the field is a plain date without a time.
    EXPECT_DOUBLE_EQ(Import_Ascii_Value(date, "45366.75", false, true, off, 0).value.toDouble(), 45366);
    EXPECT_THROW(Import_Ascii_Value(date, "today", false, true, off, 0), std::runtime_error);
}

TEST_F(AsciiLayout, OldCodePageTextsAreMappedAndPutInVisualOrder) {
    // Hebrew alef..tav (U+05D0..U+05EA) stood at 128..154 of the old page.
    const AsciiMapping mapping{128, 154, 0x05D0 - 128};
    const QString shalom = QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
    // The offset is 0x05D0 - 128 = 1360, which is 0x0550. Shin, 0x05E9 or 1513, is thus stored as
    // 153, inside the range 128 to 154.
    const QString oldShalom = QString(QChar(0x05E9 - 0x0550)) + QChar(0x05DC - 0x0550) +
                              QChar(0x05D5 - 0x0550) + QChar(0x05DD - 0x0550);
    // The mapping shifts single characters and keeps their order; reversing is left to the visual
    // order steps.
    EXPECT_EQ(Map_To_Old_Page(shalom, mapping), oldShalom);
    bool changed = false;
    EXPECT_EQ(Map_From_Old_Page(oldShalom, mapping, changed), shalom);
    EXPECT_TRUE(changed);

    // Without a mapping nothing changes and nothing is reversed, whatever the field says.
    AsciiField visual = fixedField(1, 10, AsciiType::Text);
    // On a text field this flag asks for visual order, while on an integer field it means
    // hexadecimal digits.
    visual.isHex = true;
    const AsciiMapping off;
    EXPECT_EQ(Map_To_Old_Page(shalom, off), shalom);
    EXPECT_EQ(Import_Ascii_Value(visual, oldShalom, false, false, off, 0).value.toString(), oldShalom);

    // Visual order on export: a text with Hebrew letters is right-aligned, any other reversed.
    EXPECT_EQ(Visual_Order_Export(QStringLiteral("abc"), 5), QStringLiteral("  cba"));
    EXPECT_EQ(Visual_Order_Export(shalom, 6), QStringLiteral("  ") + shalom);

    // On import the mapped letters come out reversed while digits and Latin words keep their order.
    const QChar alef(128), bet(129);
    // Read from its end, this gives AB, alef, bet and 123. Reversing character by character would
    // also turn the words around, to BA and 321, so runs of digits and Latin letters have to be
    // turned back.
    const QString stored = QStringLiteral("123 ") + bet + alef + QStringLiteral(" AB");
    const QString read = Import_Ascii_Value(visual, stored, false, false, mapping, 0).value.toString();
    EXPECT_EQ(read, QStringLiteral("AB \u05D0\u05D1 123"));
}

// A mapping that would lead out of the characters is refused with the setting's message, once, and
// the texts stay as they are.
TEST_F(AsciiLayout, AMappingOutOfTheCharactersIsRefused) {
    // Both ends of the shifted range must stay within 16-bit characters and above 0. Offset -128
    // moves 128 to 0 and is refused; 65500 moves 154 to 65654, past 65535. Offset 2147483647
    // checks that the sum does not wrap around in 32 bits. A first or last character that is
    // itself too large is reported under its own key.
    const struct {
        const char* first;
        const char* last;
        const char* offset;
        const char* wrongKey; // empty: the mapping is taken
    } cases[] = {
        {"128", "154", "1232", ""},
        {"128", "154", "-128", "OLD_2_NEW_OFFSET"},
        {"128", "154", "65500", "OLD_2_NEW_OFFSET"},
        {"128", "154", "2147483647", "OLD_2_NEW_OFFSET"},
        {"70000", "70010", "0", "OLD_2_NEW_FIRST"},
        {"128", "65536", "0", "OLD_2_NEW_LAST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        sink->messages.clear();
        setIni(QByteArray("[GENERAL]\nOLD_2_NEW_FIRST=") + c.first + "\nOLD_2_NEW_LAST=" + c.last +
               "\nOLD_2_NEW_OFFSET=" + c.offset + "\n");
        // Three reads stand for three lines of one file and may give one message between them.
        // Three cases in a row fail on the same key and each must report again, so the key alone
        // cannot decide whether a message was already given.
        for (int line = 0; line < 3; ++line) {
            const AsciiMapping m = Read_Ascii_Mapping();
            EXPECT_EQ(m.on(), !*c.wrongKey);
            bool changed = false;
            // The middle character is 128, the first of the mapped range; whether it is shifted or
            // left alone, the text keeps its three characters.
            EXPECT_EQ(Map_From_Old_Page(QStringLiteral("a\u0080z"), m, changed).size(), 3);
        }
        if (*c.wrongKey)
            EXPECT_EQ(sink->messages,
                      QStringList{QString("Wrong integer definition on :[GENERAL]%1").arg(c.wrongKey)});
        else
            EXPECT_TRUE(sink->messages.isEmpty());
    }
}

} // namespace ascii_layout_test
