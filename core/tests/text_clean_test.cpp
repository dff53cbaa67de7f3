/*
 * Checks the text helpers that filter number characters out of typed text, turn text into a
 * number, split it at a delimiter and find the word before a position. Each test runs a table of
 * cases through one or more helpers. The number helpers follow the decimal separator in the
 * application's shared format settings, which the fixture resets around each test.
 */
#include "core/runtime/app_context.h"
#include "core/runtime/text_clean.h"

#include "core/types/format_settings.h"
#include "testsupport/qt_print.h"

#include <gtest/gtest.h>

class TextClean : public ::testing::Test {
protected:
    // The separator lives in the shared application context, so a test that sets a comma would
    // change the results of later tests without these resets.
    void SetUp() override { appContext().reset(); }
    void TearDown() override { appContext().reset(); }
};

// Cleaning filters single characters and does not check that the rest is a number: "-3.5-" passes
// as it is, and "-12.5" becomes the integer text "-125". After a $, upper-case hex digits stay and
// lower-case ones are dropped.
TEST_F(TextClean, CleaningKeepsTheCharactersOfANumber) {
    struct Case {
        void (*fn)(const QString&, QString&);
        const char* in;
        const char* expected;
    } cases[] = {
        {Clean_Float_Str, "12,345.6 kg", "12345.6"},
        {Clean_Float_Str, "$1Fz", "$1F"},
        {Clean_Float_Str, "$1f.A", "$1.A"},
        {Clean_Float_Str, "-3.5-", "-3.5-"},
        {Clean_Float_Str, "", ""},
        {Clean_Int_Str, "-12.5", "-125"},
        {Clean_Int_Str, "$0aBG9", "$0B9"},
        {Clean_Int_Str, "abc", ""},
        {Remove_Commas, "1,234,5", "12345"},
    };
    for (const Case& c : cases) {
        // Starts with old text, so a helper that appended to the output or left it alone for empty
        // input would fail.
        QString out = QStringLiteral("old");
        c.fn(QString::fromLatin1(c.in), out);
        EXPECT_EQ(out, QString::fromLatin1(c.expected)) << c.in;
    }
}

TEST_F(TextClean, CleaningFollowsTheDecimalSeparatorSetting) {
    mutableFormats().decimalSeparator = QLatin1Char(',');
    QString out;
    Clean_Float_Str(QStringLiteral("12.345,6 kg"), out);
    EXPECT_EQ(out, QStringLiteral("12345,6"));
}

// Text is cleaned before it is read, so the other separator vanishes as grouping: "12,5" is 125
// with a point set and 12.5 with a comma. Two decimal separators or a misplaced minus give the
// default, here -1.
TEST_F(TextClean, StrToFloatDefReadsTheDecimalSeparatorAndDropsGrouping) {
    struct Case {
        char separator;
        const char* in;
        double expected;
    } cases[] = {
        {'.', "", -1},
        {'.', "abc", -1},
        {'.', "1.2.3", -1},
        {'.', "12.5", 12.5},
        {'.', "-7", -7},
        {'.', " 3.25 kg", 3.25},
        {'.', "-", -1},
        {'.', "1-2", -1},
        {'.', "$5", 5},
        {'.', ".5", 0.5},
        {'.', "1,380.59", 1380.59},
        {'.', "1,400", 1400},
        {'.', "12,5", 125},
        {',', "12,5", 12.5},
        {',', "1.400,5", 1400.5},
        {',', "1,2,3", -1},
        {',', "12.5", 125},
    };
    for (const Case& c : cases) {
        mutableFormats().decimalSeparator = QLatin1Char(c.separator);
        EXPECT_EQ(Str_To_Float_Def(QString::fromLatin1(c.in), -1), c.expected) << c.separator << " " << c.in;
    }
}

// A delimiter ends a piece, so a trailing one adds no empty piece, while two in a row do. ";"
// gives one empty piece and empty text gives none.
TEST_F(TextClean, SplitToVarArray) {
    struct Case {
        const char* text;
        char delimiter;
        QStringList expected;
    } cases[] = {
        {"a b  c ", ' ', {"a", "b", "", "c"}},
        {"1;2;", ';', {"1", "2"}},
        {";", ';', {""}},
        {"", ';', {}},
        {"x;y", ';', {"x", "y"}}, // the last piece without its delimiter is kept
    };
    for (const Case& c : cases) {
        QVariantList out{QStringLiteral("stale")};
        Split_To_Var_Array(QString::fromLatin1(c.text), QLatin1Char(c.delimiter), out);
        QStringList got;
        for (const QVariant& v : out)
            got << v.toString();
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

// The position counts characters from 1, and a space separates words as well as the delimiter. In
// "A, BC D" the first 6 characters give "BC " with its trailing space; the seventh starts a new
// word, "D". Positions past the end take the whole text, and 0 gives nothing.
TEST_F(TextClean, LastWordBeforeAPosition) {
    struct Case {
        const char* text;
        char delimiter;
        int position;
        const char* expected;
    } cases[] = {
        {"A, BC D", ',', 6, "BC "}, {"A, BC D", ',', 7, "D"}, {"A, BC D", ',', 3, ""},
        {"A,BC", ',', 4, "BC"},     {"AB CD", ' ', 5, "CD"},  {"AB CD", '\0', 2, "AB"},
        {"   ", ',', 3, ""},        {"xy", ',', 10, "xy"},    {"xy", ',', 0, ""},
    };
    for (const Case& c : cases) {
        QString out = QStringLiteral("stale");
        Get_Last_Word(QString::fromLatin1(c.text), QChar(c.delimiter), c.position, out);
        EXPECT_EQ(out, QString::fromLatin1(c.expected)) << c.text << " @" << c.position;
    }
}
